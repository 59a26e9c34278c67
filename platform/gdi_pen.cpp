/*
 * Maps a GdiPen onto a Qt pen. Thin pens get width 1, flat caps and, when styled, a fixed on/off
 * pattern. Wider pens draw solid with round caps and joins.
 */
#include "platform/gdi_pen.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<int, 2> kDash{18, 6};
constexpr std::array<int, 2> kDot{3, 3};
constexpr std::array<int, 4> kDashDot{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDot{9, 3, 3, 3, 3, 3};

}  // namespace

std::span<const int> GdiPen::DashRuns() const {
  // Solid, Clear, InsideFrame and every wide pen get an empty span, which callers read as solid.
  if (!IsThin()) return {};
  switch (style) {
    case PenStyle::Dash: return kDash;
    case PenStyle::Dot: return kDot;
    case PenStyle::DashDot: return kDashDot;
    case PenStyle::DashDotDot: return kDashDotDot;
    default: return {};
  }
}

QPen ToQPen(const GdiPen& pen) {
  if (!pen.Draws()) return QPen(Qt::NoPen);
  QPen qpen(ColorRefToQColor(pen.color));
  if (pen.IsThin()) {
    qpen.setWidth(1);
    qpen.setCapStyle(Qt::FlatCap);
    const std::span<const int> runs = pen.DashRuns();
    if (!runs.empty()) {
      // Qt measures dash lengths in pen widths; the width is 1 here, so the runs stay in pixels.
      QList<qreal> pattern;
      for (int run : runs) pattern.append(run);
      qpen.setDashPattern(pattern);
    }
    return qpen;
  }
  qpen.setWidth(pen.width);
  qpen.setCapStyle(Qt::RoundCap);
  qpen.setJoinStyle(Qt::RoundJoin);
  return qpen;
}

}  // namespace platform
