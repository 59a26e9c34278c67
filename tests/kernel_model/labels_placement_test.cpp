// The label quadrilateral and the overlap test between placed labels.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "kernel/model/label_placement.h"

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

TEST(LabelPlacement, CollisionsNeedMeetingBoxesAndCrossingEdges) {
  const TLabelQuad big = BuildLabelQuad(0, 0, 100, 20, 0);
  struct Case {
    const char* what;
    TLabelQuad label;
    bool collides;
  } cases[] = {
      {"same place", BuildLabelQuad(0, 0, 100, 20, 0), true},
      {"overlapping", BuildLabelQuad(50, 10, 100, 20, 0), true},
      {"touching edges", BuildLabelQuad(100, 0, 10, 20, 0), true},
      {"wholly inside", BuildLabelQuad(40, 5, 10, 5, 0), false},
      {"apart", BuildLabelQuad(0, 40, 100, 20, 0), false},
      {"turned across", BuildLabelQuad(50, 30, 40, 8, std::numbers::pi / 2), true},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelCollides(c.label, {big}), c.collides) << c.what;
  EXPECT_FALSE(LabelCollides(big, {}));
}

}  // namespace
}  // namespace polvex
