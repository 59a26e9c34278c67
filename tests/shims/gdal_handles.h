#pragma once
// Owners of GDAL's handles for the tests that read back what the stand-in
// libraries wrote, and the paths of their fixtures.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <memory>
#include <string>

namespace shim_test {

struct CloseDataset {
  void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, CloseDataset>;

struct ReleaseSrs {
  void operator()(OGRSpatialReferenceH srs) const { OSRRelease(srs); }
};
using Srs = std::unique_ptr<void, ReleaseSrs>;

inline std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/shims/" + name; }

// The first layer of a vector file as GDAL opens it; null when it cannot.
inline Dataset OpenVector(const std::string& path) {
  GDALAllRegister();
  return Dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

inline OGRLayerH FirstLayer(const Dataset& dataset) {
  return dataset && GDALDatasetGetLayerCount(dataset.get()) > 0 ? GDALDatasetGetLayer(dataset.get(), 0) : nullptr;
}

// A copy of the coordinate system GDAL reads for a table; null for none.
inline Srs SrsOfTable(const std::string& path) {
  const Dataset dataset = OpenVector(path);
  OGRLayerH layer = FirstLayer(dataset);
  OGRSpatialReferenceH srs = layer ? OGR_L_GetSpatialRef(layer) : nullptr;
  return Srs(srs ? OSRClone(srs) : nullptr);
}

}  // namespace shim_test
