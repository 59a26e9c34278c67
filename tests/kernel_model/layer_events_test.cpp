// Layers sending events and errors through a real map view's channel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/model/selection/node_editing.h"
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_view/event_recorder.h"
#include "layer_fixture.h"
#include "platform/cp1251.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

using CodeAndParam = std::pair<int32_t, intptr_t>;

class LayerEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEventFunctionAdv(*view, &EventRecorder::Extended);
    SetEventMask(2);
    layer = NewEmptyLayer(counter, view.get());
    for (int i = 0; i < 5; ++i) AddPoint(*layer, i, i);
  }
  void SetEventMask(uint32_t mask) {
    TMapViewParam p;
    GetMapViewParam(*view, p);
    p.EventMask = mask;
    SetMapViewParam(*view, p);
  }
  void Select(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) layer->MarkObjSelected(*layer->GetObjById(id), 1);
  }
  std::vector<CodeAndParam> Events() const {
    std::vector<CodeAndParam> out;
    for (const RecordedEvent& e : recorder.events) out.emplace_back(e.code, e.param);
    return out;
  }

  std::unique_ptr<TMapView> view = TMapView::CreateOnWidget(nullptr, nullptr, false);
  EventRecorder recorder;
  int32_t counter = 3;
  std::unique_ptr<TLayer> layer;
};

TEST_F(LayerEvents, DeletingTheSelectionAnnouncesEachObjectInListOrder) {
  Select({3, 1});
  layer->DeleteSelObjs(1);
  const std::vector<CodeAndParam> expected = {
      {EV_OBJECT_DELETING, 1}, {EV_OBJECT_DELETED, -1}, {EV_OBJECT_DELETING, 3}, {EV_OBJECT_DELETED, -1}};
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(AddEventParam(*view), layer->GetLayId());
  EXPECT_EQ(layer->GetObjList().size(), 3u);
  EXPECT_TRUE(layer->GetSelObjList().empty());
}

// The mask is read bit by bit: the default 15 holds the deletion bit, 13 does not.
TEST_F(LayerEvents, DeletionEventsFollowTheMasksDeletionBit) {
  SetEventMask(15);
  Select({0, 4});
  layer->DeleteSelObjs(1);
  const std::vector<CodeAndParam> expected = {
      {EV_OBJECT_DELETING, 0}, {EV_OBJECT_DELETED, -1}, {EV_OBJECT_DELETING, 4}, {EV_OBJECT_DELETED, -1}};
  EXPECT_EQ(Events(), expected);

  recorder.events.clear();
  SetEventMask(13);
  Select({2});
  layer->DeleteSelObjs(1);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(layer->GetObjList().size(), 2u);
  EXPECT_TRUE(layer->GetSelObjList().empty());
}

// The host may read the layer from inside each event: the lists it sees hold
// only live objects, and every selected one is still in the object list.
TEST_F(LayerEvents, AHostReadingTheLayerDuringDeletionSeesConsistentLists) {
  static std::function<void(int32_t)> onEvent;
  std::vector<std::string> problems;
  onEvent = [&](int32_t code) {
    for (const auto& o : layer->GetObjList())
      if (!o) problems.push_back("empty slot during event " + std::to_string(code));
    for (TFeatureM* s : layer->GetSelObjList())
      if (layer->FindObjById(s->id) != s) problems.push_back("released object selected");
    // A host that deletes the next announced object itself does not break the walk.
    if (code == EV_OBJECT_DELETING) layer->DeleteObj(3);
  };
  SetEventFunctionAdv(*view, [](PvMapView*, int32_t code, intptr_t) { onEvent(code); });
  layer->Param().keepDeleted = 0;
  Select({1, 3, 4});
  layer->DeleteSelObjs(1);
  EXPECT_TRUE(problems.empty()) << problems.front();
  std::vector<int32_t> ids;
  for (const auto& o : layer->GetObjList()) ids.push_back(o->id);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 2}));
  EXPECT_TRUE(layer->GetSelObjList().empty());
  onEvent = nullptr;
}

TEST_F(LayerEvents, NodeEditingOnAndOff) {
  Select({2});
  EXPECT_EQ(SetEditNodeMode(*layer, -1, 1), 1);
  EXPECT_EQ(layer->NodeEdit().editObj, layer->GetObjById(2));
  EXPECT_EQ(IsEditNode(*layer), 1);
  EXPECT_EQ(SetEditNodeMode(*layer, -1, 0), 1);
  EXPECT_EQ(SetEditNodeMode(*layer, -1, 0), 1);  // nothing in editing: no event
  const std::vector<CodeAndParam> expected = {{EV_NODE_EDIT, 1}, {EV_NODE_EDIT, 0}};
  EXPECT_EQ(Events(), expected);

  // A named visible object replaces the selection.
  Select({0});
  EXPECT_EQ(SetEditNodeMode(*layer, 4, 1), 1);
  ASSERT_EQ(layer->GetSelObjList().size(), 1u);
  EXPECT_EQ(layer->GetSelObjList()[0]->id, 4);
  EXPECT_EQ(layer->GetObjById(2)->selected, 0);

  // Deselected behind its back: the check ends node editing without an event.
  layer->MarkObjSelected(*layer->GetObjById(4), 0);
  EXPECT_EQ(IsEditNode(*layer), 0);
  const size_t before = recorder.events.size();
  EXPECT_EQ(CheckEditNode(*layer), 1);
  EXPECT_EQ(layer->NodeEdit().editObj, nullptr);
  EXPECT_EQ(CheckEditNode(*layer), 0);
  EXPECT_EQ(recorder.events.size(), before);

  // A hidden object and no single selection: nothing to edit.
  layer->SetVisibleObj(1, 0);
  EXPECT_EQ(SetEditNodeMode(*layer, 1, 1), 0);
}

TEST_F(LayerEvents, DeletingTheObjectInNodeEditingEndsIt) {
  EXPECT_EQ(SetEditNodeMode(*layer, 2, 1), 1);
  layer->DeleteObj(2);
  EXPECT_EQ(layer->NodeEdit().editObj, nullptr);
  EXPECT_EQ(IsEditNode(*layer), 0);
}

TEST_F(LayerEvents, OpenErrorsGoAsEventsWhenTheHostWantsThem) {
  TMapViewParam p;
  GetMapViewParam(*view, p);
  p.ErrorsAsEvents = 1;
  SetMapViewParam(*view, p);
  TLayer bad(view.get(), "notes.txt", counter);
  EXPECT_EQ(bad.OpenLay(false), 0);
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.back().code, EV_ERROR);
  EXPECT_EQ(platform::Cp1251ToUtf8(recorder.events.back().error), "Ошибка открытия файла notes.txt");
}

}  // namespace
}  // namespace polvex
