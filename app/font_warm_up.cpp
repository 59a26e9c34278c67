/*
 * Builds the three fonts the start-up writes with. On a thread of its own, it lists the font
 * families and measures a mixed text with each font.
 */
#include "app/font_warm_up.h"

#include "app/application_layers.h"
#include "app/splash_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace pv {

QList<QFont> StartUpFonts() {
  QFont districtNames(QString::fromLatin1(kDistrictLabelFont));
  districtNames.setBold(true);
  return {QApplication::font(), SplashStatusFont(), districtNames};
}

std::future<void> WarmUpFonts(QList<QFont> fonts) {
  // The thread owns the moved list. The returned future blocks in its destructor until the work
  // ends.
  return std::async(std::launch::async, [fonts = std::move(fonts)] {
    QFontDatabase::families();
    // Measuring a text of both scripts matches each family for them.
    for (const QFont& font : fonts) QFontMetrics(font).horizontalAdvance(QStringLiteral("Карта Map 0,5"));
  });
}

}  // namespace pv
