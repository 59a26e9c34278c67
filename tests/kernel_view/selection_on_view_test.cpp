// A layer's selection as the view uses it: user ids in selection order,
// fitting the view to the selection, deleting it with its events, and the
// selection look with its markers in a drawn picture.
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/objects/user_ids.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel/view/mouse/zooming.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>
#include <vector>

namespace {

using polvex::TLayer;
using polvex::TMapView;
using polvex::TPointD;

// Fixture shared by the tests below: a view on a 200 x 100 pixel host with one layer, "map",
// holding the squares a_ and b_, whose field UID is made the user-id field.
class SelectionOnView : public ::testing::Test {
 protected:
  SelectionOnView() {
    host_.resize(200, 100);
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
    SetEventFunctionAdv(*view_, &EventRecorder::Extended);
    // NAME is a field of type 1 and width 20, and UID is of type 2; the squares' user ids go into
    // UID, at index 1 of each object's values.
    const std::vector<polvex::field_DB_struct> fields = {{"NAME", 1, 20, 0}, {"UID", 2, 0, 0}};
    // The test expects 0 from CreateLay, and the new layer is then taken from index 0.
    EXPECT_EQ(CreateLay(*view_, "map", {0, 0, 400, 200}, 2, 0, 0, fields), 0);
    layer_ = view_->LayerAt(0);
    a_ = AddSquare(10, 10, 50, "11");
    b_ = AddSquare(100, 60, 30, "22");
    // From here field 1 holds the user ids, so the texts "11" and "22" come back from
    // GetUISelectObjects as the numbers 11 and 22.
    polvex::ChangeUIField(*layer_, 1);
    // Cleared so that each test sees only the events of its own calls, not those of the setup.
    recorder_.events.clear();
  }

  // Adds a closed square region with lower-left corner (x, y) and side size in map units, stores
  // uiId as its UID value and returns the object's id; a_ spans (10, 10)-(60, 60) and b_ spans
  // (100, 60)-(130, 90).
  int32_t AddSquare(double x, double y, double size, const char* uiId) {
    const TPointD ring[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    const int32_t id = polvex::CreateObjFromPoints(*layer_, ring, 4, polvex::FT_REGION, 0);
    layer_->GetObjById(id)->values[1] = uiId;
    return id;
  }

  CountingHost host_;
  std::unique_ptr<TMapView> view_;
  EventRecorder recorder_;
  TLayer* layer_ = nullptr;
  int32_t a_ = -1, b_ = -1;
};

TEST_F(SelectionOnView, UserIdsComeInSelectionOrderAndTheViewFitsTheSelection) {
  // b_ is selected before a_, so ids that follow the selection come out in the opposite order to
  // creation.
  ASSERT_EQ(polvex::SetSelectObj(*layer_, b_, 1), 1);
  ASSERT_EQ(polvex::SetSelectObj(*layer_, a_, 1), 1);
  int32_t uiIds[2] = {-1, -1};
  ASSERT_EQ(polvex::GetUISelectObjects(*layer_, uiIds), 1);
  EXPECT_EQ(uiIds[0], 22);
  EXPECT_EQ(uiIds[1], 11);

  // Fitting the view to the selection records a single event, the scale change.
  polvex::FixupSelObjLayer(*view_, 0);
  EXPECT_EQ(recorder_.Codes(), std::vector<int32_t>{EV_SCALE_CHANGED});
  // The extent (10, 10) - (130, 90) is centred in the 200 x 100 window.
  const PvPoint centre = view_->Transform().ToPixel(70, 50);
  // The map point (70, 50) is the middle of that extent, (10 + 130) / 2 and (10 + 90) / 2, and it
  // lands on the window's centre pixel (100, 50).
  EXPECT_EQ(centre.x, 100);
  EXPECT_EQ(centre.y, 50);
}

TEST_F(SelectionOnView, DeletingTheSelectionUnderTheDefaultMaskAnnouncesEachObject) {
  TMapViewParam p;
  GetMapViewParam(*view_, p);
  // The test runs under the view's default event mask, which is checked to be 15.
  ASSERT_EQ(p.EventMask, 15u);
  polvex::SetSelectObj(*layer_, b_, 1);
  polvex::SetSelectObj(*layer_, a_, 1);
  // a_ is announced first although b_ was selected first; each object gets a DELETING then a
  // DELETED event, and the DELETING event carries its id.
  layer_->DeleteSelObjs(1);
  EXPECT_EQ(recorder_.Codes(),
            (std::vector<int32_t>{EV_OBJECT_DELETING, EV_OBJECT_DELETED, EV_OBJECT_DELETING, EV_OBJECT_DELETED}));
  EXPECT_EQ(recorder_.events[0].param, a_);
  EXPECT_EQ(recorder_.events[2].param, b_);
  EXPECT_TRUE(layer_->Content().objects.empty());
}

// The selected square shows markers on its corners, the node-edited one on its
// nodes with the current node marked apart; saved for a person to look at.
TEST_F(SelectionOnView, SelectedAndNodeEditedObjectsAreDrawnWithTheirMarkers) {
  constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFDC1E1E;
  view_->SetEditLay(0);
  ASSERT_EQ(polvex::SetEditNodeMode(*layer_, b_, 1), 1);
  polvex::SetSelectObj(*layer_, a_, 1);
  view_->FullReDraw();
  // The format conversion makes pixel() return opaque 32-bit values that compare directly with the
  // constants above.
  const QImage picture = view_->HideBitmap().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  // Each entry holds a map point, a pixel offset from where that point falls, and the colour
  // expected there: black at offsets of 2 or 3, white or kRed at the point itself.
  const struct {
    double x, y;
    int dx, dy;
    QRgb colour;
  } pixels[] = {
      {10, 10, 0, 0, kWhite}, {10, 10, -2, -2, kBlack}, {60, 60, 2, 2, kBlack},  // corners of the selected square
      {100, 60, 0, 0, kRed},  {100, 60, 0, -3, kBlack},                          // the current node
      {130, 90, 0, 0, kWhite}, {130, 90, 2, -2, kBlack},                         // another node
  };
  for (const auto& p : pixels) {
    // MapToHide turns a map point into a pixel of the hidden bitmap, the same grid as picture.
    const PvPoint at = MapToHide(*view_, p.x, p.y);
    EXPECT_EQ(picture.pixel(at.x + p.dx, at.y + p.dy), p.colour) << p.x << ", " << p.y << " + " << p.dx << ", " << p.dy;
  }
  const QString folder = QString::fromLocal8Bit(TEST_OUTPUT_DIR) + "/kernel_view";
  ASSERT_TRUE(QDir().mkpath(folder));
  // Map y grows upwards, so the crop runs from map (0, 100) at its top-left to map (140, 0) at its
  // bottom-right and holds both squares.
  const PvPoint topLeft = MapToHide(*view_, 0, 100), bottomRight = MapToHide(*view_, 140, 0);
  const QImage shown = picture.copy(QRect(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x, bottomRight.y)));
  // Scaled four times so that markers only a few pixels wide can be seen.
  EXPECT_TRUE(shown.scaled(shown.size() * 4).save(folder + "/selection_markers.png"));
}

}  // namespace
