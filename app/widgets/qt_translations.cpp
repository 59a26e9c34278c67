/*
 * Loads qtbase's Russian texts from Qt's translations folder and installs them application-wide,
 * for as long as the caller keeps the returned translator.
 */
#include "app/widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace pv {

std::unique_ptr<QTranslator> InstallQtRussianTexts() {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  // A translator that loaded but could not be installed is freed on return.
  if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator;
}

}  // namespace pv
