#pragma once
// The kernel's sample sheets, drawn by this project:
//   PENSTYLE   281 x 351, 16 colours: one sample of every line style
//   MASKS       64 x 72, two colours: 8 x 8 fill cells
//   MASKS1632  256 x 416, two colours: 16- and 32-pixel fill cells
//   MAPINFO    200 x 125: the point-symbol sheet, 25 x 25 cells
//   NODE         5 x 5: the node marker
//   NODESEL      7 x 7: the current-node marker, its bottom-left colour left out
// The drawing is deterministic, so a test can draw them again and compare.
#include <QImage>

#include <array>

namespace kernel_bitmaps {

QImage DrawPenStyleSheet();
QImage DrawMasksSheet();
QImage DrawMasks1632Sheet();
QImage DrawMapInfoSheet();
QImage DrawNodeMarker();
QImage DrawCurNodeMarker();

struct NamedSheet {
  const char* name;  // the resource name, without ".png"
  QImage (*draw)();
};

inline constexpr std::array<NamedSheet, 6> kSheets = {{
    {"PENSTYLE", DrawPenStyleSheet},
    {"MASKS", DrawMasksSheet},
    {"MASKS1632", DrawMasks1632Sheet},
    {"MAPINFO", DrawMapInfoSheet},
    {"NODE", DrawNodeMarker},
    {"NODESEL", DrawCurNodeMarker},
}};

}  // namespace kernel_bitmaps
