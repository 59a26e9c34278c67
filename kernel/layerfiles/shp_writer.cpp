// A layer written as a shapefile: one shape and one .dbf record per object,
// the whole set under a temporary name first and moved into place complete.
// A layer without fields gets one field of its objects' ids, so that every
// shape has its record. Empty numbers are written as nulls.
#include "kernel/layerfiles/shp_writer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kernel/codecs/shp_calls.h"
#include "kernel/codecs/shp_written_lengths.h"
#include "kernel/layerfiles/dbf_written_fields.h"
#include "kernel/layerfiles/shp_field_names.h"
#include "kernel/layerfiles/written_coordinates.h"
#include "kernel/layerfiles/written_logicals.h"
#include "kernel/layerfiles/written_numbers.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/file_names.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/model/layer/small_helpers.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/staged_file_set.h"
#include "kernel/layerfiles/staged_save_report.h"
#include "kernel/layerfiles/table_file_sets.h"

namespace polvex {

namespace {

// The .dbf's text is Windows-1251, declared by its language driver id.
constexpr const char* kCodePage = "LDID/201";

int ShapeTypeOf(int32_t objectType) {
  if (IsPointType(objectType)) return SHPT_POINT;
  if (objectType == FT_POLYLINE || objectType == FT_ARC) return SHPT_ARC;
  if (IsAreaType(objectType)) return SHPT_POLYGON;
  if (objectType == FT_MULTIPOINT) return SHPT_MULTIPOINT;
  return SHPT_NULL;
}

// The shape type of the file: that of the first object with a shape; the
// null type when no object has one.
int FirstShapeType(const TLayer& layer) {
  for (const auto& object : layer.Content().objects)
    if (const int type = ShapeTypeOf(object->type); type != SHPT_NULL) return type;
  return SHPT_NULL;
}

class ShpWriter {
 public:
  ShpWriter(TLayer& layer, const ShapelibCalls& calls, std::string name, int shapeType)
      : layer_(layer), calls_(calls), name_(std::move(name)), shapeType_(shapeType), files_(platform::Cp1251ToUtf8(name_), ShapefileSetExtensions(), kSaveLockWait) {}

  ~ShpWriter() { Close(); }

  // Writes the set and moves it into place; false once a failure ended it.
  // Reports one failure, or what the write had to leave out.
  bool Write(TWrittenCoordinates& written) {
    const bool done = Create() && AddFields() && WriteObjects(written) && Finish();
    if (!done) {
      layer_.ShowError(failure_, "Error", platform::MB_OK);
      return false;
    }
    ReportUnserialisedSave(layer_, files_);
    if (mixed_)
      layer_.ShowError(platform::Utf8ToCp1251("Объекты разного типа недопустимы в одном SHP слое"), "Error",
                       platform::MB_OK);
    if (const std::string unwritten = unwritten_.Message(); !unwritten.empty())
      layer_.ShowError(unwritten, "Error", platform::MB_OK);
    return true;
  }

 private:
  bool Create() {
    if (files_.Reserve() == 0) {
      const std::string path = files_.TemporaryPath();
      shp_ = calls_.SHPCreate(path.c_str(), shapeType_);
      const std::string dbf = WithExtension(path, ".dbf");
      if (shp_) dbf_ = calls_.DBFCreateEx ? calls_.DBFCreateEx(dbf.c_str(), kCodePage) : calls_.DBFCreate(dbf.c_str());
    }
    return (shp_ && dbf_) || Fail(platform::Utf8ToCp1251("Не могу создать файл ") + name_ + StagedSaveFailureText(files_));
  }

  bool AddFields() {
    if (layer_.Content().fields.empty()) {
      const DbfField id = DbfIdField(layer_);
      idField_ = calls_.DBFAddField(dbf_, kDbfIdFieldName, id.kind, id.width, id.decimals) >= 0;
      return idField_ || Fail(platform::Utf8ToCp1251("Ошибка создания поля DBF ") + kDbfIdFieldName);
    }
    const std::vector<std::string> names = DbfFieldNames(layer_.Content().fields);
    for (size_t j = 0; j < layer_.Content().fields.size(); ++j) {
      const DbfField d = DbfFieldOf(layer_, j);
      if (calls_.DBFAddField(dbf_, names[j].c_str(), d.kind, d.width, d.decimals) < 0)
        return Fail(platform::Utf8ToCp1251("Ошибка создания поля DBF ") + layer_.Content().fields[j].name);
      fields_.push_back(d);
    }
    return true;
  }

  bool WriteObjects(TWrittenCoordinates& written) {
    const auto& objects = layer_.Content().objects;
    for (size_t i = 0; i < objects.size(); ++i)
      if (!WriteObject(static_cast<int>(i), *objects[i], written.PartsOf(*objects[i]))) return false;
    return true;
  }

  bool WriteObject(int record, const TFeatureM& object, const std::vector<std::span<const TPointD>>& parts) {
    if (!WriteShape(object, parts)) return false;
    if (idField_ && !calls_.DBFWriteIntegerAttribute(dbf_, record, 0, object.id)) return WriteFailed();
    for (size_t j = 0; j < fields_.size(); ++j) {
      const std::string value = j < object.values.size() ? object.values[j] : std::string();
      if (!WriteValue(record, static_cast<int>(j), value)) return false;
    }
    return true;
  }

  bool WriteShape(const TFeatureM& object, const std::vector<std::span<const TPointD>>& parts) {
    // The buffers of the last shape, used again.
    std::vector<int>& starts = starts_;
    std::vector<int>& partTypes = partTypes_;
    std::vector<double>& x = x_;
    std::vector<double>& y = y_;
    starts.clear();
    partTypes.clear();
    x.clear();
    y.clear();
    int type = ShapeTypeOf(object.type);
    // An object without geometry (a record read from a null shape or a
    // table row) is a null shape of any file.
    if (object.type == FT_NONE) {
      type = SHPT_NULL;
    } else if (type != shapeType_) {
      mixed_ = true;
      type = SHPT_NULL;
    } else if (type == SHPT_POINT) {
      if (!parts.empty() && !parts.front().empty()) {
        x.push_back(parts.front().front().x);
        y.push_back(parts.front().front().y);
      }
    } else {
      for (const std::span<const TPointD> part : parts) {
        starts.push_back(static_cast<int>(x.size()));
        partTypes.push_back(SHPP_RING);
        for (const TPointD& pt : part) {
          x.push_back(pt.x);
          y.push_back(pt.y);
        }
      }
    }
    SHPObject* shape =
        calls_.SHPCreateObject(type, object.id, static_cast<int>(starts.size()), starts.data(), partTypes.data(),
                               static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    const bool written = shape && calls_.SHPWriteObject(shp_, -1, shape) >= 0;
    if (shape) calls_.SHPDestroyObject(shape);
    return written || Fail(platform::Utf8ToCp1251("Ошибка записи объекта в SHP"));
  }

  bool WriteValue(int record, int field, std::string value) {
    const DbfField& d = fields_[field];
    if (d.kind == FTInteger || d.kind == FTDouble) return WriteNumber(record, field, value);
    if (d.kind == FTLogical) return WriteLogical(record, field, value);
    if (value.empty())
      return calls_.DBFWriteNULLAttribute(dbf_, record, field) ||
             Fail(platform::Utf8ToCp1251("Ошибка записи пустой строки в DBF"));
    if (d.kind == FTDate) return WriteDate(record, field, value);
    if (value.size() > static_cast<size_t>(d.width)) {
      value.resize(static_cast<size_t>(d.width));
      unwritten_.Count(layer_.Content().fields[field].name, TWrittenInstead::Cut);
    }
    return calls_.DBFWriteStringAttribute(dbf_, record, field, value.c_str()) ||
           Fail(platform::Utf8ToCp1251("Ошибка записи строки в DBF"));
  }

  // A date is written as its eight digits YYYYMMDD (the library would take
  // a text for a number); any other text is left empty and counted.
  bool WriteDate(int record, int field, std::string value) {
    const bool digits =
        value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) return calls_.DBFWriteAttributeDirectly(dbf_, record, field, value.data()) || WriteFailed();
    unwritten_.Count(layer_.Content().fields[field].name);
    return calls_.DBFWriteNULLAttribute(dbf_, record, field) || WriteFailed();
  }

  bool WriteLogical(int record, int field, const std::string& value) {
    char letter[2] = {WrittenLogicalLetter(value, layer_.Content().fields[field].name, unwritten_), '\0'};
    return calls_.DBFWriteAttributeDirectly(dbf_, record, field, letter) || WriteFailed();
  }

  // An empty value is a null; a number too wide for its field is left empty
  // and counted, one that its field's decimals round is counted; any other
  // text ends the write.
  bool WriteNumber(int record, int field, const std::string& value) {
    if (value.empty()) return calls_.DBFWriteNULLAttribute(dbf_, record, field) || WriteFailed();
    const DbfField& d = fields_[field];
    bool fits = false;
    if (d.kind == FTInteger) {
      const std::optional<long long> whole = platform::TryStrToInt64(value);
      if (!whole) return NotANumber(value);
      fits = *whole >= INT32_MIN && *whole <= INT32_MAX && std::to_string(*whole).size() <= static_cast<size_t>(d.width);
      if (fits && !calls_.DBFWriteIntegerAttribute(dbf_, record, field, static_cast<int>(*whole))) return WriteFailed();
    } else {
      const std::optional<double> number = NumberOfValue(value);
      if (!number) return NotANumber(value);
      const std::optional<std::string> text = FixedText(*number, d.width, d.decimals);
      fits = text.has_value();
      if (fits && !calls_.DBFWriteDoubleAttribute(dbf_, record, field, *number)) return WriteFailed();
      if (fits && !HoldsTo15Digits(*number, *text))
        unwritten_.Count(layer_.Content().fields[field].name, TWrittenInstead::Rounded);
    }
    if (fits) return true;
    unwritten_.Count(layer_.Content().fields[field].name);
    return calls_.DBFWriteNULLAttribute(dbf_, record, field) || WriteFailed();
  }

  bool NotANumber(const std::string& value) { return Fail("'" + value + platform::Utf8ToCp1251("' - не число")); }

  // Closes the files, checks that they hold all that was written and moves
  // them into place.
  bool Finish() {
    Close();
    const std::string base = WithExtension(files_.TemporaryPath(), "");
    const int records = static_cast<int>(layer_.Content().objects.size());
    if (!WrittenShapefileComplete(base, records, records) || files_.Commit() != 0)
      return WriteFailed();
    return true;
  }

  bool WriteFailed() { return Fail(platform::Utf8ToCp1251("Ошибка записи файла ") + name_ + StagedSaveFailureText(files_)); }

  // Records the one failure the write reports; always false.
  bool Fail(const std::string& text) {
    if (failure_.empty()) failure_ = text;
    return false;
  }

  void Close() {
    if (dbf_) calls_.DBFClose(dbf_);
    if (shp_) calls_.SHPClose(shp_);
    dbf_ = nullptr;
    shp_ = nullptr;
  }

  TLayer& layer_;
  const ShapelibCalls& calls_;
  std::string name_;
  int shapeType_;
  platform::StagedFileSet files_;
  SHPHandle shp_ = nullptr;
  DBFHandle dbf_ = nullptr;
  std::vector<DbfField> fields_;
  bool idField_ = false;  // the objects' ids stand for the fields the layer lacks
  bool mixed_ = false;
  std::vector<int> starts_, partTypes_;  // a shape's parts as the library takes them
  std::vector<double> x_, y_;
  UnwrittenValues unwritten_;
  std::string failure_;
};

}  // namespace

int WriteToShpFile(TLayer& layer, std::string_view fileName) {
  std::string name = fileName.empty() ? std::string(layer.Source().name) : std::string(fileName);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || UpperAscii(name.substr(dot)) != ".SHP") name = WithExtension(name, ".shp");
  const ShapelibCalls* calls = ViewShapelibCalls(layer.View());
  if (!calls || !calls->CanWrite()) return 0;
  const int shapeType = FirstShapeType(layer);
  if (shapeType == SHPT_NULL) {
    layer.ShowError(platform::Utf8ToCp1251("В слое нет объектов, которые можно записать в SHP: ") + name, "Error",
                    platform::MB_OK);
    return 0;
  }
  TWrittenCoordinates written(layer);
  ShpWriter writer(layer, *calls, name, shapeType);
  return writer.Write(written) ? 1 : 0;
}

}  // namespace polvex
