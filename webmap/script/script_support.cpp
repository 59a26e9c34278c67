/*
 * Prepares one map source's tile-URL script. Register declares the fixed host variables in the
 * order of the enum below, plus functions whose callbacks all go through CallMethod. Compile
 * remembers the entry and compiles its script text. GetTileURL computes the tile's corners with
 * CornersOf, then RunForTile writes the tile values into the variables by their numbers, runs the
 * script and reads ResultURL back. Regular-expression calls share this object's RegexCache, so
 * compiled patterns persist between tiles.
 */
#include "webmap/script/script_support.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>
#include <utility>
#include <cmath>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_names.h"
#include "platform/number_format.h"
#include "webmap/script/script_value_conversion.h"

namespace pv {

using script::TypeKind;
using script::Value;

namespace {

// Numbers of the variables, in the order Register declares them.
enum : std::size_t {
  // These numbers are indexes into kVariables, and SetVariable and Variable use them directly, so
  // both lists must keep the same order. Version and ScriptBuffer follow as numbers 14 and 15
  // without names here.
  kGetURLBase, kResultURL, kRequestHead, kGetX, kGetY, kGetZ,
  kGetLLon, kGetRLon, kGetTLat, kGetBLat, kGetLMetr, kGetRMetr, kGetTMetr, kGetBMetr,
};

constexpr const char* kCompileErrorText = "Ошибка при компилировании скрипта.";

// varParams is a bitmask of argument positions passed by reference: insert's 2u sets bit 1,
// matching CallMethod writing its result back into args[1].
struct Registration {
  const char* name;
  int minArgs;
  int maxArgs;
  std::uint32_t varParams;
};

// The functions map-folder scripts call; they replace standard routines of the same name.
constexpr Registration kFunctions[] = {
    {"intpower", 2, 2, 0},
    {"Random", 1, 1, 0},
    {"insert", 3, 3, 2u},
    {"RoundEx", 2, 2, 0},
    {"RegExprGetMatchSubStr", 3, 3, 0},
    {"RegExprReplaceMatchSubStr", 3, 3, 0},
    {"Assigned", 1, 1, 0},
    {"GetUnixTime", 0, 0, 0},
    {"IntToStr", 1, 1, 0},
    {"IntToHex", 2, 2, 0},
};

// The local wall-clock time counted in seconds from 1970-01-01 00:00, as
// map scripts build their time tokens from it: UTC moved by the zone's offset.
std::int64_t LocalUnixTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_gmtoff is seconds east of UTC, so a zone at UTC+3 adds 10,800. If localtime_r fails, the
  // plain UTC count is returned.
  if (!localtime_r(&now, &local)) return static_cast<std::int64_t>(now);
  return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

}  // namespace

TScriptSupport::TScriptSupport(TCornerProjection projection, const script::ScriptLimits& limits)
    : projection_(std::move(projection)), script_(limits) {}

// The variables, in the order of their numbers above.
constexpr std::array<std::pair<const char*, TypeKind>, 16> kVariables{{
    {"GetURLBase", TypeKind::String}, {"ResultURL", TypeKind::String}, {"RequestHead", TypeKind::String},
    {"GetX", TypeKind::Int32},        {"GetY", TypeKind::Int32},       {"GetZ", TypeKind::Int32},
    {"GetLLon", TypeKind::Double},    {"GetRLon", TypeKind::Double},   {"GetTLat", TypeKind::Double},
    {"GetBLat", TypeKind::Double},    {"GetLMetr", TypeKind::Double},  {"GetRMetr", TypeKind::Double},
    {"GetTMetr", TypeKind::Double},   {"GetBMetr", TypeKind::Double},  {"Version", TypeKind::String},
    {"ScriptBuffer", TypeKind::String},
}};

// Clears the engine first, so each Compile starts from an empty declaration set. Version takes
// entry_.version, so entry_ must be assigned before this runs. Numeric variables start as integer
// 0, even the Double ones.
void TScriptSupport::Register() {
  script_.Clear();
  for (const auto& [name, type] : kVariables) {
    Value initial = type == TypeKind::String ? Value(std::string()) : Value(std::int64_t{0});
    if (std::string_view(name) == "Version") initial = Value(entry_.version);
    script_.AddVariable(name, type, std::move(initial));
  }
  for (const Registration& f : kFunctions) {
    std::string upper = script::UpperName(f.name);
    script_.AddFunction(f.name, f.minArgs, f.maxArgs, f.varParams,
                        [this, upper](script::RunContext& context, std::span<Value> args) {
                          return CallMethod(upper, context, args);
                        });
  }
}

// entry_ is copied even when there is no script text, and in that case nothing is registered or
// compiled. Any exception clears the caller's scriptUsable and is rethrown, with compile errors
// rewrapped with the prefix and position 0, 0.
void TScriptSupport::Compile(TScriptMapEntry& entry) {
  entry_ = entry;
  if (entry.scriptText.empty()) return;
  try {
    Register();
    try {
      script_.Compile(entry.scriptText);
    } catch (const script::ScriptCompileError& error) {
      throw script::ScriptCompileError(std::string(kCompileErrorText) + "\n\r" + error.what(), 0, 0);
    }
  } catch (...) {
    entry.scriptUsable = false;
    throw;
  }
}

TTileCorners TScriptSupport::CornersOf(int x, int y, int z) const {
  const TScriptTileGrid& g = entry_.grid;
  // Rounded so that the scale is an exact integer. With z = 1, one level-0 tile and extent 0..1,
  // tiles are 0.5 wide. Tile (1, 0) then gets left 0.5, right 1, bottom (2 - 0 - 1) * 0.5 = 0.5
  // and top 1; rows - y - 1 turns the count from the top into one from the bottom.
  double scale = std::round(std::pow(2.0, z));
  double columns = scale * g.levelZeroColumns;
  double rows = scale * g.levelZeroRows;
  double tileWidth = (g.roundedXmax - g.xmin) / columns;
  double tileHeight = (g.roundedYmax - g.ymin) / rows;
  double left = x * tileWidth + g.xmin;
  double right = left + tileWidth;
  double bottom = (rows - y - 1) * tileHeight + g.ymin;
  double top = bottom + tileHeight;

  // The degree and metre fields both start as raw grid coordinates and are converted in place as
  // corner pairs. A missing function leaves its fields raw.
  TTileCorners c{left, bottom, right, top, left, bottom, right, top};
  if (projection_.toDegrees) {
    projection_.toDegrees(g.projectionKind, c.lLon, c.bLat);
    projection_.toDegrees(g.projectionKind, c.rLon, c.tLat);
  }
  if (projection_.toMetres) {
    projection_.toMetres(g.projectionKind, c.lMetr, c.bMetr);
    projection_.toMetres(g.projectionKind, c.rMetr, c.tMetr);
  }
  return c;
}

std::string TScriptSupport::RunForTile(int x, int y, int z, const TTileCorners& corners) {
  // ResultURL is reset so that a run that never assigns it yields "". GetZ is z + 1, so scripts
  // see levels counted from 1.
  script_.SetVariable(kResultURL, Value(std::string()));
  script_.SetVariable(kRequestHead, Value(entry_.requestHead));
  script_.SetVariable(kGetX, Value(x));
  script_.SetVariable(kGetY, Value(y));
  script_.SetVariable(kGetZ, Value(static_cast<std::int64_t>(z) + 1));
  script_.SetVariable(kGetURLBase, Value(entry_.urlBase));
  script_.SetVariable(kGetLLon, Value(corners.lLon));
  script_.SetVariable(kGetBLat, Value(corners.bLat));
  script_.SetVariable(kGetRLon, Value(corners.rLon));
  script_.SetVariable(kGetTLat, Value(corners.tLat));
  script_.SetVariable(kGetLMetr, Value(corners.lMetr));
  script_.SetVariable(kGetBMetr, Value(corners.bMetr));
  script_.SetVariable(kGetRMetr, Value(corners.rMetr));
  script_.SetVariable(kGetTMetr, Value(corners.tMetr));
  script_.Execute();
  // RequestHead() reads the variable the run just left, so the bound applies after Execute.
  if (RequestHead().size() > kMaxRequestHeadBytes)
    throw script::ScriptLimitError("RequestHead longer than " + std::to_string(kMaxRequestHeadBytes) + " bytes");
  return script::ToText(script_.Variable(kResultURL));
}

std::string TScriptSupport::GetTileURL(int x, int y, int z) {
  if (!script_.IsCompiled()) return {};
  TTileCorners corners;
  try {
    // If the projection throws, the corners keep their zero defaults and the script still runs.
    corners = CornersOf(x, y, z);
  } catch (...) {
  }
  try {
    return RunForTile(x, y, z, corners);
  } catch (...) {
    return {};
  }
}

std::string TScriptSupport::RequestHead() const {
  // Before a compile, the entry's own RequestHead is returned.
  if (!script_.IsCompiled()) return entry_.requestHead;
  return script::ToText(script_.Variable(kRequestHead));
}

Value TScriptSupport::CallMethod(const std::string& name, script::RunContext& context, std::span<Value> args) {
  using script::ToDouble;
  using script::ToInt64;
  using script::ToText;
  // Each branch reads args only up to the maxArgs registered for its name in kFunctions.
  if (name == "INTPOWER") {
    double result = script::IntegerPower(ToDouble(args[0]), ToInt64(args[1]));
    // An overflow in IntegerPower becomes an infinity, which is reported as an EOverflow error.
    if (!std::isfinite(result)) throw script::ScriptRuntimeError("Floating point overflow", "EOverflow");
    return Value(result);
  }
  if (name == "RANDOM") return Value(script::RandomBelow(context, ToInt64(args[0])));
  if (name == "INSERT") {
    args[1] = Value(script::InsertedText(context, ToText(args[0]), ToText(args[1]), ToInt64(args[2])));
    return Value();
  }
  if (name == "ROUNDEX") {
    std::int64_t digits = ToInt64(args[1]);
    if (digits < 0) throw script::ScriptRuntimeError("Format '%0.-1f' invalid or incompatible with argument", "EConvertError");
    // The digit count is capped at 18 before formatting with a '.' separator.
    return Value(platform::FloatToStrFixed(ToDouble(args[0]), static_cast<int>(std::min<std::int64_t>(digits, 18)), '.'));
  }
  if (name == "REGEXPRGETMATCHSUBSTR")
    return Value(regex_.MatchSubString(context, ToText(args[0]), ToText(args[1]), ToInt64(args[2])));
  if (name == "REGEXPRREPLACEMATCHSUBSTR")
    return Value(regex_.ReplaceAll(context, ToText(args[0]), ToText(args[1]), ToText(args[2])));
  if (name == "ASSIGNED") {
    // Empty and null values give false, arrays give true, strings are true when non-empty, and
    // other values are true when numerically nonzero.
    if (args[0].IsEmpty() || args[0].IsNull() || args[0].IsArray()) return Value(args[0].IsArray());
    if (args[0].IsString()) return Value(!args[0].Str().empty());
    return Value(ToDouble(args[0]) != 0);
  }
  if (name == "GETUNIXTIME") return Value(LocalUnixTime());
  // Whole numbers stay exact; doubles round half to even.
  if (name == "INTTOSTR") return Value(std::to_string(ToInt64(args[0])));
  if (name == "INTTOHEX") return Value(script::IntToHexText(ToInt64(args[0]), ToInt64(args[1])));
  return Value();
}

}  // namespace pv
