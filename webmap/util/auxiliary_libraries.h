#pragma once
// The maker's two auxiliary libraries, dravlets.dll and velspon.dll, bound by
// name at start-up. Of their entry points only the debug setters are called
// (each gets a printer that goes to DebugPrint); the others are looked up and
// their absence recorded. A missing library changes nothing else. The
// libraries stay loaded until the process ends.
#include <string>

namespace pv {

struct TAuxiliaryLibraries {
  bool dravletsDebugBound = false;  // setDebugFunction found and called
  std::string stringMapsError;      // CR LF "MISSING FUNCTION: " name "." per missing name
  bool stringObjectMapBound = false;
  bool stringLongIntMapBound = false;
  bool stringStringMapBound = false;
  std::string velsponError;
  bool velsponBound = false;
};

// Debug mode follows debugSwitch (the debug window shows when it is on); then
// both libraries are bound and the outcome returned.
TAuxiliaryLibraries BindAuxiliaryLibraries(bool debugSwitch);

}  // namespace pv
