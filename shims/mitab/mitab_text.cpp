// The text of a table in Windows-1251, whatever the table declares, and how
// it was read.
#include <algorithm>

#include "mitab_cdecl.h"
#include "mitab_state.h"
#include "platform/cp1251.h"

namespace mitab {

std::string TableText(Table& table, std::string_view text) {
  // Numbers and plain Latin text read the same in every reading.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(text);
  TextReadings& readings = table.readings;
  size_t lacking = 0;
  if (table.utf8) {
    // The count of a text given up on part way holds letters of a reading
    // that is not the one kept, so only a whole reading is counted.
    if (std::optional<std::string> direct = platform::WellFormedUtf8ToCp1251(text, &lacking)) {
      readings.lackingLetters += static_cast<int>(lacking);
      return std::move(*direct);
    }
    return platform::Utf8ToCp1251(text);
  }
  if (std::optional<std::string> decoded = platform::WellFormedUtf8ToCp1251(text, &lacking)) {
    ++readings.utf8Values;
    readings.lackingLetters += static_cast<int>(lacking);
    return std::move(*decoded);
  }
  ++readings.cp1251Values;
  return std::string(text);
}

}  // namespace mitab

extern "C" {

int mitab_c_get_text_readings(mitab_handle dataset, int kind) {
  const auto* t = static_cast<const mitab::Table*>(dataset);
  if (!t) return 0;
  switch (kind) {
    case MITAB_TEXT_UTF8_VALUES: return t->readings.utf8Values;
    case MITAB_TEXT_CP1251_VALUES: return t->readings.cp1251Values;
    case MITAB_TEXT_LACKING_LETTERS: return t->readings.lackingLetters;
    default: return 0;
  }
}

}  // extern "C"
