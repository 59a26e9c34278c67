#pragma once
// The report of a layer whose objects could not be converted into another
// projection: its system (or the other one) is none the kernel converts, so
// the objects stay where they were.
namespace polvex {

class TLayer;

// One projection message naming the layer's file.
void ReportUnconvertedLayer(TLayer& layer);

}  // namespace polvex
