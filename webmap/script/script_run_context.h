#pragma once
// What one run of a script may spend, and the counters that enforce it.
// Going past a limit, the run's deadline or a raised stop flag throws
// ScriptLimitError, which scripts cannot catch.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "webmap/script/script_errors.h"

namespace pv::script {

struct ScriptLimits {
  std::uint64_t maxSteps = 1'000'000;         // statements, loop rounds, calls and bulk work
  std::size_t maxStringBytes = 1u << 20;       // any one string value
  int maxCallDepth = 100;                      // nested calls of script routines
  int maxNesting = 1500;                       // nested evaluation of statements and expressions
  std::size_t maxArrayElements = 1u << 20;     // elements of one array
  std::chrono::milliseconds maxRunTime{3000};  // wall-clock time of one run
};

class RunContext {
 public:
  explicit RunContext(const ScriptLimits& limits) : limits_(limits), random_(std::random_device{}()) {}

  const ScriptLimits& Limits() const { return limits_; }
  void BeginRun() {
    steps_ = 0;
    nesting_ = 0;
    callDepth_ = 0;
    deadline_ = std::chrono::steady_clock::now() + limits_.maxRunTime;
  }

  // A flag another thread raises to end the run at its next time check; null: none.
  void SetStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }
  // Made at loop back-edges, calls and after costly library work.
  void CheckTime() const {
    if (stopFlag_ && stopFlag_->load(std::memory_order_relaxed)) throw ScriptLimitError("Script stopped");
    if (std::chrono::steady_clock::now() > deadline_) throw ScriptLimitError("Script ran out of time");
  }

  void Step(std::uint64_t count = 1) {
    steps_ += count;
    if (steps_ > limits_.maxSteps) throw ScriptLimitError("Script step budget exhausted");
  }
  std::uint64_t RemainingSteps() const { return steps_ < limits_.maxSteps ? limits_.maxSteps - steps_ : 0; }
  // Work proportional to the bytes handled counts against the step budget too.
  void ChargeBytes(std::size_t bytes) { Step(bytes / 256); }
  void CheckStringSize(std::size_t bytes) const {
    if (bytes > limits_.maxStringBytes)
      throw ScriptLimitError("Script string longer than " + std::to_string(limits_.maxStringBytes) + " bytes");
  }
  void CheckArraySize(std::size_t elements) const {
    if (elements > limits_.maxArrayElements)
      throw ScriptLimitError("Script array larger than " + std::to_string(limits_.maxArrayElements) + " elements");
  }

  void EnterNesting() {
    if (++nesting_ > limits_.maxNesting) throw ScriptLimitError("Script nesting too deep");
  }
  void LeaveNesting() { --nesting_; }
  void EnterCall() {
    if (++callDepth_ > limits_.maxCallDepth) throw ScriptLimitError("Script recursion too deep");
  }
  void LeaveCall() { --callDepth_; }

  std::mt19937& Random() { return random_; }

  // The exception an except block is handling (ExceptionMessage, ExceptionClassName).
  std::string exceptionMessage;
  std::string exceptionClass;

 private:
  ScriptLimits limits_;
  std::uint64_t steps_ = 0;
  int nesting_ = 0;
  int callDepth_ = 0;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  const std::atomic<bool>* stopFlag_ = nullptr;
  std::mt19937 random_;
};

}  // namespace pv::script
