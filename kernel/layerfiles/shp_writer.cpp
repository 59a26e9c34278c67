// A layer written as a shapefile: one shape and one .dbf record per object.
#include "kernel/layerfiles/shp_writer.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kernel/model/layer/file_names.h"
#include "kernel/layerfiles/shp_field_names.h"
#include "kernel/codecs/shp_calls.h"
#include "kernel/layerfiles/written_coordinates.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// The width "-2147483648" takes: an Integer field declared without a width.
constexpr int kIntegerWidth = 11;

int ShapeTypeOf(int32_t objectType) {
  if (IsPointType(objectType)) return SHPT_POINT;
  if (objectType == FT_POLYLINE || objectType == FT_ARC) return SHPT_ARC;
  if (IsAreaType(objectType)) return SHPT_POLYGON;
  if (objectType == FT_MULTIPOINT) return SHPT_MULTIPOINT;
  return SHPT_NULL;
}

struct DbfField {
  DBFFieldType kind;
  int width;
  int decimals;
};

DbfField DbfFieldOf(const field_DB_struct& f) {
  switch (f.type) {
    case 2:
    case 3:
      return {FTInteger, f.width > 0 ? f.width : kIntegerWidth, 0};
    case 4:
      return {FTDouble, std::min(f.width, 20), f.decimals};
    case 5:
      return {FTDouble, 10, 3};
    default:
      return {FTString, std::min(f.width, 254), 0};
  }
}

class ShpWriter {
 public:
  ShpWriter(TLayer& layer, const ShapelibCalls& calls, std::string name, int shapeType)
      : layer_(layer), calls_(calls), name_(std::move(name)), shapeType_(shapeType) {}

  ~ShpWriter() { Close(); }

  bool Create() {
    const std::string path = platform::Cp1251ToUtf8(name_);
    shp_ = calls_.SHPCreate(path.c_str(), shapeType_);
    if (shp_) dbf_ = calls_.DBFCreate(platform::Cp1251ToUtf8(WithExtension(name_, ".dbf")).c_str());
    if (shp_ && dbf_) return true;
    layer_.ShowError(platform::Utf8ToCp1251("Не могу создать файл ") + name_, "Error", platform::MB_OK);
    RemoveFiles();
    return false;
  }

  bool AddFields() {
    const std::vector<std::string> names = DbfFieldNames(layer_.Content().fields);
    for (size_t j = 0; j < layer_.Content().fields.size(); ++j) {
      const field_DB_struct& f = layer_.Content().fields[j];
      const DbfField d = DbfFieldOf(f);
      if (calls_.DBFAddField(dbf_, names[j].c_str(), d.kind, d.width, d.decimals) < 0) {
        Fail(platform::Utf8ToCp1251("Ошибка создания поля DBF ") + f.name);
        return false;
      }
      fields_.push_back(d);
    }
    return true;
  }

  // False when the write had to end (a value that does not convert).
  bool WriteObject(int record, const TFeatureM& object, const std::vector<std::vector<TPointD>>& parts) {
    WriteShape(object, parts);
    for (size_t j = 0; j < fields_.size(); ++j) {
      const std::string value = j < object.values.size() ? object.values[j] : std::string();
      if (!WriteValue(record, static_cast<int>(j), value)) return false;
    }
    return true;
  }

  bool Ok() const { return ok_; }

  // Ends the write: files closed and removed, the failure reported.
  void Fail(const std::string& text) {
    Close();
    RemoveFiles();
    layer_.ShowError(text, "Error", platform::MB_OK);
    ok_ = false;
  }

 private:
  void WriteShape(const TFeatureM& object, const std::vector<std::vector<TPointD>>& parts) {
    std::vector<int> starts, partTypes;
    std::vector<double> x, y;
    int type = ShapeTypeOf(object.type);
    if (type != shapeType_) {
      if (!mixedReported_)
        layer_.ShowError(platform::Utf8ToCp1251("Объекты разного типа недопустимы в одном SHP слое"), "Error",
                         platform::MB_OK);
      mixedReported_ = true;
      type = SHPT_NULL;
    } else if (type == SHPT_POINT) {
      if (!parts.empty() && !parts.front().empty()) {
        x.push_back(parts.front().front().x);
        y.push_back(parts.front().front().y);
      }
    } else {
      for (const std::vector<TPointD>& part : parts) {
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
    if (!shape || calls_.SHPWriteObject(shp_, -1, shape) < 0) Report(platform::Utf8ToCp1251("Ошибка записи объекта в SHP"));
    if (shape) calls_.SHPDestroyObject(shape);
  }

  bool WriteValue(int record, int field, std::string value) {
    const DbfField& d = fields_[field];
    if (d.kind == FTString) {
      if (value.empty()) {
        if (!calls_.DBFWriteNULLAttribute(dbf_, record, field))
          Report(platform::Utf8ToCp1251("Ошибка записи пустой строки в DBF"));
        return true;
      }
      value.resize(std::min<size_t>(value.size(), static_cast<size_t>(std::max(d.width, 0))));
      if (!calls_.DBFWriteStringAttribute(dbf_, record, field, value.c_str()))
        platform::ShowMessageBox(QStringLiteral("Error"), QString::fromUtf8("Ошибка записи строки в DBF"));
      return true;
    }
    if (d.kind == FTInteger) {
      const std::optional<int> number = value.empty() ? std::optional<int>(0) : platform::TryStrToInt(value);
      if (!number) return Unconvertible(value);
      if (!calls_.DBFWriteIntegerAttribute(dbf_, record, field, *number)) Refused(value, field);
      return true;
    }
    std::optional<double> number = value.empty() ? std::optional<double>(0.0) : platform::TryStrToFloat(value);
    if (!number) number = platform::TryStrToFloat(value, '.');
    if (!number) return Unconvertible(value);
    if (!calls_.DBFWriteDoubleAttribute(dbf_, record, field, *number)) Refused(value, field);
    return true;
  }

  bool Unconvertible(const std::string& value) {
    Fail("'" + value + platform::Utf8ToCp1251("' - не число"));
    return false;
  }

  void Refused(const std::string& value, int field) {
    Report(platform::Utf8ToCp1251("Число не помещается в поле DBF ") + layer_.Content().fields[field].name + ": " + value);
  }

  void Report(const std::string& text) {
    layer_.ShowError(text, "Error", platform::MB_OK);
    ok_ = false;
  }

  void Close() {
    if (dbf_) calls_.DBFClose(dbf_);
    if (shp_) calls_.SHPClose(shp_);
    dbf_ = nullptr;
    shp_ = nullptr;
  }

  void RemoveFiles() {
    for (const char* extension : {".shp", ".shx", ".dbf"})
      QFile::remove(QString::fromStdString(platform::Cp1251ToUtf8(WithExtension(name_, extension))));
  }

  TLayer& layer_;
  const ShapelibCalls& calls_;
  std::string name_;
  int shapeType_;
  SHPHandle shp_ = nullptr;
  DBFHandle dbf_ = nullptr;
  std::vector<DbfField> fields_;
  bool mixedReported_ = false;
  bool ok_ = true;
};

}  // namespace

int WriteToShpFile(TLayer& layer, std::string_view fileName) {
  std::string name = fileName.empty() ? std::string(layer.Source().name) : std::string(fileName);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || UpperAscii(name.substr(dot)) != ".SHP") name = WithExtension(name, ".shp");
  if (layer.Content().objects.empty()) return 0;
  const int shapeType = ShapeTypeOf(layer.Content().objects.front()->type);
  if (shapeType == SHPT_NULL) return 0;
  const ShapelibCalls* calls = ViewShapelibCalls(layer.View());
  if (!calls || !calls->CanWrite()) return 0;
  const TWrittenCoordinates written = WrittenCoordinates(layer);
  ShpWriter writer(layer, *calls, name, shapeType);
  if (!writer.Create() || !writer.AddFields()) return 0;
  for (size_t i = 0; i < layer.Content().objects.size(); ++i)
    if (!writer.WriteObject(static_cast<int>(i), *layer.Content().objects[i], written.parts[i])) return 0;
  return writer.Ok() ? 1 : 0;
}

}  // namespace polvex
