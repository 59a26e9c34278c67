#pragma once
// Perl-style regular expressions over PCRE2 for scripts, with the defaults
// scripts were written for: '.' matches line breaks too, and the Cyrillic
// ranges а-я / А-Я include ё / Ё and а-Я is every Russian letter. Subjects and patterns are Windows-1251 text.
// Compiled patterns are cached per object; matching is bounded so that a
// pathological pattern fails the run instead of spinning.
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "webmap/script/script_run_context.h"

namespace pv::script {

class RegexCache {
 public:
  RegexCache();
  ~RegexCache();
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // Sub-match `id` of the first match (0 = the whole match); "" when there is
  // no match or no such sub-expression.
  std::string MatchSubString(RunContext& context, const std::string& subject, const std::string& pattern,
                             std::int64_t id);
  // Every match replaced by `replacement`, where $0..$9 and ${n} stand for the
  // match and its sub-matches and '\' takes the next character literally.
  std::string ReplaceAll(RunContext& context, const std::string& subject, const std::string& pattern,
                         const std::string& replacement);

 private:
  struct Compiled;
  const Compiled& Get(const std::string& pattern);

  std::list<std::pair<std::string, std::unique_ptr<Compiled>>> cache_;  // most recent first
  struct MatchState;
  std::unique_ptr<MatchState> state_;
};

}  // namespace pv::script
