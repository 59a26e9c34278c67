#include "kernel/model/objects/object_copy.h"

#include <utility>

namespace polvex {

std::unique_ptr<TFeatureM> CloneObj(const TFeatureM& source, bool withValues) {
  auto clone = std::make_unique<TFeatureM>(source);
  DropRangeRecords(clone->extras);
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
    copy.values = source.values;
    copy.brush = source.brush;
    copy.pen = source.pen;
    copy.symb = source.symb;
    copy.labelHalfWidth = source.labelHalfWidth;
    copy.labelHalfHeight = source.labelHalfHeight;
    // The extras and the follow marks (selection brush and pen among them),
    // without the records per scale range.
    copy.extras = source.extras;
    DropRangeRecords(copy.extras);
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
