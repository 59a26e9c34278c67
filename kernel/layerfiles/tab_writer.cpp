// A layer written as a MapInfo table: projection, fields, and every object as
// a feature with its parts, styles, text and values.
#include "kernel/layerfiles/tab_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kernel/codecs/tab_calls.h"
#include "kernel/layerfiles/tab_projection.h"
#include "kernel/layerfiles/tab_style_limits.h"
#include "kernel/codecs/tab_text_escape.h"
#include "kernel/layerfiles/table_bounds.h"
#include "kernel/layerfiles/written_coordinates.h"
#include "kernel/layerfiles/written_logicals.h"
#include "kernel/layerfiles/written_numbers.h"
#include "kernel/model/styles/colors.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/staged_file_set.h"
#include "kernel/layerfiles/staged_save_report.h"
#include "kernel/layerfiles/table_file_sets.h"

namespace polvex {

namespace {

constexpr int32_t kCharField = 1;
constexpr int32_t kIntegerField = 2;
constexpr int32_t kSmallIntField = 3;
constexpr int32_t kDecimalField = 4;
constexpr int32_t kFloatField = 5;
constexpr int32_t kDateField = 6;
constexpr int32_t kLogicalField = 7;
constexpr int32_t kMostTableDecimals = 16;

int RgbOf(uint32_t windowsColor) { return static_cast<int>(SwapRedBlue(windowsColor)); }

int32_t TableType(int32_t type) {
  if (type == FT_ARC) return FT_POLYLINE;
  if (type == FT_RECTANGLE || type == FT_ELLIPSE) return FT_REGION;
  if (type > FT_MULTIPOINT) return FT_NONE;
  return type;
}

int32_t DeclaredWidth(const field_DB_struct& f) {
  if (f.type == kCharField) return std::min(f.width, 254);
  if (f.type == kDecimalField) return std::min(f.width, 20);
  return 0;
}

// The box of every written coordinate and of every text's box (from its
// anchor, the first vertex, up by its height and right by its width): a table
// keeps its coordinates inside its bounds.
TRectD WrittenBox(const TLayer& layer, TWrittenCoordinates& written) {
  TRectD box = written.Bounds();
  for (const auto& object : layer.Content().objects) {
    if (object->type != FT_TEXT || !object->Extras().text) continue;
    const auto& parts = written.PartsOf(*object);
    if (parts.empty() || parts[0].empty()) continue;
    const TPointD anchor = parts[0][0];
    const TTextM& text = *object->Extras().text;
    WidenRectD(box, anchor.x + text.width, anchor.y + text.height);
  }
  return box;
}

// The multipoints a table cannot take as one object each (the library would
// write one record per point, each with the object's values), named by their
// ids; empty when there are none.
std::string UnwritableObjectsText(const TLayer& layer) {
  constexpr size_t kNamed = 10;
  std::vector<int32_t> ids;
  size_t count = 0;
  for (const auto& object : layer.Content().objects)
    if (object->type == FT_MULTIPOINT && ++count <= kNamed) ids.push_back(object->id);
  if (count == 0) return {};
  std::string text = platform::Utf8ToCp1251("Мультиточку нельзя записать в таблицу MapInfo одним объектом, файл не "
                                            "записан (мультиточки: ");
  for (size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
  if (count > ids.size()) text += platform::Utf8ToCp1251(" и ещё ") + std::to_string(count - ids.size());
  return text + "): ";
}

class TabWriter {
 public:
  TabWriter(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table)
      : layer_(layer), mitab_(mitab), table_(table) {}

  bool AddFields() {
    auto& fields = layer_.Content().fields;
    for (size_t j = 0; j < fields.size(); ++j) {
      field_DB_struct& f = fields[j];
      // A Decimal field takes the width and decimals that hold its values, of
      // which a table keeps at most 16.
      TNumberLayout layout = f.type == kDecimalField ? NumberFieldLayout(layer_, j, DeclaredWidth(f), f.decimals)
                                                     : TNumberLayout{DeclaredWidth(f), 0};
      layout.decimals = std::min(layout.decimals, kMostTableDecimals);
      layouts_.push_back(layout);
      if (f.type != kDecimalField) f.decimals = 0;
      if (f.type != kCharField && f.type != kDecimalField) f.width = 0;
      if (mitab_.add_field(table_, f.name.c_str(), f.type, layout.width, layout.decimals, 0, 0) < 0)
        return Fail(platform::Utf8ToCp1251("Ошибка записи поля ") + f.name);
    }
    return true;
  }

  bool WriteObjects(TWrittenCoordinates& written) {
    for (const auto& object : layer_.Content().objects)
      if (!WriteObject(*object, written.PartsOf(*object))) return false;
    return true;
  }

  // Records the one failure the write reports; always false.
  bool Fail(const std::string& text) {
    if (failure_.empty()) failure_ = text;
    return false;
  }

  // Reports the failure, or the values the write left empty; whether it was done.
  bool Report(bool done) {
    const std::string text = done ? unwritten_.Message() : failure_;
    if (!text.empty()) layer_.ShowError(text, "Error", platform::MB_OK);
    return done;
  }

 private:
  bool WriteObject(const TFeatureM& object, const std::vector<std::span<const TPointD>>& parts) {
    const int32_t type = TableType(object.type);
    MitabCalls::Feature feature = mitab_.create_feature(table_, type);
    if (!feature) return Fail(platform::Utf8ToCp1251("Ошибка записи объекта ") + std::to_string(object.id));
    SetPoints(feature, object, type, parts);
    SetStyles(feature, object, type);
    SetValues(feature, object);
    const bool written = mitab_.write_feature(table_, feature) != 0;
    mitab_.destroy_feature(feature);
    return written || Fail(platform::Utf8ToCp1251("Ошибка записи объекта ") + std::to_string(object.id));
  }

  void SetPoints(MitabCalls::Feature feature, const TFeatureM& object, int32_t type,
                 const std::vector<std::span<const TPointD>>& parts) {
    for (size_t p = 0; p < parts.size(); ++p) {
      x_.resize(parts[p].size());
      y_.resize(parts[p].size());
      for (size_t v = 0; v < parts[p].size(); ++v) {
        x_[v] = parts[p][v].x;
        y_[v] = parts[p][v].y;
      }
      int part = static_cast<int>(p);
      if (type == FT_REGION && !object.parts[p].hole) part = -part;
      mitab_.set_points(feature, part, static_cast<int>(x_.size()), x_.data(), y_.data());
    }
  }

  void SetStyles(MitabCalls::Feature feature, const TFeatureM& object, int32_t type) {
    if (const TIdPen* pen = FindPen(layer_, object.pen))
      mitab_.set_pen(feature, pen->width, static_cast<int>(pen->pattern), RgbOf(pen->color));
    else
      mitab_.set_pen(feature, 1, 0, 0);
    if (type == FT_REGION) {
      if (const TIdBrush* brush = FindBrush(layer_, object.brush))
        mitab_.set_brush(feature, RgbOf(brush->foreColor), RgbOf(brush->backColor), BrushStyleToPattern(brush->style),
                         brush->transparent);
      else
        mitab_.set_brush(feature, 0xFFFFFF, 0xFFFFFF, 2, 0);
    }
    if (type == FT_TEXT && object.Extras().text) SetText(feature, *object.Extras().text);
    if (IsPointType(type)) SetSymbol(feature, object, type);
  }

  void SetText(MitabCalls::Feature feature, const TTextM& text) {
    mitab_.set_font_style(feature, static_cast<int>(text.style));
    mitab_.set_font(feature, text.fontName.c_str());
    mitab_.set_text_display(feature, text.angle, text.height, text.width, RgbOf(text.color), RgbOf(text.bgColor),
                            text.justification, text.spacing, text.lineType);
    mitab_.set_text(feature, GetEscapedTextFromStrings(text.lines).c_str());
  }

  void SetSymbol(MitabCalls::Feature feature, const TFeatureM& object, int32_t type) {
    const TIdSymb* symbol = FindSymb(layer_, object.symb);
    if (!symbol) {
      mitab_.set_font(feature, "Arial");
      mitab_.set_symbol(feature, 48, 12, 0);
      return;
    }
    mitab_.set_font(feature, symbol->name.c_str());
    mitab_.set_font_style(feature, static_cast<int>(symbol->style));
    const double angle = object.Extras().symbolAngle;
    if (type == FT_FONT_SYMBOL && angle != 0) mitab_.set_symbol_angle(feature, angle);
    mitab_.set_symbol(feature, symbol->number, symbol->size, RgbOf(symbol->color));
  }

  void SetValues(MitabCalls::Feature feature, const TFeatureM& object) {
    for (size_t j = 0; j < layer_.Content().fields.size(); ++j) {
      const field_DB_struct& f = layer_.Content().fields[j];
      std::string value = j < object.values.size() ? object.values[j] : std::string();
      // A table has no empty numbers: the value is written as 0.
      if (value.empty() && f.type >= kIntegerField && f.type <= kFloatField)
        unwritten_.Count(f.name, TWrittenInstead::EmptyAsZero);
      if (f.type == kCharField && value.size() > static_cast<size_t>(DeclaredWidth(f))) {
        value.resize(static_cast<size_t>(DeclaredWidth(f)));
        unwritten_.Count(f.name, TWrittenInstead::Cut);
      }
      if (!value.empty() && (f.type == kDecimalField || f.type == kFloatField)) value = NumberText(value, j);
      if (!value.empty() && (f.type == kIntegerField || f.type == kSmallIntField)) value = IntegerText(value, j);
      if (!value.empty() && f.type == kDateField) value = DateText(value, j);
      if (f.type == kLogicalField) value = std::string(1, WrittenLogicalLetter(value, f.name, unwritten_));
      mitab_.set_field(feature, static_cast<int>(j), value.c_str());
    }
  }

  // A Decimal or Float value as the table reads it ('.' as separator); empty
  // (the table holds 0), and counted, when it is no number or a Decimal too
  // wide for its field; counted as rounded when the field's decimals lose
  // some of its digits.
  std::string NumberText(const std::string& value, size_t field) {
    const field_DB_struct& f = layer_.Content().fields[field];
    const std::optional<double> number = NumberOfValue(value);
    std::optional<std::string> text;
    if (number && f.type == kFloatField) text = platform::FloatToStr(*number, '.');
    if (number && f.type == kDecimalField) {
      std::string fixed = platform::FloatToStrFixed(*number, layouts_[field].decimals, '.');
      if (static_cast<int32_t>(fixed.size()) <= layouts_[field].width) {
        if (!HoldsTo15Digits(*number, fixed)) unwritten_.Count(f.name, TWrittenInstead::Rounded);
        text = std::move(fixed);
      }
    }
    if (!text) unwritten_.Count(f.name, TWrittenInstead::Zero);
    return text.value_or(std::string());
  }

  // An Integer or SmallInt value as a whole number (a table holds both in 32
  // bits); empty (the table holds 0), and counted, when it is no whole number
  // or beyond 32 bits.
  std::string IntegerText(const std::string& value, size_t field) {
    const std::optional<long long> whole = platform::TryStrToInt64(value);
    if (whole && *whole >= INT32_MIN && *whole <= INT32_MAX) return std::to_string(*whole);
    unwritten_.Count(layer_.Content().fields[field].name, TWrittenInstead::Zero);
    return {};
  }

  // A date as its eight digits YYYYMMDD; empty, and counted, when it is no
  // such date.
  std::string DateText(const std::string& value, size_t field) {
    const bool digits =
        value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int month = digits ? std::stoi(value.substr(4, 2)) : 0, day = digits ? std::stoi(value.substr(6, 2)) : 0;
    if (digits && month >= 1 && month <= 12 && day >= 1 && day <= 31) return value;
    unwritten_.Count(layer_.Content().fields[field].name);
    return {};
  }

  TLayer& layer_;
  const MitabCalls& mitab_;
  MitabCalls::Handle table_;
  std::vector<TNumberLayout> layouts_;  // declared, by field
  std::vector<double> x_, y_;            // a part's vertices as the library takes them
  UnwrittenValues unwritten_;
  std::string failure_;
};

}  // namespace

int WriteToTabFile(TLayer& layer, std::string_view fileName) {
  const MitabCalls* mitab = ViewMitabCalls(layer.View());
  if (!mitab || !mitab->Complete()) return 0;
  return WriteToTabFile(layer, *mitab, fileName);
}

int WriteToTabFile(TLayer& layer, const MitabCalls& mitab, std::string_view fileName) {
  const std::string name = fileName.empty() ? std::string(layer.Source().name) : std::string(fileName);
  if (const std::string refused = UnwritableObjectsText(layer); !refused.empty()) {
    layer.ShowError(refused + name, "Error", platform::MB_OK);
    return 0;
  }
  if (const std::string tooMany = TabStyleLimitText(layer, name); !tooMany.empty()) {
    layer.ShowError(tooMany, "Error", platform::MB_OK);
    return 0;
  }
  // Geometry held copy-on-write is written as the layer holds it, with the
  // edits made since it was mapped; mapping it again first would lose them.
  TWrittenCoordinates written(layer);
  const TRectD bounds = TableBounds(WrittenBox(layer, written));
  // The table is written under a temporary name and replaces one already
  // there only once it is complete. A name ending in .mif is written as an
  // interchange file, which leaves a table of the same name alone.
  const bool mif = IsInterchangeName(name);
  platform::StagedFileSet files(platform::Cp1251ToUtf8(name), MapInfoSetOf(name), kSaveLockWait);
  MitabCalls::Handle table = nullptr;
  if (files.Reserve() == 0)
    table = mitab.create(platform::Utf8ToCp1251(files.TemporaryPath()).c_str(), mif ? "mif" : "tab", "", bounds.ymax,
                         bounds.ymin, bounds.xmax, bounds.xmin);
  if (!table) {
    layer.ShowError(platform::Utf8ToCp1251("Не могу сохранить файл. Возможно файл с таким именем существует и кем-то "
                                           "открыт.") + StagedSaveFailureText(files),
                    "Error", platform::MB_OK);
    return 0;
  }
  ProjInfoToTabProj(layer, written.Proj());
  if (mitab.set_projinfo(table, &layer.Source().tabProj) != 0) layer.ShowError("Error on Writing Proj", "Error", platform::MB_OK);
  if (layer.Param().labelOffsetsChanged) WriteLabelPos(layer);
  TabWriter writer(layer, mitab, table);
  bool done = writer.AddFields() && writer.WriteObjects(written);
  mitab.close(table);
  const bool closedCleanly = !mitab.getlasterrorno || mitab.getlasterrorno() == 0;
  if (done && (!closedCleanly || files.Commit() != 0))
    done = writer.Fail(platform::Utf8ToCp1251("Ошибка записи файла ") + name + StagedSaveFailureText(files));
  if (done) ReportUnserialisedSave(layer, files);
  return writer.Report(done) ? 1 : 0;
}

}  // namespace polvex
