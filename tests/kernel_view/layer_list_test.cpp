// The view's layer list: how layers enter and leave, how the current and the
// edit layer follow every move and deletion, and the events each step sends.
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/view/layers/format_libraries.h"
#include "kernel/view/editing/layer_moves.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"
#include "platform/cp1251.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using polvex::TMapView;
using polvex::TRectD;

// The box used for every layer made here, with an extent of [0,100] x [0,50].
constexpr TRectD kBox{0, 0, 100, 50};

class LayerList : public ::testing::Test {
 protected:
  // The host is sized before the view exists, so the first layer is fitted to 200 x 100.
  LayerList() {
    host_.resize(200, 100);
    MakeView();
  }

  // A fresh view, its layer ids starting again at 0.
  void MakeView() {
    // The old view is dropped before the new one binds to the same host, so only one view is
    // attached at a time.
    view_.reset();
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
    TMapViewParam p;
    GetMapViewParam(*view_, p);
    // Errors then arrive as EV_ERROR events the recorder captures, which Errors() reads.
    p.ErrorsAsEvents = 1;
    SetMapViewParam(*view_, p);
    SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  }

  // Layers with ids 0 .. n-1 in that order; the events of making them are dropped.
  void MakeLayers(int n) {
    // An ASSERT here returns only from MakeLayers; the calling test goes on with fewer layers.
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(CreateLay(*view_, "L" + std::to_string(i), kBox, 2, 0, 0, {}), i);
    recorder_.events.clear();
  }

  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < view_->LayerCount(); ++i) ids.push_back(view_->LayerAt(i)->GetLayId());
    return ids;
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const RecordedEvent& e : recorder_.events)
      if (e.code == EV_ERROR) texts.push_back(platform::Cp1251ToUtf8(e.error));
    return texts;
  }

  CountingHost host_;
  std::unique_ptr<TMapView> view_;
  EventRecorder recorder_;
};

TEST_F(LayerList, FirstLayerReportsTheCurrentLayerTwiceThenFitsTheView) {
  EXPECT_EQ(view_->GetCurrentLay(), -1);
  EXPECT_EQ(CreateLay(*view_, "roads", kBox, 2, 0, 0, {}), 0);
  ASSERT_EQ(recorder_.events.size(), 3u);
  EXPECT_EQ(recorder_.events[0].code, EV_CURRENT_LAYER_CHANGED);
  EXPECT_EQ(recorder_.events[0].param, 0);
  EXPECT_EQ(recorder_.events[1].code, EV_CURRENT_LAYER_CHANGED);
  EXPECT_EQ(recorder_.events[1].param, 0);
  EXPECT_EQ(recorder_.events[2].code, EV_SCALE_CHANGED);
  EXPECT_EQ(recorder_.events[2].param, 1980198);
  // A name without an extension is given ".tab". The second layer's ".mif" name is kept as given.
  EXPECT_STREQ(GetLayName(*view_->LayerAt(0)), "roads.tab");
  EXPECT_EQ(view_->EditLayerIndex(), 0);
  EXPECT_EQ(view_->GetCurrentLay(), 0);

  // A second layer only recomputes the extent: no fit, no scale event.
  recorder_.events.clear();
  EXPECT_EQ(CreateLay(*view_, "parcels.mif", {50, 0, 300, 50}, 2, 0, 0, {}), 1);
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{EV_CURRENT_LAYER_CHANGED, EV_CURRENT_LAYER_CHANGED}));
  EXPECT_STREQ(GetLayName(*view_->LayerAt(1)), "parcels.mif");
  // The extent is the union of both boxes, so xmax is 300 from the second layer.
  EXPECT_DOUBLE_EQ(view_->MapExtent().xmax, 300.0);
}

// One step of the table below: the current and edit layers to set, the call, and the list state
// and events expected after it.
struct ListStep {
  const char* what;
  int32_t current, edit;                  // set before the step
  std::function<int(TMapView&)> step;     // its result; -9 for steps without one
  int expectedResult;
  std::vector<int32_t> ids;               // layer ids in order afterwards
  int32_t expectedCurrent, expectedEdit;
  std::vector<int32_t> events;
};

// Each step starts from a fresh view with four layers, ids 0–3. Example trace: with current 3 and
// edit 2, deleting index 1 gives ids {0,2,3}; both indices drop by one so they stay on ids 3 and
// 2. Reverse maps index i to 3 - i, so current 0 becomes 3 and edit 1 becomes 2. Only a
// SetCurrentLay to a new valid index sends an event; no move or deletion here sends one.
TEST_F(LayerList, EveryStepKeepsCurrentAndEditOnTheirLayers) {
  const std::vector<ListStep> steps = {
      {"delete current layer 0", 0, 0, [](TMapView& v) { return int(v.DelLayer(0)); }, 1,
       {1, 2, 3}, -1, -1, {}},
      {"delete below current and edit", 3, 2, [](TMapView& v) { return int(v.DelLayer(1)); }, 1,
       {0, 2, 3}, 2, 1, {}},
      {"delete edit layer: the one below takes it", 3, 2,
       [](TMapView& v) { return int(v.DelLayer(2)); }, 1, {0, 1, 3}, 2, 1, {}},
      {"delete bad index", 1, 1, [](TMapView& v) { return int(v.DelLayer(4)); }, 0,
       {0, 1, 2, 3}, 1, 1, {}},
      {"move current after 0", 2, 3, [](TMapView& v) { MoveLayerAfter(v, 0); return -9; }, -9,
       {0, 2, 1, 3}, 1, 3, {}},
      {"move current before 3", 0, 1, [](TMapView& v) { MoveLayerBefore(v, 3); return -9; }, -9,
       {1, 2, 0, 3}, 2, 0, {}},
      {"move after an index outside the list", 2, 2,
       [](TMapView& v) { MoveLayerAfter(v, 4); return -9; }, -9, {0, 1, 2, 3}, 2, 2, {}},
      {"move other layer after", 3, 0, [](TMapView& v) { return int(MoveLayerAfterExt(v, 0, 2)); },
       1, {1, 2, 0, 3}, 3, 2, {}},
      {"move other layer before", 1, 2, [](TMapView& v) { return int(MoveLayerBeforeExt(v, 3, 0)); },
       1, {3, 0, 1, 2}, 2, 3, {}},
      {"move ext to outside", 1, 2, [](TMapView& v) { return int(MoveLayerAfterExt(v, 0, 4)); }, 0,
       {0, 1, 2, 3}, 1, 2, {}},
      {"block after c-1 refused", 2, 2, [](TMapView& v) { return int(MoveLayersAfter(v, 1, 1)); },
       0, {0, 1, 2, 3}, 2, 2, {}},
      {"block of two to the bottom", 2, 0, [](TMapView& v) { return int(MoveLayersAfter(v, -1, 2)); },
       1, {2, 3, 0, 1}, 0, 2, {}},
      {"block past the end refused", 0, 0, [](TMapView& v) { return int(MoveLayersAfter(v, 3, 1)); },
       0, {0, 1, 2, 3}, 0, 0, {}},
      {"block of none refused", 1, 1, [](TMapView& v) { return int(MoveLayersBefore(v, 3, 0)); }, 0,
       {0, 1, 2, 3}, 1, 1, {}},
      {"block before 3", 0, 1, [](TMapView& v) { return int(MoveLayersBefore(v, 3, 1)); }, 1,
       {1, 2, 3, 0}, 3, 0, {}},
      {"reverse", 0, 1, [](TMapView& v) { ReverseLayes(v); return -9; }, -9, {3, 2, 1, 0}, 3, 2,
       {}},
      {"current -1 changes nothing", 1, 1, [](TMapView& v) { v.SetCurrentLay(-1); return -9; }, -9,
       {0, 1, 2, 3}, 1, 1, {}},
      {"current = count changes nothing", 1, 1, [](TMapView& v) { v.SetCurrentLay(4); return -9; },
       -9, {0, 1, 2, 3}, 1, 1, {}},
      {"new current is reported", 1, 1, [](TMapView& v) { v.SetCurrentLay(2); return -9; }, -9,
       {0, 1, 2, 3}, 2, 1, {EV_CURRENT_LAYER_CHANGED}},
      {"edit outside the list clears it", 1, 1, [](TMapView& v) { v.SetEditLay(-1); return -9; },
       -9, {0, 1, 2, 3}, 1, -1, {}},
  };
  for (const ListStep& s : steps) {
    SCOPED_TRACE(s.what);
    MakeView();
    MakeLayers(4);
    view_->SetCurrentLay(s.current);
    view_->SetEditLay(s.edit);
    recorder_.events.clear();
    // Steps that return nothing give -9 on both sides, so this check passes trivially for them.
    EXPECT_EQ(s.step(*view_), s.expectedResult);
    EXPECT_EQ(Ids(), s.ids);
    EXPECT_EQ(view_->GetCurrentLay(), s.expectedCurrent);
    EXPECT_EQ(view_->EditLayerIndex(), s.expectedEdit);
    EXPECT_EQ(recorder_.Codes(), s.events);
  }
}

TEST_F(LayerList, WithoutACurrentLayerNothingMoves) {
  MakeLayers(3);
  view_->SetCurrentLay(0);
  view_->DelLayer(0);
  ASSERT_EQ(view_->GetCurrentLay(), -1);
  MoveLayerAfter(*view_, 1);
  MoveLayerBefore(*view_, 0);
  // With no current layer, the block move reports failure.
  EXPECT_FALSE(MoveLayersAfter(*view_, -1, 1));
  ReverseLayes(*view_);
  // The list started as {1, 2} after the deletion and ends as {2, 1}, while the current layer
  // stays -1.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(view_->GetCurrentLay(), -1);
}

TEST_F(LayerList, IdsAreNeverReusedAndLastDeletionEndsTheExtent) {
  MakeLayers(3);
  ASSERT_TRUE(view_->DelLayer(2));
  EXPECT_EQ(view_->GetLayIndexById(2), -1);
  // Id 2 is not given out again after its deletion, and after CloseAll the next id is still 4.
  EXPECT_EQ(CreateLay(*view_, "again", kBox, 2, 0, 0, {}), 3);
  EXPECT_EQ(view_->GetLayIndexById(3), 2);
  view_->CloseAll();
  EXPECT_EQ(view_->LayerCount(), 0);
  EXPECT_FALSE(view_->HasExtent());
  EXPECT_EQ(view_->GetCurrentLay(), -1);
  EXPECT_EQ(view_->EditLayerIndex(), -1);
  EXPECT_EQ(CreateLay(*view_, "fresh", kBox, 2, 0, 0, {}), 4);
}

TEST_F(LayerList, CreateLayCopiesFieldsAndCoversTheWindowWithoutARectangle) {
  MakeLayers(1);
  const TRectD shown = WindowExtent(*view_);
  // A rectangle of zero width (x 5 to 5) counts as none, so the layer takes the window extent read
  // just before.
  const int32_t id = CreateLay(*view_, "streets", {5, 5, 5, 9}, 2, 0, 0,
                                      {{"NAME", 1, 40, 0}, {"LANES", 2, 0, 0}});
  const polvex::TLayer* layer = view_->LayerAt(view_->GetLayIndexById(id));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->Content().fields.size(), 2u);
  EXPECT_EQ(layer->Content().fields[0].name, "NAME");
  EXPECT_EQ(layer->Content().fields[0].width, 40);
  EXPECT_EQ(layer->Content().fields[1].type, 2);
  EXPECT_DOUBLE_EQ(layer->Bounds().extent.xmin, shown.xmin);
  EXPECT_DOUBLE_EQ(layer->Bounds().extent.ymax, shown.ymax);
  // The new layer becomes the edit layer at its index 1.
  EXPECT_EQ(view_->EditLayerIndex(), 1);
}

TEST_F(LayerList, MapExtentTakesOnlyLayersShownAtTheCurrentScale) {
  // The fitted scale is about 1.98 (200 / 101). It lies outside the limits [10, 20] but inside
  // [0.5, 5], which is why the wide layer drops out of the extent only in the third case.
  MakeLayers(1);  // [0,100] x [0,50], fitted at k = 200 / 101
  ASSERT_EQ(CreateLay(*view_, "wide", {50, 0, 300, 50}, 2, 0, 0, {}), 1);
  const struct {
    const char* what;
    int32_t visible, limitsOn;
    double scaleMin, scaleMax;
    double xmax;
  } cases[] = {
      {"visible", 1, 0, 0, 0, 300},
      {"hidden", 0, 0, 0, 0, 100},
      {"scale below its limits", 1, 1, 10, 20, 100},
      {"scale within its limits", 1, 1, 0.5, 5, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    polvex::TLayer& wide = *view_->LayerAt(1);
    wide.Param().visible = c.visible;
    wide.Param().scaleLimitsOn = c.limitsOn;
    wide.Param().scaleMin = c.scaleMin;
    wide.Param().scaleMax = c.scaleMax;
    view_->RecalcMapExtent();
    EXPECT_EQ(view_->MapExtent().xmax, c.xmax);
    // Visibility at the current scale must agree with whether the layer widened the extent.
    EXPECT_EQ(IsVisibleAtScale(*view_, wide), c.xmax == 300);
  }
}

// A view that gives scales as shown widths hands new layers limits that run
// the other way, so that a layer made there is shown at every scale.
TEST_F(LayerList, NewLayersTakeTheScaleDefaultsOfTheViewsPresentation) {
  for (int32_t asWidth : {0, 1}) {
    SCOPED_TRACE(asWidth);
    TMapViewParam p;
    GetMapViewParam(*view_, p);
    p.ScaleAsWidth = asWidth;
    SetMapViewParam(*view_, p);
    const int32_t id = CreateLay(*view_, "new" + std::to_string(asWidth), kBox, 2, 0, 0, {});
    const polvex::TLayer& layer = *view_->LayerAt(view_->GetLayIndexById(id));
    // 1e14 serves as the unbounded end of a scale range; which end it sits on depends on
    // ScaleAsWidth.
    const double open = 1e14;
    EXPECT_EQ(layer.Param().labelScaleMin, asWidth ? open : 0.0);  // offset 72
    EXPECT_EQ(layer.Param().labelScaleMax, asWidth ? 0.0 : open);  // offset 80
    EXPECT_EQ(layer.Param().scaleMin, asWidth ? open : 0.0);       // offset 152
    EXPECT_EQ(layer.Param().scaleMax, asWidth ? 0.0 : open);       // offset 160
    EXPECT_TRUE(IsVisibleAtScale(*view_, layer));
  }
}

// A file that exists, with the given name, in a folder of the test.
std::string MakeFile(const QTemporaryDir& dir, const char* name) {
  // The file exists but holds plain text, so opening fails on its content rather than on its
  // absence.
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a map");
  return path.toStdString();
}

TEST_F(LayerList, FilesThatCannotBeOpenedAddNothingAndSayWhy) {
  QTemporaryDir dir;
  QTemporaryDir noLibraries;
  // Points the library search at an empty folder, so the format library needed for .tab cannot be
  // found.
  ScopedEnv libraryPath("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  const std::string missing = dir.filePath("absent.tab").toStdString();
  const std::string text = MakeFile(dir, "notes.txt");
  const std::string picture = MakeFile(dir, "scan.bmp");
  const std::string table = MakeFile(dir, "roads.tab");
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {missing, "Не найден файл " + missing},
      {text, "Не TAB, MIF, SHP, SHX, DBF, BMP, JPG, PNG, GIF, TIF, DCM или ECW Расширение: " + text},
      {picture, "Ошибка открытия файла " + picture},
      {table, "Не найден файл mitab_cdecl.dll"},
      {table, "Не найден файл mitab_cdecl.dll"},  // reported at every attempt
  };
  // Every failure adds no layer and sends exactly one event, that error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    recorder_.events.clear();
    EXPECT_FALSE(AddLayer(*view_, c.file));
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(recorder_.events.size(), 1u);
  }
  recorder_.events.clear();
  // Each file that fails is reported on its own: two files give two errors.
  AddLayers(*view_, {missing, text});
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(view_->LayerCount(), 0);
  EXPECT_EQ(view_->GetCurrentLay(), -1);
  EXPECT_FALSE(HasFieldSelection(*view_));
  // A failed open with a field selection must not leave a selection behind.
  EXPECT_FALSE(AddLayerWithFieldSelection(*view_, picture, {1, 0}));
  EXPECT_FALSE(HasFieldSelection(*view_));
}

TEST_F(LayerList, OpeningFilesShowsTheBusyCursorUntilTheLayersAreIn) {
  QTemporaryDir dir;
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string first = dir.filePath("first.bmp").toStdString();
  const std::string second = dir.filePath("second.bmp").toStdString();
  ASSERT_TRUE(picture.save(QString::fromStdString(first)));
  ASSERT_TRUE(picture.save(QString::fromStdString(second)));
  // Whether the hourglass shows as each opened layer becomes current.
  static std::vector<bool> busyAtEvents;
  busyAtEvents.clear();
  SetEventFunctionAdv(*view_, [](PvMapView*, int32_t code, intptr_t) {
    if (code != EV_CURRENT_LAYER_CHANGED) return;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    busyAtEvents.push_back(cursor && cursor->shape() == Qt::WaitCursor);
  });
  ASSERT_TRUE(AddLayer(*view_, first));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  AddLayers(*view_, {second});
  EXPECT_EQ(view_->LayerCount(), 2);
  // Four events, because each of the two layers reports becoming current twice, and the wait
  // cursor is up at every one.
  EXPECT_EQ(busyAtEvents, std::vector<bool>(4, true));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LayerList, InsertChecksItsIndexBeforeAnythingElse) {
  QTemporaryDir dir;
  const std::string picture = MakeFile(dir, "scan.bmp");
  const std::string missing = dir.filePath("absent.bmp").toStdString();
  MakeLayers(2);
  view_->SetCurrentLay(1);
  // Indices -1 and 2 (the count) are refused before the file is looked at, so no error is sent.
  EXPECT_FALSE(InsertLayer(*view_, missing, -1, true));
  EXPECT_FALSE(InsertLayer(*view_, missing, 2, false));
  EXPECT_TRUE(Errors().empty());
  // Index 0 is valid, so the file is checked next and its absence reported.
  EXPECT_FALSE(InsertLayer(*view_, missing, 0, true));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Не найден файл " + missing});
  // A picture file with bad content fails as well, leaving the order and the current layer
  // unchanged.
  EXPECT_FALSE(InsertLayer(*view_, picture, 0, false));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(view_->GetCurrentLay(), 1);
}

TEST_F(LayerList, MissingDicomLibraryGivesMinusOneAndIsReportedAtMostOnce) {
  QTemporaryDir noLibraries;
  ScopedEnv libraryPath("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  // -1 means the frame count could not be read. The first call may report the missing library
  // once, and the second call must add no further error.
  EXPECT_EQ(polvex::DicomFrameCount(*view_, "/nowhere/scan.dcm"), -1);
  const size_t afterFirst = Errors().size();
  EXPECT_LE(afterFirst, 1u);
  EXPECT_EQ(polvex::DicomFrameCount(*view_, "/nowhere/scan.dcm"), -1);
  EXPECT_EQ(Errors().size(), afterFirst);
}

TEST(LayerWriteTarget, ExtensionChoosesTheWriterAndTheName) {
  const struct {
    const char* given;
    bool shapefile;
    const char* path;
  } cases[] = {
      {"x.mif", false, "x.mif"},     {"x.TAB", false, "x.TAB"},
      {"x.shp", true, "x.shp"},      {"x", false, "x"},
      {"dir.v/x", false, "dir.v/x"}, {"a/b.dbf", false, "a/b.tab"},
  };
  for (const auto& c : cases) {
    const polvex::LayerWriteTarget t = polvex::ResolveLayerWriteTarget(c.given);
    EXPECT_EQ(t.shapefile, c.shapefile) << c.given;
    EXPECT_EQ(t.path, c.path) << c.given;
  }
}

TEST_F(LayerList, AssociatedBitmapsCopyOnlyWhatTheCanvasHolds) {
  QImage canvas(10, 8, QImage::Format_RGB32);
  canvas.fill(Qt::red);
  // Results are the new bitmap's index (0, then 1) or -1 when nothing is added.
  EXPECT_EQ(AddAssocBmp(*view_, "arrow", &canvas, 4, 4), 0);
  // Requested sizes beyond the canvas are clipped to it, giving 10 x 8.
  EXPECT_EQ(AddAssocBmp(*view_, "huge", &canvas, 1 << 30, 1 << 30), 1);
  EXPECT_EQ(view_->AssocBitmaps()[1].bitmap.size(), QSize(10, 8));
  // A zero width or a null canvas is refused, so only two bitmaps remain.
  EXPECT_EQ(AddAssocBmp(*view_, "none", &canvas, 0, 4), -1);
  EXPECT_EQ(AddAssocBmp(*view_, "none", nullptr, 4, 4), -1);
  EXPECT_EQ(view_->AssocBitmaps().size(), 2u);
}

}  // namespace
