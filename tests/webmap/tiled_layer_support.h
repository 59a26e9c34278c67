#pragma once
// A tiled web-map layer with its download threads over a kernel view without
// a device, its catalogue's tile server at a given address, and what the
// layer reported (loads started and finished, error texts).
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/layer/map_layer.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pv_test {

inline std::string PngBytes(Qt::GlobalColor color = Qt::green) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Runs window-thread calls until the condition holds; false when it never did.
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs window-thread calls for a while.
inline void PumpFor(std::chrono::milliseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

class TiledLayerFixture : public ::testing::Test {
 protected:
  // The catalogue's tile server is `address`; the layer gets `threads` threads.
  void StartLayer(const std::string& address, int threads = 4) {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    pv::TTileServerSettings settings;
    settings.address = address;
    settings.accessToken = "abc-0123456789abcdef0123";
    catalog = std::make_unique<pv::TMetaDataWebTool>(settings);
    catalog->LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    tileLayer = std::make_unique<pv::TMapLayer>(view, true, "", "WMS");
    layer = std::make_unique<pv::TpvWMS>(view, threads, tileLayer->LayerId(), dir.path() + "/cache.db3");
    layer->OnAllLoaded = [this] { ++allLoaded; };
    layer->OnLoadingStarted = [this] { ++started; };
    layer->OnError = [this](const std::string& text) { errors.push_back(text); };
  }
  void TearDown() override {
    layer.reset();
    tileLayer.reset();
    if (view) MapFree(view);
    pv::WMSCacheManager.reset();
    catalog.reset();
  }

  // Refreshes the whole map at the level and waits for the threads to run dry.
  bool Refresh(int level) {
    const int before = allLoaded;
    layer->SetCurrentLevel(level);
    const pv::TTileGrid grid = layer->Grid();
    layer->UpdateView(grid.xmin, grid.ymin, grid.xmax, grid.ymax);
    return PumpUntil([&] { return allLoaded > before; });
  }

  std::set<std::string> ShownKeys() const {
    std::set<std::string> keys;
    for (const auto& [key, id] : layer->ShownTiles()) keys.insert(key);
    return keys;
  }
  // A request for the one level-0 tile of a map whose grid is one tile.
  pv::TQueueElement LevelZeroTile() const {
    const pv::TTileGrid grid = layer->Grid();
    pv::TQueueElement tile;
    tile.key = "0-0-0.png";
    tile.left = grid.xmin;
    tile.bottom = grid.ymin;
    tile.right = grid.xmax;
    tile.top = grid.ymax;
    return tile;
  }
  int32_t StaleMark(int32_t objectId) const { return GetUIObjById(view, layer->LayerIndex(), objectId); }

  QTemporaryDir dir;
  std::unique_ptr<pv::TMetaDataWebTool> catalog;
  PvMapView* view = nullptr;
  std::unique_ptr<pv::TMapLayer> tileLayer;
  std::unique_ptr<pv::TpvWMS> layer;
  int allLoaded = 0;
  int started = 0;
  std::vector<std::string> errors;
};

}  // namespace pv_test
