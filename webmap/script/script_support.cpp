#include "webmap/script/script_support.h"

#include <chrono>
#include <cmath>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_names.h"
#include "platform/number_format.h"
#include "webmap/script/script_value_conversion.h"

namespace pv {

using script::TypeKind;
using script::Value;

namespace {

constexpr const char* kCompileErrorText = "Ошибка при компилировании скрипта.";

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

}  // namespace

TScriptSupport::TScriptSupport(TCornerProjection projection, const script::ScriptLimits& limits)
    : projection_(std::move(projection)), script_(limits) {}

void TScriptSupport::Register() {
  script_.Clear();
  script_.AddVariable("GetURLBase", TypeKind::String, Value(std::string()));
  script_.AddVariable("ResultURL", TypeKind::String, Value(std::string()));
  script_.AddVariable("RequestHead", TypeKind::String, Value(std::string()));
  for (const char* name : {"GetX", "GetY", "GetZ"}) script_.AddVariable(name, TypeKind::Int32, Value(0));
  for (const char* name : {"GetLLon", "GetRLon", "GetTLat", "GetBLat", "GetLMetr", "GetRMetr", "GetTMetr", "GetBMetr"})
    script_.AddVariable(name, TypeKind::Double, Value(0.0));
  script_.AddVariable("Version", TypeKind::String, Value(entry_.version));
  script_.AddVariable("ScriptBuffer", TypeKind::String, Value(std::string()));
  for (const Registration& f : kFunctions) {
    std::string upper = script::UpperName(f.name);
    script_.AddFunction(f.name, f.minArgs, f.maxArgs, f.varParams,
                        [this, upper](script::RunContext& context, std::span<Value> args) {
                          return CallMethod(upper, context, args);
                        });
  }
}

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
  double scale = std::round(std::pow(2.0, z));
  double columns = scale * g.levelZeroColumns;
  double rows = scale * g.levelZeroRows;
  double tileWidth = (g.roundedXmax - g.xmin) / columns;
  double tileHeight = (g.roundedYmax - g.ymin) / rows;
  double left = x * tileWidth + g.xmin;
  double right = left + tileWidth;
  double bottom = (rows - y - 1) * tileHeight + g.ymin;
  double top = bottom + tileHeight;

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
  script_.SetVariable("ResultURL", Value(std::string()));
  script_.SetVariable("RequestHead", Value(entry_.requestHead));
  script_.SetVariable("GetX", Value(x));
  script_.SetVariable("GetY", Value(y));
  script_.SetVariable("GetZ", Value(static_cast<std::int64_t>(z) + 1));
  script_.SetVariable("GetURLBase", Value(entry_.urlBase));
  script_.SetVariable("GetLLon", Value(corners.lLon));
  script_.SetVariable("GetBLat", Value(corners.bLat));
  script_.SetVariable("GetRLon", Value(corners.rLon));
  script_.SetVariable("GetTLat", Value(corners.tLat));
  script_.SetVariable("GetLMetr", Value(corners.lMetr));
  script_.SetVariable("GetBMetr", Value(corners.bMetr));
  script_.SetVariable("GetRMetr", Value(corners.rMetr));
  script_.SetVariable("GetTMetr", Value(corners.tMetr));
  script_.Execute();
  if (RequestHead().size() > kMaxRequestHeadBytes)
    throw script::ScriptLimitError("RequestHead longer than " + std::to_string(kMaxRequestHeadBytes) + " bytes");
  return script::ToText(script_.Variable("ResultURL"));
}

std::string TScriptSupport::GetTileURL(int x, int y, int z) {
  if (!script_.IsCompiled()) return {};
  TTileCorners corners;
  try {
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
  if (!script_.IsCompiled()) return entry_.requestHead;
  return script::ToText(script_.Variable("RequestHead"));
}

Value TScriptSupport::CallMethod(const std::string& name, script::RunContext& context, std::span<Value> args) {
  using script::ToDouble;
  using script::ToInt64;
  using script::ToText;
  if (name == "INTPOWER") {
    double result = script::IntegerPower(ToDouble(args[0]), ToInt64(args[1]));
    if (!std::isfinite(result)) throw script::ScriptRuntimeError("Floating point overflow", "EOverflow");
    return Value(result);
  }
  if (name == "RANDOM") {
    std::int64_t range = ToInt64(args[0]);
    if (range <= 0) return Value(std::int64_t{0});
    return Value(std::uniform_int_distribution<std::int64_t>(0, range - 1)(context.Random()));
  }
  if (name == "INSERT") {
    std::string source = ToText(args[0]);
    std::string target = ToText(args[1]);
    std::int64_t index = std::clamp<std::int64_t>(ToInt64(args[2]), 1, static_cast<std::int64_t>(target.size()) + 1);
    context.CheckStringSize(source.size() + target.size());
    target.insert(static_cast<std::size_t>(index - 1), source);
    args[1] = Value(std::move(target));
    return Value();
  }
  if (name == "ROUNDEX") {
    std::int64_t digits = ToInt64(args[1]);
    if (digits < 0) throw script::ScriptRuntimeError("Format '%0.-1f' invalid or incompatible with argument", "EConvertError");
    return Value(platform::FloatToStrFixed(ToDouble(args[0]), static_cast<int>(std::min<std::int64_t>(digits, 18)), '.'));
  }
  if (name == "REGEXPRGETMATCHSUBSTR")
    return Value(regex_.MatchSubString(context, ToText(args[0]), ToText(args[1]), ToInt64(args[2])));
  if (name == "REGEXPRREPLACEMATCHSUBSTR")
    return Value(regex_.ReplaceAll(context, ToText(args[0]), ToText(args[1]), ToText(args[2])));
  if (name == "ASSIGNED") {
    if (args[0].IsEmpty() || args[0].IsNull() || args[0].IsArray()) return Value(args[0].IsArray());
    if (args[0].IsString()) return Value(!args[0].Str().empty());
    return Value(ToDouble(args[0]) != 0);
  }
  if (name == "GETUNIXTIME") {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return Value(static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
  }
  if (name == "INTTOSTR") return Value(std::to_string(ToInt64(Value(ToDouble(args[0])))));
  if (name == "INTTOHEX") return Value(script::IntToHexText(ToInt64(args[0]), ToInt64(args[1])));
  return Value();
}

}  // namespace pv
