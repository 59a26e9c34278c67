// The code page a dBASE table declares, by its .cpg text or language driver
// byte, and its text turned into Windows-1251.
#include "kernel/codecs/dbf_text_code_page.h"
#include "kernel/codecs/dbf_undeclared_text.h"
#include "platform/cp1251.h"

#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using polvex::DbfCodePageName;
using polvex::DbfTextDecoder;

TEST(DbfTextCodePage, NamesFromCpgTextAndLanguageDriver) {
  struct Case {
    const char* cpg;
    uint8_t driver;
    const char* name;
  };
  const Case cases[] = {
      {"UTF-8", 0, "UTF-8"},
      {" utf8\r\n", 0, "UTF-8"},
      {"1252", 0, "CP1252"},
      {"ANSI 1252", 0, "CP1252"},
      {"OEM 866", 0, "CP866"},
      {"88591", 0, "ISO-8859-1"},
      {"8859_5", 0, "ISO-8859-5"},
      {"ISO-8859-1", 0, "ISO-8859-1"},
      // Windows-1251 is the kernel's own: its text is kept as it stands.
      {"1251", 0, ""},
      {"CP1251", 0, ""},
      {"windows-1251", 0, ""},
      // The .cpg wins over the language driver.
      {"UTF-8", 0x26, "UTF-8"},
      {"", 0x26, "CP866"},
      {"", 0x65, "CP866"},
      {"", 0x03, "CP1252"},
      {"", 0xC9, ""},
      // 0x57 is the system's own code page, Windows-1251 for this kernel.
      {"", 0x57, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DbfCodePageName(c.cpg, c.driver), c.name) << c.cpg << " " << int{c.driver};
}

TEST(DbfTextCodePage, TextBecomesWindows1251WithQuestionMarksForTheRest) {
  struct Case {
    const char* codePage;
    std::string bytes;
    std::string utf8;  // the expected text, before its conversion to Windows-1251
  };
  const Case cases[] = {
      {"UTF-8", "\xD0\xA4\xD0\xB8\xD0\xB4\xD0\xB6\xD0\xB8", "Фиджи"},
      {"UTF-8", "Na\xC3\xA7\xC3\xA3o \xE2\x82\xAC", "Na??o €"},
      // A byte that starts no character, and a character cut at the end.
      {"UTF-8", "a\xFF" "b\xD0", "a?b?"},
      {"ISO-8859-1", "Na\xE7\xE3o", "Na??o"},
      {"CP1252", "\x80uro", "€uro"},
      {"CP866", "\x94\xA8\xA4\xA6\xA8 \xF1", "Фиджи ё"},
      // An unknown code page keeps the bytes.
      {"NO-SUCH-PAGE", "\xD4\xE8", "Фи"},
      {"", "\xD4\xE8", "Фи"},
  };
  for (const Case& c : cases) {
    const DbfTextDecoder decoder(c.codePage);
    EXPECT_EQ(decoder.ToCp1251(c.bytes), platform::Utf8ToCp1251(c.utf8)) << c.codePage << " " << c.utf8;
  }
  // Text longer than the decoder's piece of 256 characters.
  const DbfTextDecoder utf8("UTF-8");
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "\xD0\xAF";
  EXPECT_EQ(utf8.ToCp1251(longText), std::string(300, '\xDF'));
}

// A table that declares no code page is UTF-8 only when all of its records
// are strict UTF-8, however its reading cuts them into pieces of 64 KiB.
TEST(DbfTextCodePage, UndeclaredTableIsUtf8OnlyWhenItsRecordsAreStrictUtf8) {
  const size_t piece = size_t{64} << 10;
  // ASCII up to `at` bytes before the end of the first piece, then `bytes`.
  const auto across = [&](size_t at, const std::string& bytes) { return std::string(piece - at, 'a') + bytes; };
  const struct {
    const char* what;
    std::string records;
    bool utf8;
  } cases[] = {
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", true},
      {"four bytes", "a\xF0\x9F\x98\x80", true},
      {"ASCII alone", "plain", false},
      {"overlong slash", "a\xC0\xAF", false},
      {"overlong of three bytes", "\xE0\x80\xAF", false},
      {"overlong of four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate half", "\xD0\x9C\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut at the end", "\xD0\x9C\xD0", false},
      {"two bytes across the pieces", across(1, "\xD0\x96"), true},
      {"four bytes across the pieces", across(2, "\xF0\x9F\x98\x80" "b"), true},
      {"surrogate across the pieces", across(1, "\xED\xA0\x80"), false},
      {"overlong across the pieces", across(1, "\xE0\x80\xAF"), false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    polvex::DbfFileFacts facts;
    facts.found = true;
    facts.path = dir.filePath("t.dbf").toStdString();
    facts.headerLength = 0;
    pv_test::WriteBytes(facts.path, c.records);
    EXPECT_EQ(polvex::DbfTextCodePage(facts), c.utf8 ? "UTF-8" : "") << c.what;
  }
}

}  // namespace
