// FloatToStr, FormatFloat and fixed notation, written without the C locale.
#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {
namespace {

constexpr int kSignificantDigits = 15;
// Fixed pictures give way to the general form above this many integer digits.
constexpr int kMaxFixedIntegerDigits = 18;

// A magnitude as 0.d1d2d3... x 10^exponent without trailing zeros; no digits is zero.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
  bool IsZero() const { return digits.empty(); }
};

void TrimTrailingZeros(DecimalDigits& number) {
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  if (number.digits.empty()) number.exponent = 0;
}

// The mantissa digits (without the point) and the power of ten of a
// scientific to_chars text.
void TakeScientificText(std::string_view text, DecimalDigits& number) {
  const std::size_t e = text.find('e');
  number.digits.assign(1, text[0]);
  if (e > 2) number.digits.append(text.substr(2, e - 2));
  std::string_view exponentText = text.substr(e + 1);
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  number.exponent = exponent + 1;
}

// The digits of a whole magnitude below 10^15, which it holds exactly.
void TakeWholeNumber(double magnitude, DecimalDigits& number) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(magnitude));
  number.digits.assign(buffer, result.ptr);
  number.exponent = static_cast<int>(number.digits.size());
}

// A normal magnitude that reads back from a decimal of at most 15 digits with
// at most 15 decimals: that decimal. The division by an exact power of ten is
// correctly rounded, so a match proves the decimal reads back as the magnitude.
bool TakeShortDecimal(double magnitude, DecimalDigits& number) {
  double power = 1;
  for (int decimals = 1; decimals <= kSignificantDigits; ++decimals) {
    power *= 10;
    const double scaled = magnitude * power;
    if (scaled >= 1e15) return false;
    if (scaled == std::floor(scaled) && scaled / power == magnitude) {
      TakeWholeNumber(scaled, number);
      number.exponent -= decimals;
      return true;
    }
  }
  return false;
}

// The correctly rounded first 15 significant digits of a finite magnitude.
// Whole numbers below 10^15 are their own digits. A normal double that reads
// back from a decimal of at most 15 digits has that decimal as its rounding
// (the double lies closer to it than half a step of the 15-digit grid); the
// quick searches for such a decimal come before the full conversion.
DecimalDigits SignificantDigits(double magnitude) {
  DecimalDigits number;
  if (magnitude == 0) return number;
  char buffer[64];
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
    TakeWholeNumber(magnitude, number);
  } else if (magnitude >= std::numeric_limits<double>::min() && !TakeShortDecimal(magnitude, number)) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    TakeScientificText({buffer, static_cast<std::size_t>(result.ptr - buffer)}, number);
  }
  if (number.digits.empty() || static_cast<int>(number.digits.size()) > kSignificantDigits) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                      kSignificantDigits - 1);
    TakeScientificText({buffer, static_cast<std::size_t>(result.ptr - buffer)}, number);
  }
  TrimTrailingZeros(number);
  return number;
}

// Keeps `count` significant digits, rounding half away from zero.
void RoundToDigitCount(DecimalDigits& number, int count) {
  if (number.IsZero() || static_cast<int>(number.digits.size()) <= count) return;
  if (count < 0) {
    number = {};
    return;
  }
  const bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
  number.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') number.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    } else {
      ++number.digits[static_cast<std::size_t>(i)];
    }
  }
  TrimTrailingZeros(number);
}

void RoundToDecimals(DecimalDigits& number, int decimals) { RoundToDigitCount(number, number.exponent + decimals); }

// The digit of the given power of ten (0 = units, -1 = tenths, ...).
char DigitAt(const DecimalDigits& number, int power) {
  const int index = number.exponent - 1 - power;
  return index >= 0 && index < static_cast<int>(number.digits.size()) ? number.digits[static_cast<std::size_t>(index)]
                                                                         : '0';
}

std::string IntegerDigits(const DecimalDigits& number) {
  std::string out;
  for (int power = number.exponent - 1; power >= 0; --power) out += DigitAt(number, power);
  return out;
}

std::string FractionDigits(const DecimalDigits& number, int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += DigitAt(number, -i);
  return out;
}

std::string ExponentText(int exponent) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, exponent);
  return std::string(buffer, result.ptr);
}

std::optional<std::string> NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return std::nullopt;
}

std::string GeneralFormat(double value, char separator) {
  if (auto special = NonFiniteText(value)) return *special;
  if (std::fabs(value) < 1e15 && value == std::floor(value)) {  // whole numbers as they are
    if (value == 0) return "0";
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
    return std::string(buffer, result.ptr);
  }
  const DecimalDigits number = SignificantDigits(std::fabs(value));
  if (number.IsZero()) return "0";
  const std::string& digits = number.digits;
  const int count = static_cast<int>(digits.size());
  std::string out;
  if (value < 0) out += '-';
  if (number.exponent > kSignificantDigits || number.exponent < -3) {
    out += digits[0];
    if (count > 1) {
      out += separator;
      out.append(digits, 1);
    }
    return out + "E" + ExponentText(number.exponent - 1);
  }
  if (number.exponent <= 0) {  // 0,000ddd
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-number.exponent), '0');
    out += digits;
  } else if (count <= number.exponent) {  // ddd000
    out += digits;
    out.append(static_cast<std::size_t>(number.exponent - count), '0');
  } else {  // ddd,ddd
    out.append(digits, 0, static_cast<std::size_t>(number.exponent));
    out += separator;
    out.append(digits, static_cast<std::size_t>(number.exponent));
  }
  return out;
}

// ---- Picture formats ------------------------------------------------------

struct PictureToken {
  enum Kind { kDigitZero, kDigitHash, kPoint, kExponent, kLiteral } kind;
  std::string text;        // literal text, or the exponent letter
  bool exponentPlus = false;  // "E+": the sign is always written
  int exponentDigits = 0;     // zeros after "E+" / "E-"
};

struct Picture {
  std::vector<PictureToken> tokens;
  int integerPlaces = 0;     // placeholders before the point
  int forcedIntegerDigits = 0;  // from the first '0' before the point
  int fractionPlaces = 0;    // placeholders after the point
  int forcedFractionDigits = 0;  // up to the last '0' after the point
  bool thousands = false;
  bool scientific = false;
};

std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

Picture ParsePicture(std::string_view section) {
  Picture picture;
  bool afterPoint = false;
  bool seenForcedInteger = false;
  auto literal = [&](std::string_view text) {
    if (!picture.tokens.empty() && picture.tokens.back().kind == PictureToken::kLiteral)
      picture.tokens.back().text += text;
    else
      picture.tokens.push_back({PictureToken::kLiteral, std::string(text)});
  };
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = section.find(c, i + 1);
      literal(section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1));
      i = end == std::string_view::npos ? section.size() : end;
    } else if ((c == '0' || c == '#') && !picture.scientific) {
      picture.tokens.push_back({c == '0' ? PictureToken::kDigitZero : PictureToken::kDigitHash, {}});
      if (afterPoint) {
        ++picture.fractionPlaces;
        if (c == '0') picture.forcedFractionDigits = picture.fractionPlaces;
      } else {
        ++picture.integerPlaces;
        seenForcedInteger = seenForcedInteger || c == '0';
        if (seenForcedInteger) ++picture.forcedIntegerDigits;
      }
    } else if (c == '.' && !afterPoint && !picture.scientific) {
      afterPoint = true;
      picture.tokens.push_back({PictureToken::kPoint, {}});
    } else if (c == ',' && !afterPoint && !picture.scientific) {
      picture.thousands = true;
    } else if ((c == 'E' || c == 'e') && !picture.scientific && i + 1 < section.size() &&
               (section[i + 1] == '+' || section[i + 1] == '-')) {
      PictureToken exponent{PictureToken::kExponent, std::string(1, c)};
      exponent.exponentPlus = section[i + 1] == '+';
      i += 2;
      while (i < section.size() && section[i] == '0' && exponent.exponentDigits < 4) {
        ++exponent.exponentDigits;
        ++i;
      }
      --i;
      picture.tokens.push_back(exponent);
      picture.scientific = true;
    } else {
      literal(section.substr(i, 1));
    }
  }
  return picture;
}

// The text of one section for a magnitude already rounded for it; `power` is
// the power of ten written after the exponent letter.
std::string RenderPicture(const Picture& picture, const DecimalDigits& number, int power, char separator) {
  std::string integer = IntegerDigits(number);
  if (static_cast<int>(integer.size()) < picture.forcedIntegerDigits)
    integer.insert(0, static_cast<std::size_t>(picture.forcedIntegerDigits) - integer.size(), '0');
  std::string fraction = FractionDigits(number, picture.fractionPlaces);
  while (static_cast<int>(fraction.size()) > picture.forcedFractionDigits && fraction.back() == '0')
    fraction.pop_back();

  const char thousands = ThousandSeparator();
  std::string out;
  std::size_t nextIntegerDigit = 0;
  auto putIntegerDigits = [&](std::size_t upTo) {  // writes integer[nextIntegerDigit, upTo)
    for (; nextIntegerDigit < upTo; ++nextIntegerDigit) {
      out += integer[nextIntegerDigit];
      const std::size_t fromRight = integer.size() - 1 - nextIntegerDigit;
      if (picture.thousands && fromRight > 0 && fromRight % 3 == 0) out += thousands;
    }
  };
  int integerPlace = 0;
  int fractionPlace = 0;
  for (const PictureToken& token : picture.tokens) {
    switch (token.kind) {
      case PictureToken::kLiteral:
        out += token.text;
        break;
      case PictureToken::kDigitZero:
      case PictureToken::kDigitHash:
        if (fractionPlace == 0 && integerPlace < picture.integerPlaces) {
          // The first placeholder also takes the digits the picture has no place for.
          ++integerPlace;
          const int placesLeft = picture.integerPlaces - integerPlace;
          const std::size_t upTo = integer.size() > static_cast<std::size_t>(placesLeft)
                                       ? integer.size() - static_cast<std::size_t>(placesLeft)
                                       : 0;
          putIntegerDigits(upTo);
        } else {
          if (fractionPlace < static_cast<int>(fraction.size())) out += fraction[static_cast<std::size_t>(fractionPlace)];
          ++fractionPlace;
        }
        break;
      case PictureToken::kPoint:
        putIntegerDigits(integer.size());  // a picture without integer places
        if (!fraction.empty()) out += separator;
        break;
      case PictureToken::kExponent:
        putIntegerDigits(integer.size());
        out += token.text;
        if (power < 0) out += '-';
        else if (token.exponentPlus) out += '+';
        {
          std::string digits = ExponentText(std::abs(power));
          if (static_cast<int>(digits.size()) < token.exponentDigits)
            digits.insert(0, static_cast<std::size_t>(token.exponentDigits) - digits.size(), '0');
          out += digits;
        }
        break;
    }
  }
  return out;
}

struct Rounded {
  DecimalDigits number;
  int power = 0;
};

// The magnitude rounded as the picture shows it: to its decimals, or for an
// exponent picture to its significant digits, scaled by the power of ten.
Rounded RoundForPicture(const Picture& picture, double magnitude) {
  Rounded rounded{SignificantDigits(magnitude), 0};
  if (!picture.scientific) {
    RoundToDecimals(rounded.number, picture.fractionPlaces);
    return rounded;
  }
  if (rounded.number.IsZero()) return rounded;
  const int integerPlaces = picture.integerPlaces;
  RoundToDigitCount(rounded.number, std::max(1, integerPlaces + picture.fractionPlaces));
  rounded.power = rounded.number.exponent - integerPlaces;
  rounded.number.exponent = integerPlaces;
  return rounded;
}

std::string FormatWithSections(std::string_view format, double value, char separator) {
  if (auto special = NonFiniteText(value)) return *special;
  if (format.empty()) return GeneralFormat(value, separator);
  const std::vector<std::string_view> sections = SplitSections(format);
  auto sectionOrFirst = [&](std::size_t index) {
    return index < sections.size() && !sections[index].empty() ? sections[index] : sections[0];
  };
  const bool negative = value < 0;
  const bool ownNegativeSection = negative && sections.size() > 1 && !sections[1].empty();
  const Picture picture = ParsePicture(negative ? sectionOrFirst(1) : sections[0]);
  const Rounded rounded = RoundForPicture(picture, std::fabs(value));

  if (rounded.number.IsZero()) {
    // Zero, or rounded to zero: the zero section, without a sign.
    const Picture zeroPicture = ParsePicture(sectionOrFirst(2));
    return RenderPicture(zeroPicture, {}, 0, separator);
  }
  if (!picture.scientific && rounded.number.exponent > kMaxFixedIntegerDigits)
    return GeneralFormat(value, separator);
  const std::string text = RenderPicture(picture, rounded.number, rounded.power, separator);
  return negative && !ownNegativeSection ? "-" + text : text;
}

}  // namespace

std::string FloatToStr(double value) { return GeneralFormat(value, DecimalSeparator()); }
std::string FloatToStr(double value, char separator) { return GeneralFormat(value, separator); }

std::string FormatFloat(std::string_view format, double value) {
  return FormatWithSections(format, value, DecimalSeparator());
}
std::string FormatFloat(std::string_view format, double value, char separator) {
  return FormatWithSections(format, value, separator);
}

std::string FloatToStrFixed(double value, int decimals, char separator) {
  if (auto special = NonFiniteText(value)) return *special;
  decimals = std::clamp(decimals, 0, 18);
  DecimalDigits number = SignificantDigits(std::fabs(value));
  RoundToDecimals(number, decimals);
  std::string out = value < 0 && !number.IsZero() ? "-" : "";
  const std::string integer = IntegerDigits(number);
  out += integer.empty() ? "0" : integer;
  if (decimals > 0) out += separator + FractionDigits(number, decimals);
  return out;
}

}  // namespace platform
