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

TEST_F(TabSystemRoundTrip, EveryFixtureSystemComesBackAsItWasRead) {
  for (const char* name : {"wgs84", "gk7", "utm37n", "nad27", "utm23s", "sad69_utm23s", "lambert93", "lcc_krass"}) {
    SCOPED_TRACE(name);
    view_->CloseAll();
    const std::string table = std::string(FIXTURES_DIR) + "/shims/srs_" + name + ".tab";
    ASSERT_NE(Open(table), nullptr);
    TakeMessages();  // an ellipsoid the kernel cannot project with is reported on opening
    const std::string copy = dir_.filePath(QString(name) + ".tab").toStdString();
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, 0, copy.c_str()), 1);
    const std::vector<std::string> messages = TakeMessages();
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string original = CoordSysOf(table);
    ASSERT_NE(original.find("Earth Projection"), std::string::npos) << original;
    EXPECT_EQ(CoordSysOf(copy), original);
  }
}

}  // namespace
