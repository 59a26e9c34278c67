// Map files that cannot be read: what each reports, what it returns, and
// which layers stay. Damaged files are made from a written one by changing
// or cutting its bytes.
#include "kernel_formats/map_file_fixture.h"
#include "platform/cp1251.h"
#include "support/bounded_child.h"

#include <unistd.h>

#include <cstdio>

#include <functional>

namespace {

using pv::test::MapFileTest;

using MapFileLoadErrors = MapFileTest;

const std::string kUnrecognised = "Error | Формат файла не распознан";
const std::string kIncompatible = "Error | Формат файла несовместим с текущей версией Polvex";
// The damaged file is always damaged.pvm in the test's folder; the case's
// message holds this mark in the name's place.
const std::string kDamaged = "Error | Файл повреждён: @";

struct LoadCase {
  std::string name;
  std::function<void(std::string&)> damage;
  int result;
  std::string message;  // empty: none
  int32_t layersRead;
};

void Cut(std::string& bytes, size_t size) { bytes.resize(size); }

void PutI32(std::string& bytes, size_t at, int32_t value) { pv::test::SetValueAt(bytes.data(), at, value); }

// The position of the object table of the first layer and of its first entry.
size_t ObjectTable(const std::string& b) { return MapFileTest::Follow(b, MapFileTest::LayerBlock(b, 0) + 4); }
size_t FirstEntry(const std::string& b) { return MapFileTest::Follow(b, ObjectTable(b) + 8); }
// The text data of the first layer's text object (its fourth slot).
size_t TextData(const std::string& b) {
  const size_t entry = MapFileTest::Follow(b, ObjectTable(b) + 8 + 4 * 3);
  return MapFileTest::Follow(b, entry + 176);
}

TEST_F(MapFileLoadErrors, EachDamageReportsAndKeepsWhatWasRead) {
  const std::string sample = WrittenSample();
  const size_t second = LayerBlock(sample, 1);
  const LoadCase cases[] = {
      {"intact", [](std::string&) {}, 1, "", 2},
      {"521 bytes", [](std::string& b) { Cut(b, 521); }, 0, kUnrecognised, 0},
      {"other magic", [](std::string& b) { b[1] = 'X'; }, 0, kUnrecognised, 0},
      {"version 1.9", [](std::string& b) { b.replace(2, 3, "1.9"); }, 0, kIncompatible, 0},
      {"version 2.7", [](std::string& b) { b.replace(2, 3, "2.7"); }, 1, "", 2},
      {"version 2x1", [](std::string& b) { b.replace(2, 3, "2x1"); }, 0, kIncompatible, 0},
      {"view block of 255", [](std::string& b) { PutI32(b, 10, 255); }, 0, kIncompatible, 0},
      {"second layer's tag", [second](std::string& b) { PutI32(b, second + 12, 769); }, 0, kIncompatible, 1},
      {"cut in the layer table", [](std::string& b) { Cut(b, 612); }, 0, kDamaged, 0},
      {"cut in the first layer's head", [](std::string& b) { Cut(b, LayerBlock(b, 0) + 500); }, 0, kDamaged, 0},
      // The field table follows the objects: a layer cut in its objects has lost it.
      {"cut in the first layer's objects", [](std::string& b) { Cut(b, FirstEntry(b) + 100); }, 0, kDamaged, 0},
      {"cut in the second layer", [second](std::string& b) { Cut(b, second + 900); }, 0, kDamaged, 1},
      {"cut by one byte", [](std::string& b) { Cut(b, b.size() - 1); }, 0, kDamaged, 1},
      {"layer link past the end", [](std::string& b) { PutI32(b, 610, 1 << 30); }, 0, kDamaged, 0},
      {"negative layer link", [](std::string& b) { PutI32(b, 610, -700); }, 0, kDamaged, 0},
      {"layer count too large", [](std::string& b) { PutI32(b, 606, 0x7FFFFFFF); }, 0, kDamaged, 0},
      {"slot count too large", [](std::string& b) { PutI32(b, ObjectTable(b), 0x40000000); }, 0, kDamaged, 0},
      {"part count too large", [](std::string& b) { PutI32(b, FirstEntry(b) + 180, 0x7FFFFFFF); }, 0,
       kDamaged, 1},
      {"vertex count too large",
       [](std::string& b) { PutI32(b, MapFileTest::Follow(b, FirstEntry(b) + 184), 0x10000000); }, 0,
       kDamaged, 1},
      {"negative vertex count", [](std::string& b) { PutI32(b, MapFileTest::Follow(b, FirstEntry(b) + 184), -1); },
       0, kDamaged, 1},
      {"text length too large", [](std::string& b) { PutI32(b, TextData(b), 0x7FFFFFF0); }, 0, kDamaged, 1},
      {"unknown object type", [](std::string& b) { PutI32(b, FirstEntry(b) + 8, 11); }, 0, kDamaged, 1},
      {"pen id outside the table", [](std::string& b) { PutI32(b, FirstEntry(b) + 100, 5000); }, 0,
       kDamaged, 1},
      {"ids not ascending", [](std::string& b) { PutI32(b, FirstEntry(b), 1 << 30); }, 0, kDamaged, 1},
      {"pen record size 20",
       [](std::string& b) { PutI32(b, MapFileTest::Follow(b, MapFileTest::LayerBlock(b, 0) + 784) + 4, 20); }, 0,
       kDamaged, 0},
      {"field value count other than the slots",
       [](std::string& b) {
         const size_t fields = MapFileTest::Follow(b, MapFileTest::LayerBlock(b, 0) + 8);
         PutI32(b, MapFileTest::Follow(b, fields + 4) + 272, 3);
       },
       0, kDamaged, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = sample;
    c.damage(bytes);
    pv_test::WriteBytes(PathOf("damaged.pvm"), bytes);
    auto view = pv::test::DevicelessView();
    const pv_test::MessageLog log;
    EXPECT_EQ(polvex::ReadFromBinFile(*view, PathOf("damaged.pvm")), c.result);
    std::string message = c.message;
    if (const size_t mark = message.find('@'); mark != std::string::npos)
      message.replace(mark, 1, PathOf("damaged.pvm"));
    const std::vector<std::string> expected =
        message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message};
    EXPECT_EQ(log.NewLines(), expected);
    EXPECT_EQ(view->LayerCount(), c.layersRead);
  }
}

TEST_F(MapFileLoadErrors, DamagedObjectKeepsTheObjectsBeforeIt) {
  std::string bytes = WrittenSample();
  PutI32(bytes, TextData(bytes), 0x7FFFFFF0);
  pv_test::WriteBytes(PathOf("damaged.pvm"), bytes);
  auto view = pv::test::DevicelessView();
  const pv_test::MessageLog log;
  EXPECT_EQ(polvex::ReadFromBinFile(*view, PathOf("damaged.pvm")), 0);
  ASSERT_EQ(view->LayerCount(), 1);
  // The text object is the fourth; the three before it stay, with their boxes in the layer's extent.
  const polvex::TLayer& layer = *view->LayerAt(0);
  EXPECT_EQ(layer.Content().objects.size(), 3u);
  EXPECT_EQ(layer.Bounds().extentEmpty, 0);
}

// A file is judged by its first bytes and its size before it is read: a
// large file with another magic, or a map file over the size limit, costs
// neither the time nor the memory of reading it.
TEST_F(MapFileLoadErrors, LargeFilesAreJudgedBeforeTheyAreRead) {
  struct SizeCase {
    const char* name;
    const char* head;
    uint64_t size;
  };
  const SizeCase cases[] = {
      {"2 GiB of another format", "XX2.1", uint64_t{2} << 30},
      {"a map file over 1 GiB", "PV2.1", (uint64_t{1} << 30) + 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf("large.pvm");
    {
      std::string head(600, '\0');
      head.replace(0, 5, c.head);
      pv_test::WriteBytes(path, head);
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);  // sparse: no disk taken
    }
    const pv_test::MessageLog log;
    const int code = pv_test::RunBounded(
        [&path] {
          auto view = pv::test::DevicelessView();
          return polvex::ReadFromBinFile(*view, path) == 0 && view->LayerCount() == 0 ? 0 : 1;
        },
        uint64_t{64} << 20, 10);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.NewLines(), std::vector<std::string>{kUnrecognised});
    std::remove(path.c_str());
  }
}

TEST_F(MapFileLoadErrors, FileThatCannotBeOpened) {
  auto view = pv::test::DevicelessView();
  const pv_test::MessageLog log;
  const std::string name = PathOf("missing.pvm");
  EXPECT_EQ(polvex::ReadFromBinFile(*view, name), 0);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Ошибка открытия файла " + name});
}

}  // namespace
