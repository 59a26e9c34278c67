// The label quadrilateral and the overlap test between placed labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numbers>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kernel/model/drawing/label_placement.h"
#include "kernel/model/drawing/placed_labels.h"

namespace polvex {
namespace {

TEST(LabelPlacement, QuadsTurnAboutTheirCornerAndBoundTheirCorners) {
  const TLabelQuad flat = BuildLabelQuad(10, 20, 30, 8, 0);
  EXPECT_EQ(flat.corners[2], QPoint(40, 28));
  EXPECT_EQ(flat.bounds.left, 10);
  EXPECT_EQ(flat.bounds.bottom, 28);
  // A quarter turn counter-clockwise on screen: the text runs upwards from the corner.
  const TLabelQuad up = BuildLabelQuad(10, 20, 30, 8, std::numbers::pi / 2);
  EXPECT_EQ(up.corners[1], QPoint(10, -10));
  EXPECT_EQ(up.corners[3], QPoint(18, 20));
  EXPECT_EQ(up.bounds.top, -10);
  EXPECT_EQ(up.bounds.right, 18);
}

TEST(LabelPlacement, TurnedOffsetsUseWholeDegrees) {
  // Centred label of 20 x 10 turned by a quarter: (-10, -5) becomes (-5, 10).
  EXPECT_EQ(PlaceLabel(0, 0, 20, 10, 0), QPoint(-10, -5));
  const QPoint turned = PlaceLabel(0, 0, 20, 10, std::numbers::pi / 2);
  EXPECT_NEAR(turned.x(), -5, 1);
  EXPECT_NEAR(turned.y(), 10, 1);
  // A gap from the host's record too large for a pixel offset saturates.
  EXPECT_EQ(PlaceLabel(kLabelLeft | kLabelAbove, std::numeric_limits<int>::max(), 20, 10, 0),
            QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()));
}

// A label is dropped when it overlaps a placed one: crossing or touching
// edges on any side, or one lying wholly inside the other.
TEST(LabelPlacement, LabelsOverlapByAnyEdgeOrByContainment) {
  const TLabelQuad big = BuildLabelQuad(0, 0, 100, 20, 0);
  struct Case {
    const char* what;
    TLabelQuad label;
    bool collides;
  } cases[] = {
      {"same place", BuildLabelQuad(0, 0, 100, 20, 0), true},
      {"overlapping", BuildLabelQuad(50, 10, 100, 20, 0), true},
      {"touching edges", BuildLabelQuad(100, 0, 10, 20, 0), true},
      {"crossing only the left edge", BuildLabelQuad(-5, 5, 10, 5, 0), true},
      {"crossing only the top edge", BuildLabelQuad(40, -3, 10, 6, 0), true},
      {"wholly inside", BuildLabelQuad(40, 5, 10, 5, 0), true},
      {"holding the placed one", BuildLabelQuad(-10, -10, 200, 60, 0), true},
      {"apart", BuildLabelQuad(0, 40, 100, 20, 0), false},
      {"boxes meet, label apart", BuildLabelQuad(95, 30, 40, 8, std::numbers::pi / 4), false},
      {"turned across", BuildLabelQuad(50, 30, 40, 8, std::numbers::pi / 2), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelsOverlap(c.label, big), c.collides) << c.what;
    TPlacedLabels placed;
    EXPECT_FALSE(placed.Collides(c.label)) << c.what;
    placed.Add(big);
    EXPECT_EQ(placed.Collides(c.label), c.collides) << c.what;
  }
}

// Two upright labels overlap exactly when their rectangles meet, touching
// counts, when neither is flat: every pair of small ones.
TEST(LabelPlacement, UprightLabelsOverlapWhenTheirRectanglesMeet) {
  std::vector<TLabelQuad> labels;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 4; ++y)
      for (int cx = 1; cx < 5; ++cx)
        for (int cy = 1; cy < 4; ++cy) labels.push_back(BuildLabelQuad(x, y, cx, cy, 0));
  int meeting = 0;
  for (const TLabelQuad& a : labels)
    for (const TLabelQuad& b : labels) {
      const bool meet = a.bounds.left <= b.bounds.right && b.bounds.left <= a.bounds.right &&
                        a.bounds.top <= b.bounds.bottom && b.bounds.top <= a.bounds.bottom;
      meeting += meet;
      ASSERT_EQ(LabelsOverlap(a, b), meet) << a.bounds.left << "," << a.bounds.top << " " << a.bounds.right << ","
                                           << a.bounds.bottom << " against " << b.bounds.left << "," << b.bounds.top
                                           << " " << b.bounds.right << "," << b.bounds.bottom;
      TPlacedLabels placed;
      placed.Add(b);
      ASSERT_EQ(placed.Collides(a), meet);
    }
  EXPECT_GT(meeting, 1000);
}

bool Upright(const TLabelQuad& q) {
  const TRectI& b = q.bounds;
  return q.corners[0] == QPoint(b.left, b.top) && q.corners[1] == QPoint(b.right, b.top) &&
         q.corners[2] == QPoint(b.right, b.bottom) && q.corners[3] == QPoint(b.left, b.bottom);
}

// The grid over placed labels answers as a look at every placed label would,
// for small, large, turned and far labels, whatever surface its cells are
// found by index over: labels straddle the surface's edges, lie at negative
// pixels or near the far limits. Upright labels over the surface answer by
// the points they cover until a turned or far label needs them in the cells.
TEST(LabelPlacement, PlacedLabelIndexAnswersAsTheWholeList) {
  constexpr int kFar = 1 << 24;
  const struct Surface {
    const char* what;
    int width, height;
  } surfaces[] = {{"no surface", 0, 0},
                  {"surface within the labels", 2000, 1000},
                  {"small surface", 100, 50},
                  {"surface holding the near labels", 2400, 1200},
                  {"surface too large for cells by index", std::numeric_limits<int>::max(), kFar}};
  const struct Mix {
    const char* what;
    bool turned, far, within;  // within: upright, no wider than 120 pixels, within 2200 x 1100 pixels from (0, 0)
  } mixes[] = {{"turned and far labels", true, true, false},
               {"upright labels within a corner", false, false, true},
               {"upright labels, some far", false, true, false}};
  for (const Surface& surface : surfaces)
    for (const Mix& mix : mixes) {
      const std::string what = std::string(surface.what) + ", " + mix.what;
      std::mt19937 rng(7);
      std::uniform_int_distribution<int> position(-300, 2300), size(5, 120), wide(0, 20), region(0, 9);
      std::uniform_real_distribution<double> angle(-3.2, 3.2);
      TPlacedLabels placed, placing;  // asked, then added; or placed in one step
      placed.Reserve(3000, surface.width, surface.height);
      placing.Reserve(3000, surface.width, surface.height);
      std::vector<TLabelQuad> all;
      int collisions = 0, uprightMet = 0;
      for (int i = 0; i < 3000; ++i) {
        const int cx = wide(rng) == 0 && !mix.within ? 9000 : size(rng), cy = size(rng) / 4 + 3;
        const double turn = i % 3 == 0 ? angle(rng) : 0.0;
        // Most labels near the surface; some in clusters at the far corners.
        int x = position(rng), y = position(rng) / 2;
        if (const int r = region(rng); r == 0 && mix.far) {
          x -= kFar;
          y -= kFar;
        } else if (r == 1 && mix.far) {
          x += kFar - 2300;
        }
        if (mix.within) {
          x = std::clamp(x, 0, 2200 - cx);
          y = std::clamp(y, 0, 1100 - cy);
        }
        const TLabelQuad label = i == 1500 && mix.far ? BuildLabelQuad(std::numeric_limits<int>::max() - 5, 10, 50, 10, 0)
                                                      : BuildLabelQuad(x, y, cx, cy, mix.turned ? turn : 0.0);
        bool expected = false, uprightMeets = false;
        for (const TLabelQuad& other : all) {
          expected = expected || LabelsOverlap(label, other);
          const TRectI &a = label.bounds, &b = other.bounds;
          uprightMeets = uprightMeets || (Upright(other) && a.left <= b.right && b.left <= a.right &&
                                          a.top <= b.bottom && b.top <= a.bottom);
        }
        ASSERT_EQ(placed.Collides(label), expected) << what << " " << i;
        ASSERT_EQ(placing.UprightMeets(label.bounds), uprightMeets) << what << " " << i;
        ASSERT_EQ(placing.Place(label), !expected) << what << " " << i;
        collisions += expected;
        uprightMet += uprightMeets;
        if (!expected) {
          placed.Add(label);
          all.push_back(label);
        }
      }
      EXPECT_GT(collisions, 100) << what;
      EXPECT_GT(uprightMet, 100) << what;
      EXPECT_GT(all.size(), 100u) << what;
    }
}

// A label is first known only by the line its position bits put at width 0:
// once an upright placed label meets that line, the label collides at every
// width, so it needs no measuring. Turned placed labels never answer for it.
TEST(LabelPlacement, ALineMeetingAnUprightLabelCollidesAtEveryWidth) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> position(0, 600), size(4, 90), gap(-6, 6);
  std::uniform_real_distribution<double> angle(-3.2, 3.2);
  TPlacedLabels placed;
  for (int i = 0; i < 400; ++i) {
    const int cx = size(rng);
    const TLabelQuad label = BuildLabelQuad(position(rng), position(rng), cx, cx / 4 + 3, i % 4 == 0 ? angle(rng) : 0.0);
    if (!placed.Collides(label)) placed.Add(label);
  }
  const uint32_t placements[] = {0, kLabelRight, kLabelLeft, kLabelAbove, kLabelBelow, kLabelRight | kLabelAbove,
                                 kLabelRight | kLabelBelow, kLabelLeft | kLabelAbove, kLabelLeft | kLabelBelow};
  int covered = 0, open = 0;
  for (int i = 0; i < 6000; ++i) {
    const int px = position(rng), py = position(rng), cy = size(rng) / 4 + 3, g = gap(rng);
    const uint32_t bits = placements[static_cast<size_t>(i) % std::size(placements)];
    const QPoint zero = PlaceLabel(bits, g, 0, cy, 0);
    const int x = px + zero.x(), top = py + zero.y();
    if (!placed.UprightMeets({x, top, x, top + cy})) {
      ++open;
      continue;
    }
    ++covered;
    for (int width : {0, 1, 2, 3, 8, 31, 250}) {
      const QPoint corner = PlaceLabel(bits, g, width, cy, 0);
      ASSERT_TRUE(placed.Collides(BuildLabelQuad(px + corner.x(), py + corner.y(), width, cy, 0)))
          << i << " bits " << bits << " width " << width;
    }
  }
  EXPECT_GT(covered, 300);
  EXPECT_GT(open, 300);

  TPlacedLabels turnedOnly;
  turnedOnly.Add(BuildLabelQuad(100, 100, 80, 20, std::numbers::pi / 4));
  EXPECT_TRUE(turnedOnly.Collides(BuildLabelQuad(133, 77, 1, 4, 0)));
  EXPECT_FALSE(turnedOnly.UprightMeets({133, 77, 133, 81}));
}

}  // namespace
}  // namespace polvex
