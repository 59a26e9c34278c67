#pragma once
// Errors of the tile-URL script engine. Messages are UTF-8.
#include <stdexcept>
#include <string>

namespace pv::script {

// Base of every error the engine reports.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script text does not compile; line and column are 1-based (0 when unknown).
class ScriptCompileError : public ScriptError {
 public:
  ScriptCompileError(const std::string& message, int line, int column);
  int Line() const { return line_; }
  int Column() const { return column_; }
  // The bare message without the position.
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
  int line_;
  int column_;
};

// An exception raised while a script runs (division by zero, a bad conversion,
// RaiseException, ...). A script may catch it with try/except.
class ScriptRuntimeError : public ScriptError {
 public:
  explicit ScriptRuntimeError(const std::string& message, std::string className = "Exception")
      : ScriptError(message), className_(std::move(className)) {}
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
};

// A run went past one of its limits (steps, string size, nesting, call depth).
// Scripts cannot catch it: try/except and try/finally let it pass untouched.
class ScriptLimitError : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

}  // namespace pv::script
