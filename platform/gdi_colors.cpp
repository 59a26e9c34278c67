/*
 * Converts colour references to and from Qt colours one channel at a time. Only red, green and
 * blue cross over, so the high byte and alpha are lost.
 */
#include "platform/gdi_colors.h"

namespace platform {

QRgb ColorRefToRgb(TColorRef color) { return qRgb(RedOf(color), GreenOf(color), BlueOf(color)); }

QColor ColorRefToQColor(TColorRef color) { return QColor(ColorRefToRgb(color)); }

TColorRef RgbToColorRef(QRgb rgb) { return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

TColorRef QColorToColorRef(const QColor& color) { return RgbToColorRef(color.rgb()); }

}  // namespace platform
