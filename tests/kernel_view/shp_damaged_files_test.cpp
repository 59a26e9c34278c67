// Shapefiles and dBASE tables whose headers claim more than their bytes hold,
// or that were cut short: each opens with what its bytes hold, reports the
// damage once, and costs no more memory or time than the file's size asks.
// Every reading runs in a child process with its address space and processor
// time capped.
#include "kernel/view/layers/layer_opening.h"
#include "kernel_view/table_view_fixture.h"
#include "support/bounded_child.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <string>

namespace {

class ShpDamagedFiles : public TableView {
 protected:
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // The fixture lines.shp (three shapes) copied under `name`, each of its three files changed by `change`.
  std::string CopyOfLines(const std::string& name,
                          const std::function<void(const std::string& extension, std::string& bytes)>& change) {
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
      std::string bytes = pv_test::ReadBytes(Fixture(std::string("lines") + extension));
      // Every damage below lies within the 100-byte header or the records after it.
      EXPECT_GT(bytes.size(), 100u) << "the fixture lines" << extension << " is missing or short";
      if (bytes.size() <= 100) continue;
      change(extension, bytes);
      pv_test::WriteBytes(Out(name + extension), bytes);
    }
    return Out(name + ".shp");
  }

  // Opens the file in a capped child: its exit code is 0 when the layer opened
  // with `objects` objects, 1 when it opened with another count, 2 when it did not open.
  int OpenBounded(const std::string& path, size_t objects) {
    return pv_test::RunBounded([&] {
      const polvex::TLayer* layer = Open(path);
      if (!layer) return 2;
      return layer->Content().objects.size() == objects ? 0 : 1;
    });
  }

  std::string Damaged(const std::string& path) const {
    return "Error | Файл повреждён: " + path;
  }

  QTemporaryDir dir_;
};

// A .dbf header of 32 bytes, one field and the terminator: 65 bytes that
// declare `records` records of 11 bytes.
std::string DbfClaiming(uint32_t records) {
  std::string bytes(65, '\0');
  bytes[0] = 0x03;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(records >> (8 * i));
  bytes[8] = 65;
  bytes[10] = 11;
  bytes.replace(32, 4, "NAME");
  bytes[43] = 'C';
  bytes[48] = 10;
  bytes[64] = 0x0D;
  return bytes;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

TEST_F(ShpDamagedFiles, DbfHeaderClaimingMillionsOfRecords) {
  const uint32_t claimed = 805306371;
  // A table alone: no record is held.
  const std::string table = Out("claims.dbf");
  pv_test::WriteBytes(table, DbfClaiming(claimed));
  EXPECT_EQ(OpenBounded(table, 0), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{Damaged(table)});
  // The table of a shapefile: the shapes without values.
  const std::string shapes = CopyOfLines("withclaims", [&](const std::string& extension, std::string& bytes) {
    if (extension == ".dbf") bytes = DbfClaiming(claimed);
  });
  EXPECT_EQ(OpenBounded(shapes, 3), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{Damaged(Out("withclaims.dbf"))});
}

TEST_F(ShpDamagedFiles, FilesCutShortKeepWhatTheyHold) {
  struct CutCase {
    const char* name;
    const char* extension;  // of the file cut or changed
    std::function<void(std::string&)> damage;
    size_t objects;
    const char* damagedFile;  // extension of the file the report names
    const char* unreadable;   // the records left without geometry, as the report names them
  };
  const CutCase cases[] = {
      // Each line is a record of 8 + 44 + 4 + 32 bytes after the 100-byte
      // header. The records of shapes the .shp lacks stay, without geometry.
      {"shp cut in its second record", ".shp", [](std::string& b) { b.resize(100 + 88 + 44); }, 3, ".shp", "2, 3"},
      {"shp cut by one byte", ".shp", [](std::string& b) { b.pop_back(); }, 3, ".shp", "3"},
      {"shx cut in half", ".shx", [](std::string& b) { b.resize(100 + 8 + 4); }, 1, ".shp", ""},
      {"shx claiming 2^31 bytes", ".shx", [](std::string& b) { PutBigEndian(b, 24, 0x40000000); }, 3, ".shp", ""},
      {"dbf cut in its second record", ".dbf", [](std::string& b) { b.resize(b.size() - 90); }, 3, ".dbf", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("cut") + std::to_string(&c - cases);
    const std::string path = CopyOfLines(name, [&](const std::string& extension, std::string& bytes) {
      if (extension == c.extension) c.damage(bytes);
    });
    EXPECT_EQ(OpenBounded(path, c.objects), 0);
    const std::string unreadable = *c.unreadable ? std::string(", записи без геометрии: ") + c.unreadable : "";
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{Damaged(Out(name + c.damagedFile)) + unreadable});
  }
}

// A new shapefile layer named after an existing shapefile takes the fields of its table.
TEST_F(ShpDamagedFiles, NewShapefileLayerOverAnExistingTableTakesItsFields) {
  const int32_t id = polvex::CreateLay(*view_, Fixture("poly.shp"), {0, 0, 100, 100}, 2, 0, 7, {});
  ASSERT_GE(id, 0);
  const polvex::TLayer* layer = view_->LayerAt(view_->GetLayIndexById(id));
  ASSERT_NE(layer, nullptr);
  std::vector<std::string> names;
  for (const polvex::field_DB_struct& f : layer->Content().fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", "N", "D", "DAY"}));
  EXPECT_TRUE(layer->Content().objects.empty());
  // With fields given, those are the layer's.
  const int32_t given = polvex::CreateLay(*view_, Fixture("poly.shp"), {0, 0, 100, 100}, 2, 0, 7, {{"X", 2, 0, 0}});
  EXPECT_EQ(view_->LayerAt(view_->GetLayIndexById(given))->Content().fields.size(), 1u);
}

}  // namespace
