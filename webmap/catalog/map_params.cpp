/*
 * Keeps a source's URL bases in order, with an index out of range falling back to the first, and
 * checks the projection kind and output bits as they are set. The grid accessors call
 * ComputeLevelZeroGrid afresh each time, so each of them may throw EGridError.
 */
#include "webmap/catalog/map_params.h"

#include "webmap/projection/projection_kinds.h"

namespace pv {

void TMapParams::AddURLBase(std::string base) { urlBases_.push_back(std::move(base)); }

void TMapParams::SetFirstURLBase(std::string base) {
  if (urlBases_.empty())
    urlBases_.push_back(std::move(base));
  else
    urlBases_.front() = std::move(base);
}

std::string TMapParams::URLBase(int index) const {
  if (urlBases_.empty()) return {};
  if (index < 0 || index >= URLBaseCount()) return urlBases_.front();
  return urlBases_[static_cast<size_t>(index)];
}

void TMapParams::SetProjKind(int kind) {
  if (kind != pkSphericalMercator && kind != pkEllipsoidalMercator && kind != pkGaussKrueger)
    throw EProjError::NotSupported();
  projKind_ = kind;
}

// Example: 0 or 7 becomes 3, both listed and served.
void TMapParams::SetOutput(int output) { output_ = output >= 1 && output <= 3 ? output : 3; }

TLevelZeroGrid TMapParams::LevelZeroGrid() const {
  return ComputeLevelZeroGrid(Xmin, Ymin, Xmax, Ymax, StartResolution);
}

}  // namespace pv
