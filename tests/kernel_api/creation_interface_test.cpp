// Objects created and reshaped through the library, the way a host calls it.
#include "polvex.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <vector>

namespace {

// Each test starts with a view that has no device and one field-less layer 0 over [0,100] x
// [0,100]; TearDown frees the view.
class CreationInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(view, "made", 0, 0, 100, 100, 2, 0, 0, nullptr, 0), 0);
  }
  void TearDown() override { MapFree(view); }
  // Refused calls use up no id, so the next object's id counts the objects made.
  int32_t Count() {
    const TPointD p{0, 0};
    // Count makes an object itself, so each call also moves the next id on by one.
    return CreateObj(view, 0, &p, 1, 1);
  }
  PvMapView* view = nullptr;
};

TEST_F(CreationInterface, CreateObjByMask) {
  TPointD points[] = {{1, 2}, {3, 4}, {5, 6}, {7, 1}};
  TPointD copy[4];
  std::memcpy(copy, points, sizeof points);
  // Mask 2 keeps only one of the three points given.
  const int32_t point = CreateObj(view, 0, points, 3, 2);
  ASSERT_GE(point, 0);
  EXPECT_EQ(GetNumVertexObj(view, 0, point, 0), 1);
  // Each of these masks is refused; the Count check shows that none used an id.
  for (int32_t mask : {16, 0, -8, 1024}) EXPECT_EQ(CreateObj(view, 0, points, 3, mask), -1) << mask;
  EXPECT_EQ(Count(), point + 1);
  // Mask 128 closes the four points into five vertices without writing to the caller's array, as
  // the memcmp confirms.
  const int32_t region = CreateObj(view, 0, points, 4, 128);
  ASSERT_GE(region, 0);
  EXPECT_EQ(std::memcmp(points, copy, sizeof points), 0);
  EXPECT_EQ(GetNumVertexObj(view, 0, region, 0), 5);
  const int32_t ellipse = CreateObj(view, 0, points, 2, 512);
  EXPECT_EQ(GetNumVertexObj(view, 0, ellipse, 0), 301);
  const int32_t last = Count();
  // The refused ellipse uses no id either: Count returns last + 1.
  EXPECT_EQ(CreateEllipse(view, 0, 5, 5, 5, 9, 0), -1);
  EXPECT_EQ(Count(), last + 1);
  // Layer 1 does not exist, and null points are refused.
  EXPECT_EQ(CreateObj(view, 1, points, 3, 2), -1);
  EXPECT_EQ(CreateObj(view, 0, nullptr, 3, 2), -1);
}

TEST_F(CreationInterface, PicturesAndShifts) {
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(Qt::green);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "JPG");
  const int32_t picture = CreatePictureObjFromJPGBuffer(view, 0, jpeg.constData(), static_cast<int32_t>(jpeg.size()),
                                                        10, 10, 26, 26);
  ASSERT_GE(picture, 0);
  // A zero length, bytes that are not a JPEG and a missing file are each refused with -1.
  EXPECT_EQ(CreatePictureObjFromBuffer(view, 0, jpeg.constData(), 0, 0, 0, 1, 1), -1);
  EXPECT_EQ(CreatePictureObjFromJPGBuffer(view, 0, "not a jpeg", 10, 0, 0, 1, 1), -1);
  EXPECT_EQ(CreatePictureObjFromFile(view, 0, "/nonexistent/tile.psd", 0, 0, 1, 1), -1);

  TPointD line[] = {{0, 0}, {10, 0}};
  // Mask 32 makes a polyline; shifting it along its normal by 2 moves the first vertex from y 0 to
  // y -2.
  const int32_t id = CreateObj(view, 0, line, 2, 32);
  ASSERT_EQ(LineNormalShift(view, 0, id, 2, 0), 1);
  TPointD moved[2] = {};
  int32_t hole = 0;
  ASSERT_EQ(GetVertexObjAdv(view, 0, id, 0, moved, &hole), 1);
  EXPECT_DOUBLE_EQ(moved[0].y, -2);
  // A negative buffer distance is refused.
  EXPECT_EQ(GetBufferZoneObj(view, 0, id, -1, 1), -1);
  EXPECT_GE(GetBufferZoneObj(view, 0, id, 1, 1), 0);
  // An unknown object id or layer number returns 0.
  EXPECT_EQ(ShiftObj(view, 0, 999, 1, 1, 0), 0);
  EXPECT_EQ(ShiftObj(view, 5, id, 1, 1, 0), 0);
}

}  // namespace
