/*
 * Maps each mix mode onto one QPainter raster operation through a single switch, and reports on
 * its own whether a mode draws anything.
 */
#include "platform/raster_ops.h"

namespace platform {

QPainter::CompositionMode CompositionModeFor(RasterOp mode) {
  switch (mode) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    // With opaque colours, SourceOver writes the pen unchanged, so R2_COPYPEN needs no raster
    // operation.
    case R2_COPYPEN:
    case R2_NOP:
    // Integers outside the enumeration that are cast to RasterOp, such as 0 or 17, end up here as
    // well.
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Only R2_NOP is reported; every other value, known or not, is drawn with whatever
// CompositionModeFor returns.
bool DrawsNothing(RasterOp mode) { return mode == R2_NOP; }

}  // namespace platform
