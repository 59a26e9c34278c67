// Adding an object record made outside the layer's creators.
#include "kernel/model/layer.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/objects/user_ids.h"

namespace polvex {

// Returns the new object's id, or -1 when the object is null, InitFeatureM leaves its id negative,
// or AppendObject returns null. The part and vertex maxima are raised before the append is tried.
int32_t TLayer::AddObj(std::unique_ptr<TFeatureM> object, int keepValues) {
  if (!object) return -1;
  InitFeatureM(*object);
  if (object->id < 0) return -1;
  object->pen = defPen;
  object->brush = defBrush;
  UpdateMaxParts(*this, object->partCount());
  UpdateMaxVertices(*this, object->vertexCount());
  // Without keepValues the values become one empty string per field. With keepValues they stay,
  // and the UI id is read only while the UI cache is valid.
  if (!keepValues) object->values.assign(fields.size(), std::string());
  else if (uiCacheValid) object->uiId = ReadUIFea(*this, *object);
  SetOwnDrawStyle(*this, *object);
  // The box is copied here because the object is moved into the list on the next line.
  const TRectD box = object->box;
  TFeatureM* added = AppendObject(std::move(object));
  if (!added) return -1;
  SetLayExtentAdv(box.xmin, box.ymin, box.xmax, box.ymax, 1);
  return added->id;
}

}  // namespace polvex
