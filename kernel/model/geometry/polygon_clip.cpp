/*
 * Runs boolean operations on clipping polygon records through ClipperLib. The operands are
 * checked, mapped onto an integer grid fitted to their joint extent, clipped with even-odd filling
 * on both sides and converted back. AddPointsToGPCObj folds rings one at a time into an
 * accumulator through the same call.
 */
#include "kernel/model/geometry/polygon_clip.h"

#include <new>

#include "kernel/model/geometry/clipper_grid.h"

namespace polvex {

namespace {

// Any operation code other than the four known ones returns false, so ClipGPCObjs gives null.
bool ToClipType(int32_t operation, ClipperLib::ClipType& type) {
  switch (operation) {
    case GPC_DIFF: type = ClipperLib::ctDifference; return true;
    case GPC_INT: type = ClipperLib::ctIntersection; return true;
    case GPC_XOR: type = ClipperLib::ctXor; return true;
    case GPC_UNION: type = ClipperLib::ctUnion; return true;
  }
  return false;
}

}  // namespace

GpcPolygonPtr ClipGPCObjs(int32_t operation, const PvGpcPolygon& subject, const PvGpcPolygon& clip) {
  ClipperLib::ClipType type;
  if (!ToClipType(operation, type) || !IsReadableGpcPolygon(subject) || !IsReadableGpcPolygon(clip)) return nullptr;
  try {
    // The grid spans the combined box of both operands, so both are converted at one scale.
    TRectD box = EmptyRectD();
    WidenByGpcPolygon(box, subject);
    WidenByGpcPolygon(box, clip);
    const TClipperGrid grid(box);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(grid.ToPaths(subject), ClipperLib::ptSubject, true);
    clipper.AddPaths(grid.ToPaths(clip), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    // A refused Execute gives null, like an allocation failure or a Clipper exception caught
    // below.
    if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return nullptr;
    return ToGpcPolygon(tree, grid);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const ClipperLib::clipperException&) {
    return nullptr;
  }
}

bool AddPointsToGPCObj(int32_t operation, GpcPolygonPtr& accumulator, const TPointD* points, int32_t n) {
  GpcPolygonPtr ring = PointsToGPCObj(points, n);
  if (!ring) return false;
  if (!accumulator) {
    accumulator = std::move(ring);
    return true;
  }
  // The accumulator is replaced only after the clip succeeds, so a failure leaves it unchanged.
  GpcPolygonPtr result = ClipGPCObjs(operation, *accumulator, *ring);
  if (!result) return false;
  accumulator = std::move(result);
  return true;
}

}  // namespace polvex
