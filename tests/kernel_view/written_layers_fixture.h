#pragma once
// A view for the tests that write layers into files of a temporary folder,
// and layers of points made with the fields and values they need.
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel_view/table_view_fixture.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

class WrittenLayers : public TableView {
 protected:
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // A layer of points in plain metres with the given fields; its index.
  int32_t PointLayer(const char* name, const std::vector<polvex::field_DB_struct>& fields,
                     const std::vector<std::vector<std::string>>& values) {
    const int32_t index = view_->GetLayIndexById(polvex::CreateLay(*view_, name, {0, 0, 1000, 1000}, 2, 0, 7, {}));
    polvex::TLayer& layer = *view_->LayerAt(index);
    for (const auto& f : fields) polvex::AddField(layer, f.name, f.type, "", f.width, f.decimals);
    for (size_t i = 0; i < values.size(); ++i) {
      const polvex::TPointD pt{static_cast<double>(i), static_cast<double>(i)};
      layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0))->values = values[i];
    }
    return index;
  }

  QTemporaryDir dir_;
};
