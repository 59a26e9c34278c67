/*
 * Widens the layer's extent and its running part box in place through WidenRectD on Bounds().
 * ExpandExtentByPoint widens both boxes; every other function here widens one box, or only the
 * caller's four values. None of them touches the extent's empty flag.
 */
#include "kernel/model/layer/layer_extent_widening.h"

#include "kernel/model/layer.h"

namespace polvex {

void ExpandExtent(TLayer& layer, double xmin, double ymin, double xmax, double ymax) {
  ExpandExtentByRect(layer, {xmin, ymin, xmax, ymax});
}

void ExpandExtentByRect(TLayer& layer, const TRectD& box) { WidenRectD(layer.Bounds().extent, box); }

void ExpandRectByPartRect(const TLayer& layer, double& xmin, double& ymin, double& xmax, double& ymax) {
  TRectD box{xmin, ymin, xmax, ymax};
  WidenRectD(box, layer.Bounds().partBox);
  xmin = box.xmin;
  ymin = box.ymin;
  xmax = box.xmax;
  ymax = box.ymax;
}

void ExpandExtentByPoint(TLayer& layer, double x, double y) {
  WidenRectD(layer.Bounds().extent, x, y);
  ExpandPartRectByPoint(layer, x, y);
}

void ExpandPartRectByPoint(TLayer& layer, double x, double y) { WidenRectD(layer.Bounds().partBox, x, y); }

}  // namespace polvex
