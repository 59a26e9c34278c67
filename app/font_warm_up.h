#pragma once
// The first text a program measures makes Qt read the system's font list, and
// each family is matched to the fonts that stand in for missing characters
// the first time it is used: together some of the dearest work of a start.
// Qt's font database may be used from any thread, so a thread of its own does
// that work for the start-up's families while the first windows are made.
#include <QFont>
#include <QList>

#include <future>

namespace pv {

// The families the start-up writes with: the application's font, the splash
// window's status and the district names.
QList<QFont> StartUpFonts();

// Starts reading the font list and matching `fonts` (copies made on the
// window thread) for Latin and Cyrillic text. The future ends when it is done.
std::future<void> WarmUpFonts(QList<QFont> fonts);

}  // namespace pv
