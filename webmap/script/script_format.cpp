/*
 * Implements a printf-like Format for scripts. FormatText walks the format with a FormatReader and
 * copies literal text, turning "%%" into "%". For each conversion it reads a FormatSpec, takes the
 * argument, renders it with Piece and pads it with Pad. Arguments are used in order unless an
 * index moves the position. Running out of arguments, an argument of the wrong kind for a numeric
 * type, or an unknown type letter raises EConvertError quoting the whole format.
 */
#include "webmap/script/script_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "webmap/script/script_errors.h"
#include "platform/ascii_text.h"
#include "platform/number_format.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

// Caps every width and precision read from the format or from a "*" argument, so a large number
// cannot ask for huge padding.
constexpr int kMaxWidth = 4096;

[[noreturn]] void BadFormat(std::string_view format) {
  throw ScriptRuntimeError("Format '" + std::string(format) + "' invalid or incompatible with argument",
                           "EConvertError");
}

// Precision counts significant digits and is clamped to 1-18. The exponent is rewritten with an
// explicit sign and at least three digits. Example: 1234.5 with precision 3 gives "1.23e+03" and
// then "1.23E+003".
std::string Scientific(double value, int precision, char separator) {
  if (!std::isfinite(value)) return platform::FloatToStr(value, separator);
  precision = std::clamp(precision, 1, 18);
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  std::string text(buffer, result.ptr);
  std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  for (char& c : mantissa)
    if (c == '.') c = separator;
  int exponent = std::stoi(text.substr(e + 1));
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return mantissa + "E" + (exponent < 0 ? "-" : "+") + digits;
}

// Puts a thousands mark before each group of three integer digits: a space when the decimal
// separator is a comma, otherwise a comma. Example: "-1234567.89" with '.' gives "-1,234,567.89".
std::string Grouped(const std::string& fixed, char separator) {
  std::size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  std::size_t end = fixed.find(separator);
  if (end == std::string::npos) end = fixed.size();
  std::string out = fixed.substr(0, start);
  for (std::size_t i = start; i < end; ++i) {
    out += fixed[i];
    std::size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += separator == ',' ? ' ' : ',';
  }
  out.append(fixed, end, std::string::npos);
  return out;
}

bool IsIntegral(const Value& v) {
  return v.Kind() == ValueKind::Integer || v.Kind() == ValueKind::Boolean || v.IsEmpty();
}

// One conversion: "-" (left), width and precision (-1 when absent) and
// the lower-case type letter.
struct FormatSpec {
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

// Walks the format, taking the arguments in order (or from an index).
class FormatReader {
 public:
  FormatReader(std::string_view format, std::span<const Value> args) : format_(format), args_(args) {}

  bool AtEnd() const { return i_ >= format_.size(); }
  char Next() { return format_[i_++]; }
  // Consumes c when it comes next.
  bool Skip(char c) {
    if (AtEnd() || format_[i_] != c) return false;
    ++i_;
    return true;
  }

  const Value& TakeArg() {
    if (next_ >= args_.size()) Fail();
    return args_[next_++];
  }

  // Digits, or "*" taking the next argument; false when neither stands here.
  bool ReadNumber(int& number) {
    if (Skip('*')) {
      // A "*" takes its value from the next argument, clamped to -1..kMaxWidth.
      number = static_cast<int>(std::clamp<std::int64_t>(ToInt64(TakeArg()), -1, kMaxWidth));
      return true;
    }
    std::size_t start = i_;
    while (!AtEnd() && format_[i_] >= '0' && format_[i_] <= '9') ++i_;
    if (start == i_) return false;
    auto [ptr, error] = std::from_chars(format_.data() + start, format_.data() + i_, number);
    // A digit run that overflows int or exceeds kMaxWidth becomes kMaxWidth.
    if (error != std::errc() || number > kMaxWidth) number = kMaxWidth;
    (void)ptr;
    return true;
  }

  // What follows a "%": [index ":"] ["-"] [width] ["." precision] type.
  FormatSpec ReadSpec() {
    FormatSpec spec;
    int number = -1;
    bool haveNumber = ReadNumber(number);
    // A number followed by ':' is an argument index, not a width, and it moves the argument
    // position. So "%1:s %s" with a, b, c prints b and then c.
    if (haveNumber && Skip(':')) {
      if (number < 0 || static_cast<std::size_t>(number) >= args_.size()) Fail();
      next_ = static_cast<std::size_t>(number);
      haveNumber = false;
    }
    // The '-' flag is looked for only when no number came first. In "%5-d" the 5 is the width and
    // '-' is read as the type letter, which fails.
    if (!haveNumber && Skip('-')) spec.left = true;
    if (haveNumber) spec.width = number;
    else ReadNumber(spec.width);
    if (Skip('.') && !ReadNumber(spec.precision)) spec.precision = 0;
    if (AtEnd()) Fail();
    spec.type = platform::AsciiLower(Next());
    return spec;
  }

  [[noreturn]] void Fail() const { BadFormat(format_); }

 private:
  std::string_view format_;
  std::span<const Value> args_;
  std::size_t i_ = 0;
  std::size_t next_ = 0;  // the next argument
};

// d, u and x: decimal with sign, unsigned (a negative 32-bit value as its
// unsigned form) and upper-case hexadecimal; precision is the least digit count.
std::string IntegerPiece(const FormatReader& reader, const FormatSpec& spec, const Value& arg) {
  if (!IsIntegral(arg)) reader.Fail();
  std::int64_t v = ToInt64(arg);
  bool negative = false;
  std::uint64_t magnitude;
  if (spec.type == 'd') {
    negative = v < 0;
    magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  } else {
    // For u and x, a negative value in the 32-bit range is reinterpreted as 32 bits, so -1 prints
    // 4294967295 or FFFFFFFF; lower values use their 64-bit pattern.
    magnitude = (v < 0 && v >= INT32_MIN) ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
  }
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, spec.type == 'x' ? 16 : 10);
  std::string piece(buffer, r.ptr);
  if (spec.type == 'x') piece = platform::AsciiUppered(piece);
  // Zeros are padded in before the sign is added, so %.4d of -7 gives "-0007".
  if (spec.precision > 0 && static_cast<int>(piece.size()) < spec.precision)
    piece.insert(0, static_cast<std::size_t>(spec.precision) - piece.size(), '0');
  if (negative) piece.insert(0, 1, '-');
  return piece;
}

// f, n, e and g.
std::string FloatPiece(const FormatReader& reader, const FormatSpec& spec, const Value& arg, char separator) {
  if (!arg.IsNumeric() && !IsIntegral(arg)) reader.Fail();
  const double value = ToDouble(arg);
  switch (spec.type) {
    case 'f':
    case 'n': {
      std::string piece =
          platform::FloatToStrFixed(value, spec.precision < 0 ? 2 : std::min(spec.precision, 18), separator);
      return spec.type == 'n' ? Grouped(piece, separator) : piece;
    }
    // e defaults to 15 significant digits; g ignores the precision and uses FloatToStr.
    case 'e': return Scientific(value, spec.precision < 0 ? 15 : spec.precision, separator);
    default: return platform::FloatToStr(value, separator);
  }
}

std::string Piece(const FormatReader& reader, const FormatSpec& spec, const Value& arg, char separator) {
  switch (spec.type) {
    case 'd':
    case 'u':
    case 'x': return IntegerPiece(reader, spec, arg);
    case 'f':
    case 'n':
    case 'e':
    case 'g': return FloatPiece(reader, spec, arg, separator);
    case 's': {
      std::string piece = ToText(arg);
      if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < piece.size())
        piece.resize(static_cast<std::size_t>(spec.precision));
      return piece;
    }
    default: reader.Fail();
  }
}

// Spaces up to the width, after the piece when left-justified.
void Pad(std::string& piece, const FormatSpec& spec) {
  // A width no greater than the piece's length leaves the piece unchanged; pieces are never cut to
  // fit the width.
  if (spec.width <= 0 || static_cast<std::size_t>(spec.width) <= piece.size()) return;
  const std::size_t pad = static_cast<std::size_t>(spec.width) - piece.size();
  if (spec.left) piece.append(pad, ' ');
  else piece.insert(0, pad, ' ');
}

}  // namespace

std::string FormatText(RunContext& context, std::string_view format, std::span<const Value> args,
                       char separator) {
  std::string out;
  FormatReader reader(format, args);
  while (!reader.AtEnd()) {
    const char c = reader.Next();
    if (c != '%') {
      out += c;
      continue;
    }
    if (reader.Skip('%')) {
      out += '%';
      continue;
    }
    const FormatSpec spec = reader.ReadSpec();
    const Value& arg = reader.TakeArg();
    std::string piece = Piece(reader, spec, arg, separator);
    Pad(piece, spec);
    out += piece;
    // The check runs after each conversion, so a run fails as soon as the output passes the limit.
    context.CheckStringSize(out.size());
  }
  context.ChargeBytes(out.size());
  return out;
}

}  // namespace pv::script
