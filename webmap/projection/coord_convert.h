#pragma once
// Conversions between the program's four projection kinds (projection_kinds.h).
// The Gauss-Krueger steps use the installed routines (gauss_kruger.h).

namespace pv {

// Converts the point in place; equal kinds and kinds other than 1..4 leave it unchanged.
void ConvertCoords(int fromKind, int toKind, double& x, double& y);

// Kinds 1 and 2: tile space to Mercator metres; other kinds unchanged.
void TileSpaceToMetres(int kind, double& x, double& y);

}  // namespace pv
