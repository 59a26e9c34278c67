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

// True when `text` reads back as `value` to 15 significant digits.
bool HoldsTo15Digits(double value, const std::string& text);

// What a write put in place of a value it could not write as it stands.
enum class TWrittenInstead {
  Empty,    // nothing: the value is left empty
  Rounded,  // the value rounded to the field's decimals (0 for one too small)
  Zero,     // 0, for a number the file cannot hold
  EmptyAsZero,  // 0, for an empty number in a file without empty numbers
  Cut,      // the text's first characters, as many as the field is wide
};

// Values a write could not write as they stand, counted by what was written
// instead and by field, for one message at its end.
class UnwrittenValues {
 public:
  void Count(const std::string& fieldName, TWrittenInstead instead = TWrittenInstead::Empty);
  // The message in the layer's code page: a line for each kind of value
  // written instead, naming each field and its count; empty when every value
  // was written.
  std::string Message() const;

 private:
  struct Counted {
    TWrittenInstead instead;
    std::string field;
    int count;
  };
  std::vector<Counted> counts_;
};

}  // namespace polvex
