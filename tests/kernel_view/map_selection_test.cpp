// Selection across the layers of a view as the mouse makes it: which layer
// takes a click, stepping through stacked objects with Ctrl, the rubber
// rectangle, clicks that turn into pans, and the end of node editing when a
// click or a move to another layer takes its object away.
#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/selection/selection.h"
#include "kernel/view/layers/map_selection.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/editing/object_moves.h"
#include "kernel_view/mouse_events.h"
#include "kernel_view/square_map_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace polvex {
namespace {

using testing::Click;
using testing::Drag;
using testing::SquareMap;

// Checks how mouse selection in a view picks layers and objects. Each test builds a fresh
// SquareMap of coloured-square layers with Layers(), sets select flags and a mouse mode, and
// drives clicks and drags through the host. It then reads back every layer's selection, the
// current layer, the view transform and the recorded events. Layers() clears the recorder after
// the first full draw, so event counts cover only the test's own actions.
constexpr uint32_t kBlueRef = 0xFF0000, kRedRef = 0x0000FF;
// Window pixel (50, 50) is map point (25, 25).
const QPoint kCentre(50, 50);

using Selected = std::vector<std::pair<int32_t, int32_t>>;  // (layer, id)

// The map is held through a pointer so Layers() can rebuild it partway through a test, once for
// each case.
class MapSelection : public ::testing::Test {
 protected:
  // Reads all view parameters and writes them back with only SelectFlags changed.
  void SelectFlags(uint32_t flags) {
    TMapViewParam p;
    GetMapViewParam(*Map().view, p);
    p.SelectFlags = flags;
    SetMapViewParam(*Map().view, p);
  }
  void Mode(int32_t mode) { ASSERT_TRUE(ChangeMode(*Map().view, static_cast<uint8_t>(mode))); }
  // A fresh map with layers of squares, layer 0 current and no events yet.
  void Layers(const std::vector<std::vector<testing::ColouredSquare>>& layers) {
    owned_.reset();  // one event recorder at a time
    owned_ = std::make_unique<SquareMap>();
    for (const auto& squares : layers) Map().AddLayer(squares);
    Map().view->SetCurrentLay(0);
    // Events from drawing the new map are dropped, so each count starts at zero.
    Map().view->FullDraw();
    Map().recorder.events.clear();
  }
  Selected AllSelected() const {
    Selected out;
    for (int32_t i = 0; i < Map().view->LayerCount(); ++i)
      for (const TFeatureM* object : Map().view->LayerAt(i)->Content().selection) out.emplace_back(i, object->id);
    return out;
  }

  SquareMap& Map() const { return *owned_; }

  std::unique_ptr<SquareMap> owned_;
};

TEST_F(MapSelection, AClickSelectsTheTopLayersObjectOrEveryLayersByTheSelectOptions) {
  const struct {
    uint32_t flags;
    Selected selected;
    int32_t current;
    int layerEvents;
  } cases[] = {
      {1, {{1, 0}}, 1, 1},
      {3, {{0, 0}, {1, 0}}, 0, 0},
  };
  // Flags 1 select only in the top layer, which becomes current with one layer event. Flags 3
  // select in both layers and leave layer 0 current.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    Layers({{{{20, 20, 30, 30}, kBlueRef}}, {{{20, 20, 30, 30}, kRedRef}}});
    SelectFlags(c.flags);
    Mode(mouse::kSelect);
    Click(Map().host, kCentre);
    EXPECT_EQ(AllSelected(), c.selected);
    EXPECT_EQ(Map().view->GetCurrentLay(), c.current);
    EXPECT_EQ(Map().CountOf(EV_CURRENT_LAYER_CHANGED), c.layerEvents);
    EXPECT_EQ(Map().CountOf(EV_SELECTION_CHANGED), 1);
  }
}

TEST_F(MapSelection, RepeatedNextClicksStepDownThroughTheLayersAndWrap) {
  const std::vector<testing::ColouredSquare> stacked = {{{10, 10, 40, 40}, kBlueRef}, {{15, 15, 35, 35}, kRedRef}};
  // Top layer first, and within a layer the later object first: 1/1, 1/0, 0/1, 0/0, then back to
  // 1/1.
  const Selected expected[] = {{{1, 1}}, {{1, 0}}, {{0, 1}}, {{0, 0}}, {{1, 1}}};
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "Ctrl-clicks" : "SelObjByPt with next");
    Layers({stacked, stacked});
    SelectFlags(1);
    Mode(mouse::kSelect);
    // The map point under kCentre, for the direct call without the mouse.
    const TPointD at = Map().view->Transform().ToMap(kCentre.x(), kCentre.y());
    for (const Selected& step : expected) {
      if (byMouse) Click(Map().host, kCentre, Qt::ControlModifier);
      else EXPECT_EQ(SelObjByPt(*Map().view, at.x, at.y, false, true), 1);
      EXPECT_EQ(AllSelected(), step);
      EXPECT_EQ(Map().view->GetCurrentLay(), step[0].first);
    }
  }
}

TEST_F(MapSelection, ASelectOrPanDragSelectsUpToTenPixelsAndPansBeyond) {
  Layers({{{{10, 10, 40, 40}, kBlueRef}}});
  Mode(mouse::kSelectOrPan);
  const double x0 = Map().view->Transform().x0;
  // A move of 10 pixels still counts as a click, so the object is selected and the view stays put.
  Drag(Map().host, kCentre, {{55, 50}, {60, 50}});
  EXPECT_EQ(AllSelected(), (Selected{{0, 0}}));
  EXPECT_EQ(Map().view->Transform().x0, x0);

  Map().view->LayerAt(0)->ClearSelection();
  // At 11 pixels the press becomes a pan by the whole distance, with no selection.
  Drag(Map().host, kCentre, {{55, 50}, {61, 50}});
  EXPECT_TRUE(AllSelected().empty());
  EXPECT_EQ(Map().view->Transform().x0, x0 + 11);
}

TEST_F(MapSelection, ARightDragPansWithoutTouchingTheSelection) {
  Layers({{{{10, 10, 40, 40}, kBlueRef}}, {{{10, 10, 40, 40}, kRedRef}}});
  Mode(mouse::kSelect);
  // Pre-selects object 0 of layer 0, so the right drag can be seen leaving it alone.
  ASSERT_EQ(SetSelectObj(*Map().view->LayerAt(0), 0, 1), 1);
  const double x0 = Map().view->Transform().x0;
  Drag(Map().host, kCentre, {{70, 50}, {80, 50}}, Qt::RightButton);
  EXPECT_EQ(AllSelected(), (Selected{{0, 0}}));
  // The 30-pixel drag from x 50 to x 80 moves x0 by 30.
  EXPECT_EQ(Map().view->Transform().x0, x0 + 30);
  EXPECT_EQ(Map().CountOf(EV_SELECTION_CHANGED), 0);
}

TEST_F(MapSelection, TheRubberRectangleSelectsInTheTopLayerItCoversAndShiftAdds) {
  Layers({{{{5, 5, 15, 15}, kBlueRef}, {{30, 30, 40, 40}, kBlueRef}}, {{{60, 5, 70, 15}, kRedRef}}});
  SelectFlags(1);
  Mode(mouse::kSelect);
  // Map (0, 0) - (20, 20) is window (0, 60) - (40, 100).
  Drag(Map().host, {0, 60}, {{20, 80}, {40, 99}});
  EXPECT_EQ(AllSelected(), (Selected{{0, 0}}));
  EXPECT_EQ(Map().CountOf(EV_SELECTION_CHANGED), 1);
  // Layer 0 is already current, so no layer event is sent.
  EXPECT_EQ(Map().CountOf(EV_CURRENT_LAYER_CHANGED), 0);
  // Around the second square of layer 0, adding.
  Drag(Map().host, {56, 16}, {{70, 30}, {84, 44}}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(AllSelected(), (Selected{{0, 0}, {0, 1}}));
  // Around the square of layer 1: it takes the selection and becomes current.
  Drag(Map().host, {116, 66}, {{130, 80}, {144, 94}});
  EXPECT_EQ(AllSelected(), (Selected{{1, 0}}));
  EXPECT_EQ(Map().view->GetCurrentLay(), 1);
}

TEST_F(MapSelection, AClickThatLeavesTheNodeEditedObjectUnselectedEndsNodeEditing) {
  Layers({{{{10, 10, 40, 40}, kBlueRef}}});
  Map().view->SetEditLay(0);
  ASSERT_EQ(SetEditNodeMode(*Map().view->LayerAt(0), 0, 1), 1);
  Mode(mouse::kSelect);
  // Drops the events from entering node editing, so only the click's events are counted.
  Map().recorder.events.clear();
  Click(Map().host, {180, 10});  // nothing there
  EXPECT_TRUE(AllSelected().empty());
  EXPECT_EQ(Map().view->LayerAt(0)->NodeEdit().editObj, nullptr);
  ASSERT_EQ(Map().CountOf(EV_NODE_EDIT), 1);
  // Ending node editing and clearing the selection each send exactly one event.
  EXPECT_EQ(Map().CountOf(EV_SELECTION_CHANGED), 1);
}

TEST_F(MapSelection, MovingTheNodeEditedObjectToAnotherLayerEndsNodeEditing) {
  Layers({{{{10, 10, 40, 40}, kBlueRef}}, {}});
  TLayer& source = *Map().view->LayerAt(0);
  ASSERT_EQ(SetEditNodeMode(source, 0, 1), 1);
  Map().recorder.events.clear();
  int32_t id = 0;
  ASSERT_EQ(MoveObj(*Map().view, 0, id, 1, false), 1);
  EXPECT_EQ(source.NodeEdit().editObj, nullptr);
  // The move records only the node-edit event, whose param is checked next.
  EXPECT_EQ(Map().recorder.Codes(), std::vector<int32_t>{EV_NODE_EDIT});
  EXPECT_EQ(Map().recorder.events[0].param, 0);
  EXPECT_EQ(AllSelected(), Selected{}) << "the moved object is not selected in its new layer";
}

}  // namespace
}  // namespace polvex
