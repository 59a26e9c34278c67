#pragma once
// Number values of a layer's fields as a table or a shapefile takes them: the
// width and decimals a field is declared with, the fixed text of a value, and
// the one report of the values a write had to leave empty.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace polvex {

class TLayer;

// The number a value stands for, written with the system's decimal separator
// or with '.'; nothing for any other text.
std::optional<double> NumberOfValue(const std::string& value);

// The width and decimals a number field of the layer is declared with in a
// file whose numbers are at most 20 characters wide.
struct TNumberLayout {
  int32_t width;
  int32_t decimals;
};

// The layout of layer field `field` that holds every value of the layer's
// objects to 15 significant digits, starting from `width` (at most 20) and
// `decimals`: the width grows, up to 20, when a value needs more room, and the
// decimals grow to those the values need. Where the widest integer part
// (sign included) leaves too little room, decimals are given up, never the
// value; only a value whose integer part alone is wider than 20 characters
// does not fit, and is left out of the choice.
TNumberLayout NumberFieldLayout(const TLayer& layer, size_t field, int32_t width, int32_t decimals);

// The value in fixed notation with '.' and `decimals` decimals, rounded as the
// C library prints it; nothing when that is wider than `width`.
std::optional<std::string> FixedText(double value, int32_t width, int32_t decimals);

// What a write put in place of a value it could not write: nothing, or 0 (a
// number field of a MapInfo table has no empty value).
enum class TWrittenInstead { Empty, Zero };

// Values a write could not write, counted by field and by what was written
// instead, for one message at its end.
class UnwrittenValues {
 public:
  void Count(const std::string& fieldName, TWrittenInstead instead = TWrittenInstead::Empty);
  // The message in the layer's code page naming, for each thing written
  // instead, each field and its count; empty when every value was written.
  std::string Message() const;

 private:
  struct TFieldCount {
    std::string field;
    TWrittenInstead instead;
    int count;
  };
  std::vector<TFieldCount> counts_;
};

}  // namespace polvex
