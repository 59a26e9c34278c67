// The process-wide separators and where their first values come from.
#include "platform/number_format.h"

#include <QLocale>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

// The locale name the C library would use for numbers: LC_ALL, LC_NUMERIC,
// then LANG, an empty variable counting as unset.
QString NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return QString::fromLocal8Bit(value);
  return QStringLiteral("C");
}

QLocale UserNumericLocale() {
  QString name = NumericLocaleName();
  name = name.left(name.indexOf(u'.')).left(name.indexOf(u'@'));  // "ru_RU.UTF-8@x" -> "ru_RU"
  if (name == u"C" || name == u"POSIX" || name.isEmpty()) return QLocale::c();
  return QLocale(name);
}

// A single-byte separator for a locale's one, or the fallback when it is not ASCII.
char SingleByte(const QString& separator, char nonAscii) {
  if (separator.size() == 1 && separator[0].unicode() < 0x80) return static_cast<char>(separator[0].unicode());
  return separator.isEmpty() ? '\0' : nonAscii;
}

std::atomic<char>& DecimalSetting() {
  static std::atomic<char> setting{LocaleDecimalSeparator()};
  return setting;
}

std::atomic<char>& ThousandSetting() {
  static std::atomic<char> setting{LocaleThousandSeparator()};
  return setting;
}

}  // namespace

char LocaleDecimalSeparator() { return SingleByte(UserNumericLocale().decimalPoint(), '.'); }

char LocaleThousandSeparator() {
  const char separator = SingleByte(UserNumericLocale().groupSeparator(), ' ');
  return separator == '\0' ? ' ' : separator;
}

char DecimalSeparator() { return DecimalSetting().load(std::memory_order_relaxed); }
void SetDecimalSeparator(char separator) { DecimalSetting().store(separator, std::memory_order_relaxed); }
char ThousandSeparator() { return ThousandSetting().load(std::memory_order_relaxed); }
void SetThousandSeparator(char separator) { ThousandSetting().store(separator, std::memory_order_relaxed); }

ScopedDecimalSeparator::ScopedDecimalSeparator(char separator) : previous_(DecimalSeparator()) {
  SetDecimalSeparator(separator);
}

ScopedDecimalSeparator::~ScopedDecimalSeparator() { SetDecimalSeparator(previous_); }

}  // namespace platform
