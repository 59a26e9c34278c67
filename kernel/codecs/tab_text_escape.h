#pragma once
// Text objects cross the MapInfo table calls as one string with the two
// characters backslash n between lines.
#include <string>
#include <string_view>
#include <vector>

namespace polvex {

// Each backslash n starts a new line; a trailing one adds no empty line.
void SetStringsFromEscapedText(std::vector<std::string>& lines, std::string_view text);
// Every line followed by backslash n.
std::string GetEscapedTextFromStrings(const std::vector<std::string>& lines);

}  // namespace polvex
