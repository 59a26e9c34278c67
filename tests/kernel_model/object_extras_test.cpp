/*
 * Tests an object's optional extras record: it stays empty until a value other than a default is
 * written, and reads fall back to one shared default record. Layer operations that write defaults,
 * such as resetting styles, clearing classes and writing back records, must leave objects without
 * extras, and a stored image must read back the same way. Copying an object copies its extras
 * deeply, while a move hands over the same record. The drawing records of pen, brush and symbol
 * are read through the object, so they go along with copies and moves.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/model/objects/object_creation.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_operations.h"
#include "kernel/model/thematic/thematic_classes.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::NewEmptyLayer;

class ObjectExtras : public ::testing::Test {
 protected:
  void SetUp() override { layer = NewEmptyLayer(counter); }

  // Point types take only the first point; the returned reference points into the layer's own
  // object list.
  TFeatureM& Create(int32_t type) {
    const TPointD points[] = {{0, 0}, {4, 0}, {4, 4}};
    const int32_t id = CreateObjFromPoints(*layer, points, IsPointType(type) ? 1 : 3, type, 0);
    EXPECT_GE(id, 0) << type;
    return *layer->GetObjById(id);
  }

  // A text object whose extras and drawing records differ from every default.
  TFeatureM Rich() {
    // A by-value copy of a layer object, so the changes below do not reach the layer's list.
    TFeatureM object = Create(FT_REGION);
    object.type = FT_TEXT;
    object.EditExtras().text.emplace().lines = {"first", "second"};
    object.EditExtras().labelDx = 2.5;
    object.EditExtras().penByRange = {3, 4};
    // Pen record 77 is set explicitly, unlike the records the layer would derive from the object's
    // pen.
    SetDrawRecord(*layer, object, TStyleKind::Pen, 77);
    return object;
  }

  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
};

TEST_F(ObjectExtras, AnObjectWithoutExtrasReadsTheDefaultsAndItsOwnRecords) {
  TFeatureM& area = Create(FT_REGION);
  ASSERT_EQ(area.extras.Get(), nullptr);
  // Reading with no extras returns the one shared default record rather than allocating a new one.
  EXPECT_EQ(&area.Extras(), &DefaultExtras());
  EXPECT_EQ(area.Extras().thematicClass, 0);
  EXPECT_EQ(area.Extras().symbolAngle, 0);
  EXPECT_EQ(area.Extras().labelDx, 0);
  EXPECT_FALSE(area.Extras().text.has_value());
  EXPECT_TRUE(area.Extras().brushByRange.empty());
  // With no extras, each record is looked up from the object's own brush, pen and symbol.
  EXPECT_EQ(BrushRecord(*layer, area), GetBrushBmpId(*layer, area.brush));
  EXPECT_EQ(PenRecord(*layer, area), GetPenBmpId(*layer, area.pen));
  EXPECT_EQ(SymbRecord(*layer, area), GetSymbBmpId(*layer, area.symb));
  // An object no one has styled reads the records of a cleared object.
  const TFeatureM blank;
  // A default-built object reads record 0 for its pen and selection symbol.
  EXPECT_EQ(PenRecord(*layer, blank), 0);
  EXPECT_EQ(SelectionSymbol(*layer, blank), 0);
  // None of the reads above created extras.
  EXPECT_EQ(area.extras.Get(), nullptr);
}

TEST_F(ObjectExtras, ObjectsMadeByTheLayerAndDefaultsWrittenToThemTakeNoExtras) {
  for (const int32_t type : {FT_REGION, FT_POLYLINE, FT_SYMBOL}) Create(type);
  TFeatureM fresh;
  // Setting up a fresh object with the layer's defaults allocates no extras.
  layer->InitNewFeature(fresh);
  EXPECT_EQ(fresh.extras.Get(), nullptr);

  // Each entry writes values equal to the defaults in a different way; after every one, every
  // object must still have no extras.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"own styles", [&] { ResetObjDrawStyles(*layer); }},
      {"class zero", [&] { ClearClassObjs(*layer); }},
      {"default selection symbol",
       [&] { SetDefaultSymbolSelObj(*layer, SymbolAttrs(*layer, layer->Styles().defSelSymb)); }},
      {"own records", [&] {
         // Each record read from the object is written straight back to it, a write that changes
         // nothing.
         for (const auto& o : layer->GetObjList())
           for (TStyleKind kind : {TStyleKind::Brush, TStyleKind::Pen, TStyleKind::Symb})
             SetDrawRecord(*layer, *o, kind, DrawRecord(*layer, *o, kind));
       }},
      {"zero members", [&] {
         for (const auto& o : layer->GetObjList()) {
           // Zeros set one member at a time must also leave the record empty.
           o->extras.Set(&TFeatureExtras::labelDx, 0.0);
           o->extras.Set(&TFeatureExtras::thematicClass, 0);
           DropRangeRecords(o->extras);
           layer->InitFeatureM(*o);
         }
       }},
  };
  for (const auto& [name, write] : writes) {
    write();
    for (const auto& o : layer->GetObjList()) EXPECT_EQ(o->extras.Get(), nullptr) << name << ", type " << o->type;
  }

  // A picture object cannot do without extras, because its picture data lives in them.
  const QImage picture(4, 2, QImage::Format_ARGB32);
  const TFeatureM* pictureObject = layer->GetObjById(CreatePictureObj(*layer, picture, {0, 0, 4, 2}));
  ASSERT_NE(pictureObject, nullptr);
  EXPECT_NE(pictureObject->extras.Get(), nullptr);
  EXPECT_TRUE(pictureObject->Extras().picture.has_value());
}

TEST_F(ObjectExtras, AnOrdinaryObjectReadFromItsStoredImageTakesNoExtras) {
  for (const int32_t type : {FT_REGION, FT_POLYLINE, FT_SYMBOL}) {
    const TFeatureM& object = Create(type);
    // Encodes the object into its stored image, then reads that image back into a fresh object.
    const auto image = FeatureImage(*layer, object);
    TFeatureM back;
    int32_t vertices = 0, parts = 0;
    ReadFeatureImage(*layer, image, back, vertices, parts);
    EXPECT_EQ(back.extras.Get(), nullptr) << type;
    // Parts are copied over from the original so that re-encoding compares the rest of the record.
    back.parts = object.parts;
    EXPECT_EQ(FeatureImage(*layer, back), image) << type;
  }
  // A negative zero is no default: its sign comes back.
  TFeatureM& line = Create(FT_POLYLINE);
  // Negative zero equals zero when compared with ==, yet it must still count as a set value and be
  // stored.
  line.extras.Set(&TFeatureExtras::labelDx, -0.0);
  line.extras.Set(&TFeatureExtras::symbolAngle, -0.0);
  const auto image = FeatureImage(*layer, line);
  TFeatureM back;
  int32_t vertices = 0, parts = 0;
  ReadFeatureImage(*layer, image, back, vertices, parts);
  back.parts = line.parts;
  EXPECT_EQ(FeatureImage(*layer, back), image);
  // The sign bit survives the round trip, so the value was kept and not dropped as a default.
  EXPECT_TRUE(std::signbit(back.Extras().labelDx));
}

TEST_F(ObjectExtras, CopiesOwnTheirExtrasAndMovesHandThemOver) {
  TFeatureM source = Rich();
  const TFeatureExtras* record = source.extras.Get();
  ASSERT_NE(record, nullptr);

  TFeatureM copy = source;
  ASSERT_NE(copy.extras.Get(), nullptr);
  // The copy owns a separate record, so changes to it leave the source's text and label offset as
  // they were.
  EXPECT_NE(copy.extras.Get(), record);
  copy.EditExtras().text->lines[0] = "changed";
  copy.EditExtras().labelDx = -1;
  EXPECT_EQ(source.Extras().text->lines[0], "first");
  EXPECT_EQ(source.Extras().labelDx, 2.5);
  EXPECT_EQ(copy.Extras().penByRange, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(PenRecord(*layer, copy), 77);
  EXPECT_EQ(BrushRecord(*layer, copy), BrushRecord(*layer, source));  // the marks come along

  TFeatureM assigned = Create(FT_POLYLINE);
  assigned = copy;  // over an object without extras
  EXPECT_EQ(assigned.Extras().text->lines[0], "changed");
  assigned = TFeatureM();  // and back to none
  EXPECT_EQ(assigned.extras.Get(), nullptr);
  EXPECT_EQ(PenRecord(*layer, assigned), 0);

  // A move hands over the same record pointer, and the pen record 77 goes with it.
  TFeatureM moved = std::move(source);
  EXPECT_EQ(moved.extras.Get(), record);
  EXPECT_EQ(PenRecord(*layer, moved), 77);
  // Move assignment frees the copy's former record and takes over the source's, so the text reads
  // "first" again.
  copy = std::move(moved);
  EXPECT_EQ(copy.extras.Get(), record);
  EXPECT_EQ(copy.Extras().text->lines[0], "first");

  const TFeatureM plain = Create(FT_REGION);
  // Copying an object that has no extras allocates none.
  const TFeatureM plainCopy = plain;
  EXPECT_EQ(plainCopy.extras.Get(), nullptr);
  EXPECT_EQ(PenRecord(*layer, plainCopy), PenRecord(*layer, plain));
}

}  // namespace
}  // namespace polvex
