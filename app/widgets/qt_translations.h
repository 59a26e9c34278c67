#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Russian,
// the language of the program's own texts, whatever the user's locale. The
// translations come from Qt's translations folder (Debian's
// qt6-translations-l10n); without them Qt's texts stay English.
#include <QTranslator>

#include <memory>

namespace pv {

// The installed translator, removed again when it is freed; null when Qt's
// Russian translations are not there. Needs the application object.
std::unique_ptr<QTranslator> InstallQtRussianTexts();

}  // namespace pv
