/*
 * Fills Qt's font database on a separate thread by asking it for the font families.
 */
#include "app/startup/font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

namespace pv {

std::future<void> ReadFontDatabase() {
  return std::async(std::launch::async, [] { QFontDatabase::families(); });
}

}  // namespace pv
