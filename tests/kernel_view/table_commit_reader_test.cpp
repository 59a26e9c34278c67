// A table read again and again while another process writes it over and
// over, each write changing its fields: every reading gets one write's
// fields with that write's values.
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/table_commit_fixture.h"

#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kNarrowObjects = 100, kWideObjects = 120;
// Readings made at least, and at most while waiting to see both writes.
constexpr int kLeastReads = 40, kMostReads = 600;

class TableCommitReader : public TableCommitView {
 protected:
  // The layer as one of the two writes, whole, or what it holds otherwise.
  static std::string WriteOf(const polvex::TLayer& layer) {
    std::string fields;
    for (const auto& field : layer.Content().fields) fields += (fields.empty() ? "" : " ") + field.name;
    const bool wide = fields == "N EXTRA WHAT";
    if (!wide && fields != "N WHAT") return "fields " + fields;
    const auto& objects = layer.Content().objects;
    if (objects.size() != static_cast<size_t>(wide ? kWideObjects : kNarrowObjects))
      return fields + " with " + std::to_string(objects.size()) + " objects";
    for (size_t i = 0; i < objects.size(); ++i) {
      const std::vector<std::string> expected =
          wide ? std::vector<std::string>{std::to_string(i), "x", "wide"} : std::vector<std::string>{std::to_string(i), "narrow"};
      if (objects[i]->values != expected) return fields + " with object " + std::to_string(i) + " differing";
    }
    return wide ? "wide" : "narrow";
  }
};

TEST_F(TableCommitReader, AReaderBesideAWriterThatChangesTheFieldsReadsOneWholeWrite) {
  const int32_t narrow = MakeLayer("narrow", kNarrowObjects, "narrow");
  const int32_t wide = MakeLayer("wide", kWideObjects, "wide");
  polvex::TLayer& wider = *view_->LayerAt(wide);
  polvex::AddField(wider, "EXTRA", 1, "", 5, 0);
  for (const auto& object : wider.Content().objects) object->values = {object->values[0], "x", "wide"};
  // Fields in the order the layer keeps them.
  std::swap(wider.Content().fields[1], wider.Content().fields[2]);
  for (const char* name : {"t.shp", "t.tab"}) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const std::string path = dir.filePath(name).toStdString();
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, narrow, path.c_str()), 1);
    std::fflush(nullptr);
    const pid_t writer = ::fork();
    if (writer == 0) {
      // Bounded on its own too, should the test end without killing it.
      ::alarm(120);
      for (;;)
        for (const int32_t layer : {wide, narrow})
          if (polvex::WriteLayerToFile(*view_, layer, path.c_str()) != 1) ::_exit(1);
    }
    const int layersBefore = view_->LayerCount();
    int reads = 0, sawNarrow = 0, sawWide = 0;
    std::string wrong;
    for (; reads < kMostReads && wrong.empty() && (reads < kLeastReads || !sawNarrow || !sawWide); ++reads) {
      const polvex::TLayer* layer = Open(path);
      const std::string found = layer ? WriteOf(*layer) : "unreadable";
      sawNarrow += found == "narrow";
      sawWide += found == "wide";
      if (found != "narrow" && found != "wide") wrong = "reading " + std::to_string(reads) + ": " + found;
      while (view_->LayerCount() > layersBefore) view_->DelLayer(view_->LayerCount() - 1);
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_EQ(wrong, "");
    EXPECT_GT(sawNarrow, 0);
    EXPECT_GT(sawWide, 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  }
}

}  // namespace
