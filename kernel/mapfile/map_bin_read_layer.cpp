// Reading one layer's block: field table, parameter record, style tables and
// the object table.
#include <cmath>

#include "kernel/codecs/byte_image.h"
#include "kernel/codecs/map_bin_layout.h"
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/mapfile/map_bin_values.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/map_view.h"

namespace polvex {

using namespace mapbin;

namespace {

// A style table's records: count, record size (at least minSize), the records.
struct TableRecords {
  // The offset of record 0, just past the table head.
  size_t first = 0;
  uint32_t count = 0;
  uint32_t size = 0;
};

TableRecords StyleTable(const TMapBinReader& file, size_t linkAt, uint32_t minSize) {
  TableRecords table;
  const size_t at = file.Follow(linkAt);
  // Records are stepped by this stored size but read only for their first minSize bytes, so a file
  // with larger records still reads.
  table.size = file.U32(at + 4);
  if (table.size < minSize) throw MapBinDamaged();
  table.first = at + kTableHeadSize;
  table.count = file.CountOf(at, table.first, table.size);
  return table;
}

void ReadPens(TLayer& layer, const TMapBinReader& file, size_t block) {
  const TableRecords table = StyleTable(file, block + kStyleLinksAt, kPenRecordSize);
  for (uint32_t i = 0; i < table.count; ++i) {
    // The size_t{} widening keeps size * i from wrapping in 32 bits.
    const std::span<const uint8_t> r = file.Bytes(table.first + size_t{table.size} * i, kPenRecordSize);
    // The record holds the width the pen draws with, whatever its pattern.
    const int32_t pixels = GetI32(r, 16);
    TIdPen& pen = layer.Styles().pens.Append(
        TIdPen{0, GetU32(r, 4), GetU32(r, 8), GetU32(r, 12), PenWidthOfPixels(pixels), -1, pixels});
    pen.bmpId = AddIdPenBmp(layer, pen.id, -1, 0);
  }
}

void ReadBrushes(TLayer& layer, const TMapBinReader& file, size_t block) {
  const TableRecords table = StyleTable(file, block + kStyleLinksAt + 4, kBrushRecordSize);
  for (uint32_t i = 0; i < table.count; ++i) {
    const std::span<const uint8_t> r = file.Bytes(table.first + size_t{table.size} * i, kBrushRecordSize);
    TIdBrush& brush = layer.Styles().brushes.Append(
        TIdBrush{0, GetU32(r, 4), GetU32(r, 8), GetU32(r, 12), GetI32(r, 16), GetI32(r, 20), -1});
    brush.bmpId = AddIdBrushBmp(layer, brush.id, -1, 0);
  }
}

void ReadSymbols(TLayer& layer, const TMapBinReader& file, size_t block) {
  const TableRecords table = StyleTable(file, block + kStyleLinksAt + 8, kSymbolRecordSize);
  for (uint32_t i = 0; i < table.count; ++i) {
    const size_t at = table.first + size_t{table.size} * i;
    const std::span<const uint8_t> r = file.Bytes(at, kSymbolHeadSize);
    TIdSymb record;
    record.key = GetU32(r, 4);
    record.color = GetU32(r, 8);
    record.style = GetU32(r, 12);
    record.size = GetI32(r, 16);
    record.number = GetI32(r, 20);
    // The name follows the fixed head inside the same record.
    record.name = file.Text(at + kSymbolHeadSize, kShortNameFieldSize);
    TIdSymb& symbol = layer.Styles().symbols.Append(std::move(record));
    symbol.bmpId = AddIdSymbBmp(layer, symbol.id, -1, 0);
  }
}

// The layer's default and drawing styles must name styles of the file's tables.
void CheckDefaultStyles(TLayer& layer) {
  // This must run after ReadPens, ReadBrushes and ReadSymbols. Any default or drawing id missing
  // from the tables just read makes the file damaged.
  for (int32_t pen : {layer.Styles().defPen, layer.Styles().defSelPen, layer.Styles().areaSelPen, layer.Styles().drawPen})
    if (!FindPen(layer, pen)) throw MapBinDamaged();
  for (int32_t brush : {layer.Styles().defBrush, layer.Styles().defSelBrush, layer.Styles().drawBrush})
    if (!FindBrush(layer, brush)) throw MapBinDamaged();
  for (int32_t symb : {layer.Styles().defSymb, layer.Styles().defSelSymb, layer.Styles().drawSymb})
    if (!FindSymb(layer, symb)) throw MapBinDamaged();
}

// The stored record, with the layer's own values where the stored ones name
// no field, mode or size the layer can have.
void ReadParam(TLayer& layer, const TMapBinReader& file, size_t block) {
  // The 512-byte record is read whole, then each member the layer cannot use is replaced.
  TLayerViewParam param = LayerViewParamFromBytes(file.Bytes(block + kLayerParamAt, 512).first<512>());
  const auto fieldCount = static_cast<int32_t>(layer.Content().fields.size());
  // -1 is kept, and any other index outside the layer's field list as it stands takes the layer's
  // current value. With 3 fields, a stored 5 is replaced.
  if (param.labelField < -1 || param.labelField >= fieldCount) param.labelField = layer.Param().labelField;
  if (param.uiField < -1 || param.uiField >= fieldCount) param.uiField = layer.Param().uiField;
  // Scale ranges are not stored: a layer styled by them is read with its own styles.
  if (param.styleMode == kStyleModeScale || !IsKnownStyleMode(param.styleMode)) param.styleMode = kStyleModeOwn;
  // A NaN, zero or negative size takes the layer's current size.
  if (!std::isfinite(param.relSymbolSize) || param.relSymbolSize <= 0) param.relSymbolSize = layer.Param().relSymbolSize;
  layer.Param() = param;
}

// The objects up to the first damaged one; false when there is one.
bool ReadObjects(TLayer& layer, const TMapBinReader& file, size_t block, const TMapBinFields& fields) {
  // The bounds are reset so that they come only from the objects read here. MapBinReadObject
  // widens them object by object.
  layer.Bounds().extent = EmptyRectD();
  layer.Bounds().maxVertexCount = 0;
  layer.Bounds().maxPartCount = 0;
  try {
    const size_t table = file.Follow(block + kObjectTableLinkAt);
    // The table holds one 4-byte link per slot.
    const uint32_t slotCount = file.CountOf(table, table + kTableHeadSize, 4);
    for (uint32_t i = 0; i < slotCount; ++i) {
      const size_t link = table + kTableHeadSize + size_t{4} * i;
      // An empty slot is skipped, but i still counts it, so each later object reads its field
      // values at its own slot.
      if (file.I32(link) == 0) continue;  // an empty slot
      MapBinReadObject(layer, file, file.Follow(link), i, fields);
    }
  } catch (const MapBinDamaged&) {
    return false;
  }
  return true;
}

}  // namespace

TMapBinFields MapBinReadFieldTable(const TMapBinReader& file, size_t block) {
  // Every field holds one value per object slot.
  const uint64_t slotCount = file.U32(file.Follow(block + kObjectTableLinkAt));
  const size_t table = file.Follow(block + kFieldTableLinkAt);
  const uint32_t count = file.CountOf(table, table + 4, 4);
  TMapBinFields fields;
  for (uint32_t f = 0; f < count; ++f) {
    const size_t at = file.Follow(table + 4 + size_t{4} * f);
    file.Need(at, kValuesAt);
    field_DB_struct field;
    field.name = file.Text(at, kNameFieldSize);
    ReadFieldImage(file.Bytes(at + kFieldDefAt, kFieldImageSize).first<kFieldImageSize>(), field);
    const uint32_t valueCount = file.U32(at + kValueCountAt);
    const uint32_t valueSize = file.U32(at + kValueSizeAt);
    const size_t expected = MapBinFieldSize(field);
    // Types 1..7 are the ones MapBinFieldSize knows. Any other type is kept with value size 0, and
    // MapBinReadObject gives its values as empty text.
    const bool known = field.type >= 1 && field.type <= 7;
    if (valueCount != slotCount || (known && valueSize != expected)) throw MapBinDamaged();
    // The zero-length Need comes before the subtraction below, which would wrap if the values'
    // start lay past the file's end.
    file.Need(at + kValuesAt, 0);
    // The division keeps the check from overflowing. With 100 bytes left after the values' start
    // and valueSize 8, at most 12 slots fit.
    if (valueSize > 0 && slotCount > (file.Size() - at - kValuesAt) / valueSize) throw MapBinDamaged();
    fields.definitions.push_back(std::move(field));
    fields.valuesAt.push_back(at + kValuesAt);
    fields.valueSizes.push_back(known ? valueSize : 0);
  }
  return fields;
}

bool MapBinReadLayer(TLayer& layer, const TMapBinReader& file, size_t block, const TMapBinFields& fields) {
  // Order matters here. The parameters come first, the style tables are cleared and refilled, and
  // the defaults are checked against them. Only then are objects read, since each object's styles
  // must be in the tables.
  ReadParam(layer, file, block);
  ClearStyles(layer);
  ReadPens(layer, file, block);
  ReadBrushes(layer, file, block);
  ReadSymbols(layer, file, block);
  CheckDefaultStyles(layer);
  const bool complete = ReadObjects(layer, file, block, fields);
  // The flag is taken from what was read, so a layer cut short by damage still gets the extent of
  // its objects.
  layer.Bounds().extentEmpty = HoldsNoPoint(layer.Bounds().extent) ? 1 : 0;
  if (!layer.Bounds().extentEmpty && layer.View()) layer.View()->ExtendMapExtent(layer.Bounds().extent);
  // The objects are in the map's projection.
  if (layer.View() && layer.View()->Projection().has) {
    // Source and work projection each get their own clone of the map's projection.
    layer.Source().srcProj = std::make_unique<TProjInfo>(CloneProjInfo(layer.View()->Projection().proj));
    layer.Source().workProj = std::make_unique<TProjInfo>(CloneProjInfo(layer.View()->Projection().proj));
  }
  layer.Source().inWorkProj = 1;
  // This runs last, once the parameters with their style mode and the objects are in place.
  ApplyStyleMode(layer);
  return complete;
}

}  // namespace polvex
