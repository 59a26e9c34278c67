/*
 * Formats a compile error as "Line L, column C: message" when the line is positive, and keeps the
 * bare message, line and column for the accessors.
 */
#include "webmap/script/script_errors.h"

namespace pv::script {
namespace {

std::string WithPosition(const std::string& message, int line, int column) {
  if (line <= 0) return message;
  return "Line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

}  // namespace

ScriptCompileError::ScriptCompileError(const std::string& message, int line, int column)
    : ScriptError(WithPosition(message, line, column)), detail_(message), line_(line), column_(column) {}

}  // namespace pv::script
