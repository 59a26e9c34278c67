// Rows of a SpatiaLite table loaded into a layer, as from a districts file
// made elsewhere: the geometry column holds whatever blob the input gives,
// and the attribute column a value of the kind the input picks.
//
// Input: rows separated by "\n--\n"; each row is one byte choosing the
// attribute's kind (NULL, integer, real, text, blob), the attribute's bytes up
// to the first zero byte, then the geometry blob.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"
#include "webmap/util/exceptions.h"
#include "webmap/layer/map_layer.h"
#include "webmap/spatialite/spatial_data_provider.h"
#include "webmap/spatialite/spatialite_database.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view kRowSeparator = "\n--\n";

struct Database {
  std::unique_ptr<pv::TSpatiaLiteDatabase> writer;
  std::unique_ptr<pv::TSpatialDataProvider> reader;
};

Database* database = nullptr;

void InsertRow(std::string_view row) {
  if (row.empty()) return;
  const auto kind = static_cast<int64_t>(static_cast<uint8_t>(row[0]) % 5);
  row.remove_prefix(1);
  const size_t end = std::min(row.find('\0'), row.size());
  const std::string_view value = row.substr(0, end);
  const std::string_view geometry = row.substr(std::min(end + 1, row.size()));
  pv::TSQLiteStatement insert(database->writer->Connection(),
                              "insert into t (VAL, Geometry) values (case ?1 when 1 then cast(?2 as integer)"
                              " when 2 then cast(?2 as real) when 3 then ?2 when 4 then cast(?2 as blob) end, ?3)");
  insert.Bind(1, kind).Bind(2, value).BindBlob(3, std::as_bytes(std::span(geometry.data(), geometry.size())));
  insert.Run();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::MapView();
  database = new Database;
  const std::string file = (pv::fuzz::ScratchFolder() / "districts.sqlite").string();
  database->writer = std::make_unique<pv::TSpatiaLiteDatabase>(file, pv::TSQLiteOpen::CreateIfMissing);
  // A scratch file: nothing is waited on the disk for.
  database->writer->RunSQL("PRAGMA synchronous=OFF");
  database->writer->RunSQL("PRAGMA journal_mode=MEMORY");
  database->writer->RunSQL("create table t (PKUID integer primary key, VAL, Geometry blob)");
  database->reader = std::make_unique<pv::TSpatialDataProvider>(file);
  database->reader->Open();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  database->writer->RunSQL("delete from t");
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (size_t cut; (cut = rest.find(kRowSeparator)) != std::string_view::npos;) {
    InsertRow(rest.substr(0, cut));
    rest.remove_prefix(cut + kRowSeparator.size());
  }
  InsertRow(rest);
  pv::TMapLayer layer(pv::fuzz::MapView(), false, std::string(), "rayons");
  try {
    database->reader->LoadTable("t", layer, true, 0);
  } catch (const pv::EProgramError&) {
    // A refused table or geometry is reported to the user; the load stops there.
  }
  return 0;
}
