// A map written and read back into a view that already holds a layer: the
// file's layers follow it with their objects, styles and values; what the
// reader changes on purpose (closed rings, no pictures, own styles, cut
// names, kept view options) and the values' text forms.
#include "kernel_formats/map_file_fixture.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/styles/style_modes.h"
#include "platform/number_format.h"

namespace {

using polvex::TFeatureM;
using polvex::TLayer;
using pv::test::MapFileTest;

using MapFileRoundTrip = MapFileTest;

// The first layer's slot links start here; slot 2 (the polyline) becomes empty.
void EmptySlot(std::string& bytes, size_t slot) {
  // The table's offset is read from the link stored 4 bytes into the first layer's block, so the
  // edit lands wherever the writer placed that table.
  const size_t table = MapFileTest::Follow(bytes, MapFileTest::LayerBlock(bytes, 0) + 4);
  // Entries start 8 bytes into the table and are 4 bytes wide, so slot 2 sits at table + 16.
  // Writing 0 there leaves that object with no link.
  pv::test::SetValueAt<int32_t>(bytes.data(), table + 8 + 4 * slot, 0);
}

TEST_F(MapFileRoundTrip, LayersObjectsStylesAndValuesComeBack) {
  auto written = pv::test::DevicelessView();
  pv::test::FillSampleMap(*written);
  TMapViewParam options = written->Options();
  // Both options are changed so the read can show which ones come from the file: the event mask is
  // taken from it, but the reading view keeps its own zoom of 3.
  options.EventMask = 7;
  options.ZoomFactor = 2.0f;
  written->Settings().param = options;
  ASSERT_EQ(polvex::WriteToBinFile(*written, PathOf("map.pvm")), 1);

  auto view = pv::test::DevicelessView();
  // A layer already in the view shows that reading appends. It stays first, and the file's two
  // layers follow at indexes 1 and 2.
  pv::test::NewLayer(*view, "existing.tab", {});
  TMapViewParam own = view->Options();
  own.ZoomFactor = 3.0f;
  view->Settings().param = own;
  ASSERT_EQ(polvex::ReadFromBinFile(*view, PathOf("map.pvm")), 1);

  ASSERT_EQ(view->LayerCount(), 3);
  EXPECT_STREQ(GetLayName(*view->LayerAt(0)), "existing.tab");
  EXPECT_STREQ(GetLayName(*view->LayerAt(1)), "regions.tab");
  // The shapes layer was made with 300 'n's before ".tab". Only 255 of them come back, and the
  // extension is kept.
  EXPECT_EQ(std::string(GetLayName(*view->LayerAt(2))), std::string(255, 'n') + ".tab");
  EXPECT_EQ(view->Options().EventMask, 7u);
  EXPECT_EQ(view->Options().ZoomFactor, 3.0f);

  // Written layer i is compared with read layer i + 1, skipping the layer the view already held.
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TLayer& before = *written->LayerAt(i);
    const TLayer& after = *view->LayerAt(i + 1);
    ASSERT_EQ(after.Content().objects.size(), before.Content().objects.size());
    EXPECT_EQ(after.Content().fields.size(), before.Content().fields.size());
    EXPECT_EQ(after.Styles().pens.Count(), before.Styles().pens.Count());
    EXPECT_EQ(after.Styles().brushes.Count(), before.Styles().brushes.Count());
    EXPECT_EQ(after.Styles().symbols.Count(), before.Styles().symbols.Count());
    for (size_t k = 0; k < before.Content().objects.size(); ++k) {
      SCOPED_TRACE(k);
      const TFeatureM& b = *before.Content().objects[k];
      const TFeatureM& a = *after.Content().objects[k];
      EXPECT_EQ(a.id, b.id);
      EXPECT_EQ(a.type, b.type);
      EXPECT_EQ(a.pen, b.pen);
      EXPECT_EQ(a.brush, b.brush);
      EXPECT_EQ(a.symb, b.symb);
      EXPECT_EQ(a.Extras().labelDx, b.Extras().labelDx);
      ASSERT_EQ(a.parts.size(), b.parts.size());
      for (size_t p = 0; p < b.parts.size(); ++p) {
        EXPECT_EQ(a.parts[p].hole, b.parts[p].hole);
        // A ring stored unclosed gains a closing point on reading, so a part may hold one point
        // more. Only the written points are compared below.
        const bool reopened = a.parts[p].points.size() == b.parts[p].points.size() + 1;
        EXPECT_TRUE(a.parts[p].points.size() == b.parts[p].points.size() || reopened);
        for (size_t v = 0; v < b.parts[p].points.size(); ++v) {
          EXPECT_EQ(a.parts[p].points[v].x, b.parts[p].points[v].x);
          EXPECT_EQ(a.parts[p].points[v].y, b.parts[p].points[v].y);
        }
      }
    }
  }

  // Index 1 is the file's first layer. Object 0 was written with "abcdefgh", and the Decimal(10,
  // 2) "1.5" returns without padding to two decimals.
  const TLayer& regions = *view->LayerAt(1);
  // Values in their text forms: Char cut to its width, empty numbers as "0".
  EXPECT_EQ(regions.Content().objects[0]->values,
            (std::vector<std::string>{"abcde", "42", "-7", "1.5", "0.25", "20261213", "T"}));
  // Empty Integer, SmallInt, Decimal and Float values come back as "0", while empty Date and
  // Logical values stay empty.
  EXPECT_EQ(regions.Content().objects[1]->values, (std::vector<std::string>{"open", "0", "0", "0", "0", "", ""}));
  // The written "1e-05" returns as "1E-5". The Integer minimum and the SmallInt maximum pass
  // unchanged.
  EXPECT_EQ(regions.Content().objects[2]->values,
            (std::vector<std::string>{"", "-2147483648", "32767", "-0.125", "1E-5", "", "F"}));
  // The ring stored unclosed comes back closed.
  EXPECT_EQ(regions.Content().objects[1]->parts[0].points.size(), 4u);
  // The ring was written as three points starting at (20, 0). The reader repeats the first point,
  // making four points with the last at x 20.
  EXPECT_EQ(regions.Content().objects[1]->parts[0].points.back().x, 20.0);
  // The text with its lines and record; the picture without its picture.
  ASSERT_TRUE(regions.Content().objects[3]->Extras().text);
  EXPECT_EQ(regions.Content().objects[3]->Extras().text->lines, (std::vector<std::string>{"first line", "second"}));
  EXPECT_EQ(regions.Content().objects[3]->Extras().text->fontName, "Arial");
  EXPECT_EQ(regions.Content().objects[3]->Extras().text->angle, 30.0);
  EXPECT_EQ(regions.Content().objects[3]->Extras().text->justification, 1);
  // The box set on the text, with its right edge at 52, is kept rather than recomputed from the
  // text's single point.
  EXPECT_EQ(regions.Content().objects[3]->box.xmax, 52.0);
  EXPECT_EQ(regions.Content().objects[5]->type, polvex::FT_PICTURE);
  // Object 5 keeps its picture type, but the image set on it is not read back.
  EXPECT_FALSE(regions.Content().objects[5]->Extras().picture);

  const TLayer& shapes = *view->LayerAt(2);
  // The layer was written in the scale style mode and comes back in the own mode.
  EXPECT_EQ(shapes.Param().styleMode, polvex::kStyleModeOwn);
  // Symbol and font names written with 200 and 150 characters both come back cut to 127.
  EXPECT_EQ(shapes.Styles().symbols.Records().back()->name, std::string(127, 's'));
  EXPECT_EQ(shapes.Content().objects.back()->Extras().text->fontName, std::string(127, 'f'));

  // Objects made later never repeat a stored id.
  TLayer& editable = *view->LayerAt(1);
  // Reading must move the id counter past every stored id, or a new object could share an id with
  // a read one.
  const int32_t fresh = editable.NewObjectId();
  for (const auto& object : editable.Content().objects) EXPECT_NE(object->id, fresh);
}

TEST_F(MapFileRoundTrip, EmptySlotIsSkippedWithItsValues) {
  std::string bytes = WrittenSample();
  EmptySlot(bytes, 2);
  pv_test::WriteBytes(PathOf("slot.pvm"), bytes);
  auto view = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*view, PathOf("slot.pvm")), 1);
  const TLayer& regions = *view->LayerAt(0);
  ASSERT_EQ(regions.Content().objects.size(), 5u);
  // The text that followed the skipped polyline moves to index 2 and keeps its own first value.
  // The skipped object's values were not shifted onto it.
  EXPECT_EQ(regions.Content().objects[2]->type, polvex::FT_TEXT);
  EXPECT_EQ(regions.Content().objects[2]->values[0], "text");
}

TEST_F(MapFileRoundTrip, DecimalsUseAPointWhateverTheSeparator) {
  // A comma is the decimal separator for this test only, yet the value read back still uses a
  // point.
  const platform::ScopedDecimalSeparator comma(',');
  const std::string bytes = WrittenSample();
  auto view = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*view, PathOf("sample.pvm")), 1);
  EXPECT_EQ(view->LayerAt(0)->Content().objects[0]->values[3], "1.5");
  // The separator is still a comma after reading, so the reader leaves that setting as it found
  // it.
  EXPECT_EQ(platform::DecimalSeparator(), ',');
}

TEST_F(MapFileRoundTrip, ValueThatDoesNotConvertIsWrittenAsZero) {
  auto view = pv::test::DevicelessView();
  TLayer& layer = pv::test::AddRegionsLayer(*view);
  // "abc" goes into the Integer field, where it cannot be converted.
  layer.Content().objects[0]->values[1] = "abc";
  const pv_test::MessageLog log;
  ASSERT_EQ(polvex::WriteToBinFile(*view, PathOf("abc.pvm")), 1);
  // The bad value logs one error, yet the write as a whole still returns 1.
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Ошибка при записи атр. таблицы"});
  auto read = pv::test::DevicelessView();
  ASSERT_EQ(polvex::ReadFromBinFile(*read, PathOf("abc.pvm")), 1);
  // The bad value is stored as 0. The next field and the object count are unaffected.
  EXPECT_EQ(read->LayerAt(0)->Content().objects[0]->values[1], "0");
  EXPECT_EQ(read->LayerAt(0)->Content().objects[0]->values[2], "-7");
  EXPECT_EQ(read->LayerAt(0)->Content().objects.size(), layer.Content().objects.size());
}

}  // namespace
