// Labels: the value of one field written beside each object, placed by the
// layer's position bits, turned along lines, kept from overlapping.
#include "kernel/model/objects/field_values.h"
#include "kernel/model/drawing/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/model/drawing/label_placement.h"
#include "kernel/model/drawing/label_texts.h"
#include "kernel/model/layer/layer_anchors.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/drawing/placed_labels.h"
#include "kernel/model/drawing/shaped_label_cache.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr int kFarPixels = 1 << 24;
// Beyond this many pixels from the origin nothing can be seen.
bool Far(int pixels) { return pixels < -kFarPixels || pixels > kFarPixels; }

constexpr int kHaloWrites = 5;  // four times around in the halo colour, then the text

using platform::TruncToInt;

struct TLabelLook {
  bool halo;
  bool capitals;
};

// The label font, colour and brush on the canvas.
TLabelLook SetupLabelCanvas(TLayer& layer) {
  platform::Canvas& canvas = *layer.DrawContext().canvas;
  platform::GdiFont& font = canvas.Font();
  font.height = PointsToFontHeight(layer.Param().labelFontSize);
  // The same name is kept as it is: texts shaped in it then know it at once.
  if (QString name = platform::FromCp1251(layer.Source().labelFontName); name != font.name) font.name = std::move(name);
  font.color = layer.Param().labelColor;
  font.style = layer.Param().labelFontStyle & kFontStyleMask;
  font.angle = 0;
  platform::GdiBrush& brush = canvas.Brush();
  brush.pattern = QImage();
  brush.color = layer.Param().labelBgColor;
  const bool box = layer.Param().labelBox != 0 && (layer.Param().labelFontStyle & kLabelBoxBit) != 0;
  brush.style = box ? platform::BrushStyle::Solid : platform::BrushStyle::Clear;
  layer.Styles().lastBrushBmp = -1;
  return {(layer.Param().labelFontStyle & kLabelHaloBit) != 0, (layer.Param().labelFontStyle & kLabelCapitalsBit) != 0};
}

// The label's text, upper-cased when asked; false when there is none.
bool LabelTextOf(const TLayer& layer, const TFeatureM& object, bool capitals, QString& text) {
  if (layer.Param().labelField < 0 || layer.Param().labelField >= GetFieldCount(layer)) return false;
  text = platform::FromCp1251(GetFieldValue(layer, object, layer.Param().labelField));
  if (text.isEmpty()) return false;
  if (capitals) text = text.toUpper();
  return true;
}

// Whether an upright label anchored at (px, py), cy pixels high, collides with
// a placed label whatever its width: at every width it holds the line its
// position bits put at width 0, and an upright placed label meets that line.
// Such a label needs no measuring. Only for anchors and gaps well within the
// pixel range, where the offsets are exact.
bool CoveredAtAnyWidth(TPlacedLabels& placed, const TLayerViewParam& param, int px, int py, int cy) {
  if (Far(param.labelGap) || Far(px) || Far(py) || Far(cy)) return false;
  const QPoint offset = PlaceLabel(param.labelPosition, param.labelGap, 0, cy, 0);
  const int x = px + offset.x(), top = py + offset.y();
  return placed.UprightMeets({x, top, x, top + cy});
}

}  // namespace

QStringList SetStringsFromEscapedText(const QString& text) { return text.split(QStringLiteral("\\n")); }

void DrawLabels(TLayer& layer) {
  if (layer.Raster().isRaster || layer.Param().labelsOn == 0 || !layer.DrawContext().canvas) return;
  double lower = layer.Param().labelScaleMin, upper = layer.Param().labelScaleMax;
  if (layer.DrawContext().scaleAsWidth) {
    lower = InvertScale(lower, layer.DrawContext().surfaceWidth);
    upper = InvertScale(upper, layer.DrawContext().surfaceWidth);
  }
  const double k = layer.DrawContext().transform.k;
  if (!(lower <= k && k <= upper)) return;
  layer.PrepareDraw();
  platform::Canvas& canvas = *layer.DrawContext().canvas;
  const TLabelLook look = SetupLabelCanvas(layer);
  const int32_t field = layer.Param().labelField;
  if (field < 0 || field >= GetFieldCount(layer)) return;
  const bool checkOverlaps = layer.Param().labelsOverlap == 0;
  const bool multiLine = layer.Param().multiLineLabels != 0;
  TLabelTexts texts(canvas.Font(),
                    {look.capitals, layer.Param().hideZeroLabels != 0, multiLine, look.halo ? kHaloWrites : 1},
                    ThreadLabelCache());
  TPlacedLabels placed;
  const platform::TColorRef textColor = layer.Param().labelColor, haloColor = layer.Param().labelBgColor;
  // A line shaped before is written from its glyphs.
  auto writeLine = [&](const TLabelLine& line, int x, int y) {
    auto write = [&](const auto& text) {
      if (look.halo) DrawHaloText(canvas, text, x, y, textColor, haloColor);
      else WriteText(canvas, x, y, text);
    };
    if (line.shaped) write(*line.shaped);
    else write(line.text);
  };

  // Room for as many labels as the pass has objects, counted first: however
  // large the layer, a pass over a few of its objects asks for little.
  const auto& objects = layer.Content().objects;
  const auto inPass = [&](const TFeatureM& object) {
    return object.state == 0 && object.type != FT_NONE && RectsMeet(object.box, layer.Drawing().drawPass.extent);
  };
  const auto candidates =
      static_cast<size_t>(std::count_if(objects.begin(), objects.end(), [&](const auto& object) { return inPass(*object); }));
  // The objects to label, in list order, and how many of them carry each text.
  std::vector<std::pair<int32_t, uint32_t>> labelled;
  labelled.reserve(candidates);
  texts.Reserve(candidates);
  for (layer.Cursor().cursor = 0; layer.Cursor().cursor < static_cast<int32_t>(objects.size()); ++layer.Cursor().cursor) {
    const TFeatureM& object = *objects[static_cast<size_t>(layer.Cursor().cursor)];
    if (!inPass(object)) continue;
    if (const std::optional<uint32_t> text = texts.Find(GetFieldValue(layer, object, field))) {
      ++texts[*text].objects;
      labelled.emplace_back(layer.Cursor().cursor, *text);
    }
  }

  if (checkOverlaps) placed.Reserve(labelled.size(), layer.DrawContext().surfaceWidth, layer.DrawContext().surfaceHeight);
  for (const auto& [index, number] : labelled) {
    layer.Cursor().cursor = index;
    TLabelText& label = texts[number];
    const TFeatureM& object = *layer.Content().objects[static_cast<size_t>(index)];
    int32_t px = 0, py = 0;
    double angle = 0;
    GetFeaDrawPoint(layer, object, px, py, angle);
    const bool alongLine = (object.type == FT_POLYLINE || object.type == FT_ARC) && layer.Param().labelsAlongLines != 0;
    if (!alongLine) angle = 0;
    // Most labels sit on their anchor: no offset to add.
    if (const TFeatureExtras& extras = object.Extras(); extras.labelDx != 0 || extras.labelDy != 0) {
      px = TruncToPixel(px + layer.Drawing().drawPass.transform.ToPixelLength(extras.labelDx));
      py = TruncToPixel(py - layer.Drawing().drawPass.transform.ToPixelLength(extras.labelDy));
    }

    const int cy = label.cy;
    // Only worth asking before a text is measured; once its width is known, the overlap test below answers.
    if (checkOverlaps && angle == 0 && !texts.KnowsWidth(label) && CoveredAtAnyWidth(placed, layer.Param(), px, py, cy))
      continue;
    const int cx = texts.Width(label);
    const QPoint offset = PlaceLabel(layer.Param().labelPosition, layer.Param().labelGap, cx, cy, angle);
    px = AddSaturated(px, offset.x());
    py = AddSaturated(py, offset.y());
    // A label pushed this far by its offset can never be seen; its corners would not fit the pixel range.
    if (Far(px) || Far(py)) continue;

    if (checkOverlaps) {
      if (!placed.Place(BuildLabelQuad(px, py, cx, cy, angle))) continue;
    }

    if (angle == 0) texts.PrepareWriting(label);
    if (multiLine) {  // never turned
      const int lineHeight = cy / static_cast<int>(label.LineCount());
      for (size_t i = 0; i < label.LineCount(); ++i)
        writeLine(label.Line(i), px, TruncToInt(py + static_cast<double>(i) * lineHeight));
    } else if (angle == 0) {
      writeLine(label.Line(0), px, py);
    } else {
      const QString& text = label.Line(0).text;
      const int degrees = TruncToInt(angle * 180 / std::numbers::pi);
      const QString face = canvas.Font().name;
      const int height = std::abs(canvas.Font().height);
      if (look.halo)
        DrawRotatedHaloText(canvas, px, py, layer.Param().labelCharset, layer.Param().labelFontStyle, haloColor, textColor, degrees,
                            face, height, text);
      else
        DrawRotatedText(canvas, px, py, layer.Param().labelCharset, layer.Param().labelFontStyle, degrees, face, height, text);
    }
  }
  layer.Cursor().cursor = static_cast<int32_t>(layer.Content().objects.size());
}

void CalcLabelSizes(TLayer& layer) {
  if (!layer.DrawContext().canvas) return;
  platform::Canvas& canvas = *layer.DrawContext().canvas;
  const TLabelLook look = SetupLabelCanvas(layer);
  for (const auto& object : layer.Content().objects) {
    object->labelHalfWidth = 0;
    object->labelHalfHeight = 0;
    QString text;
    if (object->type == FT_NONE || !LabelTextOf(layer, *object, look.capitals, text)) continue;
    object->labelHalfWidth = LabelHalf(canvas.TextWidth(text) >> 1);
    object->labelHalfHeight = LabelHalf(canvas.TextHeight(text) >> 1);
  }
}

void GetLabelAnchor(const TLayer& layer, const TFeatureM& object, double& x, double& y) {
  double angle = 0;
  x = 0;
  y = 0;
  GetFeaCenter(layer, object, x, y, angle);
  x += object.Extras().labelDx;
  y += object.Extras().labelDy;
}

TRectD GetLabelRect(const TLayer& layer, const TFeatureM& object) {
  double x = 0, y = 0;
  GetLabelAnchor(layer, object, x, y);
  // Without a scale there is no pixel size: the rectangle shrinks to its centre.
  const TViewTransform& t = layer.DrawContext().transform;
  const double halfWidth = t.k > 0 ? t.ToMapLength(object.labelHalfWidth) : 0.0;
  const double halfHeight = t.k > 0 ? t.ToMapLength(object.labelHalfHeight) : 0.0;
  return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

}  // namespace polvex
