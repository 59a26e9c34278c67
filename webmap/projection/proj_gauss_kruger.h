#pragma once
// Gauss-Krueger conversion through PROJ, with the datum shift to WGS84.

namespace pv {

class TProj4;

// When PROJ is available: makes the program's Gauss-Krueger pair (once) and
// installs the PROJ-based routines in place of the built-in series. Returns
// whether PROJ is available and the pair could be made. Run on the window
// thread before other threads convert points.
bool UseProj4GaussKrueger();

// The pair made by UseProj4GaussKrueger; null before.
TProj4* GaussKruegerPair();

}  // namespace pv
