// MapInfo tables whose files were cut short: each opens with the objects read
// before the damage and reports the damage once. The reading runs in a child
// process with its address space and processor time capped.
#include "kernel_view/table_view_fixture.h"
#include "support/bounded_child.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <string>

namespace {

class TabDamagedFiles : public TableView {
 protected:
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(TabDamagedFiles, FilesCutShortKeepTheObjectsBefore) {
  struct CutCase {
    const char* name;
    const char* opened;      // the file opened
    const char* cut;         // the file cut
    size_t size;             // its size after the cut; 0 for half its size
    const char* extensions;  // the files of the table, blank-separated
    size_t objects;
  };
  // gk7 holds eight objects; the MIF's region begins at byte 330.
  const CutCase cases[] = {
      {"TAB with its .MAP cut in half", "gk7.tab", "gk7.map", 0, ".tab .map .dat .id", 7},
      {"MIF cut inside the region", "gk7.mif", "gk7.mif", 400, ".mif .mid", 1},
      {"MID cut in its fourth row", "gk7.mif", "gk7.mid", 100, ".mif .mid", 3},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = std::to_string(&c - cases) + "/";
    for (std::string rest = c.extensions; !rest.empty();) {
      const std::string extension = rest.substr(0, rest.find(' '));
      rest.erase(0, extension.size() + 1);
      std::string bytes = pv_test::ReadBytes(Fixture("gk7" + extension));
      if ("gk7" + extension == c.cut) bytes.resize(c.size ? c.size : bytes.size() / 2);
      pv_test::WriteBytes(Out(folder + "gk7" + extension), bytes);
    }
    const std::string path = Out(folder + c.opened);
    const int code = pv_test::RunBounded([&] {
      const polvex::TLayer* layer = Open(path);
      if (!layer) return 2;
      return layer->Content().objects.size() == c.objects ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Файл повреждён: " + path});
  }
}

}  // namespace
