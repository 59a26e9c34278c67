// Names, scale presentation and node-editing state of a layer.
#include "kernel/model/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/scale_thematic.h"
#include "kernel/model/small_helpers.h"
#include "kernel/model/view_services.h"

namespace polvex {

void TLayer::SetLayName(std::string_view text) { CopyToField(name, text); }

void TLayer::SetLabelFontName(std::string_view text) {
  CopyToField(labelFontName, text);
  CalcLabelSizes(*this);
}

void TLayer::SetFontNameUniform(std::string_view text) { CopyToField(uniformFontName, text); }

void TLayer::InvertScales(int n) {
  InvertScaleVar(param.scaleMin, n);
  InvertScaleVar(param.scaleMax, n);
  InvertScaleVar(param.labelScaleMin, n);
  InvertScaleVar(param.labelScaleMax, n);
  InvertScaleRanges(*this, n);
}

int TLayer::SetEditNodeMode(int32_t objectId, int on) {
  if (!on) {
    if (editObj) {
      editObj = nullptr;
      SendViewEvent(view, EV_NODE_EDIT, 0);
    }
    return 1;
  }
  TFeatureM* object = objectId != -1 ? GetObjById(objectId) : nullptr;
  if (!object || object->state != 0) {
    if (selection.size() != 1) return 0;
    object = selection.front();
  }
  if (!selection.empty()) ClearSelection();
  MarkObjSelected(*object, 1);
  editObj = object;
  editPart = 0;
  editVertex = 0;
  SendViewEvent(view, EV_NODE_EDIT, 1);
  return 1;
}

int TLayer::IsEditNode() const { return (editObj && editObj->selected) ? 1 : 0; }

int TLayer::CheckEditNode() {
  if (editObj && !editObj->selected) {
    editObj = nullptr;
    return 1;
  }
  return 0;
}

}  // namespace polvex
