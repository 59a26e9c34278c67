#pragma once
// Label text helpers shared by drawing and measuring labels.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;
struct TFeatureM;

// Label font style bits beyond the font styles.
inline constexpr uint32_t kLabelBoxBit = 0x100;
inline constexpr uint32_t kLabelHaloBit = 0x200;
inline constexpr uint32_t kLabelCapitalsBit = 0x400;

// The lines of a multi-line label: the text split at every backslash followed
// by the letter n.
QStringList SetStringsFromEscapedText(const QString& text);

// Writes the label field's value beside each object into the canvas, by the
// label parameters; labels that would cover placed ones are left out unless
// overlaps are allowed.
void DrawLabels(TLayer& layer);
// Half the one-line text extent of every object's label, in pixels (nothing
// without a canvas).
void CalcLabelSizes(TLayer& layer);
// The anchor moved by the object's label offset, in map units.
void GetLabelAnchor(const TLayer& layer, const TFeatureM& object, double& x, double& y);
// The map rectangle of the label centred on its anchor, from the cached half sizes.
TRectD GetLabelRect(const TLayer& layer, const TFeatureM& object);

}  // namespace polvex
