#pragma once
// The format library calls a layer reads and writes its files through, as the
// view that holds it has bound them. Declared here and implemented by the view,
// so the model never includes the view.
#include <cstdint>
#include <vector>

namespace polvex {

class TMapView;
struct MitabCalls;
struct ShapelibCalls;

// The view's bound calls, the library loaded on first need (its absence reported
// by the view); null for a null view or a library that cannot be loaded.
const MitabCalls* ViewMitabCalls(TMapView* view);
const ShapelibCalls* ViewShapelibCalls(TMapView* view);
// The table field numbers the opening in progress reads, in layer field order;
// null when every field is read in file order.
const std::vector<int32_t>* ViewFieldSelection(const TMapView* view);

}  // namespace polvex
