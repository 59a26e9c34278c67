// The layer extent: read, set, widened and recomputed from the objects. Every
// change recomputes the empty flag and the view's map extent.
#include "kernel/model/layer.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

void TLayer::AfterExtentChange() {
  // An extent of no width or no height (one point, or points on one line) is
  // where the layer's objects are: only one that holds nothing is empty.
  extentEmpty = HoldsNoPoint(extent) ? 1 : 0;
  RecalcViewMapExtent(view);
}

// An extent that holds nothing reads as four zeros.
TRectD TLayer::GetExtentRect() const { return extentEmpty && HoldsNoPoint(extent) ? TRectD{0, 0, 0, 0} : extent; }

void TLayer::GetLayExtent(double& xmin, double& ymin, double& xmax, double& ymax) const {
  const TRectD box = GetExtentRect();
  xmin = box.xmin;
  ymin = box.ymin;
  xmax = box.xmax;
  ymax = box.ymax;
}

void TLayer::SetLayExtent(double xmin, double ymin, double xmax, double ymax) {
  SetLayExtentAdv(xmin, ymin, xmax, ymax, 1);
}

void TLayer::SetLayExtentAdv(double xmin, double ymin, double xmax, double ymax, int extend) {
  const TRectD box{xmin, ymin, xmax, ymax};
  if (extentEmpty || !extend)
    extent = box;
  else
    WidenRectD(extent, box);
  AfterExtentChange();
}

void TLayer::ReCalcLayExtent() {
  extent = GetRectObjList(objects);
  AfterExtentChange();
}

}  // namespace polvex
