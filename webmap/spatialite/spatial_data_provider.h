#pragma once
// Loads one spatial table of a SpatiaLite database into a kernel layer: the
// attribute columns become fields, the geometries arrive as WKB made by
// SpatiaLite's own SQL functions.
#include "webmap/spatialite/spatialite_database.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pv {

class TMapLayer;

class TSpatialDataProvider {
 public:
  // The database file name (UTF-8); nothing is opened yet. Throws for an empty name.
  explicit TSpatialDataProvider(std::string utf8FileName);

  void Open();
  void Close() { database_.reset(); }
  bool IsOpen() const { return database_ != nullptr; }

  // Loads the table into the layer, its geometries transformed to `srid`
  // unless it is 0. The geometry column is "Geometry" when fixedGeometryName
  // is set, else the one geometry_columns names for the table. The table and
  // the geometry column must be among the database's own; otherwise, and for
  // a row without a geometry, an EProgramError is thrown (objects made before
  // stay in the layer). True when every row was loaded.
  bool LoadTable(const std::string& table, TMapLayer& layer, bool fixedGeometryName, int32_t srid);

 private:
  std::string fileName_;
  std::unique_ptr<TSpatiaLiteDatabase> database_;
};

}  // namespace pv
