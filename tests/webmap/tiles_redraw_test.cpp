// The redraws the loading threads ask for: one runs unless the whole map was
// drawn after the latest request, which showed everything it was for.
#include "tiled_layer_support.h"

#include <QWidget>

namespace {

int g_drawings = 0;

void CountDrawings(PvMapView*, int32_t code, intptr_t) {
  if (code == EV_MAP_DRAWN) ++g_drawings;
}

// The layer over a view on a host widget, which draws (a view without a device draws nothing).
class TiledLayerRedraws : public pv_test::TiledLayerFixture {
 protected:
  void SetUp() override {
    catalog = std::make_unique<pv::TMetaDataWebTool>(pv::TTileServerSettings{});
    catalog->LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
    host.resize(200, 100);
    view = CreateMapViewAdv(&host, nullptr);
    ASSERT_NE(view, nullptr);
    tileLayer = std::make_unique<pv::TMapLayer>(view, true, "", "WMS");
    const TPointD square[5] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ASSERT_GE(CreateObj(view, tileLayer->Index(), square, 5, 1 << 8), 0);  // a rectangle
    layer = std::make_unique<pv::TpvWMS>(view, 1, tileLayer->LayerId(), dir.path() + "/cache.db3");
    SetEventFunctionAdv(view, &CountDrawings);
    g_drawings = 0;
  }

  QWidget host;
};

TEST_F(TiledLayerRedraws, ARequestIsDrawnUnlessTheWholeMapWasDrawnAfterIt) {
  ASSERT_TRUE(layer->ClaimRedraw());
  layer->RunClaimedRedraw();
  EXPECT_EQ(g_drawings, 1) << "nothing drawn since the request";

  ASSERT_TRUE(layer->ClaimRedraw());
  layer->NoteMapDrawn();
  layer->RunClaimedRedraw();
  EXPECT_EQ(g_drawings, 1) << "drawn whole after the request";

  // A second request merged into a waiting one counts as the latest.
  ASSERT_TRUE(layer->ClaimRedraw());
  layer->NoteMapDrawn();
  EXPECT_FALSE(layer->ClaimRedraw());
  layer->RunClaimedRedraw();
  EXPECT_EQ(g_drawings, 2) << "the merged request came after the drawing";
}

}  // namespace
