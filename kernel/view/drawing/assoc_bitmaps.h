#pragma once
// The named bitmaps a host hands a view; layers look symbol names up among them.
#include <QImage>

#include <cstdint>
#include <string_view>

#include "kernel/model/patterns/assoc_bitmap.h"

namespace polvex {

class TMapView;

// Appends a named copy of the top-left width x height pixels of the canvas; its
// position, -1 without a canvas or with a size that is not positive.
int32_t AddAssocBmp(TMapView& view, std::string_view name, const QImage* canvas, int32_t width,
                    int32_t height);

}  // namespace polvex
