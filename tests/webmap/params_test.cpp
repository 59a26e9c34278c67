/*
 * Checks the settings object opened from an ini file through MakeStored: its defaults when the
 * file is missing, how positions are parsed, and how it writes itself back when destroyed. Writing
 * keeps comments, unknown keys and some existing values. It reports a file it cannot write, and it
 * leaves a file holding LastUrl readable by its owner only. LoadCacheIni uses a separate cache.ini
 * beside the cache file, which either supplies the cache size limit or is made to store it.
 */
#include "webmap/settings/params.h"

#include "support/message_log.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so line endings are compared exactly; a missing file gives an
// empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the parent folders first. Also used to put a plain file where a folder is expected.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class ParamsTest : public ::testing::Test {
 protected:
  // Every path lies in a temporary folder that is removed after each test.
  fs::path Path(const char* name) const { return fs::path(folder_.path().toStdString()) / name; }
  std::unique_ptr<pv::TParams> Open(const char* name) const {
    // The returned object writes its settings back when it is destroyed, which the tests trigger
    // by letting it go out of scope.
    return pv::MakeStored<pv::TParams>(QString::fromStdString(Path(name).string()));
  }
  QTemporaryDir folder_;
};

TEST_F(ParamsTest, MissingFileGivesTheDefaults) {
  const auto params = Open("config.ini");
  EXPECT_EQ(params->PositionX, 92.8816174062499);
  EXPECT_EQ(params->PositionY, 56.0322015796393);
  EXPECT_EQ(params->PositionZ, 11);
  EXPECT_EQ(params->MaxCacheSize, 1000);
  EXPECT_EQ(params->LoadingTimeout, 5000);
  EXPECT_EQ(params->UpdateTimeout, 180);
  EXPECT_EQ(params->LaysFileName, QStringLiteral("data\\lays.dat"));
  EXPECT_TRUE(params->AutoUpdate && params->UseAlphaSkin && params->LoadAsLayerMaps);
  EXPECT_FALSE(params->UsePanelMapsList || params->ShowTileLoading);
  EXPECT_TRUE(params->LastUrl.isEmpty() && params->MapID.isEmpty() && params->CacheFileName.isEmpty());
}

TEST_F(ParamsTest, PositionsReadWithDotOrCommaAndFallBackWhenNotNumbers) {
  struct Case {
    const char* x;
    const char* y;
    double expectedX;
    double expectedY;
  };
  // A coordinate whose text is not one number falls back to its own default alone, while " 60 "
  // still reads as 60 for Y.
  for (const Case& c : {Case{"92,5", "56.25", 92.5, 56.25}, {"abc", "", 92.8816174062499, 56.0322015796393},
                        {"1,5,5", " 60 ", 92.8816174062499, 60}}) {
    WriteBytes(Path("config.ini"), std::string("[Map]\nPositionX=") + c.x + "\nPositionY=" + c.y + "\n");
    const auto params = Open("config.ini");
    EXPECT_EQ(params->PositionX, c.expectedX) << c.x;
    EXPECT_EQ(params->PositionY, c.expectedY) << c.y;
  }
}

TEST_F(ParamsTest, SaveWritesOnlyItsKeysAndKeepsTheRest) {
  WriteBytes(Path("config.ini"),
             "; kept\n"
             "[Cache]\nCacheFileName=D:\\cache\\cache.db3\nMaxCacheSize=300\n\n"
             "[Map]\nLaysFileName=my.dat\nUpdateTimeout=30\nPositionX=1,5\nMine=kept\n\n"
             "[Server]\nPort=8080\n");
  {
    const auto params = Open("config.ini");
    EXPECT_EQ(params->MaxCacheSize, 300);
    EXPECT_EQ(params->Port, 8080);
    // Values that are never written back, changed in memory.
    params->CacheFileName = "other.db3";
    params->LaysFileName = "other.dat";
    params->UpdateTimeout = 1;
    params->Port = 1;
    params->PositionX = 92.5;
    params->PositionZ = 14;
    params->MapID = "{E_028416-0001}";
  }
  // The comment, the unknown key Mine and the section order stay. Missing keys are appended to
  // their section and PositionX is written with a dot. MaxCacheSize leaves config.ini, and a
  // [View] section is added.
  EXPECT_EQ(ReadBytes(Path("config.ini")),
            "; kept\n"
            "[Cache]\nCacheFileName=D:\\cache\\cache.db3\n\n"
            "[Map]\nLaysFileName=my.dat\nUpdateTimeout=30\nPositionX=92.5\nMine=kept\n"
            "PositionY=56.0322015796393\nPositionZ=14\nMapID={E_028416-0001}\nLoadAsLayerMaps=1\n"
            "LoadingTimeout=5000\nAutoUpdate=1\n\n"
            "[Server]\nPort=8080\nTimeout=0\n\n"
            "[View]\nAlphaSkin=\nUseAlphaSkin=1\nUsePanelMapsList=0\nShowTileLoading=0\n");
}

TEST_F(ParamsTest, LastUrlIsWrittenOnlyWhenAnAddressIsSelected) {
  // Resetting at once writes the file, and with no address chosen it has no LastUrl key.
  Open("empty.ini").reset();
  EXPECT_EQ(ReadBytes(Path("empty.ini")).find("LastUrl"), std::string::npos);
  {
    const auto params = Open("selected.ini");
    params->LastUrl = "http://192.168.0.2:1024/";
  }
  EXPECT_EQ(Open("selected.ini")->LastUrl, QStringLiteral("http://192.168.0.2:1024/"));
  struct stat info {};
  ::stat(Path("selected.ini").c_str(), &info);
  // Once LastUrl is written, only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ParamsTest, UnwritableSettingsAreReportedAndLeftAsTheyWere) {
  const std::string original = "[Map]\nPositionZ=5\n";
  WriteBytes(Path("config.ini"), original);
  ::chmod(Path("config.ini").c_str(), 0444);
  const pv_test::MessageLog messages;
  {
    const auto params = Open("config.ini");
    params->PositionZ = 9;
  }
  // Exactly one message is logged: the error text with its line break written as the characters
  // \r\n, then the file path. The file keeps its bytes.
  EXPECT_EQ(messages.NewLines(),
            std::vector<std::string>{"Ошибка | Недостаточно прав для записи конфигурации:\\r\\n" +
                                     Path("config.ini").string()});
  EXPECT_EQ(ReadBytes(Path("config.ini")), original);
}

TEST_F(ParamsTest, TheCacheLimitInCacheIniWins) {
  // cache.ini missing: made beside the cache with the limit of the settings.
  WriteBytes(Path("config.ini"), "[Cache]\nMaxCacheSize=300\n");
  {
    const auto params = Open("config.ini");
    params->CacheFileName = QString::fromStdString(Path("cache/data/cache.db3").string());
    // LoadCacheIni keeps the limit of 300. After the save the key is gone from config.ini and held
    // only by the new cache.ini.
    params->LoadCacheIni();
    EXPECT_EQ(params->MaxCacheSize, 300);
  }
  EXPECT_EQ(ReadBytes(Path("cache/data/cache.ini")), "[Cache]\nMaxCacheSize=300\n");
  EXPECT_EQ(ReadBytes(Path("config.ini")).find("MaxCacheSize"), std::string::npos);

  // cache.ini present: its limit is used and it is not rewritten.
  WriteBytes(Path("config.ini"), "[Cache]\nMaxCacheSize=300\n");
  WriteBytes(Path("cache/data/cache.ini"), "[Cache]\r\nMaxCacheSize=700\r\n");
  const auto params = Open("config.ini");
  // Backslashes in the cache path are read as folder separators, so this path reaches the same
  // cache.ini.
  params->CacheFileName = QString::fromStdString(Path("cache\\data\\cache.db3").string());
  params->LoadCacheIni();
  // The 700 in cache.ini replaces the 300 of config.ini, and that file's CRLF endings survive.
  EXPECT_EQ(params->MaxCacheSize, 700);
  EXPECT_EQ(ReadBytes(Path("cache/data/cache.ini")), "[Cache]\r\nMaxCacheSize=700\r\n");
}

TEST_F(ParamsTest, CacheIniThatCannotBeMadeLeavesTheLimitAlone) {
  // A plain file named blocked stands where the cache folder would go, so cache.ini cannot be
  // made.
  WriteBytes(Path("blocked"), "a file where a folder should be");
  const auto params = Open("config.ini");
  params->MaxCacheSize = 250;
  params->CacheFileName = QString::fromStdString(Path("blocked/cache.db3").string());
  params->LoadCacheIni();
  // The limit set in memory is kept.
  EXPECT_EQ(params->MaxCacheSize, 250);
}

}  // namespace
