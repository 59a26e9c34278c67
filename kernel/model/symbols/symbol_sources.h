#pragma once
// What a view lends its layers for symbol pictures: the symbol sheet, the
// background colour drawn symbols are transparent in, and the named bitmaps the
// host handed over.
#include <QImage>

#include <cstdint>
#include <span>

#include "kernel/model/patterns/assoc_bitmap.h"

namespace polvex {

class TMapView;

struct TSymbolSources {
  QImage sheet;                       // "MAPINFO"; null when the library has none
  uint32_t background = 0x00FFFFFF;   // colour reference
  std::span<const TAssocBitmap> associated;  // valid while the view's list is unchanged
};

// The view's; a layer outside any view takes the library's sheet on white and
// no named bitmaps. Implemented by the view.
TSymbolSources SymbolSourcesOf(const TMapView* view);

}  // namespace polvex
