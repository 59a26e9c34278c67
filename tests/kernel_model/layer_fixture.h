#pragma once
// Small layers for the object-model tests: an empty layer opened as new, and
// point objects made the way creators make them.
#include <QFile>
#include <QString>

#include <cstdlib>
#include <memory>
#include <string>

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex::testing {

inline std::unique_ptr<TLayer> NewEmptyLayer(int32_t& counter, TMapView* view = nullptr,
                                             std::string_view name = "new.tab") {
  auto layer = std::make_unique<TLayer>(view, name, counter);
  layer->OpenLay(true);
  return layer;
}

inline TFeatureM* AddPoint(TLayer& layer, double x, double y) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = FT_FONT_SYMBOL;
  object->parts.resize(1);
  object->parts[0].points = {{x, y}};
  object->parts[0].box = {x, y, x, y};
  object->box = {x, y, x, y};
  object->pen = layer.Styles().drawPen;
  object->brush = layer.Styles().drawBrush;
  object->symb = layer.Styles().drawSymb;
  SetOwnDrawStyle(layer, *object);
  return layer.AppendObject(std::move(object));
}

// The last message box the process answered (UTF-8 "caption | text").
inline std::string LastMessage() {
  QFile log(QString::fromLocal8Bit(std::getenv("PV_MESSAGES")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = log.readAll().split('\n');
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->isEmpty()) return it->toStdString();
  return {};
}

}  // namespace polvex::testing
