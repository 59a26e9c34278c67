// The layer-list, layer-parameter, field-description and coordinate families
// as a host calls them: an index outside the list gives the function's
// failure value and leaves every layer and the view as they were.
#include "polvex.h"
#include "support/host_objects.h"
#include "support/byte_fields.h"
#include "support/index_calls.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using pv::test::AsPicture;

// A plain function pointer cannot carry the vector, so Collect reaches it through this global;
// while it is null, incoming codes are dropped.
std::vector<int32_t>* codes = nullptr;
void Collect(PvMapView*, int32_t code, intptr_t) {
  if (codes) codes->push_back(code);
}

// What a host can observe of a view and its layers.
struct Snapshot {
  int32_t count, current, edit;
  std::vector<int32_t> ids;
  std::vector<std::string> names, labelFonts;
  // Whole 512-byte records are kept, so a byte changed anywhere in a layer's parameters shows up
  // in the comparison.
  std::vector<std::array<uint8_t, 512>> params;
  std::vector<std::array<double, 4>> extents;
  std::vector<int32_t> fieldCounts;
  std::array<double, 4> window;
  // The defaulted == compares every member, and the vectors element by element.
  bool operator==(const Snapshot&) const = default;
};

// Reads the same getters in the same order for each layer index from 0 up to the count, then the
// view's window; a changed count also changes every vector's size.
Snapshot Observe(PvMapView* v) {
  Snapshot s{GetAmountLays(v), GetCurrentLay(v), GetEditLay(v), {}, {}, {}, {}, {}, {}, {}};
  for (int32_t i = 0; i < s.count; ++i) {
    s.ids.push_back(GetLayId(v, i));
    s.names.emplace_back(GetLayName(v, i));
    s.labelFonts.emplace_back(GetLabelFontName(v, i));
    std::array<uint8_t, 512> param;
    GetViewParam(v, i, param.data());
    s.params.push_back(param);
    std::array<double, 4> e{};
    GetLayExtent(v, i, &e[0], &e[1], &e[2], &e[3]);
    s.extents.push_back(e);
    s.fieldCounts.push_back(Get_DB_Field_CountExt(v, i));
  }
  GetMapRect(v, &s.window[0], &s.window[1], &s.window[2], &s.window[3]);
  return s;
}

using pv::test::IndexCall;
using pv::test::kNoResult;

TEST(LayerInterface, EveryIndexTakingFunctionRefusesMinusOneAndTheCount) {
  QTemporaryDir dir;
  // The file exists and holds only "BM", so the insert calls cannot fail because of a missing
  // path; their expected 0 has to come from the index check.
  const std::string existing = dir.filePath("scan.bmp").toStdString();
  {
    QFile file(QString::fromStdString(existing));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
  }
  const char* file = existing.c_str();
  // Each entry names a call, runs it with the index under test and gives the result that index
  // must produce; calls without a result report kNoResult.
  const std::vector<IndexCall> calls = {
      {"DelLayer", [](PvMapView* v, int32_t i) { return DelLayer(v, i); }, 0},
      {"InsertLayerAfter", [&](PvMapView* v, int32_t i) { return InsertLayerAfter(v, file, i); }, 0},
      {"InsertLayerBefore", [&](PvMapView* v, int32_t i) { return InsertLayerBefore(v, file, i); }, 0},
      {"SetCurrentLay", [](PvMapView* v, int32_t i) { SetCurrentLay(v, i); return kNoResult; }, kNoResult},
      {"GetLayId", [](PvMapView* v, int32_t i) { return GetLayId(v, i); }, -1},
      {"MoveLayerAfter", [](PvMapView* v, int32_t i) { MoveLayerAfter(v, i); return kNoResult; }, kNoResult},
      {"MoveLayerBefore", [](PvMapView* v, int32_t i) { MoveLayerBefore(v, i); return kNoResult; }, kNoResult},
      {"MoveLayerAfterExt to", [](PvMapView* v, int32_t i) { return MoveLayerAfterExt(v, 0, i); }, 0},
      {"MoveLayerAfterExt from", [](PvMapView* v, int32_t i) { return MoveLayerAfterExt(v, i, 0); }, 0},
      {"MoveLayerBeforeExt to", [](PvMapView* v, int32_t i) { return MoveLayerBeforeExt(v, 0, i); }, 0},
      {"MoveLayerBeforeExt from", [](PvMapView* v, int32_t i) { return MoveLayerBeforeExt(v, i, 1); }, 0},
      {"MoveLayersBefore", [](PvMapView* v, int32_t i) { return MoveLayersBefore(v, i, 1); }, 0},
      {"GetLayName", [](PvMapView* v, int32_t i) { return GetLayName(v, i) ? 1 : 0; }, 0},
      {"SetLayName", [](PvMapView* v, int32_t i) { return SetLayName(v, i, "renamed"); }, 0},
      {"GetLabelFontName", [](PvMapView* v, int32_t i) { return GetLabelFontName(v, i) ? 1 : 0; }, 0},
      {"SetLabelFontName", [](PvMapView* v, int32_t i) { SetLabelFontName(v, i, "Courier"); return kNoResult; }, kNoResult},
      {"GetFontNameUniform", [](PvMapView* v, int32_t i) { return GetFontNameUniform(v, i) ? 1 : 0; }, 0},
      {"SetFontNameUniform", [](PvMapView* v, int32_t i) { SetFontNameUniform(v, i, "Courier"); return kNoResult; }, kNoResult},
      {"SetVisibleLay", [](PvMapView* v, int32_t i) { SetVisibleLay(v, i, 0); return kNoResult; }, kNoResult},
      {"IsVisibleLay", [](PvMapView* v, int32_t i) { return IsVisibleLay(v, i); }, 0},
      {"GetViewParam", [](PvMapView* v, int32_t i) {
         // The record is pre-filled with 0xAB; counting all 512 of them back means the refused
         // call wrote no byte.
         std::array<uint8_t, 512> record;
         record.fill(0xAB);
         GetViewParam(v, i, record.data());
         return int64_t(std::count(record.begin(), record.end(), 0xAB));
       }, 512},
      {"SetViewParam", [](PvMapView* v, int32_t i) {
         std::array<uint8_t, 512> record{};
         SetViewParam(v, i, record.data());
         return kNoResult;
       }, kNoResult},
      {"GetLayExtent", [](PvMapView* v, int32_t i) {
         // 7 is a sentinel: if the refused call wrote an output, the lambda returns 100, which no
         // expected value matches.
         double e[4] = {7, 7, 7, 7};
         const int64_t r = GetLayExtent(v, i, &e[0], &e[1], &e[2], &e[3]);
         return e[0] == 7 && e[3] == 7 ? r : 100;
       }, 0},
      {"CasheUI", [](PvMapView* v, int32_t i) { return CasheUI(v, i, 1); }, 0},
      {"Get_DB_Field_CountExt", [](PvMapView* v, int32_t i) { return Get_DB_Field_CountExt(v, i); }, 0},
      {"Get_DBTypeInfoExt", [](PvMapView* v, int32_t i) {
         PvFieldSpec spec{nullptr, 7, 7, 7};
         const int64_t r = Get_DBTypeInfoExt(v, i, 0, &spec);
         return spec.type == 7 ? r : 100;
       }, 0},
      {"GetDBTypeInfo", [](PvMapView* v, int32_t i) {
         int32_t t = 7, w = 7, d = 7;
         const int64_t r = GetDBTypeInfo(v, i, 0, &t, &w, &d);
         return t == 7 ? r : 100;
       }, 0},
      {"FixupLayer", [](PvMapView* v, int32_t i) { FixupLayer(v, i); return kNoResult; }, kNoResult},
      {"FixupSelObjLayer", [](PvMapView* v, int32_t i) { FixupSelObjLayer(v, i); return kNoResult; }, kNoResult},
  };

  QImage surface(200, 100, QImage::Format_RGB32);
  PvMapView* view = CreateMapViewByCanvas(AsPicture(&surface));
  ASSERT_NE(view, nullptr);
  SetClientRect(view, 0, 0, 200, 100);
  TMapViewParam options;
  GetMapViewParam(view, &options);
  // The option is switched on before any call, so the check that no event codes were collected
  // runs with errors routed to events.
  options.ErrorsAsEvents = 1;
  SetMapViewParam(view, &options);
  const PvFieldSpec fields[] = {{"NAME", 1, 20, 0}, {"ID", 2, 0, 0}};
  // CreateLay returns the new layer's index, 0 and then 1; only layer a has fields.
  ASSERT_EQ(CreateLay(view, "a", 0, 0, 100, 50, 2, 0, 0, fields, 2), 0);
  ASSERT_EQ(CreateLay(view, "b", 10, 10, 20, 20, 2, 0, 0, nullptr, 0), 1);
  // Layer 0 is made current first, so a refused SetCurrentLay has a known value it must leave
  // alone.
  SetCurrentLay(view, 0);
  std::vector<int32_t> events;
  codes = &events;
  SetEventFunctionAdv(view, Collect);

  const Snapshot before = Observe(view);
  // After each refused call the view is compared with the first snapshot; the codes are cleared so
  // one stray event fails only the call that raised it.
  pv::test::ExpectRefusedOutsideList(view, calls, [&] {
    EXPECT_TRUE(Observe(view) == before);
    EXPECT_TRUE(events.empty());
    events.clear();
  });
  // The edit layer is the exception: an index outside the list clears it.
  SetEditLay(view, 1);
  // With two layers the count 2 lies outside the list, and the edit layer becomes -1 instead of
  // staying 1.
  SetEditLay(view, GetAmountLays(view));
  EXPECT_EQ(GetEditLay(view), -1);

  // The callback target is detached before freeing, so nothing pushes into this test's vector
  // afterwards.
  codes = nullptr;
  MapFree(view);
}

// Reads a 32-bit word at a byte offset of the record through the support helper.
int32_t WordAt(const std::array<uint8_t, 512>& record, size_t offset) {
  return pv::test::ValueAt<int32_t>(record.data(), offset);
}

void SetWordAt(std::array<uint8_t, 512>& record, size_t offset, int32_t value) {
  pv::test::SetValueAt(record.data(), offset, value);
}

TEST(LayerInterface, ParameterRecordTakesOnlyFieldIndicesTheLayerHas) {
  // Byte offsets in the 512-byte record; the layer has field 0, a text field, and field 1, a
  // numeric one.
  constexpr size_t kLabelField = 40, kUiField = 196, kVisible = 0;
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  const PvFieldSpec fields[] = {{"NAME", 1, 20, 0}, {"ID", 2, 0, 0}};
  ASSERT_EQ(CreateLay(view, "a", 0, 0, 1, 1, 2, 0, 0, fields, 2), 0);
  std::array<uint8_t, 512> record;
  GetViewParam(view, 0, record.data());
  // An index the layer lacks leaves the previous value: after 1,1 the request 2,-2 still reads
  // 1,1, and after -1,-1 the request 7,99 still reads -1,-1; -1 itself is taken.
  const struct {
    int32_t label, ui;
    int32_t expectedLabel, expectedUi;
  } cases[] = {{1, 1, 1, 1},
                 {2, -2, 1, 1},
                 // A text field cannot hold user ids: the numeric one stays.
                 {0, 0, 0, 1},
                 {-1, -1, -1, -1},
                 {7, 99, -1, -1}};
  for (const auto& c : cases) {
    SetWordAt(record, kLabelField, c.label);
    SetWordAt(record, kUiField, c.ui);
    // The visible word is cleared every round, and IsVisibleLay must agree with it, so the record
    // and the layer's flag stay in step.
    SetWordAt(record, kVisible, 0);
    SetViewParam(view, 0, record.data());
    std::array<uint8_t, 512> back;
    GetViewParam(view, 0, back.data());
    EXPECT_EQ(WordAt(back, kLabelField), c.expectedLabel) << c.label;
    EXPECT_EQ(WordAt(back, kUiField), c.expectedUi) << c.ui;
    EXPECT_EQ(WordAt(back, kVisible), 0);
    EXPECT_EQ(IsVisibleLay(view, 0), 0);
  }
  MapFree(view);
}

TEST(LayerInterface, ParameterRecordTakesOnlyKnownStyleModes) {
  constexpr size_t kStyleMode = 4;
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  ASSERT_EQ(CreateLay(view, "a", 0, 0, 1, 1, 2, 0, 0, nullptr, 0), 0);
  std::array<uint8_t, 512> record;
  GetViewParam(view, 0, record.data());
  // Only 0, 1, 2 and 4 are taken; any other mode leaves the previous one, so 3 after 1 reads 1, 7
  // after 2 reads 2 and -1 after 4 reads 4.
  const struct {
    int32_t given, expected;
  } cases[] = {{1, 1}, {3, 1}, {2, 2}, {7, 2}, {4, 4}, {-1, 4}, {0, 0}};
  for (const auto& c : cases) {
    SetWordAt(record, kStyleMode, c.given);
    SetViewParam(view, 0, record.data());
    std::array<uint8_t, 512> back;
    GetViewParam(view, 0, back.data());
    EXPECT_EQ(WordAt(back, kStyleMode), c.expected) << c.given;
  }
  MapFree(view);
}

TEST(LayerInterface, NonFiniteCoordinatesAndNullOutputsAreRefused) {
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  int32_t x = 5, y = 5;
  // NaN and infinite map coordinates leave the pixel outputs at 5 and 5.
  MapToWindowXY(view, &x, &y, std::nan(""), 1.0);
  MapToHideWindowXY(view, &x, &y, 1.0, INFINITY);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // Null output pointers are passed here; the test requires only that these calls return.
  MapToWindowXY(view, nullptr, &y, 1.0, 1.0);
  GetMapRect(view, nullptr, nullptr, nullptr, nullptr);
  // A zero or NaN scale gives 1e308 back.
  EXPECT_EQ(ChangeScalePresentation(view, 0.0), 1e308);
  EXPECT_EQ(ChangeScalePresentation(view, std::nan("")), 1e308);
  // AddLayer reports failure as 0 and the other three as -1; the count of 0 afterwards shows that
  // none of them added a layer.
  EXPECT_EQ(AddLayer(view, nullptr), 0);
  EXPECT_EQ(AddLayerA(view, nullptr), -1);
  EXPECT_EQ(AddLayerWithSpecAttr(view, "x.tab", 2, nullptr), -1);
  EXPECT_EQ(CreateLay(view, nullptr, 0, 0, 1, 1, 2, 0, 0, nullptr, 0), -1);
  EXPECT_EQ(GetAmountLays(view), 0);
  MapFree(view);
}

}  // namespace
