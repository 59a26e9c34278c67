// A mapped store whose file is cut while its vertices are read: the reader
// gets zeros instead of a SIGBUS, nothing read from lost pages is drawn, and
// the layer unmaps the store with one disk message. Each case runs in a child
// process, so that a store that still kills its reader fails the case instead
// of ending the suite.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "draw_fixture.h"
#include "geometry_store_fixture.h"
#include "kernel/model/store/geometry_store.h"
#include "support/bounded_child.h"
#include "support/message_log.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer takes a bus error for a finding of its own and exits; here the
// store's handler and the default action after it are what is tested.
extern "C" const char* __asan_default_options() { return "handle_sigbus=0"; }
#endif

namespace polvex {
namespace {

using Points = std::vector<TPointD>;

constexpr char kDiskProblem[] = "Error | Проблемы с памятью на диске";
constexpr int kVerticesPerLine = 18;
constexpr int kKilled = 128 + SIGBUS;

// The child's verdicts, as exit codes.
enum Verdict : int {
  kFine = 0,
  kNotMapped = 2,
  kNotCutInTime = 3,
  kNotOneMessage = 4,
  kStillMapped = 5,
  kVerticesLeft = 6,
  kDrawnAfterUnmapping = 7,
  kLostVerticesDrawn = 8,
  kWrongVertices = 9,
};

// Line i of a layer: vertices inside [10, 190) on both axes, so that a vertex
// read as zeros from a lost page is told apart from every stored one.
Points Line(int i) {
  Points line;
  for (int j = 0; j < kVerticesPerLine; ++j)
    line.push_back({10.0 + (i * 7 + j * 11) % 180, 10.0 + (i * 13 + j * 5) % 180});
  return line;
}

// Cuts the store file to `cutTo` bytes at the first figure, counts the
// figures drawn and the points that lie outside the lines' square (read from
// a lost page).
class CuttingCanvas : public platform::Canvas {
 public:
  CuttingCanvas(QImage* image, std::string storePath, off_t cutTo)
      : Canvas(image), storePath_(std::move(storePath)), cutTo_(cutTo) {}
  void Polyline(std::span<const QPoint> points) override {
    for (const QPoint& p : points)
      if (p.x() < 10 || p.x() >= 190 || p.y() <= 10 || p.y() > 190) ++lostPointsDrawn;
    ++figures;
    if (!cut_) cut_ = ::truncate(storePath_.c_str(), cutTo_) == 0;
    Canvas::Polyline(points);
  }
  int figures = 0;
  int lostPointsDrawn = 0;

 private:
  std::string storePath_;
  off_t cutTo_;
  bool cut_ = false;
};

class GeometryStoreCut : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  std::string StorePath() const { return (folder.path() + "/lines.mpp").toStdString(); }

  // A layer of `lines` one-part lines and its store, unmapped.
  void MakeLayer(int lines) {
    layer = testing::NewEmptyLayer(counter, nullptr, (folder.path() + "/lines.tab").toStdString());
    std::vector<Points> parts;
    for (int i = 0; i < lines; ++i) {
      parts.push_back(Line(i));
      testing::AddShape(*layer, FT_POLYLINE, {{parts.back()}});
    }
    storeBytes = testing::StoreBytes(parts, std::vector<int32_t>(parts.size(), 0));
  }
  void WriteStore() const {
    std::ofstream out(StorePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(storeBytes.data()), static_cast<std::streamsize>(storeBytes.size()));
  }
  off_t VerticesOffset() const { return 8 + static_cast<off_t>(layer->Content().objects.size()) * 56; }

  // In the child: the verdict on a layer whose store was cut and that the
  // last draw or check unmapped: one disk message since `log` began, no
  // vertex left in a part, and nothing drawn when it is drawn again.
  int UnmappedWithOneMessage(const pv_test::MessageLog& log) {
    const std::vector<std::string> messages = log.NewLines();
    if (messages.size() != 1 || messages[0] != kDiskProblem) return kNotOneMessage;
    if (layer->Content().geometryStore.mapped != 0 || layer->Content().geometryStore.view) return kStillMapped;
    for (const auto& object : layer->Content().objects)
      if (!object->parts[0].points.empty()) return kVerticesLeft;
    QImage image = testing::BlueSurface();
    const QImage blank = image.copy();
    platform::Canvas canvas(&image);
    testing::AttachSurface(*layer, image, canvas);
    layer->Draw();
    if (image != blank || log.NewLines().size() != 1) return kDrawnAfterUnmapping;
    return kFine;
  }

  // Runs `body` in a child whose message boxes go to a log of its own.
  int InChild(const std::function<int(const pv_test::MessageLog&)>& body) {
    const std::string messages = (folder.path() + "/child-messages.txt").toStdString();
    return pv_test::RunBounded([&] {
      ::setenv("PV_MESSAGES", messages.c_str(), 1);
      const pv_test::MessageLog log(messages);
      return body(log);
    });
  }

  QTemporaryDir folder;
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  std::vector<uint8_t> storeBytes;
};

struct CutCase {
  const char* what;
  int32_t mode;         // 1 copy-on-write, 0 read-write
  double keptVertices;  // share of the vertex bytes the cut leaves in the file
};

const CutCase kCutCases[] = {
    {"copy-on-write, cut to nothing", 1, -1},
    {"read-write, cut to nothing", 0, -1},
    {"copy-on-write, cut half way through the vertices", 1, 0.5},
    {"read-write, cut half way through the vertices", 0, 0.5},
};

// The size a case cuts the store to: a whole number of pages, since the rest
// of a page that a cut goes through reads as zeros without a fault.
off_t CutSize(const CutCase& c, off_t verticesOffset, size_t storeSize) {
  if (c.keptVertices < 0) return 0;
  const off_t size = verticesOffset + static_cast<off_t>(c.keptVertices * double(storeSize - size_t(verticesOffset)));
  const off_t page = ::sysconf(_SC_PAGESIZE);
  return size / page * page;
}

// The cut lands inside a draw, after its first figure: the lines whose
// vertices were still in the file are drawn, none from a lost page, and the
// draw unmaps the store.
TEST_F(GeometryStoreCut, ACutInsideADrawDrawsNothingLostAndUnmapsTheStore) {
  MakeLayer(4000);  // about 1.4 MB
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.what);
    WriteStore();
    const off_t cutTo = CutSize(c, VerticesOffset(), storeBytes.size());
    const int verdict = InChild([&](const pv_test::MessageLog& log) {
      QImage image = testing::BlueSurface();
      CuttingCanvas canvas(&image, StorePath(), cutTo);
      testing::AttachSurface(*layer, image, canvas);
      WriteCopy(*layer, c.mode);
      if (layer->Content().geometryStore.mapped != 1) return int(kNotMapped);
      layer->Draw();
      if (canvas.lostPointsDrawn != 0) return int(kLostVerticesDrawn);
      if (canvas.figures < 1 || canvas.figures >= 4000) return int(kNotCutInTime);
      return UnmappedWithOneMessage(log);
    });
    EXPECT_EQ(verdict, kFine);
  }
}

// A reader outside the draw (a hit test, a writer) gets the stored vertices
// up to the cut and zeros past it instead of a SIGBUS; the next check
// unmaps the store.
TEST_F(GeometryStoreCut, AReaderPastTheCutGetsZerosUntilTheStoreIsUnmapped) {
  MakeLayer(4000);
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.what);
    WriteStore();
    const off_t cutTo = CutSize(c, VerticesOffset(), storeBytes.size());
    const int verdict = InChild([&](const pv_test::MessageLog& log) {
      WriteCopy(*layer, c.mode);
      if (layer->Content().geometryStore.mapped != 1) return int(kNotMapped);
      if (::truncate(StorePath().c_str(), cutTo) != 0) return int(kNotCutInTime);
      // Past the cut, the rest of its last page reads as zeros too, and the
      // pages after it are lost.
      off_t at = VerticesOffset();
      for (int i = 0; i < 4000; ++i) {
        const Points stored = Line(i);
        const TVertexArray& read = layer->Content().objects[size_t(i)]->parts[0].points;
        for (int j = 0; j < kVerticesPerLine; ++j, at += 16) {
          if (at < cutTo && at + 16 > cutTo) continue;  // a vertex the cut goes through
          const TPointD expected = at < cutTo ? stored[size_t(j)] : TPointD{0, 0};
          if (read[size_t(j)].x != expected.x || read[size_t(j)].y != expected.y) return int(kWrongVertices);
        }
      }
      if (!GeometryStoreReadCut(*layer) || !UnmapGeometryStoreIfCut(*layer)) return int(kStillMapped);
      return UnmappedWithOneMessage(log);
    });
    EXPECT_EQ(verdict, kFine);
  }
}

// A store of about 17 MB drawn back to back while another thread cuts its
// file at a random moment to a random length, several times: the process
// lives, one message each time, the layer unmapped.
TEST_F(GeometryStoreCut, AStoreCutAtRandomMomentsWhileDrawnBackToBackNeverKillsTheProcess) {
  constexpr int kLines = 52000;  // 52 000 * (56 + 18 * 16) + 8 bytes
  MakeLayer(kLines);
  ASSERT_GT(storeBytes.size(), 17u << 20);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteStore();
    const int32_t mode = round % 2;
    const off_t cutTo = std::uniform_int_distribution<off_t>(0, off_t(storeBytes.size()) - 1)(random);
    const double cutAfter = std::uniform_real_distribution<double>(0.0, 2.0)(random);  // in draws
    const int verdict = InChild([&](const pv_test::MessageLog& log) {
      QImage image = testing::BlueSurface();
      platform::Canvas canvas(&image);
      testing::AttachSurface(*layer, image, canvas);
      WriteCopy(*layer, mode);
      if (layer->Content().geometryStore.mapped != 1) return int(kNotMapped);
      const auto start = std::chrono::steady_clock::now();
      layer->Draw();
      const auto oneDraw = std::chrono::steady_clock::now() - start;
      std::atomic<bool> cut = false;
      std::thread cutter([&] {
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(oneDraw * cutAfter));
        cut = ::truncate(StorePath().c_str(), cutTo) == 0;
      });
      // Drawn until the cut is found; a cut that leaves every page that a
      // draw reads is found by the check around the draw all the same.
      for (int draw = 0; draw < 1000 && layer->Content().geometryStore.mapped; ++draw) layer->Draw();
      cutter.join();
      if (!cut) return int(kNotCutInTime);
      return UnmappedWithOneMessage(log);
    });
    EXPECT_EQ(verdict, kFine) << (verdict == kKilled ? "killed by SIGBUS" : "");
  }
}

// A SIGBUS from a mapping that is not a store still ends the process, once a
// store has been watched.
TEST_F(GeometryStoreCut, AFaultOutsideAnyStoreStillEndsTheProcess) {
  MakeLayer(10);
  WriteStore();
  const std::string other = (folder.path() + "/other.bin").toStdString();
  std::ofstream(other) << std::string(8192, 'x');
  const int verdict = InChild([&](const pv_test::MessageLog&) {
    WriteCopy(*layer, 1);
    if (layer->Content().geometryStore.mapped != 1) return int(kNotMapped);
    const int fd = ::open(other.c_str(), O_RDONLY);
    auto* bytes = static_cast<volatile const char*>(::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
    if (::truncate(other.c_str(), 0) != 0) return int(kNotCutInTime);
    return int(bytes[4096]);
  });
  EXPECT_EQ(verdict, kKilled);
}

}  // namespace
}  // namespace polvex
