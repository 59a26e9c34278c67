// Tables: opening, creating, closing, the fields and the projection record.
#include <cpl_string.h>
#include <cpl_conv.h>
#include <cpl_vsi.h>

#include <cstring>
#include <string_view>

#include "mitab_cdecl.h"
#include "mitab_state.h"

using mitab::Table;

namespace mitab {

namespace {

// "C:\\maps\\roads.tab" gives "roads" and "a.b.tab" gives "a.b". The folder is cut off before the
// dot search, so a dot in a folder name does not count, and a name without a dot is kept whole.
std::string BaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string Num(double value) {
  char buffer[40];
  // %.17g keeps enough digits for the value to read back exactly, e.g. 0.1 becomes
  // "0.10000000000000001".
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

OGRFieldDefnH FieldOf(Table* t, int field) {
  // A table created for writing has no layer until EnsureLayer runs, so field queries on it return
  // null here, as they do for an index outside 0 to count-1.
  if (!t || !t->layer) return nullptr;
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(t->layer);
  if (field < 0 || field >= OGR_FD_GetFieldCount(defn)) return nullptr;
  return OGR_FD_GetFieldDefn(defn, field);
}

// Whether a file can be written under that name (the folder exists and lets us,
// and an existing file is not locked against writing).
bool CanWriteAt(const std::string& path) {
  VSIStatBufL stat;
  const bool existed = VSIStatL(path.c_str(), &stat) == 0;
  // Append mode leaves an existing file's contents as they were; if the file did not exist, the
  // probe has just created it, so it is removed again.
  VSILFILE* probe = VSIFOpenL(path.c_str(), "ab");
  if (!probe) return false;
  VSIFCloseL(probe);
  if (!existed) VSIUnlink(path.c_str());
  return true;
}

// Bytes of each file's blocks kept: a table is read mostly front to back.
constexpr char kCacheBytes[] = "4000000";

// Opens a table to read. The table library reads a .MAP in pieces of a few
// hundred bytes, each a seek, a read and a look at the file's size: system
// calls that took a third of reading a table. Its files are read through
// GDAL's cache of file blocks instead, set on this thread for this opening
// only, which the files keep until they are closed.
GDALDatasetH OpenForReading(const std::string& path) {
  // Both setters put back the thread's earlier values when this function returns; the false
  // argument lets them override values already set.
  const CPLConfigOptionSetter cache("VSI_CACHE", "TRUE", false);
  const CPLConfigOptionSetter cacheBytes("VSI_CACHE_SIZE", kCacheBytes, false);
  const char* drivers[] = {"MapInfo File", nullptr};
  return GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
}

}  // namespace

// The first successful call fixes the layer, so the spatial reference and bounds only take effect
// then; later calls return true at once and ignore srs. With ENCODING set to CP1251, strings are
// exchanged as UTF-8, which is why utf8 is set once the layer exists.
bool EnsureLayer(Table& t, OGRSpatialReferenceH srs) {
  if (t.layer) return true;
  if (!t.dataset) return false;
  char** options = nullptr;
  options = CSLSetNameValue(options, "BOUNDS", t.bounds.c_str());
  options = CSLSetNameValue(options, "ENCODING", "CP1251");
  t.layer = GDALDatasetCreateLayer(t.dataset, t.layerName.c_str(), srs, wkbUnknown, options);
  CSLDestroy(options);
  t.utf8 = t.layer != nullptr;
  return t.layer != nullptr;
}

}  // namespace mitab

extern "C" {

mitab_handle mitab_c_open(const char* filename) {
  // GDAL is registered before anything else, and the error from a previous call is cleared, so the
  // last-error calls report only this open.
  mitab::EnsureGdal();
  mitab::ClearError();
  if (!filename) return nullptr;
  GDALDatasetH ds = mitab::OpenForReading(mitab::ToUtf8(filename));
  if (!ds) return nullptr;
  // Only the first layer of the dataset is used; a dataset without a layer is closed so that no
  // handle is leaked.
  OGRLayerH layer = GDALDatasetGetLayerCount(ds) > 0 ? GDALDatasetGetLayer(ds, 0) : nullptr;
  if (!layer) {
    GDALClose(ds);
    return nullptr;
  }
  auto* t = new Table;
  t->dataset = ds;
  t->layer = layer;
  t->utf8 = OGR_L_TestCapability(layer, OLCStringsAsUTF8) != 0;
  mitab::FillProjRecord(*t, OGR_L_GetSpatialRef(layer));
  return t;
}

mitab_handle mitab_c_create(const char* filename, const char* mif_or_tab, const char* mif_projection, double north,
                            double south, double east, double west) {
  (void)mif_projection;
  mitab::EnsureGdal();
  mitab::ClearError();
  if (!filename) return nullptr;
  GDALDriverH driver = GDALGetDriverByName("MapInfo File");
  if (!driver) return nullptr;
  char** options = nullptr;
  // Only the exact strings "mif" and "MIF" select MIF; null or any other value gives TAB.
  // mif_projection is ignored; the projection comes through mitab_c_set_projinfo.
  const bool mif = mif_or_tab && (std::strcmp(mif_or_tab, "mif") == 0 || std::strcmp(mif_or_tab, "MIF") == 0);
  options = CSLSetNameValue(options, "FORMAT", mif ? "MIF" : "TAB");
  const std::string path = mitab::ToUtf8(filename);
  // A table already there is left whole: creating over it fails. Callers
  // write under a new name and move the finished table into place.
  VSIStatBufL stat;
  if (VSIStatL(path.c_str(), &stat) == 0 || !mitab::CanWriteAt(path)) {
    CSLDestroy(options);
    return nullptr;
  }
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, options);
  CSLDestroy(options);
  if (!ds) return nullptr;
  auto* t = new Table;
  t->dataset = ds;
  t->writing = true;
  // The layer itself is created later, by mitab_c_set_projinfo, mitab_c_add_field or
  // mitab_c_close, so its name and bounds are kept until then. The bounds are given as west,
  // south, east, north: for west 20, south 40, east 30, north 50 the option reads "20,40,30,50".
  t->layerName = mitab::BaseName(path);
  t->bounds = mitab::Num(west) + "," + mitab::Num(south) + "," + mitab::Num(east) + "," + mitab::Num(north);
  return t;
}

void mitab_c_close(mitab_handle handle) {
  auto* t = static_cast<Table*>(handle);
  if (!t) return;
  mitab::ClearError();
  if (t->pending) OGR_F_Destroy(t->pending);
  mitab::DropReadAhead(*t);
  // A table that was created but never received fields or a projection still gets its layer here,
  // with no spatial reference, so that its files are written.
  if (t->writing && !t->layer) mitab::EnsureLayer(*t, nullptr);
  // The generic message is set only if nothing was recorded before it, so a more specific GDAL
  // failure caught during the sync is kept.
  if (t->layer && t->writing && OGR_L_SyncToDisk(t->layer) != OGRERR_NONE && !mitab_c_getlasterrorno())
    mitab::SetError(1, "the table could not be written");
  GDALClose(t->dataset);
  delete t;
}

int mitab_c_get_feature_count(mitab_handle handle) {
  auto* t = static_cast<Table*>(handle);
  return t && t->layer ? mitab::CountFeatures(*t) : 0;
}

int mitab_c_next_feature_id(mitab_handle handle, int last_feature_id) {
  auto* t = static_cast<Table*>(handle);
  if (!t || !t->layer) return -1;
  if (t->pending) OGR_F_Destroy(t->pending);
  // An id of -1 starts again from the first feature; any other value continues the read. The
  // feature is held in pending until the next call or until close, and -1 is returned once nothing
  // is left.
  t->pending = mitab::NextFeature(*t, last_feature_id == -1);
  return t->pending ? static_cast<int>(OGR_F_GetFID(t->pending)) : -1;
}

int mitab_c_get_field_count(mitab_handle handle) {
  auto* t = static_cast<Table*>(handle);
  return t && t->layer ? OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(t->layer)) : 0;
}

int mitab_c_get_field_type(mitab_handle handle, int field) {
  OGRFieldDefnH f = mitab::FieldOf(static_cast<Table*>(handle), field);
  if (!f) return 0;
  // Boolean integers give 7, Int16 gives 3, other integers give 2; reals give 4 with a width and 5
  // without one; dates give 6; every other type gives 1.
  switch (OGR_Fld_GetType(f)) {
    case OFTInteger:
      if (OGR_Fld_GetSubType(f) == OFSTBoolean) return 7;
      return OGR_Fld_GetSubType(f) == OFSTInt16 ? 3 : 2;
    case OFTReal:
      return OGR_Fld_GetWidth(f) > 0 ? 4 : 5;
    case OFTDate:
      return 6;
    default:
      return 1;
  }
}

const char* mitab_c_get_field_name(mitab_handle handle, int field) {
  auto* t = static_cast<Table*>(handle);
  OGRFieldDefnH f = mitab::FieldOf(t, field);
  if (!f) return "";
  const char* name = OGR_Fld_GetNameRef(f);
  // A non-null field means t is non-null, because FieldOf checks it. The name is kept in the
  // table's text buffer, so the pointer stays valid until the next call that fills that buffer.
  t->text = mitab::TableText(*t, name ? name : "");
  return t->text.c_str();
}

int mitab_c_get_field_width(mitab_handle handle, int field) {
  OGRFieldDefnH f = mitab::FieldOf(static_cast<Table*>(handle), field);
  return f ? OGR_Fld_GetWidth(f) : 0;
}

int mitab_c_get_field_precision(mitab_handle handle, int field) {
  OGRFieldDefnH f = mitab::FieldOf(static_cast<Table*>(handle), field);
  return f ? OGR_Fld_GetPrecision(f) : 0;
}

int mitab_c_add_field(mitab_handle handle, const char* field_name, int field_type, int width, int precision,
                      int indexed, int unique) {
  (void)indexed;
  (void)unique;
  auto* t = static_cast<Table*>(handle);
  // Adding a field creates the layer without a spatial reference, and mitab_c_set_projinfo refuses
  // once a layer exists, so the projection must be set before the first field. indexed and unique
  // are ignored.
  if (!t || !t->writing || !field_name || !mitab::EnsureLayer(*t, nullptr)) return -1;
  OGRFieldType type = OFTString;
  switch (field_type) {
    case 2:
    case 3:
      type = OFTInteger;
      width = 0;
      break;
    case 4:
    case 5:
      type = OFTReal;
      if (field_type == 5) width = precision = 0;
      break;
    case 6:
      type = OFTDate;
      width = 0;
      break;
    case 7:
      // Type 7 remains a string, so a field added as 7 is later reported as type 1.
      width = 1;  // written as Char(1)
      break;
    default:
      break;
  }
  OGRFieldDefnH defn = OGR_Fld_Create(mitab::ToUtf8(field_name).c_str(), type);
  OGR_Fld_SetWidth(defn, width);
  OGR_Fld_SetPrecision(defn, type == OFTReal ? precision : 0);
  const OGRErr err = OGR_L_CreateField(t->layer, defn, FALSE);
  OGR_Fld_Destroy(defn);
  // On success the new field is the last one, so its index is the count minus one.
  return err == OGRERR_NONE ? mitab_c_get_field_count(handle) - 1 : -1;
}

mitab_projinfo mitab_c_get_projinfo(mitab_handle dataset) {
  auto* t = static_cast<Table*>(dataset);
  // The record belongs to the table, filled when the table is opened, and lives until
  // mitab_c_close.
  return t ? &t->proj : nullptr;
}

int mitab_c_set_projinfo(mitab_handle dataset, mitab_projinfo projinfo) {
  auto* t = static_cast<Table*>(dataset);
  if (!t || !t->writing || t->layer || !projinfo) return -1;
  std::memcpy(&t->proj, projinfo, sizeof t->proj);
  OGRSpatialReferenceH srs = mitab::SpatialRefOf(t->proj);
  const bool made = mitab::EnsureLayer(*t, srs);
  if (srs) OSRRelease(srs);
  // The layer is created even if no spatial reference came from the record. That outcome still
  // returns -1 unless the record's projId is 0.
  return made && (srs || t->proj.projId == 0) ? 0 : -1;
}

const char* mitab_c_get_mif_coordsys(mitab_handle dataset) {
  auto* t = static_cast<Table*>(dataset);
  return t ? t->coordSys.c_str() : "";
}

}  // extern "C"
