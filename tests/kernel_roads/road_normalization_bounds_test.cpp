// Road normalisation ends on any coordinates: lines whose numbers make the
// touch point drift by rounding are split a bounded number of times, and
// coordinates that are not finite or too large are refused without a change.
// Each case runs in a child process whose address space is capped, so a
// normalisation that keeps splitting fails by running out of memory.
#include <gtest/gtest.h>

#include "kernel/model/layer.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/roads/road_normalization.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace polvex {
namespace {

using Line = std::vector<TPointD>;

// The process's mapped size in bytes, from /proc/self/status.
size_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

struct Outcome {
  int32_t splits = -1;
  size_t objects = 0;
  bool unchanged = false;
};

// Bit for bit, so that NaN equals NaN.
template <typename Points>
bool SameLine(const Points& a, const Line& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TPointD)) == 0;
}

Outcome Normalise(const Line& a, const Line& b, int32_t options, double tolerance) {
  int32_t counter = 0;
  TLayer layer(nullptr, "roads.tab", counter);
  layer.OpenLay(true);
  for (const Line& line : {a, b}) {
    auto object = std::make_unique<TFeatureM>();
    layer.InitNewFeature(*object);
    object->type = FT_POLYLINE;
    TPartM part;
    part.points = line;
    part.box = GetPartRect(part);
    object->parts.push_back(part);
    object->box = GetRectParts(layer, object->parts);
    layer.AppendObject(std::move(object));
  }
  Outcome result;
  result.splits = RoadNormalization(layer, options, tolerance);
  const auto& objects = layer.GetObjList();
  result.objects = objects.size();
  result.unchanged = objects.size() == 2 && SameLine(objects[0]->parts[0].points, a) &&
                     SameLine(objects[1]->parts[0].points, b);
  return result;
}

// Normalises the two lines in a child process limited to its current address
// space and 256 MB more; false when the child did not finish.
bool NormaliseCapped(const Line& a, const Line& b, int32_t options, double tolerance, Outcome& outcome) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const rlim_t cap = MappedBytes() + (rlim_t{256} << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    try {
      const Outcome result = Normalise(a, b, options, tolerance);
      const bool written = write(pipeEnds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
      _exit(written ? 0 : 1);
    } catch (...) {  // out of memory: the child must not go on with the parent's tests
      _exit(2);
    }
  }
  close(pipeEnds[1]);
  const bool got = child > 0 && read(pipeEnds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int32_t kRepeat = TRoadNormalization::kRepeatPair;

// Found by a search over random lines: with a pair scanned again after each
// split, the touch point of the shortened lines came out a rounding error
// away from the split point, and every split made another.
const Line kDriftA{{-8.1821453976920235e-38, 4.8940736596113675e-28},
                   {3.5515582465670963e+98, -2.4322194848710776e-61},
                   {-3.8349312107969535e+77, -0.00065091067879716018},
                   {-3.2472299332956826e-62, -4.0203361271699583e-73}};
const Line kDriftB{{8.7170829397066184e+69, 4.3633196571405394e+35},
                   {4.8777988809458198e-85, 9.4194778749217491e-18},
                   {5.5377263961035869e-43, 4.4584385862490672e+75},
                   {3.741286124344605e-70, -5.7307899148196097e+29}};

TEST(RoadNormalizationBounds, SplitsOfAPairAreBoundedByItsVerticesAndTouches) {
  for (const int32_t options : {kRepeat, kRepeat | TRoadNormalization::kUseGrid, 0}) {
    SCOPED_TRACE(options);
    Outcome outcome;
    ASSERT_TRUE(NormaliseCapped(kDriftA, kDriftB, options, 100, outcome));
    EXPECT_GE(outcome.splits, 0);
    EXPECT_LE(outcome.splits, 2 * int32_t(kDriftA.size() + kDriftB.size()));
    EXPECT_EQ(outcome.objects, 2 + size_t(outcome.splits));
  }
}

TEST(RoadNormalizationBounds, CoordinatesNotFiniteOrTooLargeAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Line across{{0, 5}, {10, 5}};
  const std::vector<Line> refused = {
      {{5, 0}, {5, nan}}, {{5, -inf}, {5, 10}}, {{5, 0}, {5, 1e151}}, {{-1e300, 0}, {1e300, 10}}};
  for (const Line& bad : refused) {
    Outcome outcome;
    ASSERT_TRUE(NormaliseCapped(across, bad, kRepeat, 0.001, outcome));
    EXPECT_EQ(outcome.splits, 0);
    EXPECT_TRUE(outcome.unchanged);
  }
  // At the limit itself the lines are still split.
  Outcome outcome;
  ASSERT_TRUE(NormaliseCapped({{-1e150, 5}, {1e150, 5}}, {{5, -1e150}, {5, 1e150}}, kRepeat, 0.001, outcome));
  EXPECT_EQ(outcome.splits, 2);
}

}  // namespace
}  // namespace polvex
