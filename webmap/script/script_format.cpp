#include "webmap/script/script_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>

#include "webmap/script/script_errors.h"
#include "platform/ascii_text.h"
#include "platform/number_format.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

constexpr int kMaxWidth = 4096;

[[noreturn]] void BadFormat(std::string_view format) {
  throw ScriptRuntimeError("Format '" + std::string(format) + "' invalid or incompatible with argument",
                           "EConvertError");
}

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

}  // namespace

std::string FormatText(RunContext& context, std::string_view format, std::span<const Value> args,
                       char separator) {
  std::string out;
  std::size_t next = 0;  // next argument
  std::size_t i = 0;
  auto takeArg = [&]() -> const Value& {
    if (next >= args.size()) BadFormat(format);
    return args[next++];
  };
  auto readNumber = [&](int& number) -> bool {
    if (i < format.size() && format[i] == '*') {
      ++i;
      number = static_cast<int>(std::clamp<std::int64_t>(ToInt64(takeArg()), -1, kMaxWidth));
      return true;
    }
    std::size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (start == i) return false;
    auto [ptr, error] = std::from_chars(format.data() + start, format.data() + i, number);
    if (error != std::errc() || number > kMaxWidth) number = kMaxWidth;
    (void)ptr;
    return true;
  };
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    int number = -1;
    bool haveNumber = readNumber(number);
    if (haveNumber && i < format.size() && format[i] == ':') {
      ++i;
      if (number < 0 || static_cast<std::size_t>(number) >= args.size()) BadFormat(format);
      next = static_cast<std::size_t>(number);
      haveNumber = false;
      number = -1;
    }
    bool left = false;
    if (!haveNumber && i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1;
    if (haveNumber) {
      width = number;
    } else {
      readNumber(width);
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!readNumber(precision)) precision = 0;
    }
    if (i >= format.size()) BadFormat(format);
    char type = platform::AsciiLower(format[i++]);
    const Value& arg = takeArg();
    std::string piece;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!IsIntegral(arg)) BadFormat(format);
        std::int64_t v = ToInt64(arg);
        bool negative = false;
        std::uint64_t magnitude;
        if (type == 'd') {
          negative = v < 0;
          magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        } else {
          magnitude = (v < 0 && v >= INT32_MIN) ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
        }
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, type == 'x' ? 16 : 10);
        piece.assign(buffer, r.ptr);
        if (type == 'x') piece = platform::AsciiUppered(piece);
        if (precision > 0 && static_cast<int>(piece.size()) < precision)
          piece.insert(0, static_cast<std::size_t>(precision) - piece.size(), '0');
        if (negative) piece.insert(0, 1, '-');
        break;
      }
      case 'f':
      case 'n': {
        if (!arg.IsNumeric() && !IsIntegral(arg)) BadFormat(format);
        piece = platform::FloatToStrFixed(ToDouble(arg), precision < 0 ? 2 : std::min(precision, 18), separator);
        if (type == 'n') piece = Grouped(piece, separator);
        break;
      }
      case 'e':
        if (!arg.IsNumeric() && !IsIntegral(arg)) BadFormat(format);
        piece = Scientific(ToDouble(arg), precision < 0 ? 15 : precision, separator);
        break;
      case 'g':
        if (!arg.IsNumeric() && !IsIntegral(arg)) BadFormat(format);
        piece = platform::FloatToStr(ToDouble(arg), separator);
        break;
      case 's':
        piece = ToText(arg);
        if (precision >= 0 && static_cast<std::size_t>(precision) < piece.size())
          piece.resize(static_cast<std::size_t>(precision));
        break;
      default: BadFormat(format);
    }
    if (width > 0 && static_cast<std::size_t>(width) > piece.size()) {
      std::size_t pad = static_cast<std::size_t>(width) - piece.size();
      if (left)
        piece.append(pad, ' ');
      else
        piece.insert(0, pad, ' ');
    }
    out += piece;
    context.CheckStringSize(out.size());
  }
  context.ChargeBytes(out.size());
  return out;
}

}  // namespace pv::script
