/*
 * Turns features, parts, texts and field descriptions into fixed-size byte images and back, each
 * value at a fixed offset through the byte_image Put and Get helpers, with every reader using its
 * writer's offsets. Each image starts value-initialized, so pointer slots and untouched gaps (such
 * as 24 and 92 in a feature) stay zero. Feature drawing records and selection styles pass through
 * the draw_records getters and setters, so a value that equals what the layer gives comes back as
 * a follow mark rather than a stored value.
 */
#include "kernel/model/store/record_images.h"

#include "kernel/codecs/byte_image.h"
#include "kernel/model/styles/draw_records.h"

namespace polvex {

namespace {

// A rectangle takes 32 bytes as four doubles in xmin, ymin, xmax, ymax order; written at 24 in a
// part image it ends exactly at the part size of 56.
void PutRect(std::span<uint8_t> image, size_t offset, const TRectD& r) {
  PutF64(image, offset, r.xmin);
  PutF64(image, offset + 8, r.ymin);
  PutF64(image, offset + 16, r.xmax);
  PutF64(image, offset + 24, r.ymax);
}

TRectD GetRect(std::span<const uint8_t> image, size_t offset) {
  return {GetF64(image, offset), GetF64(image, offset + 8), GetF64(image, offset + 16), GetF64(image, offset + 24)};
}

}  // namespace

std::array<uint8_t, kFeatureImageSize> FeatureImage(TLayer& layer, const TFeatureM& f) {
  const TFeatureExtras& extras = f.Extras();
  std::array<uint8_t, kFeatureImageSize> image{};
  PutI32(image, 0, f.id);
  PutI32(image, 4, f.uiId);
  PutI32(image, 8, f.type);
  // The counts come from the object's current parts; ReadFeatureImage hands them back through its
  // out parameters instead of setting them on the object.
  PutI32(image, 12, f.vertexCount());
  PutI32(image, 16, f.partCount());
  PutI32(image, 20, f.selected);
  PutU32(image, 28, f.state);
  // 32 parts, 36 extra, 40 values: pointer slots, left 0.
  PutRect(image, 48, f.box);
  // The values written are those in force, so a followed value is written out as the layer's
  // value, not as a mark.
  PutI32(image, 80, SelectionBrush(layer, f));
  PutI32(image, 84, f.brush);
  PutI32(image, 88, BrushRecord(layer, f));
  PutI32(image, 96, SelectionPen(layer, f));
  PutI32(image, 100, f.pen);
  PutI32(image, 104, PenRecord(layer, f));
  PutI32(image, 112, SelectionSymbol(layer, f));
  PutI32(image, 116, f.symb);
  PutI32(image, 120, SymbRecord(layer, f));
  PutF64(image, 128, extras.symbolAngle);
  PutF64(image, 136, extras.labelDx);
  PutF64(image, 144, extras.labelDy);
  // Copies as many bytes as the reserved array holds; the reader takes back exactly 8 from offset
  // 152.
  for (size_t i = 0; i < extras.reserved152.size(); ++i) image[152 + i] = extras.reserved152[i];
  PutI32(image, 160, f.labelHalfWidth);
  PutI32(image, 164, f.labelHalfHeight);
  PutI32(image, 168, extras.thematicClass);
  return image;
}

void ReadFeatureImage(TLayer& layer, std::span<const uint8_t, kFeatureImageSize> image, TFeatureM& f,
                      int32_t& vertexCount, int32_t& partCount) {
  f.id = GetI32(image, 0);
  f.uiId = GetI32(image, 4);
  f.type = GetI32(image, 8);
  vertexCount = GetI32(image, 12);
  partCount = GetI32(image, 16);
  f.selected = GetI32(image, 20);
  f.state = GetU32(image, 28);
  f.box = GetRect(image, 48);
  SetSelectionBrush(layer, f, GetI32(image, 80));
  // The brush id is set before its drawing record because SetDrawRecord compares the record with
  // the one of the object's current own style; done the other way, the record would be judged
  // against the old brush. The pen and the symbol below keep the same order.
  f.brush = GetI32(image, 84);
  SetDrawRecord(layer, f, TStyleKind::Brush, GetI32(image, 88));
  SetSelectionPen(layer, f, GetI32(image, 96));
  f.pen = GetI32(image, 100);
  SetDrawRecord(layer, f, TStyleKind::Pen, GetI32(image, 104));
  SetSelectionSymbol(layer, f, GetI32(image, 112));
  f.symb = GetI32(image, 116);
  SetDrawRecord(layer, f, TStyleKind::Symb, GetI32(image, 120));
  f.extras.Set(&TFeatureExtras::symbolAngle, GetF64(image, 128));
  f.extras.Set(&TFeatureExtras::labelDx, GetF64(image, 136));
  f.extras.Set(&TFeatureExtras::labelDy, GetF64(image, 144));
  std::array<uint8_t, 8> reserved{};
  for (size_t i = 0; i < reserved.size(); ++i) reserved[i] = image[152 + i];
  f.extras.Set(&TFeatureExtras::reserved152, reserved);
  f.labelHalfWidth = LabelHalf(GetI32(image, 160));
  f.labelHalfHeight = LabelHalf(GetI32(image, 164));
  f.extras.Set(&TFeatureExtras::thematicClass, GetI32(image, 168));
}

std::array<uint8_t, kPartImageSize> PartImage(const TPartM& p) {
  std::array<uint8_t, kPartImageSize> image{};
  // Bytes 4 to 15 stay zero. ReadPartImage returns this count unchecked, so a negative stored
  // count reaches the caller, and PointParts stops its walk there.
  PutI32(image, 0, p.count());
  // 8 vertices3D, 12 points: pointer slots.
  PutI32(image, 16, p.hole);
  PutRect(image, 24, p.box);
  return image;
}

int32_t ReadPartImage(std::span<const uint8_t, kPartImageSize> image, TPartM& p) {
  p.hole = GetI32(image, 16);
  p.box = GetRect(image, 24);
  return GetI32(image, 0);
}

std::array<uint8_t, kTextImageSize> TextImage(const TTextM& t) {
  std::array<uint8_t, kTextImageSize> image{};
  // 0 lines, 4 fontName: pointer slots.
  PutF64(image, 8, t.angle);
  PutF64(image, 16, t.height);
  PutF64(image, 24, t.width);
  PutU32(image, 32, t.color);
  PutU32(image, 36, t.bgColor);
  PutI32(image, 40, t.justification);
  PutI32(image, 44, t.spacing);
  PutI32(image, 48, t.lineType);
  PutI32(image, 52, t.transparent);
  PutU32(image, 56, t.style);
  return image;
}

void ReadTextImage(std::span<const uint8_t, kTextImageSize> image, TTextM& t) {
  t.angle = GetF64(image, 8);
  t.height = GetF64(image, 16);
  t.width = GetF64(image, 24);
  t.color = GetU32(image, 32);
  t.bgColor = GetU32(image, 36);
  t.justification = GetI32(image, 40);
  t.spacing = GetI32(image, 44);
  t.lineType = GetI32(image, 48);
  t.transparent = GetI32(image, 52);
  t.style = GetU32(image, 56);
}

std::array<uint8_t, kFieldImageSize> FieldImage(const field_DB_struct& f) {
  std::array<uint8_t, kFieldImageSize> image{};
  // 0 name: pointer slot.
  PutI32(image, 4, f.type);
  PutI32(image, 8, f.width);
  PutI32(image, 12, f.decimals);
  return image;
}

void ReadFieldImage(std::span<const uint8_t, kFieldImageSize> image, field_DB_struct& f) {
  f.type = GetI32(image, 4);
  f.width = GetI32(image, 8);
  f.decimals = GetI32(image, 12);
}

}  // namespace polvex
