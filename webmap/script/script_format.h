#pragma once
// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u x e f g n s and "%%". Index, width and precision may be "*".
// Fixed-point conversions round exact decimal ties away from zero.
#include <span>
#include <string>
#include <string_view>

#include "webmap/script/script_run_context.h"
#include "webmap/script/script_value.h"

namespace pv::script {

// Throws ScriptRuntimeError (EConvertError) for a bad format or argument.
std::string FormatText(RunContext& context, std::string_view format, std::span<const Value> args,
                       char decimalSeparator);

}  // namespace pv::script
