/*
 * Checks the helpers that widen a layer's extent and part box. A point taken into an empty box
 * makes a zero-size box at that point, and later values only lower the minima and raise the
 * maxima. An empty rectangle leaves the box as it was.
 */
#include <gtest/gtest.h>

#include "kernel/model/layer/layer_extent_widening.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

void ExpectBox(const TRectD& box, const TRectD& expected) {
  EXPECT_EQ(box.xmin, expected.xmin);
  EXPECT_EQ(box.ymin, expected.ymin);
  EXPECT_EQ(box.xmax, expected.xmax);
  EXPECT_EQ(box.ymax, expected.ymax);
}

TEST(ExtentWidening, AnEmptyExtentWidenedByOnePointIsAZeroSizeBoxThere) {
  int32_t counter = 0;
  auto layer = testing::NewEmptyLayer(counter);
  // Both boxes start empty, so the first point alone defines them.
  layer->Bounds().extent = layer->Bounds().partBox = EmptyRectD();
  ExpandExtentByPoint(*layer, 3, -4);
  ExpectBox(layer->Bounds().extent, {3, -4, 3, -4});
  ExpectBox(layer->Bounds().partBox, {3, -4, 3, -4});
  // Only the part box takes the next point.
  ExpandPartRectByPoint(*layer, -1, 5);
  ExpectBox(layer->Bounds().partBox, {-1, -4, 3, 5});
  ExpectBox(layer->Bounds().extent, {3, -4, 3, -4});
}

TEST(ExtentWidening, MinimaTakeSmallerAndMaximaLargerValues) {
  int32_t counter = 0;
  auto layer = testing::NewEmptyLayer(counter);
  layer->Bounds().extent = {0, 0, 10, 10};
  ExpandExtent(*layer, 2, -3, 8, 12);
  ExpectBox(layer->Bounds().extent, {0, -3, 10, 12});
  ExpandExtentByRect(*layer, {-1, 5, 11, 6});
  ExpectBox(layer->Bounds().extent, {-1, -3, 11, 12});
  ExpandExtentByRect(*layer, EmptyRectD());
  ExpectBox(layer->Bounds().extent, {-1, -3, 11, 12});

  layer->Bounds().partBox = {1, 1, 4, 4};
  double xmin = 2, ymin = 0, xmax = 3, ymax = 9;
  // The four numbers are widened in place by the part box: x 2..3 becomes 1..4, while y 0..9
  // already covers 1..4.
  ExpandRectByPartRect(*layer, xmin, ymin, xmax, ymax);
  ExpectBox({xmin, ymin, xmax, ymax}, {1, 0, 4, 9});
}

}  // namespace
}  // namespace polvex
