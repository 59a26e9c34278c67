// Custom symbol pictures: named bitmaps of the view first, then files by the
// places a name is looked for, matched without regard to case.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/model/symbols/custom_symbols.h"
#include "platform/cp1251.h"

#include "support/current_folder.h"

namespace polvex {
namespace {

namespace fs = std::filesystem;

// Saves a w x h picture whose bottom-left pixel is white (the transparent colour).
void SavePicture(const fs::path& file, int w, int h) {
  fs::create_directories(file.parent_path());
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  picture.setPixelColor(0, h - 1, Qt::white);
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
}

TEST(CustomSymbolFiles, EightCandidatesInOrder) {
  const TSymbolFolders folders{"/opt/tavrix/", "/home/u/maps"};
  const std::vector<std::string> expected = {
      "pics\\Flag.bmp",
      "..\\Custsymb\\pics\\Flag.bmp",
      "/opt/tavrix/pics\\Flag.bmp",
      "/opt/tavrix/..\\Custsymb\\pics\\Flag.bmp",
      "/home/u/maps/..\\Custsymb\\pics\\Flag.bmp",
      "Flag.bmp",
      "/opt/tavrix/Flag.bmp",
      "/home/u/maps/Flag.bmp",
  };
  EXPECT_EQ(CustomSymbolCandidates("pics\\Flag.bmp", folders), expected);
  // Windows-1251 names become UTF-8 paths.
  EXPECT_EQ(CustomSymbolCandidates(platform::Utf8ToCp1251("знак.bmp"), folders)[0], "знак.bmp");
}

class CustomSymbolPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
    fs::create_directories(root / "work");
  }
  QTemporaryDir dir;
  fs::path root;
};

TEST_F(CustomSymbolPictures, RelativeNamesFoundUnderCustsymbFromCurrentAndExecutableFolders) {
  const TSymbolFolders nowhere{"/nonexistent/", "/nonexistent"};
  SavePicture(root / "Custsymb" / "Pics" / "flag.BMP", 9, 7);
  {
    const pv_test::ScopedCurrentFolder inWork(root / "work");
    const TSymbolBitmap found = LoadCustomSymbolBitmap("PICS\\Flag.bmp", {}, nowhere);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Width(), 9);
    EXPECT_TRUE(found->Transparent());
    EXPECT_EQ(found->TransparentColor(), 0x00FFFFFFu);  // the bottom-left pixel
  }
  // The program in root/prog/bin; the current folder has no "..\\Custsymb".
  SavePicture(root / "prog" / "Custsymb" / "pics" / "Flag.bmp", 4, 3);
  fs::create_directories(root / "prog" / "bin");
  fs::create_directories(root / "elsewhere" / "deep");
  const pv_test::ScopedCurrentFolder deep(root / "elsewhere" / "deep");
  EXPECT_EQ(LoadCustomSymbolBitmap("pics\\flag.bmp", {}, nowhere), nullptr);
  const TSymbolFolders besideProgram{(root / "prog" / "bin").string() + "/", fs::current_path().string()};
  const TSymbolBitmap found = LoadCustomSymbolBitmap("pics\\flag.bmp", {}, besideProgram);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Width(), 4);
}

TEST_F(CustomSymbolPictures, NamedBitmapWinsOverAFileOfTheSameName) {
  SavePicture(root / "work" / "Flag.bmp", 9, 7);
  const pv_test::ScopedCurrentFolder inWork(root / "work");
  QImage handed(3, 2, QImage::Format_RGB32);
  handed.fill(Qt::red);
  const TAssocBitmap named[] = {{"other.bmp", QImage(5, 5, QImage::Format_RGB32)}, {"fLAG.BMP", handed}};
  const TSymbolFolders folders{"/nonexistent/", (root / "work").string()};
  const TSymbolBitmap picture = LoadCustomSymbolBitmap("Flag.bmp", named, folders);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 3);
  EXPECT_EQ(picture->TransparentColor(), 0x000000FFu);
  // Only ASCII letters match across case.
  const TAssocBitmap cyrillic[] = {{platform::Utf8ToCp1251("Я.bmp"), handed}};
  EXPECT_EQ(LoadCustomSymbolBitmap(platform::Utf8ToCp1251("я.bmp"), cyrillic, folders), nullptr);
  EXPECT_NE(LoadCustomSymbolBitmap(platform::Utf8ToCp1251("Я.BMP"), cyrillic, folders), nullptr);
  // Without a named bitmap the file is read; nothing found gives nothing.
  const TSymbolBitmap file = LoadCustomSymbolBitmap("FLAG.BMP", {}, folders);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Width(), 9);
  EXPECT_EQ(LoadCustomSymbolBitmap("absent.bmp", named, folders), nullptr);
}

}  // namespace
}  // namespace polvex
