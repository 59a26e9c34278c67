#pragma once
// The sixteen mix modes of pens and brush fills (R2_*). Each maps onto one of
// QPainter's raster operations, which act on the colour bits only and leave
// the alpha of the destination as it is:
//   R2_BLACK ClearDestination, R2_WHITE SetDestination, R2_NOT NotDestination,
//   R2_COPYPEN SourceOver (the colours are opaque: a plain copy),
//   R2_NOTCOPYPEN NotSource, R2_XORPEN SourceXorDestination,
//   R2_NOTXORPEN NotSourceXorDestination, R2_MASKPEN SourceAndDestination,
//   R2_MERGEPEN SourceOrDestination, R2_NOTMASKPEN NotSourceOrNotDestination,
//   R2_NOTMERGEPEN NotSourceAndNotDestination, R2_MASKNOTPEN NotSourceAndDestination,
//   R2_MASKPENNOT SourceAndNotDestination, R2_MERGENOTPEN NotSourceOrDestination,
//   R2_MERGEPENNOT SourceOrNotDestination; R2_NOP draws nothing.
// All of them are exact on 32-bit images (RGB32 and premultiplied ARGB32 with
// opaque pixels). Text and bitmap copies are not mixed, as on Windows.
#include <QPainter>

namespace platform {

enum RasterOp : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// The composition mode for a mix mode; R2_NOP and unknown values give
// SourceOver, so callers test DrawsNothing first.
QPainter::CompositionMode CompositionModeFor(RasterOp mode);
bool DrawsNothing(RasterOp mode);

}  // namespace platform
