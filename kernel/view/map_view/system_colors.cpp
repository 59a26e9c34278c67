#include "kernel/view/map_view/system_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace polvex {

namespace {

QPalette::ColorRole RoleOfSystemColor(unsigned index) {
  switch (index) {
    case 5: return QPalette::Base;              // window background
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // caption text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // 3-D dark shadow
    case 22: return QPalette::Midlight;         // 3-D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;           // desktop, menus, app workspace
  }
}

}  // namespace

pv_colorref ColorRefOf(const QColor& color) {
  return static_cast<pv_colorref>(color.red()) | static_cast<pv_colorref>(color.green()) << 8 |
         static_cast<pv_colorref>(color.blue()) << 16;
}

pv_colorref ResolveColor(pv_colorref color) {
  if ((color & 0xFF000000u) == 0) return color;
  return ColorRefOf(QGuiApplication::palette().color(RoleOfSystemColor(color & 0xFFu)));
}

}  // namespace polvex
