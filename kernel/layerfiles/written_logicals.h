#pragma once
// Logical values as a .dbf or a table holds them: one letter, "T" true, "F"
// false or "?" unknown.
#include <string>
#include <string_view>

#include "kernel/layerfiles/written_numbers.h"

namespace polvex {

struct TWrittenLogical {
  char letter;
  // False for a text that names no truth value; it is written unknown.
  bool understood;
};

// "T", "t", "Y", "y" and "1" are true; "F", "f", "N", "n" and "0" false; an
// empty value and "?" unknown (blanks around the letter do not count); any
// other text is unknown and not understood.
TWrittenLogical WrittenLogical(std::string_view value);

// The letter a value of field `fieldName` is written as; one not understood
// is counted in `unwritten`.
char WrittenLogicalLetter(std::string_view value, const std::string& fieldName, UnwrittenValues& unwritten);

}  // namespace polvex
