#include "kernel/model/objects/object_copy.h"

#include <utility>

namespace polvex {

std::unique_ptr<TFeatureM> CloneObj(const TFeatureM& source, bool withValues) {
  auto clone = std::make_unique<TFeatureM>(source);
  clone->brushByRange.clear();
  clone->penByRange.clear();
  clone->symbByRange.clear();
  if (!withValues) clone->values.clear();
  return clone;
}

void CopyObjAttrs(TFeatureM& target, const TFeatureM& source) {
  if (&target == &source) return;
  const int32_t id = target.id;
  std::vector<TPartM> parts = std::move(target.parts);
  const TRectD box = target.box;
  // Copy everything but the parts first, so the source's vertex arrays are not duplicated.
  {
    TFeatureM copy;
    copy.id = source.id;
    copy.uiId = source.uiId;
    copy.type = source.type;
    copy.selected = source.selected;
    copy.state = source.state;
    copy.text = source.text;
    copy.picture = source.picture;
    copy.values = source.values;
    copy.selBrush = source.selBrush;
    copy.brush = source.brush;
    copy.brushBmp = source.brushBmp;
    copy.selPen = source.selPen;
    copy.pen = source.pen;
    copy.penBmp = source.penBmp;
    copy.selSymb = source.selSymb;
    copy.symb = source.symb;
    copy.symbBmp = source.symbBmp;
    copy.symbolAngle = source.symbolAngle;
    copy.labelDx = source.labelDx;
    copy.labelDy = source.labelDy;
    copy.reserved152 = source.reserved152;
    copy.labelHalfWidth = source.labelHalfWidth;
    copy.labelHalfHeight = source.labelHalfHeight;
    copy.thematicClass = source.thematicClass;
    target = std::move(copy);
  }
  target.id = id;
  target.parts = std::move(parts);
  target.box = box;
}

void FreeObjParts(TFeatureM& object) {
  if (object.type <= FT_NONE) return;
  object.parts.clear();
}

}  // namespace polvex
