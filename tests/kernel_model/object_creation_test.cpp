/*
 * Tests how objects are made from point arrays, ellipse corners and decoded pictures, and how they
 * enter a layer. TypeFromMask turns a type mask into the type index that CreateObjFromPoints
 * takes; CreateObjFromPoints then either adds an object with the layer's drawing styles and
 * returns its id, or returns -1 and adds nothing. The picture tests run the JPEG, buffer and file
 * decoders, which check declared sizes against the data before decoding, and then place a decoded
 * image with CreatePictureObj. A final test copies objects into a second layer with AddObj.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/codecs/picture_decode.h"
#include "kernel/model/styles/style_registry.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::LastMessage;
using testing::NewEmptyLayer;

// Each test gets a fresh empty layer; Count lets the refusal cases check that no object was added.
class ObjectCreation : public ::testing::Test {
 protected:
  void SetUp() override { layer = NewEmptyLayer(counter); }
  size_t Count() const { return layer->GetObjList().size(); }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
};

TEST_F(ObjectCreation, TypeFromMask) {
  // The result is the index of the highest set bit: 3 has bits 0 and 1 and gives 1, 65536 gives
  // 16, and zero or a negative mask gives -1.
  const int32_t cases[][2] = {{1, 0}, {2, 1}, {256, 8}, {512, 9}, {3, 1}, {0, -1}, {-4, -1}, {65536, 16}};
  for (const auto& [mask, type] : cases) EXPECT_EQ(TypeFromMask(mask), type) << mask;
}

TEST_F(ObjectCreation, CreateObjByType) {
  const TPointD three[] = {{1, 2}, {3, 4}, {5, 6}};
  struct Case {
    int32_t mask;
    int32_t count;
    int32_t type;  // -1: refused
    int32_t vertices;
  };
  // A point mask makes a single-vertex symbol from the first point only; a region gets a fourth,
  // closing vertex; masks 16, 1024 and 65536 and a count of zero are refused.
  const Case cases[] = {
      {2, 3, FT_FONT_SYMBOL, 1},  // any point type takes the drawing symbol's kind
      {1, 3, FT_FONT_SYMBOL, 1},  {32, 3, FT_POLYLINE, 3}, {128, 3, FT_REGION, 4},
      {16, 3, -1, 0},             {0, 3, -1, 0},           {-2, 3, -1, 0},
      {1024, 3, -1, 0},           {65536, 3, -1, 0},       {32, 0, -1, 0},
  };
  for (const Case& c : cases) {
    const size_t before = Count();
    // The last argument, 300, is the vertex count used for ellipses; the Ellipses test shows 300
    // giving 301 vertices.
    const int32_t id = CreateObjFromPoints(*layer, three, c.count, TypeFromMask(c.mask), 300);
    if (c.type < 0) {
      EXPECT_EQ(id, -1) << c.mask;
      EXPECT_EQ(Count(), before) << c.mask;
      continue;
    }
    const TFeatureM* object = layer->GetObjById(id);
    ASSERT_NE(object, nullptr) << c.mask;
    EXPECT_EQ(object->type, c.type);
    EXPECT_EQ(object->vertexCount(), c.vertices);
    EXPECT_EQ(object->parts[0].points[0].x, 1);
    // A newly made object takes the drawing record of the layer's drawing pen.
    EXPECT_EQ(PenRecord(*layer, *object), GetPenBmpId(*layer, layer->Styles().drawPen));
  }
  // A null point array is refused even though the count is positive.
  EXPECT_EQ(CreateObjFromPoints(*layer, nullptr, 3, FT_POLYLINE, 300), -1);
}

TEST_F(ObjectCreation, AreasAreClosedOnACopy) {
  TPointD open[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const TPointD before[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const TFeatureM* square = layer->GetObjById(CreateObjFromPoints(*layer, open, 4, FT_REGION, 300));
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(std::memcmp(open, before, sizeof open), 0);  // the caller's points are untouched
  ASSERT_EQ(square->parts[0].count(), 5);               // no vertex lost
  EXPECT_EQ(square->parts[0].points[3].y, 4);
  EXPECT_EQ(square->parts[0].points[4].x, 0);
  EXPECT_EQ(SelectionPen(*layer, *square), layer->Styles().areaSelPen);
  const TPointD closed[] = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
  // First and last points are already equal here, so no fifth point is appended and the count
  // stays at 4.
  EXPECT_EQ(layer->GetObjById(CreateObjFromPoints(*layer, closed, 4, FT_RECTANGLE, 300))->vertexCount(), 4);
  // The layer's extent grows to take in the new objects, reaching x = 4.
  EXPECT_EQ(layer->GetExtentRect().xmax, 4);
}

TEST_F(ObjectCreation, Ellipses) {
  const TPointD corners[] = {{0, 0}, {10, 4}};
  // The two points are opposite corners of the bounding box: centre (5, 2), radii 5 and 2.
  const TFeatureM* ellipse = layer->GetObjById(CreateObjFromPoints(*layer, corners, 2, FT_ELLIPSE, 300));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(ellipse->type, FT_ELLIPSE);
  // 300 points around the ellipse plus the repeated first point that closes it.
  ASSERT_EQ(ellipse->vertexCount(), 301);
  // The outline starts at angle zero on the right-hand side, centre x 5 plus radius 5 gives 10, at
  // the centre's y of 2.
  EXPECT_DOUBLE_EQ(ellipse->parts[0].points[0].x, 10);
  EXPECT_DOUBLE_EQ(ellipse->parts[0].points[0].y, 2);
  EXPECT_NEAR(ellipse->box.ymax, 4, 1e-9);
  const size_t before = Count();
  EXPECT_EQ(CreateEllipseObj(*layer, 3, 3, 3, 9, 300), -1);  // zero width
  EXPECT_EQ(Count(), before);
  // A refusal records an error message as well as returning -1.
  EXPECT_EQ(LastMessage(), "Error | Попытка записи эллипса с нулевым радиусом");
}

TEST_F(ObjectCreation, PointsWithThreeDimensions) {
  const TPointD plane[] = {{1, 2}, {3, 4}, {5, 7}};
  const double xyz[] = {1, 9, 2, 3, 9, 4, 5, 9, 7};
  // The xyz array holds x, y and z for each point in turn, three doubles per point.
  const TFeatureM* area = layer->GetObjById(CreateObjFromPoints(*layer, plane, 3, FT_REGION, 300, xyz));
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->parts[0].count(), 4);
  // Four points of three values each; entry 9 is the closing point's x, copied from the first
  // point's 1.
  ASSERT_EQ(area->parts[0].vertices3D.size(), 12u);  // closed like the plane ring
  EXPECT_EQ(area->parts[0].vertices3D[9], 1);
}

// Coordinates that are not finite numbers are refused by every way objects
// are made, and nothing is made.
TEST_F(ObjectCreation, NonFiniteCoordinatesMakeNothing) {
  // NaN, positive and negative infinity are each tried in the first point, in the last point and
  // in the 3D array.
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (double bad : {nan, inf, -inf}) {
    for (int32_t type : {FT_SYMBOL, FT_POLYLINE, FT_REGION, FT_RECTANGLE, FT_ELLIPSE}) {
      const TPointD badX[] = {{bad, 1}, {5, 5}, {9, 1}};
      const TPointD badLast[] = {{0, 1}, {5, 5}, {9, bad}};
      const int32_t count = type == FT_RECTANGLE || type == FT_ELLIPSE ? 2 : 3;
      EXPECT_EQ(CreateObjFromPoints(*layer, badX, count, type, 300), -1) << type << " " << bad;
      // A symbol reads only its first point and rectangles and ellipses read only two, so in those
      // cases a bad third point would go unread.
      if (type != FT_SYMBOL && count == 3) {
        EXPECT_EQ(CreateObjFromPoints(*layer, badLast, count, type, 300), -1) << type << " " << bad;
      }
      const TPointD good[] = {{0, 1}, {5, 5}, {9, 1}};
      // The bad value sits in the first point's z, so only the 3D check can catch it.
      const double xyz[] = {0, 1, bad, 5, 5, 2, 9, 1, 2};
      EXPECT_EQ(CreateObjFromPoints(*layer, good, count, type, 300, xyz), -1) << type << " " << bad;
    }
    // A non-finite corner coordinate is refused by the ellipse entry too.
    EXPECT_EQ(CreateEllipseObj(*layer, 0, 0, bad, 4, 300), -1) << bad;
  }
  // Not a single object was added across all of the bad inputs, while good points are still
  // accepted afterwards.
  EXPECT_EQ(Count(), 0u);
  const TPointD good[] = {{0, 1}, {5, 5}, {9, 1}};
  EXPECT_GE(CreateObjFromPoints(*layer, good, 3, FT_REGION, 300), 0);
}

// Encodes the image in the given format into a byte array held in memory.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Noisy JPEG bytes of a small picture whose frame header is made to declare
// `side` x `side` pixels, cut to `keep` bytes.
QByteArray JpegDeclaring(int side, qsizetype keep) {
  // A noisy 256 x 256 picture compresses badly, so its JPEG is long enough that keeping 1000 bytes
  // really cuts it short.
  QImage noise(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
  QByteArray jpeg = Encoded(noise, "JPG");
  // In a baseline JPEG frame header the two-byte marker is followed by a two-byte length and a
  // one-byte precision, then a two-byte height and a two-byte width, both big-endian.
  const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  if (frame >= 0 && side > 0) {
    jpeg[frame + 5] = static_cast<char>(side >> 8);
    jpeg[frame + 6] = static_cast<char>(side & 0xFF);
    jpeg[frame + 7] = static_cast<char>(side >> 8);
    jpeg[frame + 8] = static_cast<char>(side & 0xFF);
  }
  // A keep of 1 << 20 is more than the whole file, so the bytes are returned untouched.
  return jpeg.left(keep);
}

// Every buffer entry applies one rule: the declared size within the limits
// and data enough to fill it, checked before the pixels are allocated.
TEST_F(ObjectCreation, PicturesWhoseDataEndsEarlyAreRefusedByEveryBufferEntry) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool jpegEntryDecodes;
  };
  // Side 0 leaves the header as it is, so this is the whole valid picture.
  const QByteArray whole = JpegDeclaring(0, 1 << 20);
  const Case cases[] = {
      {"whole picture", whole, true},
      {"1000 bytes declaring 8192 x 8192", JpegDeclaring(8192, 1000), false},
      {"1000 bytes declaring 4000 x 4000", JpegDeclaring(4000, 1000), false},
      {"half of the scan data", whole.left(whole.size() / 2), false},
      {"a picture beyond the pixel limit", JpegDeclaring(9000, 1 << 20), false},
  };
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.constData());
    const QImage jpeg = DecodeJpegBuffer(data, static_cast<size_t>(c.bytes.size()));
    // Only the whole picture decodes: a short file with a large declared size, half the scan data
    // and an oversized declaration all give a null image.
    EXPECT_EQ(!jpeg.isNull(), c.jpegEntryDecodes) << c.what;
    if (c.jpegEntryDecodes) {
      EXPECT_EQ(jpeg.size(), QSize(256, 256)) << c.what;
    } else if (c.bytes.size() <= 1000) {
      // The general buffer entry is tried only on the short inputs, which must be refused before
      // any pixels are allocated.
      EXPECT_TRUE(DecodePictureBuffer(data, static_cast<size_t>(c.bytes.size())).isNull()) << c.what;
    }
  }
  // The unaltered picture passes the size check on its own.
  EXPECT_EQ(CheckJpegSize(reinterpret_cast<const uint8_t*>(whole.constData()), static_cast<size_t>(whole.size())),
            JpegSizeCheck::Acceptable);
}

TEST_F(ObjectCreation, PicturesFromBuffersAndFiles) {
  QImage source(40, 30, QImage::Format_RGB32);
  source.fill(QColor(200, 40, 40));
  const QByteArray jpeg = Encoded(source, "JPG");
  // A uniform fill keeps JPEG loss small, which is why a tolerance of 8 suffices for the red
  // channel.
  const QImage decoded = DecodeJpegBuffer(reinterpret_cast<const uint8_t*>(jpeg.constData()), jpeg.size());
  ASSERT_EQ(decoded.size(), QSize(40, 30));
  // The decoder hands back ARGB32 whatever the input's format.
  EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
  EXPECT_NEAR(qRed(decoded.pixel(20, 15)), 200, 8);

  QTemporaryDir dir;
  const QString jpegName = QDir(dir.path()).filePath("tile.jpeg");
  ASSERT_TRUE(source.save(jpegName, "JPG"));
  EXPECT_EQ(DecodePictureFile(jpegName.toStdString()).size(), QSize(40, 30));
  const QString pngName = QDir(dir.path()).filePath("tile");  // no extension: the image readers
  ASSERT_TRUE(source.save(pngName, "PNG"));
  EXPECT_EQ(DecodePictureFile(pngName.toStdString()).width(), 40);
  const QString psdName = QDir(dir.path()).filePath("tile.psd");
  ASSERT_TRUE(source.save(psdName, "PNG"));
  // A PNG file named with a .psd extension is not decoded.
  EXPECT_TRUE(DecodePictureFile(psdName.toStdString()).isNull());

  // Valid start and application markers with almost nothing after them.
  const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5};
  EXPECT_TRUE(DecodeJpegBuffer(garbage, sizeof garbage).isNull());
  EXPECT_TRUE(DecodePictureBuffer(garbage, sizeof garbage).isNull());
  // A zero length is refused even though the pointer is valid.
  EXPECT_TRUE(DecodePictureBuffer(garbage, 0).isNull());
  // A header that claims a picture far beyond the limits is refused before decoding.
  QByteArray bmp = Encoded(QImage(2, 2, QImage::Format_RGB32), "BMP");
  const int32_t huge = 200000;
  // In the BMP info header, bytes 18 and 22 hold the width and the height; both are set to 200000.
  std::memcpy(bmp.data() + 18, &huge, 4);
  std::memcpy(bmp.data() + 22, &huge, 4);
  EXPECT_TRUE(DecodePictureBuffer(reinterpret_cast<const uint8_t*>(bmp.constData()), bmp.size()).isNull());

  // A 40 x 30 image over x 100..140 and y 200..230 gives pixels one unit wide, (140 - 100) / 40 =
  // 1, and its origin at the top edge, y = 230.
  const int32_t id = CreatePictureObj(*layer, decoded, {100, 200, 140, 230});
  const TFeatureM* picture = layer->GetObjById(id);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->type, FT_PICTURE);
  EXPECT_DOUBLE_EQ(picture->Extras().picture->pixelWidth, 1.0);
  EXPECT_DOUBLE_EQ(picture->Extras().picture->originY, 230);
  EXPECT_EQ(layer->GetExtentRect().xmax, 140);
  // A null image is refused with -1.
  EXPECT_EQ(CreatePictureObj(*layer, QImage(), {0, 0, 1, 1}), -1);
}

}  // namespace
}  // namespace polvex

namespace polvex {
namespace {

// AddObj gives the object an id from the target layer, and with a last argument of 0 it resets the
// values and the pen.
TEST(LayerAddObj, GivesANewIdDefaultStylesAndValues) {
  int32_t counter = 0;
  auto source = testing::NewEmptyLayer(counter);
  auto target = testing::NewEmptyLayer(counter);
  target->Content().fields.resize(2);
  const TPointD points[] = {{0, 0}, {5, 5}};
  TFeatureM* original = source->GetObjById(CreateObjFromPoints(*source, points, 2, FT_POLYLINE, 300));
  original->values = {"a", "b", "c"};
  original->pen = AddPen(*source, 0x00FF00, 2, 3);
  // A second copy, made before anything is added, for the call that moves the object in.
  auto moved = std::make_unique<TFeatureM>(*original);
  // Mode 0 replaces the three values with one empty string per target field, two in all, and the
  // pen with the target's default pen.
  const int32_t first = target->AddObj(std::make_unique<TFeatureM>(*original), 0);
  const int32_t second = target->AddObj(std::move(moved), 1);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  const TFeatureM* added = target->GetObjById(first);
  EXPECT_EQ(added->values, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(added->pen, target->Styles().defPen);
  EXPECT_EQ(PenRecord(*target, *added), GetPenBmpId(*target, target->Styles().defPen));
  // Mode 1 keeps the object's own three values even though the target has only two fields.
  EXPECT_EQ(target->GetObjById(second)->values.size(), 3u);
  EXPECT_EQ(target->Bounds().extent.xmax, 5);
  // A null object is refused with -1.
  EXPECT_EQ(target->AddObj(nullptr, 0), -1);
}

}  // namespace
}  // namespace polvex
