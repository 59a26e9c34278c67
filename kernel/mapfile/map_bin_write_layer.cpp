// Writing one layer's block: name, parameter record, style tables, objects
// and field values.
#include "kernel/codecs/byte_image.h"
#include "kernel/codecs/map_bin_layout.h"
#include "kernel/mapfile/map_bin_values.h"
#include "kernel/mapfile/map_bin_writer.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

using namespace mapbin;

namespace {

// Four bytes for the stored length, then the text, one terminating zero byte, the font name field
// and the text image; e.g. lines "A" and "BC" join to 7 bytes and take 4 + 7 + 1 +
// kShortNameFieldSize + kTextImageSize.
size_t TextDataSize(const std::string& text) { return 4 + text.size() + 1 + kShortNameFieldSize + kTextImageSize; }

// Must match what WriteObject takes for the same object, since MapBinAlloc sizes the zero-filled
// image from these sums. An FT_NONE object has only its link and fixed entry. Other objects add,
// per part, a 4-byte link, the part image and its vertices, plus the text data for FT_TEXT, where
// a missing text counts as empty.
size_t ObjectSize(const TFeatureM& object) {
  size_t size = 4 + kPartLinksAt;  // its link and the entry's fixed part
  if (object.type == FT_NONE) return size;
  for (const TPartM& part : object.parts) size += 4 + kPartImageSize + kVertexSize * part.points.size();
  const std::optional<TTextM>& text = object.Extras().text;
  if (object.type == FT_TEXT) size += TextDataSize(text ? MapBinObjectText(*text) : std::string());
  return size;
}

// The field count, one link per field, and per field its head up to the values plus one value slot
// for every object slot, null ones included; e.g. an Integer and a SmallInt field over 10 objects
// take 4 + 8 + 2 * kValuesAt + 40 + 20 bytes.
size_t FieldsSize(const TLayer& layer) {
  size_t size = 4 + 4 * layer.Content().fields.size();
  for (const field_DB_struct& field : layer.Content().fields)
    size += kValuesAt + layer.Content().objects.size() * MapBinFieldSize(field);
  return size;
}

// A style table: its count, the record size, then each record filled in place.
template <class Record, class Fill>
void WriteStyleTable(const TStyleTable<Record>& table, uint32_t recordSize, TMapBinBuffer& image, Fill fill) {
  // The head holds the record count, then the record size. Each record is taken right after the
  // previous one and handed to fill both as a span and by its offset in the image.
  const size_t head = image.Take(kTableHeadSize);
  image.PutU32(head, static_cast<uint32_t>(table.Count()));
  image.PutU32(head + 4, recordSize);
  for (const auto& record : table.Records()) {
    const size_t at = image.Take(recordSize);
    fill(image.At(at, recordSize), at, *record);
  }
}

void WriteStyles(TLayer& layer, TMapBinBuffer& image, size_t block) {
  // Each of the three style links in the layer block points at the cursor, where the following
  // table's head is taken next, so each link is set just before its table is written.
  image.PutLink(block + kStyleLinksAt, image.cursor);
  WriteStyleTable(layer.Styles().pens, kPenRecordSize, image, [](std::span<uint8_t> r, size_t, const TIdPen& pen) {
    PutI32(r, 0, pen.id);
    PutU32(r, 4, pen.key);
    PutU32(r, 8, pen.color);
    PutU32(r, 12, pen.pattern);
    PutI32(r, 16, PenPixels(pen));
    PutI32(r, 20, pen.bmpId);
  });
  image.PutLink(block + kStyleLinksAt + 4, image.cursor);
  WriteStyleTable(layer.Styles().brushes, kBrushRecordSize, image, [](std::span<uint8_t> r, size_t, const TIdBrush& brush) {
    PutI32(r, 0, brush.id);
    PutU32(r, 4, brush.key);
    PutU32(r, 8, brush.foreColor);
    PutU32(r, 12, brush.backColor);
    PutI32(r, 16, brush.style);
    PutI32(r, 20, brush.transparent);
    PutI32(r, 24, brush.bmpId);
  });
  image.PutLink(block + kStyleLinksAt + 8, image.cursor);
  // The symbol filler captures the image because the name is written by offset, kSymbolHeadSize
  // past the record's start, rather than into the record span.
  WriteStyleTable(layer.Styles().symbols, kSymbolRecordSize, image,
                  [&image](std::span<uint8_t> r, size_t at, const TIdSymb& symbol) {
                    PutI32(r, 0, symbol.id);
                    PutU32(r, 4, symbol.key);
                    PutU32(r, 8, symbol.color);
                    PutU32(r, 12, symbol.style);
                    PutI32(r, 16, symbol.size);
                    PutI32(r, 20, symbol.number);
                    // 24: the place of the name in memory, 0.
                    PutI32(r, 28, symbol.bmpId);
                    image.PutText(at + kSymbolHeadSize, symbol.name, kShortNameFieldSize);
                  });
}

// A text object without text data still gets an empty text block. The stored length counts the
// terminating zero, which is not copied: that byte stays zero from the zero-filled allocation.
void WriteTextData(const TFeatureM& object, TMapBinBuffer& image, size_t entry) {
  const TTextM text = object.Extras().text ? *object.Extras().text : TTextM{};
  const std::string joined = MapBinObjectText(text);
  const size_t at = image.Take(TextDataSize(joined));
  image.PutLink(entry + kTextLinkAt, at);
  image.PutU32(at, static_cast<uint32_t>(joined.size() + 1));
  image.PutBytes(at + 4, std::span(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
  const size_t font = at + 4 + joined.size() + 1;
  image.PutText(font, text.fontName, kShortNameFieldSize);
  image.PutBytes(font + kShortNameFieldSize, TextImage(text));
}

// The entry is taken first and its offset stored in the object's link slot. For types other than
// FT_NONE, the part count goes into the entry and the part link table follows it. Each part image
// is then followed at once by its vertices, with the text data after the last part.
void WriteObject(TLayer& layer, const TFeatureM& object, TMapBinBuffer& image, size_t link) {
  const size_t entry = image.Take(kPartLinksAt);
  image.PutLink(link, entry);
  image.PutBytes(entry, FeatureImage(layer, object));
  if (object.type == FT_NONE) return;
  image.PutU32(entry + kPartCountAt, static_cast<uint32_t>(object.parts.size()));
  const size_t partLinks = image.Take(4 * object.parts.size());
  for (size_t p = 0; p < object.parts.size(); ++p) {
    const TPartM& part = object.parts[p];
    const size_t at = image.Take(kPartImageSize);
    image.PutLink(partLinks + 4 * p, at);
    image.PutBytes(at, PartImage(part));
    for (const TPointD& point : part.points) image.PutBytes(image.Take(kVertexSize), StoredVertex(point.x, point.y));
  }
  if (object.type == FT_TEXT) WriteTextData(object, image, entry);
}

void WriteObjects(TLayer& layer, TMapBinBuffer& image) {
  // One link per object slot; a null object leaves its link zero, and MapBinLayerSize counts only
  // those 4 bytes for it.
  const size_t links = image.TakeCountedLinks(static_cast<uint32_t>(layer.Content().objects.size()), kObjectRecordSize);
  for (size_t i = 0; i < layer.Content().objects.size(); ++i)
    if (layer.Content().objects[i]) WriteObject(layer, *layer.Content().objects[i], image, links + 4 * i);
}

void WriteFieldValues(TLayer& layer, const field_DB_struct& field, size_t fieldIndex, TMapBinBuffer& image,
                      size_t at) {
  const size_t valueSize = MapBinFieldSize(field);
  // Values sit in object order, so slot i always belongs to object i; null objects and objects
  // with fewer values than fields keep an all-zero, empty value.
  const size_t values = image.Take(valueSize * layer.Content().objects.size());
  for (size_t i = 0; i < layer.Content().objects.size(); ++i) {
    const TFeatureM* object = layer.Content().objects[i].get();
    if (!object || fieldIndex >= object->values.size()) continue;
    // A value whose text does not convert stays zero, and an error box is shown for each such
    // value while writing goes on.
    if (!MapBinTextToValue(image.At(values + i * valueSize, valueSize), field, object->values[fieldIndex]))
      layer.ShowError(platform::Utf8ToCp1251("Ошибка при записи атр. таблицы"), "Error", platform::MB_OK);
  }
  // The value count and size go into the field's head after its values are filled.
  image.PutU32(at + kValueCountAt, static_cast<uint32_t>(layer.Content().objects.size()));
  image.PutU32(at + kValueSizeAt, static_cast<uint32_t>(valueSize));
}

void WriteFields(TLayer& layer, TMapBinBuffer& image) {
  // The field count comes first, then a link per field, then each field's head followed at once by
  // its values, in the same order FieldsSize adds them up.
  const size_t head = image.Take(4);
  image.PutU32(head, static_cast<uint32_t>(layer.Content().fields.size()));
  const size_t links = image.Take(4 * layer.Content().fields.size());
  for (size_t f = 0; f < layer.Content().fields.size(); ++f) {
    const field_DB_struct& field = layer.Content().fields[f];
    const size_t at = image.Take(kValuesAt);
    image.PutLink(links + 4 * f, at);
    image.PutText(at, field.name, kNameFieldSize);
    image.PutBytes(at + kFieldDefAt, FieldImage(field));
    WriteFieldValues(layer, field, f, image, at);
  }
}

}  // namespace

// Every line, the last included, ends with CR LF; no lines give an empty string.
std::string MapBinObjectText(const TTextM& text) {
  std::string joined;
  for (const std::string& line : text.lines) joined += line + "\r\n";
  return joined;
}

// Adds the layer head, three style tables with their heads, the object table head, each object (4
// bytes for a null one) and the fields. Must stay in step with MapBinWriteLayer, as MapBinAlloc
// sizes the image from it.
size_t MapBinLayerSize(const TLayer& layer) {
  size_t size = kLayerHeadSize + 3 * kTableHeadSize;
  size += kPenRecordSize * static_cast<size_t>(layer.Styles().pens.Count());
  size += kBrushRecordSize * static_cast<size_t>(layer.Styles().brushes.Count());
  size += kSymbolRecordSize * static_cast<size_t>(layer.Styles().symbols.Count());
  size += kTableHeadSize;
  for (const auto& object : layer.Content().objects) size += object ? ObjectSize(*object) : 4;
  return size + FieldsSize(layer);
}

void MapBinWriteLayer(TLayer& layer, TMapBinBuffer& image, int32_t index) {
  const size_t block = image.Take(kLayerHeadSize);
  // This is the layer's slot in the layer table, past its 4-byte count, so MapBinWriteViewBlock
  // must have set layerTable first; e.g. layer 2 goes at layerTable + 12.
  image.PutLink(image.layerTable + 4 + 4 * static_cast<size_t>(index), block);
  // A link inside the block to its own style link slots.
  image.PutLink(block + kStyleLinksLinkAt, block + kStyleLinksAt);
  image.PutU32(block + kLayerTagAt, kLayerTag);
  image.PutText(block + kLayerNameAt, MapBinBaseName(GetLayName(layer)), kNameFieldSize);
  image.PutBytes(block + kLayerParamAt, LayerViewParamBytes(layer.Param()));
  WriteStyles(layer, image, block);
  // The object and field table links are taken from the cursor just before each table is written,
  // after the styles and after the objects respectively.
  image.PutLink(block + kObjectTableLinkAt, image.cursor);
  WriteObjects(layer, image);
  image.PutLink(block + kFieldTableLinkAt, image.cursor);
  WriteFields(layer, image);
}

}  // namespace polvex
