/*
 * Parses the text of a raster table header into a TTabInfo. HeaderLines cuts the text into lines,
 * and ReadTabHeader checks the four fixed opening lines. It then hands each later line, by its
 * first word, to the Type, File, CoordSys or Units handling, or to ReadControlPoint when the line
 * starts with '('. Problems go out through the context's report callback, with Message appending
 * the table's name to the Windows-1251 text. The info is filled in place, so a parse that stops
 * partway leaves what it read before still set.
 */
#include "kernel/layerfiles/raster_table_header.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "kernel/model/rasters/raster_file_names.h"
#include "platform/ascii_text.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

using platform::Trimmed;

// Lines split at CR, LF and TAB, trimmed of blanks, empty ones dropped.
std::vector<std::string_view> HeaderLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The loop runs while start <= size, so text after the last separator is kept. A TAB also
  // splits, so words joined by a tab become separate lines. For "a\r\nb": "a" ends at 1, the empty
  // piece between CR and LF is dropped, and "b" ends at size 4.
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n\t", start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start), " ");
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Message(const char* utf8Text, std::string_view tableName) {
  return platform::Utf8ToCp1251(utf8Text) + std::string(tableName);
}

// "(a, b)" at the start of text: the two trimmed numbers' texts and what follows.
struct Pair {
  std::string_view first, second, rest;
};
std::optional<Pair> ReadPair(std::string_view text) {
  if (text.empty() || text.front() != '(') return std::nullopt;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  // The closing parenthesis is sought after the comma, so "(1.5, 2) (10,20) Label" gives first
  // "1.5", second "2" and rest " (10,20) Label".
  const size_t close = text.find(')', comma);
  if (close == std::string_view::npos) return std::nullopt;
  return Pair{Trimmed(text.substr(1, comma - 1), " "), Trimmed(text.substr(comma + 1, close - comma - 1), " "),
              text.substr(close + 1)};
}

std::string_view TrimmedLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// One control point line "(x,y) (column,row) Label "text"", numbers with '.'.
void ReadControlPoint(std::string_view line, TTabInfo& info, const TRasterTableContext& context) {
  const auto badPoints = [&] { context.report(Message("Не корректно заданы контрольные точки в ", context.tableName)); };
  const auto map = ReadPair(line);
  const auto pixel = map ? ReadPair(TrimmedLeft(map->rest)) : std::nullopt;
  // Any missing pair or bad number is reported once and the point is dropped; the header parse
  // goes on.
  if (!pixel) return badPoints();
  const auto x = platform::TryStrToFloat(map->first, '.'), y = platform::TryStrToFloat(map->second, '.');
  const auto column = platform::TryStrToInt(pixel->first), row = platform::TryStrToInt(pixel->second);
  if (!x || !y || !column || !row) return badPoints();
  const std::string_view rest = TrimmedLeft(pixel->rest);
  if (!rest.starts_with("Label"))
    return context.report(Message("Не найдена метка контрольной точки in ", context.tableName));
  const size_t open = rest.find('"');
  if (open == std::string_view::npos)
    return context.report(Message("Ошибка контрольной точки в ", context.tableName));
  const size_t close = rest.find('"', open + 1);
  const std::string_view label =
      rest.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  info.controlPoints.push_back({{*column, *row}, {*x, *y}, std::string(Trimmed(label, " "))});
}

// The File line: the quoted name, whole, found beside the table (or its
// palette copy there). False when the line is malformed or the file is missing.
bool ReadFileLine(std::string_view line, TTabInfo& info, const TRasterTableContext& context) {
  // The second word only has to start with a quote; the name is cut between the first two quotes
  // of the whole line, so it may hold blanks.
  if (!GetWord(line, 2).starts_with('"')) return false;
  const size_t open = line.find('"');
  const size_t close = line.find('"', open + 1);
  const std::string name(line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                  : close - open - 1));
  const std::string path = FolderOfPath(context.tableName) + name;
  // With a palette set, a palette copy beside the table wins; otherwise the named file itself is
  // looked for, and only its absence is reported.
  if (context.rasterPalette != 0) {
    if (auto copy = FindPaletteCopy(path)) {
      info.file = std::move(*copy);
      return true;
    }
  }
  auto found = FindExistingFile(path);
  if (!found) {
    context.report(platform::Utf8ToCp1251("Файл ") + name + platform::Utf8ToCp1251(" не найден!"));
    return false;
  }
  info.file = std::move(*found);
  return true;
}

int32_t UnitCode(std::string_view word) {
  if (word == "\"m\"") return 7;
  if (word == "\"cm\"") return 6;
  if (word == "\"mm\"") return 5;
  if (word == "\"km\"") return 1;
  return 14;
}

}  // namespace

std::string GetWord(std::string_view text, int n) {
  if (n < 1) return {};
  size_t start = 0;
  // Each pass moves to just past the next single blank, so GetWord("a  b", 2) is empty and
  // GetWord("a  b", 3) is "b".
  for (int i = 1; i < n; ++i) {
    const size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) return {};
    start = blank + 1;
  }
  const size_t end = text.find(' ', start);
  return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int ReadTabHeader(std::string_view text, TTabInfo& info, const TRasterTableContext& context) {
  const std::vector<std::string_view> lines = HeaderLines(text);
  if (lines.size() < 4 || lines[0] != "!table" || GetWord(lines[1], 1) != "!version" ||
      GetWord(lines[2], 1) != "!charset" || lines[3] != "Definition Table")
    return 0;
  info.version = platform::TryStrToInt(GetWord(lines[1], 2)).value_or(0);
  for (size_t i = 4; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string first = GetWord(line, 1);
    if (first == "Type") {
      const std::string kind = GetWord(line, 2);
      // NATIVE stops the parse at once with kind 1, leaving later lines unread; any type other
      // than the quoted RASTER returns 0 with kind unchanged.
      if (kind == "NATIVE") {
        info.kind = 1;
        return 0;
      }
      if (kind != "\"RASTER\"") return 0;
      info.kind = 2;
    } else if (first == "File") {
      if (!ReadFileLine(line, info, context)) return 0;
    } else if (first == "CoordSys") {
      const std::string system = GetWord(line, 2);
      // A later CoordSys or Units line overwrites an earlier one.
      info.coordSys = system == "Earth" ? 1 : system == "NonEarth" ? 2 : 0;
    } else if (first == "Units") {
      info.units = UnitCode(GetWord(line, 2));
    } else if (line.front() == '(') {
      ReadControlPoint(line, info, context);
    }
  }
  // A header with no Type line also reaches here and gives 1.
  return 1;
}

}  // namespace polvex
