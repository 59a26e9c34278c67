// Tables and shapefiles as GDAL writes them, read into layers, written back
// as .TAB and .shp and read again by GDAL: every value as it was, numbers too
// wide for the format's width, dates, the code page of the .dbf, and writes
// that fail on a full disk without touching the table already there.
#include "kernel/layerfiles/written_numbers.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/gdal_rows.h"
#include "kernel_view/written_layers_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using polvex::TLayer;
using polvex::TPointD;

using pv_test::Comparable;
using pv_test::ExpectSameValues;
using pv_test::GdalRow;
using pv_test::ReadWithGdal;

class KeptWhole : public WrittenLayers {
 protected:
  static std::string KeptFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/kept_whole/" + name; }

  // The file read into a layer and written under each name; every write gives
  // 1 without a message and GDAL reads back what it read from the file.
  void RoundTrip(const std::string& fixture) {
    const std::vector<GdalRow> source = ReadWithGdal(KeptFixture(fixture));
    ASSERT_EQ(source.size(), 4u);
    ASSERT_NE(Open(KeptFixture(fixture)), nullptr);
    const int32_t index = view_->LayerCount() - 1;
    for (const char* extension : {".tab", ".shp"}) {
      SCOPED_TRACE(extension);
      const std::string path = Out(fixture + "_copy" + extension);
      EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
      EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
      ExpectSameValues(source, ReadWithGdal(path));
    }
  }
};

TEST_F(KeptWhole, Cp1251ShapefileComesBackWhole) { RoundTrip("counties_1251.shp"); }

// Reading these needs the .cpg honoured on reading.
TEST_F(KeptWhole, Utf8ShapefileComesBackWhole) { RoundTrip("counties_utf8.shp"); }
TEST_F(KeptWhole, Latin1ShapefileComesBackWhole) { RoundTrip("counties_latin1.shp"); }

TEST_F(KeptWhole, DatesOfATableBecomeDatesOfAShapefile) {
  ASSERT_NE(Open(KeptFixture("dated.tab")), nullptr);
  const int32_t index = view_->LayerCount() - 1;
  const std::string path = Out("dated.shp");
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  const std::vector<GdalRow> rows = ReadWithGdal(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].type.at("DAY"), OFTDate);
  EXPECT_EQ(rows[0].text.at("DAY"), "2024/01/31");
  EXPECT_EQ(rows[1].text.at("DAY"), "1999/12/31");
  EXPECT_EQ(rows[1].text.at("NAME"), "Второй");
}

TEST_F(KeptWhole, LogicalFieldsWithoutWidthAreWrittenOneWide) {
  const int32_t index = PointLayer("flags", {{"OK", 7, 0, 0}, {"DAY", 6, 0, 0}}, {{"T", "20240131"}, {"F", ""}});
  const std::string path = Out("flags.shp");
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  const std::vector<GdalRow> rows = ReadWithGdal(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text.at("OK"), "T");
  EXPECT_EQ(rows[1].text.at("OK"), "F");
  EXPECT_EQ(rows[0].text.at("DAY"), "2024/01/31");
  EXPECT_EQ(rows[1].text.at("DAY"), "");
}

TEST_F(KeptWhole, DbfDeclaresItsCodePageForOtherReaders) {
  const int32_t index = PointLayer("names", {{"NAME", 1, 40, 0}}, {{platform::Utf8ToCp1251("Российская Федерация")}});
  const std::string path = Out("names.shp");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Out("names.cpg"))));
  const std::vector<GdalRow> rows = ReadWithGdal(path);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text.at("NAME"), "Российская Федерация");
}

TEST_F(KeptWhole, NumbersTooWideAreLeftEmptyAndReportedOnce) {
  // Decimal(24,15) is cut to 20 wide: the decimals shrink to 13 so that
  // -12345 fits, and 0.123456789012345 loses two digits, which both writers
  // count; 1.5e25 fits no way of writing it in 20 characters. A Float
  // field is 20 wide in a shapefile, where 12345678.5 fits beside -0.5.
  const std::vector<std::vector<std::string>> values = {
      {"37009", "1.25"}, {"0.123456789012345", "-0.5"}, {"1.5e25", "12345678.5"}, {"-12345.6789012345", "0"}};
  const int32_t index = PointLayer("wide", {{"FIPSNO", 4, 24, 15}, {"AREA", 5, 0, 0}}, values);
  const std::string empty = "Error | Значения, которые не удалось записать, оставлены пустыми: FIPSNO (1)";
  const struct {
    const char* file;
    std::string left;  // how a value that could not be written reads back
    std::string message;
  } cases[] = {
      {"wide.shp", "", empty + "\\nЗначения, которые не удалось записать точно, округлены до знаков поля: FIPSNO (1)"},
      // A table has no empty numbers, and says so.
      {"wide.tab", "0",
       "Error | Значения, которые не удалось записать точно, округлены до знаков поля: FIPSNO (1)\\nЗначения, "
       "которые не удалось записать, записаны как 0: FIPSNO (1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out(c.file).c_str()), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    const std::vector<GdalRow> rows = ReadWithGdal(Out(c.file));
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> fips = {"37009", "0.1234567890123", c.left, "-12345.6789012345"};
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Comparable(rows[i].text.at("FIPSNO"), OFTReal), Comparable(fips[i], OFTReal));
      EXPECT_EQ(Comparable(rows[i].text.at("AREA"), OFTReal), Comparable(values[i][1], OFTReal));
    }
  }
}

TEST_F(KeptWhole, NumberFieldsTakeTheLayoutThatHoldsTheirValues) {
  const struct {
    std::vector<std::string> values;
    int32_t width, decimals;  // where the choice starts: the declared field, at most 20 wide
    int32_t expectedWidth, expectedDecimals;
  } cases[] = {
      {{"37009", "0.5"}, 20, 15, 20, 14},       // five integer digits and the point
      {{"-37009"}, 20, 15, 20, 13},             // the sign takes one more
      {{"0.123456789012345"}, 20, 15, 20, 15},  // room enough: the field's own
      {{"12345678901234567890"}, 20, 15, 20, 0},
      {{"123456789012345678901", "0.5"}, 20, 15, 20, 15},  // too wide anyway: left out
      {{"abc", ""}, 20, 15, 20, 15},
      // N(19,11) areas: widened to 20, then one decimal given up for 10^8.
      {{"53679478.6801", "100000000"}, 19, 11, 20, 10},
      // N(12,3) whole numbers up to 10^11 widen and keep their decimals.
      {{"31647227904", "100000000000", "-7.125"}, 12, 3, 16, 3},
      // Float: 20 wide with the decimals the values need.
      {{"27.06114106", "9973800.38", "-1234567.12345678"}, 20, 0, 20, 8},
      {{"1", "-2"}, 20, 0, 20, 0},
      {{"0.00000001"}, 20, 0, 20, 8},
      {{"1.5"}, 10, 2, 10, 2},  // fits: as declared
      {{"1.125"}, 4, 0, 5, 3},  // more decimals than declared: kept, the field widened
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& v : c.values) rows.push_back({v});
    const int32_t index = PointLayer("d", {{"D", 4, c.width, c.decimals}}, rows);
    const polvex::TNumberLayout layout = polvex::NumberFieldLayout(*view_->LayerAt(index), 0, c.width, c.decimals);
    EXPECT_EQ(layout.width, c.expectedWidth) << c.values[0];
    EXPECT_EQ(layout.decimals, c.expectedDecimals) << c.values[0];
  }
}

// A write over an existing table on a disk that fills up: the file-size limit
// of a child process stands for the full disk.
class FullDisk : public KeptWhole {
 protected:
  struct Snapshot {
    std::map<std::string, QByteArray> files;
    bool operator==(const Snapshot&) const = default;
  };

  Snapshot Take() const {
    Snapshot s;
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden))
      if (QFile f(dir_.filePath(name)); f.open(QIODevice::ReadOnly)) s.files[name.toStdString()] = f.readAll();
    return s;
  }

  // Writes layer `index` under `path` in a child whose files may not grow
  // past `limit` bytes; the child's result and its message boxes.
  std::pair<int, std::vector<std::string>> WriteWithLimit(int32_t index, const std::string& path, rlim_t limit) {
    QTemporaryDir logs;
    const std::string log = logs.filePath("messages.log").toStdString();
    const pv_test::MessageLog messages(log);
    const pid_t child = fork();
    if (child == 0) {
      setenv("PV_MESSAGES", log.c_str(), 1);
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(100);
      _exit(polvex::WriteLayerToFile(*view_, index, path.c_str()));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, messages.NewLines()};
  }

  // A layer far larger than the limit: points with a wide text each.
  int32_t LargeLayer() {
    std::vector<std::vector<std::string>> values(4000, {std::string(200, 'z'), "37009.5"});
    return PointLayer("large", {{"NOTE", 1, 200, 0}, {"FIPSNO", 4, 24, 15}}, values);
  }
};

TEST_F(FullDisk, TheOldTableStaysWholeAndOneMessageIsShown) {
  const int32_t small = PointLayer("small", {{"NAME", 1, 20, 0}}, {{"old"}, {"table"}});
  const int32_t large = LargeLayer();
  for (const char* file : {"old.tab", "old.shp"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, small, Out(file).c_str()), 1);
    TakeMessages();
    const Snapshot before = Take();
    const auto [result, messages] = WriteWithLimit(large, Out(file), 256 * 1024);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(Take() == before) << "the folder changed";
    TLayer* old = Open(Out(file));
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->Content().objects.size(), 2u);
    EXPECT_EQ(old->Content().objects[1]->values[0], "table");
  }
}

TEST_F(FullDisk, AWriteThatFitsReplacesTheOldTableAndItsStaleCompanions) {
  const int32_t small = PointLayer("small", {{"NAME", 1, 20, 0}}, {{"old"}});
  const int32_t other = PointLayer("other", {{"NAME", 1, 20, 0}}, {{"new"}, {"rows"}});
  const struct {
    const char* file;
    const char* stale;  // a companion that described the old table only
    const char* kept;   // a file of the old set that takes the new one's permissions
    std::vector<std::string> after;
  } cases[] = {
      {"t.shp", "t.cpg", "t.dbf", {"t.dbf", "t.shp", "t.shx"}},
      {"m.tab", "m.ind", "m.dat", {"m.dat", "m.id", "m.map", "m.tab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, small, Out(c.file).c_str()), 1);
    QFile stale(QString::fromStdString(Out(c.stale)));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("UTF-8");
    stale.close();
    ASSERT_EQ(chmod(Out(c.kept).c_str(), 0640), 0);
    const auto [result, messages] = WriteWithLimit(other, Out(c.file), 256 * 1024);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(messages.empty());
    std::vector<std::string> present;
    for (const auto& [name, bytes] : Take().files)
      if (name[0] == c.file[0]) present.push_back(name);
    EXPECT_EQ(present, c.after);
    struct stat info {};
    ASSERT_EQ(stat(Out(c.kept).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    const std::vector<GdalRow> rows = ReadWithGdal(Out(c.file));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text.at("NAME"), "rows");
  }
}

}  // namespace
