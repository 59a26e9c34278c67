#pragma once
// A view whose error reports are logged message boxes, for the table and
// shapefile tests, and the paths of the table fixtures.
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel_view/counting_host.h"
#include "platform/cp1251.h"
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TableView : public ::testing::Test {
 protected:
  TableView() {
    host_.resize(200, 100);
    view_ = polvex::TMapView::CreateOnWidget(&host_, nullptr, false);
  }

  static std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/tables/" + name; }

  // The layer a file opens as, appended to the view; null (with the failure
  // recorded) when it cannot be opened.
  polvex::TLayer* Open(const std::string& path) {
    if (!polvex::AddLayer(*view_, path)) return nullptr;
    return view_->LayerAt(view_->LayerCount() - 1);
  }

  // Every vertex of the layer's objects, part after part.
  static std::vector<polvex::TPointD> Vertices(const polvex::TLayer& layer) {
    std::vector<polvex::TPointD> points;
    for (const auto& object : layer.Content().objects)
      for (const auto& part : object->parts) points.insert(points.end(), part.points.begin(), part.points.end());
    return points;
  }

  // The message boxes since the last call, as "caption | text".
  std::vector<std::string> TakeMessages() {
    std::vector<std::string> lines = log_->NewLines();
    log_ = std::make_unique<pv_test::MessageLog>();
    return lines;
  }

  CountingHost host_;
  std::unique_ptr<polvex::TMapView> view_;
  std::unique_ptr<pv_test::MessageLog> log_ = std::make_unique<pv_test::MessageLog>();
};
