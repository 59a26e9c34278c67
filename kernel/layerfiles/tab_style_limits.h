#pragma once
// A MapInfo table keeps each object's pen, brush, symbol and font as a
// one-byte number into the table's lists of them, so it holds at most 255 of
// each: a table with more would give the later objects the styles of earlier
// ones. The layer's objects are counted against that before anything is written.
#include <string>

namespace polvex {

class TLayer;

// Why the layer cannot be written as the table fileName (both Windows-1251):
// the kinds of style its objects have more than 255 different ones of, each
// with its count; empty when every kind fits.
std::string TabStyleLimitText(TLayer& layer, const std::string& fileName);

}  // namespace polvex
