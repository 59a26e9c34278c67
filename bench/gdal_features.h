#pragma once
// Every feature of a file's first layer, as GDAL reads it: the one loop the
// benchmarks' GDAL-alone sides and agreement checks share.
#include <gdal.h>
#include <ogr_api.h>

#include <string>

namespace bench {

// Calls `visit(feature)` for each feature of the first layer of `path`,
// opened with the given drivers (all when null); false when GDAL cannot open it.
template <typename Visit>
bool ForEachGdalFeature(const std::string& path, const char* const* drivers, Visit&& visit) {
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
  if (!ds) return false;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    visit(feature);
    OGR_F_Destroy(feature);
  }
  GDALClose(ds);
  return true;
}

}  // namespace bench
