#pragma once
// Loads one spatial table of a SpatiaLite database into a kernel layer: the
// attribute columns become fields, the geometries arrive as WKB made by
// SpatiaLite's own SQL functions.
#include "webmap/spatialite/spatialite_database.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>

namespace pv {

class TMapLayer;

// A database being opened on a thread of its own, as a provider opens it.
using TSpatiaLiteOpening = std::shared_future<std::shared_ptr<TSpatiaLiteDatabase>>;
// Starts opening the file (UTF-8) while the caller goes on.
TSpatiaLiteOpening OpenSpatiaLiteInBackground(std::string utf8FileName);

class TSpatialDataProvider {
 public:
  // The database file name (UTF-8); nothing is opened yet. Throws for an empty name.
  // Given the file's opening, Open() takes the database from it (and throws what opening it threw).
  explicit TSpatialDataProvider(std::string utf8FileName, TSpatiaLiteOpening opening = {});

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
  TSpatiaLiteOpening opening_;
  std::shared_ptr<TSpatiaLiteDatabase> database_;
};

}  // namespace pv
