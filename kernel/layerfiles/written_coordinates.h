#pragma once
// The coordinates a layer is written to a file in: its objects' vertices
// converted from the record they are held in (srcProj) into the layer's
// working record (workProj, the file's). The vertices are converted one object
// at a time, as the writer asks for them, into a buffer used again for the
// next object, so a write holds no second copy of the layer's geometry and the
// layer's own objects never move; a layer whose file's record is the one its
// objects are held in is written from its own vertices.
#include <span>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/projection/proj_info.h"

namespace polvex {

class TLayer;
struct TFeatureM;

class TWrittenCoordinates {
 public:
  explicit TWrittenCoordinates(const TLayer& layer);

  // The box of every written vertex of the layer (empty without vertices).
  const TRectD& Bounds() const { return bounds_; }
  // The record the file is written in (null: the layer has none).
  const TProjInfo* Proj() const { return proj_; }
  // The object's parts as written; valid until the next call.
  const std::vector<std::span<const TPointD>>& PartsOf(const TFeatureM& object);

 private:
  bool Converts() const { return mode_ != kNoConversion; }

  static constexpr int kNoConversion = 3;
  const TProjInfo* proj_ = nullptr;
  TProjInfo from_, to_;
  int mode_ = kNoConversion;
  TRectD bounds_ = EmptyRectD();
  std::vector<std::vector<TPointD>> converted_;  // by part, the object's last converted
  std::vector<std::span<const TPointD>> parts_;
};

}  // namespace polvex
