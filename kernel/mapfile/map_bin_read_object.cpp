// Reading one object entry: the object record, its parts with their
// vertices, its text and its field values.
#include "kernel/codecs/byte_image.h"
#include "kernel/codecs/map_bin_layout.h"
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/mapfile/map_bin_values.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

using namespace mapbin;

namespace {

// The known types are FT_NONE through FT_MULTIPOINT, plus FT_PICTURE.
bool IsKnownType(int32_t type) { return (type >= FT_NONE && type <= FT_MULTIPOINT) || type == FT_PICTURE; }
bool IsPointObject(int32_t type) { return IsPointType(type) || type == FT_MULTIPOINT; }

TPartM ReadPart(const TMapBinReader& file, size_t at, bool ring) {
  TPartM part;
  const int32_t stored = ReadPartImage(file.Bytes(at, kPartImageSize).first<kPartImageSize>(), part);
  // A negative vertex count makes the file damaged.
  if (stored < 0) throw MapBinDamaged();
  const size_t first = at + kPartImageSize;
  file.Need(first, 0);
  // The division form keeps the count check from overflowing. With 160 bytes left and 16-byte
  // vertices, at most 10 vertices fit.
  if (static_cast<size_t>(stored) > (file.Size() - first) / kVertexSize) throw MapBinDamaged();
  const std::span<const uint8_t> vertices = file.Bytes(first, kVertexSize * static_cast<size_t>(stored));
  part.points.resize(static_cast<size_t>(stored));
  part.box = EmptyRectD();
  for (size_t v = 0; v < part.points.size(); ++v) {
    TPointD& point = part.points[v];
    PlainVertex(vertices.data() + kVertexSize * v, point.x, point.y);
    WidenRectD(part.box, point.x, point.y);
  }
  // A ring is closed: its last vertex repeats its first.
  if (ring && !part.points.empty()) {
    const TPointD start = part.points.front();
    const TPointD end = part.points.back();
    if (start.x != end.x || start.y != end.y) part.points.push_back(start);
  }
  return part;
}

void ReadParts(TFeatureM& object, const TMapBinReader& file, size_t entry) {
  const uint32_t count = file.CountOf(entry + kPartCountAt, entry + kPartLinksAt, 4);
  object.parts.reserve(count);
  for (uint32_t p = 0; p < count; ++p)
    object.parts.push_back(ReadPart(file, file.Follow(entry + kPartLinksAt + size_t{4} * p), IsAreaType(object.type)));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // "a\r\nb" gives {"a", "b"}, and "a\r\n" gives {"a"}, since no empty line follows the last
  // break. A lone '\n' stays inside a line, and empty text gives no lines.
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

TTextM ReadText(const TMapBinReader& file, size_t entry) {
  // A text object without a text block, or with an empty text, makes the file damaged.
  if (file.I32(entry + kTextLinkAt) == 0) throw MapBinDamaged();
  const size_t at = file.Follow(entry + kTextLinkAt);
  const uint32_t length = file.U32(at);
  if (length == 0) throw MapBinDamaged();
  const size_t font = at + 4 + length;
  // The block holds the length, the text, the font name and the text image, in that order. All of
  // them are checked in one Need.
  file.Need(at + 4, size_t{length} + kShortNameFieldSize + kTextImageSize);
  TTextM text;
  ReadTextImage(file.Bytes(font + kShortNameFieldSize, kTextImageSize).first<kTextImageSize>(), text);
  text.lines = SplitLines(file.Text(at + 4, length));
  text.fontName = file.Text(font, kShortNameFieldSize);
  return text;
}

TRectD UnionOfParts(const TFeatureM& object) {
  TRectD box = EmptyRectD();
  for (const TPartM& part : object.parts) WidenRectD(box, part.box);
  return box;
}

template <class Table>
void RequireStyle(Table& table, int32_t id) {
  if (!table.Find(id)) throw MapBinDamaged();
}

// Geometry, boxes, counts and drawing records of an object with a type.
void ReadGeometry(TLayer& layer, TFeatureM& object, const TMapBinReader& file, size_t entry) {
  ReadParts(object, file, entry);
  const TRectD parts = UnionOfParts(object);
  if (IsPointObject(object.type) || object.type == FT_TEXT) {
    // Point and text objects count as 5 vertices toward the layer's maximum. Their box is not
    // taken from the parts here.
    UpdateMaxVertices(layer, 5);
  } else {
    UpdateMaxVertices(layer, object.vertexCount());
    object.box = parts;
  }
  UpdateMaxParts(layer, object.partCount());
  // Every typed object widens the extent by its parts. Point objects widen it again below by the
  // rectangle their symbol covers.
  WidenRectD(layer.Bounds().extent, parts);
  // Every typed object needs its pen in the pen table. Areas also need a brush, and point objects
  // a symbol.
  RequireStyle(layer.Styles().pens, object.pen);
  SetDrawRecord(layer, object, TStyleKind::Pen, GetPenBmpId(layer, object.pen));
  if (IsAreaType(object.type)) {
    RequireStyle(layer.Styles().brushes, object.brush);
    SetDrawRecord(layer, object, TStyleKind::Brush, GetBrushBmpId(layer, object.brush));
  }
  if (IsPointObject(object.type)) {
    RequireStyle(layer.Styles().symbols, object.symb);
    SetDrawRecord(layer, object, TStyleKind::Symb, GetSymbBmpId(layer, object.symb));
    SetSelectionSymbol(layer, object, layer.Styles().defSelSymb);
    const TRectD covered = GetSymbolRect(layer, object);
    // For point objects, the symbol's rectangle replaces both the first part's box and the
    // object's box.
    if (!object.parts.empty()) object.parts[0].box = covered;
    object.box = covered;
    WidenRectD(layer.Bounds().extent, covered);
  }
  if (object.type == FT_TEXT) object.EditExtras().text = ReadText(file, entry);
}

}  // namespace

void MapBinReadObject(TLayer& layer, const TMapBinReader& file, size_t entry, size_t slot,
                      const TMapBinFields& fields) {
  file.Need(entry, kPartLinksAt);
  auto object = std::make_unique<TFeatureM>();
  int32_t storedVertices = 0, storedParts = 0;
  ReadFeatureImage(layer, file.Bytes(entry, kFeatureImageSize).first<kFeatureImageSize>(), *object, storedVertices,
                   storedParts);
  // Unknown types make the file damaged. FT_NONE objects skip the geometry but still get their
  // field values.
  if (!IsKnownType(object->type)) throw MapBinDamaged();
  if (object->type != FT_NONE) ReadGeometry(layer, *object, file, entry);
  object->values.reserve(fields.definitions.size());
  for (size_t f = 0; f < fields.definitions.size(); ++f) {
    // Each field's values lie in slot order starting at valuesAt. A size of 0 stands for a field
    // of unknown type and gives empty text.
    const size_t size = fields.valueSizes[f];
    object->values.push_back(
        size == 0 ? std::string()
                  : MapBinValueToText(file.Bytes(fields.valuesAt[f] + slot * size, size), fields.definitions[f]));
  }
  // Ids ascend through the list: a file whose ids do not is damaged.
  TFeatureM* appended = layer.AppendObject(std::move(object));
  if (!appended) throw MapBinDamaged();
  // The selection takes the pointer the layer returned for the object it now holds.
  if (appended->selected) layer.Content().selection.push_back(appended);
}

}  // namespace polvex
