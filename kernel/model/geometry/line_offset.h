#pragma once
// Sideways moves of lines: the parallel offset of a polyline, the joining of
// several lines into one path and the splitting of its offset back onto them.
// A positive distance moves to the right of the line's direction (x east, y north).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// As many points as the input: moved segments meet where their lines cross; a
// line that turns back reflects through the moved vertex; segments that do not
// cross meet at the end of the first one.
std::vector<TPointD> ParallelOffset(std::span<const TPointD> points, double d);

// The move of a line sideways by its chord's normal; false for a zero chord.
bool ChordNormalShift(std::span<const TPointD> points, double d, double& dx, double& dy);

// One line of a joined path: where its points lie in the path and whether it runs backwards.
struct TPathPiece {
  size_t start = 0;  // index of its first path point
  size_t count = 0;
  bool reversed = false;
};

// Joins the lines end to end (points closer than tolerance count as one, joint
// points shared). False when a line does not meet the path's end.
bool JoinPath(const std::vector<std::vector<TPointD>>& lines, double tolerance, std::vector<TPointD>& path,
              std::vector<TPathPiece>& pieces);
// The stretch of a path that belongs to one line, in the line's own direction.
std::vector<TPointD> PieceOfPath(const std::vector<TPointD>& path, const TPathPiece& piece);

}  // namespace polvex
