#pragma once
// Converts points between Mercator metres (kinds 1 and 2), degrees (kind 3)
// and Gauss-Krueger metres (kind 4) through PROJ. Without PROJ it has no
// pairs and leaves every point unchanged.
#include <memory>

#include "webmap/projection/proj4.h"

namespace pv {

class TProj4CoordConverter {
 public:
  // Raises EProj4Error when PROJ is there but refuses a definition.
  TProj4CoordConverter();
  ~TProj4CoordConverter();

  // In place. Equal or unknown kinds, and points PROJ cannot transform, stay unchanged.
  void Convert(int fromKind, int toKind, double& x, double& y);
  bool HasPairs() const { return gaussKrueger_ != nullptr; }

 private:
  TProj4* PairOf(int kind) const;

  std::unique_ptr<TProj4> gaussKrueger_;
  std::unique_ptr<TProj4> sphericalMercator_;
  std::unique_ptr<TProj4> ellipsoidalMercator_;
};

}  // namespace pv
