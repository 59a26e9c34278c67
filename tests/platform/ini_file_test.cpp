/*
 * Tests IniFile against real files in a temporary folder. Reads follow Windows profile rules:
 * section and key names match without case, including Windows-1251 letters, the first match wins,
 * and quotes and surrounding blanks are trimmed. A write rewrites the file so that only the
 * changed value differs, with new keys placed at the end of their section and new sections at the
 * end of the file. Files are replaced whole, leaving no temporary file behind. New files get 0600,
 * and write permission is taken from group and others. Writes follow a symbolic link to its
 * target, and IniFileError is thrown instead of touching a file that cannot be both read and
 * written.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const fs::path& path) {
  // If stat fails, the zeroed info gives mode 0, which fails any expected mode.
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file type.
  return info.st_mode & 07777;
}

class IniFileTest : public ::testing::Test {
 protected:
  // File("") yields the folder itself, which the tests use to list its entries.
  fs::path File(const char* name) const { return fs::path(folder_.path().toStdString()) / name; }
  QTemporaryDir folder_;
};

// A file as people and older versions leave it: CRLF line ends, comments,
// sections and keys the program does not know, Windows-1251 text, a key
// with a blank before its '=', no line end after the last line.
const std::string kHandWritten =
    "; settings\r\n"
    "[Map]\r\n"
    "PositionX=92,5\r\n"
    "asLayer =1\r\n"
    "Title=\xCA\xE0\xF0\xF2\xE0\r\n"  // "Карта"
    "\r\n"
    "[Unknown]\r\n"
    "Something = kept as it is \r\n"
    "\r\n"
    "[View]\r\n"
    "AlphaSkin=MacMetal";

TEST_F(IniFileTest, ChangingOneValueLeavesEveryOtherByteAsItWas) {
  WriteBytes(File("config.ini"), kHandWritten);
  platform::IniFile ini(File("config.ini"));
  // "map" and "POSITIONX" match [Map] and PositionX without regard to case. The value is written
  // with a dot even though the file had a comma.
  ini.WriteFloat("map", "POSITIONX", 92.5);
  ini.WriteString("View", "AlphaSkin", QStringLiteral("Зима"));
  std::string expected = kHandWritten;
  expected.replace(expected.find("92,5"), 4, "92.5");
  expected.replace(expected.find("MacMetal"), 8, "\xC7\xE8\xEC\xE0");  // "Зима"
  // The CRLF line ends, the comment, the unknown section with its trailing blank, and the missing
  // final line end all survive byte for byte.
  EXPECT_EQ(ReadBytes(File("config.ini")), expected);
}

TEST_F(IniFileTest, ReadsAsWindowsProfileFilesAreRead) {
  WriteBytes(File("config.ini"),
             "[Map]\n"
             "  Quoted = \"a value\" \n"
             "Twice=first\n"
             "Twice=second\n"
             "Dec=-42\nHex=$1F\nHex0x=0x10\nBad=12abc\nBig=99999999999\nOff=0\nOn=7\n"
             "[\xCA\xE0\xF0\xF2\xE0]\n"  // "Карта"
             "\xC8\xEC\xFF=\xC0\n"       // "Имя=А"
             "[Map]\nLater=ignored\n");
  const platform::IniFile ini(File("config.ini"));
  // Blanks around the key and around the quoted value are trimmed, then the quotes are stripped.
  EXPECT_EQ(ini.ReadString("MAP", "quoted", "-"), QStringLiteral("a value"));
  EXPECT_EQ(ini.ReadString("Map", "Twice", "-"), QStringLiteral("first"));
  EXPECT_EQ(ini.ReadString("Map", "Missing", "default"), QStringLiteral("default"));
  EXPECT_EQ(ini.ReadString("Map", "Later", "-"), QStringLiteral("-"));  // only the first [Map] counts
  EXPECT_EQ(ini.ReadString("\xEA\xC0\xD0\xD2\xC0", "\xE8\xCC\xDF", "-"), QStringLiteral("А"));  // "кАРТА", "иМЯ"

  struct IntegerCase {
    const char* key;
    int expected;
  };
  // $1F and 0x10 read as hexadecimal. 12abc, a value beyond int, and a missing key all give the
  // default 5.
  for (const IntegerCase& c : {IntegerCase{"Dec", -42}, {"Hex", 31}, {"Hex0x", 16}, {"Bad", 5}, {"Big", 5},
                               {"Missing", 5}}) {
    EXPECT_EQ(ini.ReadInteger("Map", c.key, 5), c.expected) << c.key;
  }
  // 0 reads as false and a non-zero number such as 7 as true.
  EXPECT_FALSE(ini.ReadBool("Map", "Off", true));
  EXPECT_TRUE(ini.ReadBool("Map", "On", false));
  EXPECT_TRUE(ini.ReadBool("Map", "Missing", true));
  // Keys come in file order with their written case and repeats, and only from the first [Map].
  EXPECT_EQ(ini.ReadSection("map"), (std::vector<std::string>{"Quoted", "Twice", "Twice", "Dec", "Hex", "Hex0x",
                                                               "Bad", "Big", "Off", "On"}));
}

TEST_F(IniFileTest, NewKeysJoinTheirSectionAndNewSectionsGoLast) {
  WriteBytes(File("config.ini"), "[Map]\nA=1\n\n[View]\nB=2\n");
  platform::IniFile ini(File("config.ini"));
  ini.WriteInteger("Map", "C", 3);
  ini.WriteBool("Server", "D", true);
  ini.DeleteKey("View", "B");
  ini.DeleteKey("View", "Missing");
  // C goes before the blank line that closes [Map]. Deleting a missing key changes nothing, and
  // the emptied [View] keeps its header and blank line.
  EXPECT_EQ(ReadBytes(File("config.ini")), "[Map]\nA=1\nC=3\n\n[View]\n\n[Server]\nD=1\n");
  ini.EraseSection("View");
  // EraseSection removes the header together with the blank line that followed it.
  EXPECT_EQ(ReadBytes(File("config.ini")), "[Map]\nA=1\nC=3\n\n[Server]\nD=1\n");
  // What is written is what a new reader of the file sees.
  EXPECT_EQ(platform::IniFile(File("config.ini")).Text(), ini.Text());
}

TEST_F(IniFileTest, ValuesStayOnTheirLine) {
  platform::IniFile ini(File("config.ini"));
  // Each CR or LF in the value becomes a space, so the header hidden in the value can never start
  // a line of its own.
  ini.WriteString("Server", "LastUrl", QStringLiteral("http://a/\r\n[Evil]\nX=1"));
  const platform::IniFile reread(File("config.ini"));
  EXPECT_FALSE(reread.SectionExists("Evil"));
  EXPECT_EQ(reread.ReadString("Server", "LastUrl", "-"), QStringLiteral("http://a/  [Evil] X=1"));
}

TEST_F(IniFileTest, FilesAreTheUsersOwnAndReplacedWhole) {
  platform::IniFile fresh(File("new.ini"));
  fresh.WriteInteger("Cache", "MaxCacheSize", 300);
  // A file that did not exist is created readable and writable by its owner only.
  EXPECT_EQ(ModeOf(File("new.ini")), 0600u);
  EXPECT_EQ(ReadBytes(File("new.ini")), "[Cache]\nMaxCacheSize=300\n");

  WriteBytes(File("shared.ini"), "[A]\nB=1\n");
  ::chmod(File("shared.ini").c_str(), 0666);
  platform::IniFile shared(File("shared.ini"));
  shared.WriteInteger("A", "B", 2);
  EXPECT_EQ(ModeOf(File("shared.ini")), 0644u) << "never left writable by other users";

  // Nothing but the two files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(File("")), fs::directory_iterator()), 2);
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKept) {
  WriteBytes(File("config.ini"), kHandWritten);
  ::chmod(File("config.ini").c_str(), 0444);
  platform::IniFile ini(File("config.ini"));
  // The folder is writable, yet a write to a 0444 file throws and leaves both the file and the
  // folder as they were.
  EXPECT_THROW(ini.WriteInteger("Map", "PositionZ", 3), platform::IniFileError);
  EXPECT_THROW(ini.DeleteKey("Map", "PositionX"), platform::IniFileError);
  EXPECT_EQ(ReadBytes(File("config.ini")), kHandWritten);
  EXPECT_EQ(std::distance(fs::directory_iterator(File("")), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, MissingFolderIsAnError) {
  platform::IniFile ini(File("absent/config.ini"));
  // Reading from a file in a missing folder gives the default; only the write throws.
  EXPECT_EQ(ini.ReadInteger("A", "B", 7), 7);
  EXPECT_THROW(ini.WriteInteger("A", "B", 1), platform::IniFileError);
}

TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten) {
  // The super-user ignores permission bits, so mode 0200 would not stop reading.
  if (::geteuid() == 0) GTEST_SKIP() << "the super-user reads every file";
  WriteBytes(File("config.ini"), kHandWritten);
  ::chmod(File("config.ini").c_str(), 0200);
  platform::IniFile ini(File("config.ini"));
  EXPECT_THROW(ini.WriteInteger("Map", "PositionZ", 3), platform::IniFileError);
  ::chmod(File("config.ini").c_str(), 0600);
  EXPECT_EQ(ReadBytes(File("config.ini")), kHandWritten);
}

TEST_F(IniFileTest, WritesThroughALinkToTheFileItNames) {
  WriteBytes(File("real.ini"), "[A]\nB=1\n");
  fs::create_symlink(File("real.ini"), File("link.ini"));
  platform::IniFile ini(File("link.ini"));
  ini.WriteInteger("A", "B", 2);
  // The link stays a link: the new content replaces the target, not the link.
  EXPECT_TRUE(fs::is_symlink(File("link.ini")));
  EXPECT_EQ(ReadBytes(File("real.ini")), "[A]\nB=2\n");
}

}  // namespace
