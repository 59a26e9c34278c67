#pragma once
// The layer of parcels the MapInfo benchmarks write with GDAL: Windows-1251
// text, the given bounds (none for a shapefile), and the fields NAME (30 characters), N (integer)
// and AREA (decimal, 12 digits of which 2 decimals).
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>

namespace bench {

// The layer made in the dataset; null when GDAL refuses it or a field.
inline OGRLayerH CreateParcelLayer(GDALDatasetH ds, const char* bounds, OGRwkbGeometryType type) {
  char** options = bounds ? CSLSetNameValue(nullptr, "BOUNDS", bounds) : nullptr;
  options = CSLSetNameValue(options, "ENCODING", "CP1251");
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "parcels", nullptr, type, options);
  CSLDestroy(options);
  const struct {
    const char* name;
    OGRFieldType type;
    int width, precision;
  } fields[] = {{"NAME", OFTString, 30, 0}, {"N", OFTInteger, 0, 0}, {"AREA", OFTReal, 12, 2}};
  for (const auto& f : fields) {
    if (!layer) break;
    OGRFieldDefnH field = OGR_Fld_Create(f.name, f.type);
    OGR_Fld_SetWidth(field, f.width);
    OGR_Fld_SetPrecision(field, f.precision);
    if (OGR_L_CreateField(layer, field, FALSE) != OGRERR_NONE) layer = nullptr;
    OGR_Fld_Destroy(field);
  }
  return layer;
}

}  // namespace bench
