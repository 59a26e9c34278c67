// Geometries exchanged as WKB through the library, the way a host calls it.
#include "polvex.h"
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// Little-endian WKB built by hand.
class Wkb {
 public:
  Wkb& Header(uint32_t type) {
    // The marker 1 means little-endian; every count and coordinate after it is written low byte
    // first.
    bytes.push_back(1);
    return U32(type);
  }
  Wkb& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // memcpy takes the double's bit pattern without conversion, and its 8 bytes are written low byte
  // first.
  Wkb& D(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  Wkb& Points(std::initializer_list<TPointD> points) {
    // The point count comes first, then x and y for each point, which is the body of a line or of
    // one ring.
    U32(static_cast<uint32_t>(points.size()));
    for (const TPointD& p : points) D(p.x).D(p.y);
    return *this;
  }
  int32_t Size() const { return static_cast<int32_t>(bytes.size()); }
  std::vector<uint8_t> bytes;
};

// kOuter is a closed 10 x 10 square, both holes lie inside it, and kOther lies outside it.
const std::initializer_list<TPointD> kOuter = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::initializer_list<TPointD> kHoleA = {{1, 1}, {2, 1}, {2, 2}, {1, 1}};
const std::initializer_list<TPointD> kHoleB = {{5, 5}, {6, 5}, {6, 6}, {5, 5}};
const std::initializer_list<TPointD> kOther = {{20, 20}, {30, 20}, {30, 30}, {20, 20}};

Wkb PolygonWithTwoHoles() {
  Wkb w;
  // Type 3, a polygon of three rings. Size: 9 header bytes, 4 + 5 * 16 = 84 for the outer ring and
  // 4 + 4 * 16 = 68 for each hole, 229 in all.
  w.Header(3).U32(3).Points(kOuter).Points(kHoleA).Points(kHoleB);
  return w;
}

Wkb TwoPolygons() {
  Wkb w;
  // Type 6 with two members, each carrying its own header: the first has one hole, the second has
  // none.
  w.Header(6).U32(2);
  w.Header(3).U32(2).Points(kOuter).Points(kHoleA);
  w.Header(3).U32(1).Points(kOther);
  return w;
}

class WkbInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(view, "wkb", 0, 0, 100, 100, 2, 0, 0, nullptr, 0), 0);
  }
  void TearDown() override { MapFree(view); }

  std::vector<int32_t> Holes(int32_t id) {
    std::vector<int32_t> holes;
    for (int32_t part = 0; part < GetNumPartsObj(view, 0, id); ++part) {
      std::vector<TPointD> points(static_cast<size_t>(GetNumVertexObj(view, 0, id, part)));
      // Starts at -1, so a part whose flag is never written shows up in the result; a flag of 0
      // marks an outer ring and 1 a hole.
      int32_t hole = -1;
      GetVertexObjAdv(view, 0, id, part, points.data(), &hole);
      holes.push_back(hole);
    }
    return holes;
  }
  std::vector<uint8_t> Written(int32_t id) {
    const uint8_t* buffer = nullptr;
    int32_t size = -1;
    // Returns an empty vector when the object has no WKB form; otherwise the bytes are copied out
    // at once.
    if (!GetOGRObjById(view, 0, id, &buffer, &size)) return {};
    return std::vector<uint8_t>(buffer, buffer + size);
  }
  PvMapView* view = nullptr;
};

TEST_F(WkbInterface, PolygonRoundTripKeepsRingsAndBytes) {
  Wkb in = PolygonWithTwoHoles();
  const int32_t id = SetOGRObj(view, 0, in.bytes.data(), in.Size());
  ASSERT_GE(id, 0);
  EXPECT_EQ(GetTypeObj(view, 0, id), 1 << 7);
  EXPECT_EQ(Holes(id), (std::vector<int32_t>{0, 1, 1}));
  // Writing the object back must reproduce the input byte for byte.
  EXPECT_EQ(Written(id), in.bytes);
}

TEST_F(WkbInterface, MultiPolygonGroupsOuterRingsWithTheirHoles) {
  Wkb in = TwoPolygons();
  const int32_t id = SetOGRObj(view, 0, in.bytes.data(), in.Size());
  ASSERT_GE(id, 0);
  // Parts are flattened in order: the first outer ring, its hole, then the second outer ring.
  EXPECT_EQ(Holes(id), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(Written(id), in.bytes);

  // A region of two outer parts is two polygons.
  const TPointD first[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  const TPointD second[] = {{5, 5}, {6, 5}, {6, 6}, {5, 5}};
  const int32_t region = CreateObj(view, 0, first, 4, 128);
  // Adding part 1 with a hole flag of 0 gives the region a second outer ring.
  ASSERT_TRUE(SetVertexObjAdv(view, 0, region, 1, second, 4, 0));
  const std::vector<uint8_t> out = Written(region);
  ASSERT_GE(out.size(), 9u);
  // Byte 1 is the low byte of the top-level type, 6 for a multipolygon, and byte 5 the low byte of
  // its member count.
  EXPECT_EQ(out[1], 6);
  EXPECT_EQ(out[5], 2);
  EXPECT_EQ(out.size(), 9u + 2 * 9 + 2 * (4 + 16 * 4));
}

TEST_F(WkbInterface, PointsAndLinesRoundTrip) {
  Wkb point;
  point.Header(1).D(3.5).D(-2);
  Wkb line;
  line.Header(2).Points({{0, 0}, {1, 1}, {2, 0}});
  Wkb lines;
  lines.Header(5).U32(2);
  lines.Header(2).Points({{0, 0}, {1, 1}});
  lines.Header(2).Points({{5, 5}, {6, 6}, {7, 5}});
  for (const Wkb* w : {&point, &line, &lines}) {
    const int32_t id = SetOGRObj(view, 0, w->bytes.data(), w->Size());
    // On failure the type byte is printed, which tells which of the three inputs failed.
    ASSERT_GE(id, 0) << w->bytes[1];
    EXPECT_EQ(Written(id), w->bytes) << w->bytes[1];
  }
  // A point is 1 marker byte, a 4-byte type and two 8-byte doubles: 21.
  EXPECT_EQ(point.Size(), 21);
}

TEST_F(WkbInterface, UpdateOnlyWhereTheKindsSuit) {
  const TPointD p{1, 1};
  const int32_t point = CreateObj(view, 0, &p, 1, 2);
  const int32_t pointType = GetTypeObj(view, 0, point);
  Wkb line;
  line.Header(2).Points({{0, 0}, {1, 1}});
  // A point cannot take a line: the call returns 0 and the type stays as it was.
  EXPECT_EQ(UpdateOGRObj(view, 0, point, line.bytes.data(), line.Size()), 0);
  EXPECT_EQ(GetTypeObj(view, 0, point), pointType);
  Wkb moved;
  moved.Header(1).D(7).D(8);
  // A point replacing a point succeeds with 1 and moves the vertex.
  EXPECT_EQ(UpdateOGRObj(view, 0, point, moved.bytes.data(), moved.Size()), 1);
  TPointD now{};
  GetVertexObj(view, 0, point, 0, &now);
  EXPECT_EQ(now.x, 7);
  EXPECT_EQ(now.y, 8);

  const TPointD corners[] = {{0, 0}, {4, 4}};
  const int32_t rectangle = CreateObj(view, 0, corners, 2, 256);
  ASSERT_GE(rectangle, 0);
  Wkb polygon = PolygonWithTwoHoles();
  // A rectangle, type 256, replaced by a polygon returns the object's id and becomes a region with
  // the new rings.
  EXPECT_EQ(UpdateOGRObj(view, 0, rectangle, polygon.bytes.data(), polygon.Size()), rectangle);
  EXPECT_EQ(GetTypeObj(view, 0, rectangle), 1 << 7);
  EXPECT_EQ(Holes(rectangle), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Written(rectangle), polygon.bytes);
  // An id not in the layer gives 0.
  EXPECT_EQ(UpdateOGRObj(view, 0, 9999, polygon.bytes.data(), polygon.Size()), 0);
}

TEST_F(WkbInterface, BadInputIsRefusedWithoutReadingPastIt) {
  Wkb bigEndian;
  // A marker of 0 announces big-endian order.
  bigEndian.bytes = {0, 0, 0, 0, 1};
  Wkb pointZ;
  // Type 1001 with three coordinates.
  pointZ.Header(1001).D(1).D(2).D(3);
  Wkb shortPoint;
  // A point missing its y.
  shortPoint.Header(1).D(1);
  Wkb hugeLine;
  // The counts below claim far more data than follows, so a reader that trusted them would run
  // past the buffer.
  hugeLine.Header(2).U32(0xFFFFFFFFu).D(1).D(1);
  Wkb hugeRings;
  hugeRings.Header(3).U32(0x40000000u).Points({{0, 0}});
  Wkb shortRing;
  // One ring whose count says 5 points, with only one present.
  shortRing.Header(3).U32(1).U32(5).D(0).D(0);
  Wkb hugeMembers;
  hugeMembers.Header(5).U32(0x7FFFFFFFu);
  Wkb header;
  // Only two bytes, shorter than a header.
  header.bytes = {1, 2};
  for (const Wkb* w : {&bigEndian, &pointZ, &shortPoint, &hugeLine, &hugeRings, &shortRing, &hugeMembers, &header})
    EXPECT_EQ(SetOGRObj(view, 0, w->bytes.data(), w->Size()), -1) << w->Size();

  // The multipolygon walk reports its refusal with -1 on replacing as well.
  Wkb cut = TwoPolygons();
  // Dropping the last 8 bytes cuts the last coordinate of the second member's ring.
  cut.bytes.resize(cut.bytes.size() - 8);
  EXPECT_EQ(SetOGRObj(view, 0, cut.bytes.data(), cut.Size()), -1);
  const TPointD corners[] = {{0, 0}, {4, 4}};
  const int32_t rectangle = CreateObj(view, 0, corners, 2, 256);
  EXPECT_EQ(UpdateOGRObj(view, 0, rectangle, cut.bytes.data(), cut.Size()), -1);
  // The refused update leaves the rectangle's type as 1 << 8.
  EXPECT_EQ(GetTypeObj(view, 0, rectangle), 1 << 8);
  // Null data with a nonzero size is refused.
  EXPECT_EQ(SetOGRObj(view, 0, nullptr, 21), -1);
  // Only the rectangle exists, so none of the refused inputs created an object.
  EXPECT_EQ(GetAmountAllObjects(view, 0), 1);
}

// Geometries whose bytes are all there but that the kernel does not take:
// coordinates that are not numbers, members of a collection with a foreign
// byte order or of the wrong kind. Each is refused with the reader's message,
// creating nothing and changing nothing.
TEST_F(WkbInterface, NonFiniteCoordinatesAndForeignMembersAreRefusedAndReported) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<std::string, Wkb>> cases;
  // Each non-finite value is placed in all five geometry kinds, giving fifteen cases.
  for (double bad : {nan, inf, -inf}) {
    const std::string name = std::isnan(bad) ? "NaN" : bad > 0 ? "+inf" : "-inf";
    Wkb point, line, ring, lines, polygons;
    point.Header(1).D(1).D(bad);
    line.Header(2).Points({{0, 0}, {bad, 5}});
    ring.Header(3).U32(1).Points({{0, 0}, {10, 0}, {10, bad}, {0, 0}});
    lines.Header(5).U32(2);
    lines.Header(2).Points({{0, 0}, {1, 1}});
    lines.Header(2).Points({{2, 2}, {3, bad}});
    polygons.Header(6).U32(2);
    polygons.Header(3).U32(1).Points(kOuter);
    polygons.Header(3).U32(1).Points({{bad, 0}, {1, 0}, {1, 1}, {bad, 0}});
    for (auto& [kind, w] : {std::pair{"point ", point}, {"line ", line}, {"polygon ", ring}, {"multiline ", lines},
                            {"multipolygon ", polygons}})
      cases.emplace_back(kind + name, w);
  }
  // Builds a one-member collection whose member has the given byte-order marker and type, carrying
  // a line body for type 2 and a one-ring body otherwise.
  auto member = [](uint8_t order, uint32_t collection, uint32_t type) {
    Wkb w;
    w.Header(collection).U32(1);
    w.bytes.push_back(order);
    w.U32(type);
    if (type == 2) w.Points(kOther);
    else w.U32(1).Points(kOther);
    return w;
  };
  cases.emplace_back("big-endian polygon member", member(0, 6, 3));
  cases.emplace_back("marker 2 line member", member(2, 5, 2));
  cases.emplace_back("line inside a multipolygon", member(1, 6, 2));
  cases.emplace_back("polygon inside a multiline", member(1, 5, 3));
  cases.emplace_back("point inside a multipolygon", member(1, 6, 1));
  Wkb shortLine;
  // The count says 3 points but only one follows.
  shortLine.Header(2).U32(3).D(0).D(0);
  cases.emplace_back("line shorter than its count", shortLine);

  Wkb square;
  square.Header(3).U32(1).Points(kOuter);
  // A region and a polyline serve as update targets, to check that refused updates leave them
  // unchanged.
  const int32_t region = SetOGRObj(view, 0, square.bytes.data(), square.Size());
  const TPointD start[] = {{0, 0}, {5, 5}};
  const int32_t polyline = CreateObj(view, 0, start, 2, 32);
  for (const auto& [name, w] : cases) {
    pv_test::MessageLog log;
    EXPECT_EQ(SetOGRObj(view, 0, w.bytes.data(), w.Size()), -1) << name;
    // The byte at index 1 is the low byte of the top-level type: lines and multilines go to the
    // polyline, everything else to the region.
    const int32_t target = w.bytes[1] == 2 || w.bytes[1] == 5 ? polyline : region;
    // Point cases are tried only as new objects.
    if (w.bytes[1] != 1) {
      EXPECT_EQ(UpdateOGRObj(view, 0, target, w.bytes.data(), w.Size()), -1) << name;
    }
    const std::vector<std::string> lines = log.NewLines();
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_NE(lines.front().find("OGR Object is not correct!"), std::string::npos) << name;
  }
  // After all the cases, the two targets are the only objects, and their written bytes match what
  // they held before.
  EXPECT_EQ(GetAmountAllObjects(view, 0), 2);
  EXPECT_EQ(Written(region), square.bytes);
  Wkb unchangedLine;
  unchangedLine.Header(2).Points({{0, 0}, {5, 5}});
  EXPECT_EQ(Written(polyline), unchangedLine.bytes);
}

TEST_F(WkbInterface, WritingRefusesOtherKindsAndBadIndexes) {
  // The JPEG is encoded in memory to create a picture object, a kind with no WKB form.
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(Qt::green);
  QByteArray jpeg;
  QBuffer device(&jpeg);
  device.open(QIODevice::WriteOnly);
  tile.save(&device, "JPG");
  const int32_t picture =
      CreatePictureObjFromJPGBuffer(view, 0, jpeg.constData(), static_cast<int32_t>(jpeg.size()), 0, 0, 8, 8);
  ASSERT_GE(picture, 0);
  // Holds a known address, so the test can see whether a failed call overwrote the output pointer.
  const uint8_t* buffer = reinterpret_cast<const uint8_t*>(&picture);
  int32_t size = 77;
  // For a picture the call fails and sets the size to 0.
  EXPECT_EQ(GetOGRObjById(view, 0, picture, &buffer, &size), 0);
  EXPECT_EQ(size, 0);
  size = 77;
  // With layer 5 out of range the call fails and leaves both outputs as they were.
  EXPECT_EQ(GetOGRObjById(view, 5, 0, &buffer, &size), 0);
  EXPECT_EQ(size, 77);
  EXPECT_EQ(buffer, reinterpret_cast<const uint8_t*>(&picture));
  Wkb point;
  point.Header(1).D(1).D(1);
  // With a bad layer, SetOGRObj reports -1 while UpdateOGRObj reports 0.
  EXPECT_EQ(SetOGRObj(view, 5, point.bytes.data(), point.Size()), -1);
  EXPECT_EQ(UpdateOGRObj(view, 5, 0, point.bytes.data(), point.Size()), 0);
}

}  // namespace
