#include "webmap/spatialite/spatial_data_provider.h"

#include "platform/cp1251.h"
#include "webmap/layer/map_layer.h"
#include "webmap/spatialite/spatialite_geometry.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace pv {
namespace {

constexpr int32_t kTextFieldWidth = 256;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The table's name as the database spells it; throws when it has no such table.
std::string CheckedTableName(TSpatiaLiteDatabase& db, const std::string& table) {
  TSpatiaLiteTable found(db, "select name from sqlite_master where type in ('table', 'view') and lower(name) = lower(?1)",
                         {table});
  if (found.RowCount() != 1) throw EProgramError("No table \"" + table + "\" in the database");
  return found.ValueText(0);
}

// The table's geometry column as geometry_columns names it; empty when it
// names none or several. The name is matched whole, ignoring ASCII case.
std::string RegisteredGeometryColumn(TSpatiaLiteDatabase& db, const std::string& table) {
  TSpatiaLiteTable found(
      db, "select f_geometry_column from geometry_columns where lower(f_table_name) = lower(?1)", {table});
  return found.RowCount() == 1 ? found.ValueText(0) : std::string();
}

// The column's name as the table spells it; throws when the table has no such column.
std::string CheckedColumnName(TSpatiaLiteDatabase& db, const std::string& table, const std::string& column) {
  TSpatiaLiteTable columns(db, "select name from pragma_table_info(?1)", {table});
  for (; !columns.AtEnd(); columns.NextRow())
    if (Lower(columns.ValueText(0)) == Lower(column)) return columns.ValueText(0);
  throw EProgramError("No geometry column \"" + column + "\" in the table \"" + table + "\"");
}

// Transforms checked SpatiaLite geometries to another SRID through SpatiaLite,
// loaded into the connection for it, with one statement kept for the table.
class TGeometryTransform {
 public:
  TGeometryTransform(TSpatiaLiteDatabase& db, int32_t srid) : statement_(Prepared(db, kSql)), srid_(srid) {}

  // Empty when SpatiaLite makes nothing of the geometry.
  std::string Transformed(const std::string& blob) {
    TSQLiteResetOnExit reset(statement_);
    statement_.BindBlob(1, std::as_bytes(std::span(blob.data(), blob.size())));
    statement_.Bind(2, int64_t{srid_});
    std::string wkb;
    try {
      if (statement_.Step()) statement_.AppendColumnBlob(0, wkb);
    } catch (const ESQLiteError& error) {
      throw ESQLiteError("Could not retrieve data \"" + std::string(kSql) + "\" : " + error.SQLiteMessage());
    }
    return wkb;
  }

 private:
  static constexpr const char* kSql = "select AsBinary(Transform(?1, ?2))";
  static TSQLiteStatement Prepared(TSpatiaLiteDatabase& db, const char* sql) {
    db.EnableSpatialFunctions();
    return db.Connection().Prepare(sql);
  }

  TSQLiteStatement statement_;
  int32_t srid_;
};

}  // namespace

namespace {

std::shared_ptr<TSpatiaLiteDatabase> OpenDatabase(const std::string& utf8FileName) {
  return std::make_shared<TSpatiaLiteDatabase>(utf8FileName, TSQLiteOpen::ExistingOnly, TSpatialFunctions::WhenAsked);
}

}  // namespace

TSpatiaLiteOpening OpenSpatiaLiteInBackground(std::string utf8FileName) {
  return std::async(std::launch::async, [fileName = std::move(utf8FileName)] { return OpenDatabase(fileName); });
}

TSpatialDataProvider::TSpatialDataProvider(std::string utf8FileName, TSpatiaLiteOpening opening)
    : fileName_(std::move(utf8FileName)), opening_(std::move(opening)) {
  if (fileName_.empty()) throw EProgramError("No SpatiaLite database named");
}

void TSpatialDataProvider::Open() {
  if (database_) return;
  if (opening_.valid()) {
    // Taken once: a provider closed and opened again opens the file itself.
    database_ = std::exchange(opening_, TSpatiaLiteOpening()).get();
    return;
  }
  database_ = OpenDatabase(fileName_);
}

bool TSpatialDataProvider::LoadTable(const std::string& tableName, TMapLayer& layer, bool fixedGeometryName,
                                     int32_t srid) {
  Open();
  TSpatiaLiteDatabase& db = *database_;
  const std::string table = CheckedTableName(db, tableName);
  std::string geometry = fixedGeometryName ? std::string("Geometry") : RegisteredGeometryColumn(db, table);
  if (geometry.empty()) throw EProgramError("No geometry column registered for the table \"" + table + "\"");
  geometry = CheckedColumnName(db, table, geometry);
  const std::string quotedTable = QuoteSQLiteIdentifier(table);

  // Fields from the first row: its kinds decide which columns get a field.
  std::vector<std::string> selected;
  TSpatiaLiteTable first(db, "select * from " + quotedTable + " limit 1");
  if (first.RowCount() > 0) {
    for (int32_t c = 0; c < first.ColumnCount(); ++c) {
      const std::string& name = first.ColumnName(c);
      if (name == "PKUID" || Lower(name) == Lower(geometry)) continue;
      const int32_t index = layer.Index();
      const std::string fieldName = platform::Utf8ToCp1251(name);
      switch (first.ValueKind(c)) {
        case kSLInteger: AddField(layer.View(), index, fieldName.c_str(), PV_FIELD_INTEGER, 0, 0); break;
        case kSLFloat: AddField(layer.View(), index, fieldName.c_str(), PV_FIELD_FLOAT, 0, 0); break;
        case kSLText: AddField(layer.View(), index, fieldName.c_str(), PV_FIELD_CHARACTER, kTextFieldWidth, 0); break;
        default: break;  // NULL or blob: no field
      }
      selected.push_back(name);
    }
  }

  // The geometry is read as it is stored, by our own reader, which trusts no
  // count beyond the blob's bytes; SpatiaLite sees only checked blobs, and
  // only those that must change SRID. A damaged row is refused without
  // costing the rows before it.
  std::string sql = "select ";
  for (const std::string& column : selected) sql += QuoteSQLiteIdentifier(column) + ", ";
  const std::string quotedGeometry = QuoteSQLiteIdentifier(geometry);
  sql += "case when typeof(" + quotedGeometry + ") = 'blob' then " + quotedGeometry + " end from " + quotedTable;

  TSpatiaLiteTable rows(db, sql);
  std::optional<TGeometryTransform> transform;
  const int32_t geometryColumn = rows.ColumnCount() - 1;
  std::vector<std::string> fieldNames;
  for (const std::string& column : selected) fieldNames.push_back(platform::Utf8ToCp1251(column));
  for (; !rows.AtEnd(); rows.NextRow()) {
    if (rows.ValueKind(geometryColumn) == kSLNull) throw EProgramError("A row of \"" + table + "\" has no geometry");
    const std::string& blob = rows.ValueBlob(geometryColumn);
    std::optional<TSpatiaLiteGeometry> read = ReadSpatiaLiteGeometry(blob);
    if (!read) throw EProgramError("A geometry of \"" + table + "\" is damaged");
    std::string wkb = std::move(read->wkb);
    if (!wkb.empty() && srid != 0 && read->srid != srid) {
      if (!transform) transform.emplace(db, srid);
      wkb = transform->Transformed(blob);
    }
    if (wkb.empty()) throw EProgramError("A row of \"" + table + "\" has no geometry");
    const int32_t index = layer.Index();
    const int32_t id = SetOGRObj(layer.View(), index, wkb.data(), static_cast<int32_t>(wkb.size()));
    if (id < 0) throw EProgramError("A geometry of \"" + table + "\" was refused");
    for (size_t c = 0; c < fieldNames.size(); ++c) {
      const std::string value = platform::Utf8ToCp1251(rows.ValueTextOrEmpty(static_cast<int32_t>(c)));
      SetValueFieldObjectByName(layer.View(), index, id, fieldNames[c].c_str(), value.c_str());
    }
  }
  return true;
}

}  // namespace pv
