// Gives scripts regular-expression matching and replacement over Windows-1251 text by converting
// subjects, patterns and templates to UTF-8 for PCRE2 and converting the results back. Get
// compiles each pattern once, after widening the Cyrillic ranges, and keeps the compiled form in a
// small most-recent-first list. Every match goes through Match, which retries under growing PCRE2
// limits and charges the work to the RunContext's step budget. One match context, made by
// MatchState with a fixed heap limit, is reused by all matches of the object.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "webmap/script/script_regex.h"

#include <pcre2.h>

#include <algorithm>

#include "platform/cp1251.h"
#include "webmap/script/script_errors.h"

namespace pv::script {
namespace {

// At most this many compiled patterns are kept; Get drops the least recently used one when a
// seventeenth is added.
constexpr std::size_t kCacheSize = 16;
// A match is tried with growing limits on the matcher's internal calls; each
// limit that did not suffice was used up and is charged to the run's steps.
constexpr std::uint32_t kMatchLimits[] = {4'096, 65'536, 1'000'000};
// Converts a match limit into steps: a used-up limit of 65,536 matcher calls costs 4,096 steps.
constexpr std::uint32_t kMatchCallsPerStep = 16;
constexpr std::uint32_t kDepthLimit = 10'000;
// Given in KiB, so this is 20 MiB; MatchState sets it once for every match.
constexpr std::size_t kHeapLimitKiB = 20 * 1024;

// Inside a character class, a range а-я gains ё, А-Я gains Ё, and а-Я means
// every Russian letter.
std::string WithCyrillicYo(const std::string& pattern) {
  // Escaped pairs are copied whole, so that "\[" opens no class and "\-" forms no range.
  std::string out;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    out += c;
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern[++i];
      continue;
    }
    if (!inClass) {
      if (c == '[') {
        inClass = true;
        // A leading '^' and a ']' right after '[' or "[^" are class members, so they are copied
        // here and the ']' does not close the class at once.
        if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
        if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      }
      continue;
    }
    if (c == ']') {
      inClass = false;
    } else if (c == '-' && i > 0 && i + 1 < pattern.size()) {
      unsigned char from = static_cast<unsigned char>(pattern[i - 1]);
      unsigned char to = static_cast<unsigned char>(pattern[i + 1]);
      out += pattern[++i];
      if (from == 0xE0 && to == 0xFF) out += static_cast<char>(0xB8);
      if (from == 0xC0 && to == 0xDF) out += static_cast<char>(0xA8);
      if (from == 0xE0 && to == 0xDF) {  // а-Я: every Russian letter
        // Drops the three bytes just written (start, hyphen, end) and writes the two full ranges
        // and the two extra letters in their place.
        out.resize(out.size() - 3);
        out += "\xE0-\xFF\xC0-\xDF\xB8\xA8";
      }
    }
  }
  return out;
}

}  // namespace

// Owns the compiled pattern with its PCRE2 deleter; captures is the number of capture groups,
// which MatchSubString uses to reject sub-match ids.
struct RegexCache::Compiled {
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code{nullptr, &pcre2_code_free};
  std::uint32_t captures = 0;
};

struct RegexCache::MatchState {
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context{
      pcre2_match_context_create(nullptr), &pcre2_match_context_free};
  MatchState() { pcre2_set_heap_limit(context.get(), kHeapLimitKiB); }
};

RegexCache::RegexCache() : state_(std::make_unique<MatchState>()) {}
RegexCache::~RegexCache() = default;

// A hit is moved to the front by splice, so no entry is copied and the compiled code stays where
// it is. The returned reference stays valid until the entry is evicted, which takes sixteen newer
// patterns.
const RegexCache::Compiled& RegexCache::Get(const std::string& pattern) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first == pattern) {
      cache_.splice(cache_.begin(), cache_, it);
      return *cache_.front().second;
    }
  }
  // The classes are rewritten before conversion, because WithCyrillicYo compares single-byte
  // codes. A compile failure throws ERegExpr with PCRE2's message and its offset in the converted
  // pattern.
  std::string utf8 = platform::Cp1251ToUtf8(WithCyrillicYo(pattern));
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto compiled = std::make_unique<Compiled>();
  compiled->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(),
                                     PCRE2_UTF | PCRE2_DOTALL | PCRE2_NO_UTF_CHECK, &error, &offset, nullptr));
  if (!compiled->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw ScriptRuntimeError("Regular expression error: " + std::string(reinterpret_cast<char*>(message)) +
                                 " at offset " + std::to_string(offset),
                             "ERegExpr");
  }
  pcre2_pattern_info(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &compiled->captures);
  cache_.emplace_front(pattern, std::move(compiled));
  if (cache_.size() > kCacheSize) cache_.pop_back();
  return *cache_.front().second;
}

namespace {

using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

// >0 on a match, 0 on none; limits and errors throw. The matcher's work is
// bounded by what is left of the run's step budget and charged to it.
int Match(RunContext& run, const pcre2_code* code, const std::string& subject, std::size_t start,
          pcre2_match_data* data, pcre2_match_context* context) {
  int rc = PCRE2_ERROR_MATCHLIMIT;
  for (const std::uint32_t wanted : kMatchLimits) {
    // Never below 1, so a budget that is already spent still gives a nonzero limit. With 100 steps
    // left, 1,600 calls are affordable, and the first try runs with 1,600 instead of 4,096.
    const std::uint64_t affordable = std::max<std::uint64_t>(run.RemainingSteps() * kMatchCallsPerStep, 1);
    const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, affordable));
    pcre2_set_match_limit(context, limit);
    pcre2_set_depth_limit(context, std::min(limit, kDepthLimit));
    rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, PCRE2_NO_UTF_CHECK,
                     data, context);
    // Checked after every attempt, so a deadline or a stop flag ends the run between retries.
    run.CheckTime();
    if (rc != PCRE2_ERROR_MATCHLIMIT && rc != PCRE2_ERROR_DEPTHLIMIT) break;
    // The limit was used up and is charged; one that the budget cut short ends the run.
    run.Step(limit < wanted ? run.RemainingSteps() + 1 : limit / kMatchCallsPerStep);
  }
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
    throw ScriptLimitError("Regular expression too costly to match");
  if (rc < 0) throw ScriptRuntimeError("Regular expression match failed", "ERegExpr");
  return rc;
}

// PCRE2's result is one more than the highest group that was set, so a higher id or an unset group
// gives "".
std::string Group(const std::string& subject, const PCRE2_SIZE* ovector, int matched, std::size_t id) {
  if (id >= static_cast<std::size_t>(matched)) return {};
  PCRE2_SIZE begin = ovector[2 * id];
  PCRE2_SIZE end = ovector[2 * id + 1];
  if (begin == PCRE2_UNSET || end < begin) return {};
  return subject.substr(begin, end - begin);
}

}  // namespace

// The id is checked against the pattern's groups before any work is done. The subject is charged
// one step per 256 UTF-8 bytes.
std::string RegexCache::MatchSubString(RunContext& context, const std::string& subject, const std::string& pattern,
                                       std::int64_t id) {
  const Compiled& compiled = Get(pattern);
  if (id < 0 || id > static_cast<std::int64_t>(compiled.captures)) return {};
  std::string text = platform::Cp1251ToUtf8(subject);
  context.ChargeBytes(text.size());
  // The match data is sized from the pattern, so the ovector has a pair for every group.
  MatchData data(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr), &pcre2_match_data_free);
  int matched = Match(context, compiled.code.get(), text, 0, data.get(), state_->context.get());
  if (matched == 0) return {};
  return platform::Utf8ToCp1251(Group(text, pcre2_get_ovector_pointer(data.get()), matched, static_cast<std::size_t>(id)));
}

std::string RegexCache::ReplaceAll(RunContext& context, const std::string& subject, const std::string& pattern,
                                   const std::string& replacement) {
  const Compiled& compiled = Get(pattern);
  std::string text = platform::Cp1251ToUtf8(subject);
  std::string templ = platform::Cp1251ToUtf8(replacement);
  context.ChargeBytes(text.size());
  MatchData data(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr), &pcre2_match_data_free);
  std::string out;
  std::size_t at = 0;
  bool any = false;
  // "<=" lets a pattern match at the very end, as an empty match does.
  while (at <= text.size()) {
    int matched = Match(context, compiled.code.get(), text, at, data.get(), state_->context.get());
    if (matched == 0) break;
    any = true;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    // Copies the unmatched text between the previous match's end and this match's start.
    out.append(text, at, ovector[0] - at);
    for (std::size_t i = 0; i < templ.size(); ++i) {
      char c = templ[i];
      // A backslash, or a '$' that starts no reference, at the end of the template is copied as is
      // by the final else.
      if (c == '\\' && i + 1 < templ.size()) {
        out += templ[++i];
      } else if (c == '$' && i + 1 < templ.size() && templ[i + 1] >= '0' && templ[i + 1] <= '9') {
        // Takes one digit only: "$12" gives group 1 followed by a literal '2'.
        out += Group(text, ovector, matched, static_cast<std::size_t>(templ[++i] - '0'));
      } else if (c == '$' && i + 1 < templ.size() && templ[i + 1] == '&') {
        ++i;
        out += Group(text, ovector, matched, 0);
      } else if (c == '$' && i + 2 < templ.size() && templ[i + 1] == '{') {
        std::size_t close = templ.find('}', i + 2);
        std::size_t id = 0;
        // "close - i <= 6" allows one to four digits, as in "${1234}". Otherwise the '$' is copied
        // literally and the following characters are copied one by one.
        bool digits = close != std::string::npos && close > i + 2 && close - i <= 6;
        for (std::size_t k = i + 2; digits && k < close; ++k) {
          if (templ[k] < '0' || templ[k] > '9') digits = false;
          else id = id * 10 + static_cast<std::size_t>(templ[k] - '0');
        }
        if (digits) {
          out += Group(text, ovector, matched, id);
          i = close;
        } else {
          out += c;
        }
      } else {
        out += c;
      }
    }
    // Checked after each replacement, so output growth is stopped before the next match. Each use
    // of the template is charged as well.
    context.CheckStringSize(out.size());
    context.ChargeBytes(templ.size());
    if (ovector[1] > ovector[0]) {
      at = ovector[1];
    } else {  // an empty match: keep one character and move past it
      // An empty match at the end finishes the loop, and at is set past the text so that no tail
      // is appended.
      if (ovector[1] >= text.size()) {
        at = text.size() + 1;
        break;
      }
      std::size_t next = ovector[1] + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      out.append(text, ovector[1], next - ovector[1]);
      at = next;
    }
  }
  // With no match, the original subject is returned without going through the two conversions.
  if (!any) return subject;
  if (at < text.size()) out.append(text, at, std::string::npos);
  std::string result = platform::Utf8ToCp1251(out);
  context.CheckStringSize(result.size());
  return result;
}

}  // namespace pv::script
