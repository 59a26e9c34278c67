/*
 * Splits a GML coordinates text at runs of blanks into comma-separated tuples. Each tuple of two
 * or three numbers with '.' as the decimal separator becomes one vertex, and any tuple that fails
 * is dropped. ParseTuple checks one token, and ParseCoordinates walks the whole text.
 */
#include "kernel/layerfiles/wfs_coordinates.h"

#include <optional>

#include "platform/number_format.h"

namespace polvex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<TPointD> ParseTuple(std::string_view tuple) {
  double values[3];
  size_t count = 0;
  for (;;) {
    const size_t comma = tuple.find(',');
    // A fourth value makes the whole tuple fail, so "1,2,3,4" gives no vertex.
    if (count == 3) return std::nullopt;
    const std::optional<double> value = platform::TryStrToFloat(tuple.substr(0, comma), '.');
    if (!value) return std::nullopt;
    values[count++] = *value;
    if (comma == std::string_view::npos) break;
    tuple.remove_prefix(comma + 1);
  }
  // A lone number such as "5" is refused here.
  if (count < 2) return std::nullopt;
  return TPointD{values[0], values[1]};
}

}  // namespace

std::vector<TPointD> ParseCoordinates(std::string_view text) {
  std::vector<TPointD> points;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start)
      if (const std::optional<TPointD> p = ParseTuple(text.substr(start, i - start))) points.push_back(*p);
  }
  return points;
}

}  // namespace polvex
