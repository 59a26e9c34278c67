// Tables in the coordinate systems the layer's projection record holds whole,
// opened as layers and written again: GDAL finds the copy in the system of
// the table it came from (MapInfo CoordSys text as gdalsrsinfo gives it).
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/table_view_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

class TabSystemRoundTrip : public TableView {
 protected:
  static std::string CoordSysOf(const std::string& path) {
    QProcess p;
    p.start("gdalsrsinfo", {"-o", "mapinfo", QString::fromStdString(path)});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toStdString();
  }
  QTemporaryDir dir_;
};

TEST_F(TabSystemRoundTrip, GeographicGaussKrugerUtmNorthAndNad27ComeBackInTheirSystem) {
  for (const char* name : {"wgs84", "gk7", "utm37n", "nad27"}) {
    SCOPED_TRACE(name);
    view_->CloseAll();
    const std::string table = std::string(FIXTURES_DIR) + "/shims/srs_" + name + ".tab";
    ASSERT_NE(Open(table), nullptr);
    const std::string copy = dir_.filePath(QString(name) + ".tab").toStdString();
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, 0, copy.c_str()), 1);
    EXPECT_TRUE(TakeMessages().empty());
    const std::string original = CoordSysOf(table);
    ASSERT_NE(original.find("Earth Projection"), std::string::npos) << original;
    EXPECT_EQ(CoordSysOf(copy), original);
  }
}

}  // namespace
