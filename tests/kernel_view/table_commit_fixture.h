#pragma once
// Tables written over one another: layers of numbered points whose values
// tell which write they came from, and the reading back of a table as one
// such write, whole, or as what it holds otherwise.
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel_view/table_view_fixture.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class TableCommitView : public TableView {
 protected:
  // A layer of `count` points whose fields hold their number and `text`; its index.
  int32_t MakeLayer(const char* name, int count, const char* text) {
    const int32_t id = polvex::CreateLay(*view_, name, {0, 0, 1000, 1000}, 2, 0, 7, {});
    EXPECT_GE(id, 0);
    const int32_t index = view_->GetLayIndexById(id);
    polvex::TLayer& layer = *view_->LayerAt(index);
    polvex::AddField(layer, "N", 2, "", 9, 0);
    polvex::AddField(layer, "WHAT", 1, "", 10, 0);
    for (int i = 0; i < count; ++i) {
      const polvex::TPointD point{static_cast<double>(i), static_cast<double>(i)};
      const int32_t object = polvex::CreateObjFromPoints(layer, &point, 1, 1, 0);
      EXPECT_GE(object, 0);
      layer.GetObjById(object)->values = {std::to_string(i), text};
    }
    Expect(text, count);
    return index;
  }

  // A write of `count` objects whose values are their number and `text`.
  void Expect(const std::string& text, int count) { counts_[text] = count; }

  // The text of the write the table reads as, whole; what was read otherwise.
  std::string ReadBack(const std::string& path) {
    polvex::TLayer* layer = Open(path);
    if (!layer) {
      std::string said = "unreadable:";
      for (const std::string& line : TakeMessages()) said += " " + line;
      return said;
    }
    const auto& objects = layer->Content().objects;
    const std::string what = objects.empty() || objects[0]->values.size() < 2 ? "" : objects[0]->values[1];
    const auto count = counts_.find(what);
    if (count == counts_.end() || objects.size() != static_cast<size_t>(count->second))
      return std::to_string(objects.size()) + " objects";
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->values != std::vector<std::string>{std::to_string(i), what})
        return "object " + std::to_string(i) + " of " + std::to_string(objects.size()) + " differs";
    return what;
  }

  // The hidden files of the folder: what staging leaves.
  static QStringList Hidden(const QString& folder) {
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (name.startsWith('.')) hidden << name;
    return hidden;
  }

 private:
  std::map<std::string, int> counts_;
};
