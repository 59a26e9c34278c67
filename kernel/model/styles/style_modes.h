#pragma once
// How a layer's style mode turns its objects' style ids into the drawing
// records they are drawn with: their own styles (mode 0), the layer's uniform
// style (1), the styles of their thematic classes (2) or of the scale range in
// force (4).
#include <cstdint>

#include "kernel/model/layer.h"

namespace polvex {

inline constexpr int32_t kStyleModeOwn = 0;
inline constexpr int32_t kStyleModeUniform = 1;
inline constexpr int32_t kStyleModeClasses = 2;
inline constexpr int32_t kStyleModeScale = 4;

// Whether a parameter record may set this mode.
bool IsKnownStyleMode(int32_t mode);

// Re-styles every object for the layer's mode; in the scale mode the next
// drawing pass re-styles them for the range in force.
void ApplyStyleMode(TLayer& layer);

// The re-stylings of all objects. Each first clears the scale bits of every
// object's state word; pictures keep their drawing records.
// Own styles (also after objects were read in whole).
void ResetObjDrawStyles(TLayer& layer);
// The layer's uniform style, with each object's selection styles when selected.
void ApplyUniformStyles(TLayer& layer);
// Each object's class item; a style the item does not set comes from the
// object's own style, with the layer's default selection styles when selected.
void ApplyThematicClasses(TLayer& layer);
// Only the objects of one class, as above but with their own selection styles
// (after the class item changed or the classes were cleared).
void ApplyThematicClass(TLayer& layer, int32_t classIndex);

// Re-styles one object for the mode, with the selection overlay when combine
// is set (selecting, unselecting, restoring). The state word is left alone;
// pictures are skipped.
void UpdateObjDrawStyle(TLayer& layer, TFeatureM& object, int combine);

}  // namespace polvex
