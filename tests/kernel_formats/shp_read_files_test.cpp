// The buffered read-only file hooks read, seek and tell as stdio does over
// the same file, across the pieces they read the file in, and refuse what a
// reader must not do.
#include "kernel/codecs/shp_read_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Step {
  long offset;
  int whence;
  size_t size;
  size_t count;
};

TEST(ShpReadFiles, ReadsSeeksAndTellsAsStdioDoesAcrossPieces) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("data.bin").toStdString();
  // Three pieces and a part: the piece size is 256 KB.
  std::vector<unsigned char> bytes(800 * 1024 + 13);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  const long piece = 256 * 1024;
  const Step steps[] = {
      {0, SEEK_SET, 100, 1},             // the start
      {piece - 10, SEEK_SET, 4, 5},      // across the first piece's end
      {-50, SEEK_CUR, 8, 3},             // back into the piece before
      {3 * piece + 7, SEEK_SET, 1, 4096},  // into the last, short piece
      {10, SEEK_SET, 1, 600 * 1024},     // one read over three pieces
      {-6, SEEK_END, 4, 3},              // past the end: whole items only
      {5, SEEK_END, 1, 1},               // beyond the end: nothing
      {piece, SEEK_SET, 16, 2},          // a piece's first byte again
  };
  polvex::ShapelibCalls none;
  const SAHooks hooks = polvex::BufferedReadHooks(none);
  SAFile file = hooks.FOpen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  FILE* reference = std::fopen(path.c_str(), "rb");
  ASSERT_NE(reference, nullptr);
  for (const Step& s : steps) {
    EXPECT_EQ(hooks.FSeek(file, static_cast<SAOffset>(s.offset), s.whence), 0u) << s.offset;
    ASSERT_EQ(std::fseek(reference, s.offset, s.whence), 0);
    std::vector<unsigned char> got(s.size * s.count, 0xEE), expected(s.size * s.count, 0xEE);
    const SAOffset items = hooks.FRead(got.data(), s.size, s.count, file);
    const size_t expectedItems = std::fread(expected.data(), s.size, s.count, reference);
    EXPECT_EQ(items, expectedItems) << s.offset;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + items * s.size, expected.begin())) << s.offset;
    EXPECT_EQ(hooks.FTell(file), static_cast<SAOffset>(std::ftell(reference))) << s.offset;
  }
  std::fclose(reference);
  EXPECT_EQ(hooks.FSeek(file, static_cast<SAOffset>(-1), SEEK_SET), static_cast<SAOffset>(-1));
  char byte = 0;
  EXPECT_EQ(hooks.FWrite(&byte, 1, 1, file), 0u);
  EXPECT_EQ(hooks.FClose(file), 0);

  // Read-only: writing and updating accesses are refused, as are absent files.
  for (const char* access : {"wb", "rb+", "r+b", "ab"}) EXPECT_EQ(hooks.FOpen(path.c_str(), access), nullptr) << access;
  EXPECT_EQ(hooks.FOpen(dir.filePath("absent.shp").toUtf8().constData(), "rb"), nullptr);
  SAFile text = hooks.FOpen(path.c_str(), "r");
  ASSERT_NE(text, nullptr);
  hooks.FClose(text);
}

}  // namespace
