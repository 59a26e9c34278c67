// String routines. Strings are Windows-1251 bytes indexed from 1.
#include <algorithm>
#include <limits>

#include "platform/ascii_text.h"
#include "webmap/script/script_builtin.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_type.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

using platform::AsciiLower;
using platform::AsciiUpper;

// Windows-1251 Cyrillic: А-Я 0xC0-0xDF / а-я 0xE0-0xFF, Ё 0xA8 / ё 0xB8.
char AnsiUpper(char c) {
  // Registers the string routines, which treat text as single bytes at 1-based positions. Case
  // mapping is done one byte to one byte, so mapped text keeps its length and its byte offsets.
  // Routines that build text check the size against the context's limit and charge work through
  // ChargeBytes. Delete and SetLength replace a[0] and Insert replaces a[1] instead of returning a
  // result. Most out-of-range indexes and counts are clamped or give empty results instead of
  // raising.
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0xE0) return static_cast<char>(u - 0x20);
  if (u == 0xB8) return static_cast<char>(0xA8);
  return AsciiUpper(c);
}
// Bytes outside the Cyrillic ranges fall back to ASCII lowering, so Latin letters fold as well.
char AnsiLower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0xC0 && u <= 0xDF) return static_cast<char>(u + 0x20);
  if (u == 0xA8) return static_cast<char>(0xB8);
  return AsciiLower(c);
}

// Takes the text by value and maps it in place, so the result has the same length as the input.
std::string Mapped(std::string text, char (*map)(char)) {
  std::transform(text.begin(), text.end(), text.begin(), map);
  return text;
}

// Returns the difference of the first mapped bytes that differ, compared as unsigned. When one
// string is a prefix of the other, the result is -1, 0 or 1 by length. Example: CompareStr("ab",
// "abc") gives 0 - 1 = -1, and CompareText("a", "B") gives 'A' - 'B' = -1.
int CompareMapped(const std::string& a, const std::string& b, char (*map)(char)) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(map(a[i])) - static_cast<unsigned char>(map(b[i]));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size());
}

// Every control byte counts as blank along with the space, so Trim also removes tabs and line
// breaks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::size_t ClampCount(std::int64_t n) { return n <= 0 ? 0 : static_cast<std::size_t>(n); }

// Positions below 1 start at the first byte, and substr stops at the end. So Copy("hello", 0, 3)
// gives "hel" and Copy("hello", 4, 99) gives "lo".
std::string CopyOf(const std::string& s, std::int64_t index, std::int64_t count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<std::int64_t>(s.size())) return {};
  return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

std::int64_t PosOf(const std::string& sub, const std::string& s, std::int64_t offset, RunContext& context) {
  // An empty needle, or an offset outside 1..length, returns 0 before any work is charged.
  if (sub.empty() || offset < 1 || offset > static_cast<std::int64_t>(s.size())) return 0;
  context.ChargeBytes(s.size());
  std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
  return at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string Replicated(RunContext& context, const std::string& unit, std::int64_t count) {
  std::size_t n = ClampCount(count);
  if (unit.empty() || n == 0) return {};
  // For a count this large the product below would exceed the limit and could wrap, so an
  // over-limit size is passed to CheckStringSize before the product is computed.
  if (n > context.Limits().maxStringBytes / unit.size() + 1) context.CheckStringSize(context.Limits().maxStringBytes + 1);
  context.CheckStringSize(unit.size() * n);
  context.ChargeBytes(unit.size() * n);
  std::string out;
  out.reserve(unit.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

Value LengthOf(const Value& v) {
  // Arrays report their item count; any other value is measured by its text.
  if (v.IsArray()) return Value(static_cast<std::int64_t>(v.Array().items.size()));
  return Value(static_cast<std::int64_t>(ToText(v).size()));
}

}  // namespace

std::string InsertedText(RunContext& context, const std::string& source, std::string target, std::int64_t index) {
  // Positions past the end append and positions below 1 prepend: Insert("X", "abc", 10) gives
  // "abcX", and Insert("X", "abc", 0) gives "Xabc".
  index = std::clamp<std::int64_t>(index, 1, static_cast<std::int64_t>(target.size()) + 1);
  context.CheckStringSize(source.size() + target.size());
  target.insert(static_cast<std::size_t>(index - 1), source);
  return target;
}

void AddStringRoutines(BuiltinTable& t) {
  t.Add("Length", 1, 1, 0, [](RunContext&, std::span<Value> a) { return LengthOf(a[0]); });
  t.Add("Copy", 2, 3, 0, [](RunContext&, std::span<Value> a) {
    // With no count, the maximum int64 asks for the rest of the string.
    std::int64_t count = a.size() > 2 ? ToInt64(a[2]) : std::numeric_limits<std::int64_t>::max();
    return Value(CopyOf(ToText(a[0]), ToInt64(a[1]), count));
  });
  t.Add("Pos", 2, 3, 0, [](RunContext& c, std::span<Value> a) {
    return Value(PosOf(ToText(a[0]), ToText(a[1]), a.size() > 2 ? ToInt64(a[2]) : 1, c));
  });
  t.Add("PosEx", 2, 3, 0, [](RunContext& c, std::span<Value> a) {
    return Value(PosOf(ToText(a[0]), ToText(a[1]), a.size() > 2 ? ToInt64(a[2]) : 1, c));
  });
  t.Add("Delete", 3, 3, 1u, [](RunContext&, std::span<Value> a) {
    std::string s = ToText(a[0]);
    std::int64_t index = ToInt64(a[1]);
    std::int64_t count = ToInt64(a[2]);
    // A bad index or a non-positive count leaves the text unchanged; a count that runs past the
    // end erases only up to the end.
    if (index >= 1 && index <= static_cast<std::int64_t>(s.size()) && count > 0)
      s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    a[0] = Value(std::move(s));
    return Value();
  });
  t.Add("Insert", 3, 3, 2u, [](RunContext& c, std::span<Value> a) {
    // The source is a[0] and the target is a[1], which receives the result.
    a[1] = Value(InsertedText(c, ToText(a[0]), ToText(a[1]), ToInt64(a[2])));
    return Value();
  });
  // UpperCase and LowerCase fold only ASCII letters; the Ansi versions also fold the Cyrillic
  // bytes.
  t.Add("UpperCase", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(Mapped(ToText(a[0]), AsciiUpper)); });
  t.Add("LowerCase", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(Mapped(ToText(a[0]), AsciiLower)); });
  t.Add("AnsiUpperCase", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(Mapped(ToText(a[0]), AnsiUpper)); });
  t.Add("AnsiLowerCase", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(Mapped(ToText(a[0]), AnsiLower)); });
  t.Add("NameCase", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string s = ToText(a[0]);
    bool wordStart = true;
    // A byte is uppercased at the start or after a blank or hyphen, and lowercased elsewhere. So
    // "ivan-PETROV jr" becomes "Ivan-Petrov Jr".
    for (char& ch : s) {
      ch = wordStart ? AnsiUpper(ch) : AnsiLower(ch);
      wordStart = IsBlank(ch) || ch == '-';
    }
    return Value(std::move(s));
  });
  t.Add("Trim", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string s = ToText(a[0]);
    auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
    // The reverse search stops at first, so all-blank text gives first == last and an empty
    // result.
    auto last = std::find_if_not(s.rbegin(), std::make_reverse_iterator(first), IsBlank).base();
    return Value(std::string(first, last));
  });
  t.Add("TrimLeft", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string s = ToText(a[0]);
    return Value(std::string(std::find_if_not(s.begin(), s.end(), IsBlank), s.end()));
  });
  t.Add("TrimRight", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    std::string s = ToText(a[0]);
    return Value(std::string(s.begin(), std::find_if_not(s.rbegin(), s.rend(), IsBlank).base()));
  });
  t.Add("CompareStr", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    return Value(CompareMapped(ToText(a[0]), ToText(a[1]), [](char ch) { return ch; }));
  });
  t.Add("CompareText", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    // CompareText and SameText fold only ASCII, so Cyrillic case differences still count;
    // AnsiCompareText folds those too.
    return Value(CompareMapped(ToText(a[0]), ToText(a[1]), AsciiUpper));
  });
  t.Add("AnsiCompareText", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    return Value(CompareMapped(ToText(a[0]), ToText(a[1]), AnsiUpper));
  });
  t.Add("SameText", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    return Value(CompareMapped(ToText(a[0]), ToText(a[1]), AsciiUpper) == 0);
  });
  t.Add("Chr", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    // Only the low 8 bits survive: Chr(321) gives the byte 65, 'A'.
    return Value(std::string(1, static_cast<char>(static_cast<std::uint8_t>(ToInt64(a[0])))));
  });
  t.Add("Ord", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    if (a[0].IsString()) {
      if (a[0].Str().empty()) throw ScriptRuntimeError("Ord of an empty string", "EConvertError");
      return Value(static_cast<std::int64_t>(static_cast<unsigned char>(a[0].Str()[0])));
    }
    if (a[0].Kind() == ValueKind::Boolean) return Value(std::int64_t{a[0].Bool() ? 1 : 0});
    return Value(ToInt64(a[0]));
  });
  t.Add("SetLength", 2, 2, 1u, [](RunContext& c, std::span<Value> a) {
    std::size_t n = ClampCount(ToInt64(a[1]));
    if (a[0].IsArray()) {
      c.CheckArraySize(n);
      c.Step(n);
      ArrayData& array = a[0].Array();
      if (!array.dynamic) throw ScriptRuntimeError("SetLength needs a dynamic array", "EVariantInvalidOpError");
      // New items take the element type's default when the array has one, and an empty Value
      // otherwise.
      array.items.resize(n, array.element ? DefaultValue(*array.element) : Value());
      return Value();
    }
    c.CheckStringSize(n);
    c.ChargeBytes(n);
    std::string s = ToText(a[0]);
    s.resize(n, ' ');
    a[0] = Value(std::move(s));
    return Value();
  });
  t.Add("StringOfChar", 2, 2, 0, [](RunContext& c, std::span<Value> a) {
    // Only the first character of a[0] is repeated; an empty text gives an empty result.
    std::string unit = ToText(a[0]).substr(0, 1);
    return Value(Replicated(c, unit, ToInt64(a[1])));
  });
  t.Add("DupeString", 2, 2, 0, [](RunContext& c, std::span<Value> a) {
    return Value(Replicated(c, ToText(a[0]), ToInt64(a[1])));
  });
  t.Add("StringReplace", 3, 4, 0, [](RunContext& c, std::span<Value> a) {
    std::string s = ToText(a[0]);
    std::string from = ToText(a[1]);
    std::string to = ToText(a[2]);
    std::int64_t flags = 0;
    if (a.size() > 3) {
      if (a[3].IsArray()) {
        for (const Value& f : a[3].Array().items) flags |= ToInt64(f);
      } else {
        flags = ToInt64(a[3]);
      }
    }
    // Flag bit 1 replaces every match and bit 2 ignores case. An array of flags is OR'ed together,
    // so [1, 2] acts like 3.
    bool all = flags & 1;
    bool ignoreCase = flags & 2;
    if (from.empty()) return Value(s);
    // Uppercasing maps byte for byte, so offsets found in the folded copies index the original s
    // directly.
    std::string haystack = ignoreCase ? Mapped(s, AnsiUpper) : s;
    std::string needle = ignoreCase ? Mapped(from, AnsiUpper) : from;
    std::string out;
    std::size_t at = 0;
    c.ChargeBytes(s.size());
    for (;;) {
      std::size_t found = haystack.find(needle, at);
      if (found == std::string::npos) break;
      out.append(s, at, found - at);
      out += to;
      c.CheckStringSize(out.size());
      // The search resumes after the match, so inserted text is never rescanned:
      // StringReplace("aXbx", "x", "-", 3) gives "a-b-".
      at = found + from.size();
      if (!all) break;
    }
    out.append(s, at, std::string::npos);
    return Value(CheckedString(c, out));
  });
  t.Add("QuotedStr", 1, 1, 0, [](RunContext& c, std::span<Value> a) {
    std::string out = "'";
    for (char ch : ToText(a[0])) {
      out += ch;
      if (ch == '\'') out += '\'';
    }
    out += '\'';
    return Value(CheckedString(c, out));
  });
  t.Add("High", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    // The last valid index is low + count - 1, so an empty array with low 0 gives -1; strings give
    // their length.
    if (a[0].IsArray()) return Value(a[0].Array().low + static_cast<std::int64_t>(a[0].Array().items.size()) - 1);
    return Value(static_cast<std::int64_t>(ToText(a[0]).size()));
  });
  t.Add("Low", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    return Value(a[0].IsArray() ? a[0].Array().low : std::int64_t{1});
  });
}

}  // namespace pv::script
