// Labels: the value of one field written beside each object, placed by the
// layer's position bits, turned along lines, kept from overlapping.
#include "kernel/model/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/model/label_placement.h"
#include "kernel/model/placed_labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/small_helpers.h"
#include "kernel/model/text_draw.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {


constexpr int kFarPixels = 1 << 24;

using platform::TruncToInt;

}  // namespace

// The split is at the literal two characters backslash and n. Text without them gives one line,
// and adjacent or trailing markers give empty lines.
QStringList SetStringsFromEscapedText(const QString& text) { return text.split(QStringLiteral("\\n")); }

// Sets the canvas font and brush from the label parameters and returns the halo and capitals
// flags. lastBrushBmp is reset so the next object brush is selected again rather than taken as
// already current.
TLayer::TLabelLook TLayer::SetupLabelCanvas() {
  platform::Canvas& canvas = *drawContext.canvas;
  platform::GdiFont& font = canvas.Font();
  font.height = PointsToFontHeight(param.labelFontSize);
  font.name = platform::FromCp1251(labelFontName);
  font.color = param.labelColor;
  font.style = param.labelFontStyle & kFontStyleMask;
  font.angle = 0;
  platform::GdiBrush& brush = canvas.Brush();
  brush.pattern = QImage();
  brush.color = param.labelBgColor;
  // A background box needs both the labelBox parameter and the style bit; otherwise the clear
  // brush draws the text without a background.
  const bool box = param.labelBox != 0 && (param.labelFontStyle & kLabelBoxBit) != 0;
  brush.style = box ? platform::BrushStyle::Solid : platform::BrushStyle::Clear;
  lastBrushBmp = -1;
  return {(param.labelFontStyle & kLabelHaloBit) != 0, (param.labelFontStyle & kLabelCapitalsBit) != 0};
}

bool TLayer::LabelTextOf(const TFeatureM& object, bool capitals, QString& text) const {
  // An out-of-range label field or an empty value gives no label. Capitals are applied only after
  // the emptiness check.
  if (param.labelField < 0 || param.labelField >= GetFieldCount()) return false;
  text = platform::FromCp1251(GetFieldValue(object, param.labelField));
  if (text.isEmpty()) return false;
  if (capitals) text = text.toUpper();
  return true;
}

void TLayer::DrawLabels() {
  if (isRaster || param.labelsOn == 0 || !drawContext.canvas) return;
  double lower = param.labelScaleMin, upper = param.labelScaleMax;
  // With scaleAsWidth the limits are stored as shown widths and are turned into factors before
  // they are compared with k.
  if (drawContext.scaleAsWidth) {
    lower = InvertScale(lower, drawContext.surfaceWidth);
    upper = InvertScale(upper, drawContext.surfaceWidth);
  }
  const double k = drawContext.transform.k;
  // The negated range test also rejects a NaN scale.
  if (!(lower <= k && k <= upper)) return;
  // PrepareDraw fills drawPass (extent and transform), which the loop reads.
  PrepareDraw();
  platform::Canvas& canvas = *drawContext.canvas;
  const TLabelLook look = SetupLabelCanvas();
  const bool checkOverlaps = param.labelsOverlap == 0;
  const bool multiLine = param.multiLineLabels != 0;
  PlacedLabels placed;
  const platform::TColorRef textColor = param.labelColor, haloColor = param.labelBgColor;

  // The member cursor holds the index of the object being labelled and ends at the object count.
  for (cursor = 0; cursor < static_cast<int32_t>(objects.size()); ++cursor) {
    const TFeatureM& object = *objects[static_cast<size_t>(cursor)];
    if (object.state != 0 || object.type == FT_NONE || !RectsMeet(object.box, drawPass.extent)) continue;
    QString text;
    if (!LabelTextOf(object, look.capitals, text)) continue;
    // Only the exact text "0" is hidden; "0.0" still shows.
    if (param.hideZeroLabels != 0 && text == QStringLiteral("0")) continue;

    int32_t px = 0, py = 0;
    double angle = 0;
    GetFeaDrawPoint(object, px, py, angle);
    // Only polylines and arcs with labelsAlongLines keep their angle; every other label is
    // horizontal.
    const bool alongLine = (object.type == FT_POLYLINE || object.type == FT_ARC) && param.labelsAlongLines != 0;
    if (!alongLine) angle = 0;
    px = TruncToInt(px + drawPass.transform.ToPixelLength(object.labelDx));
    py = TruncToInt(py - drawPass.transform.ToPixelLength(object.labelDy));

    QStringList lines;
    int cx = 0, cy = 0;
    if (multiLine) {
      lines = SetStringsFromEscapedText(text);
      for (const QString& line : lines) {
        cx = std::max(cx, canvas.TextWidth(line));
        cy += canvas.TextHeight(line);
      }
    } else {
      cx = canvas.TextWidth(text);
      cy = canvas.TextHeight(text);
    }
    const QPoint offset = PlaceLabel(param.labelPosition, param.labelGap, cx, cy, angle);
    px = TruncToInt(static_cast<double>(px) + offset.x());
    py = TruncToInt(static_cast<double>(py) + offset.y());
    // A label pushed this far by its offset can never be seen; its corners would not fit the pixel range.
    if (std::abs(px) > kFarPixels || std::abs(py) > kFarPixels) continue;

    // Earlier objects win: a label whose quad meets an already placed one is dropped entirely.
    if (checkOverlaps) {
      TLabelQuad quad = BuildLabelQuad(px, py, cx, cy, angle);
      if (placed.Collides(quad)) continue;
      placed.Add(quad);
    }

    if (multiLine) {
      // Each line gets the average height: with cy = 24 over 2 lines, line i is drawn at py +
      // 12*i. Multi-line labels ignore the angle.
      const int lineHeight = cy / static_cast<int>(lines.size());
      for (int i = 0; i < lines.size(); ++i) {
        const int y = TruncToInt(py + static_cast<double>(i) * lineHeight);
        if (look.halo) DrawHaloText(canvas, lines[i], px, y, textColor, haloColor);
        else WriteText(canvas, px, y, lines[i]);
      }
    } else if (angle == 0) {
      if (look.halo) DrawHaloText(canvas, text, px, py, textColor, haloColor);
      else WriteText(canvas, px, py, text);
    } else {
      // Radians become truncated degrees: pi/4 gives 45.
      const int degrees = TruncToInt(angle * 180 / std::numbers::pi);
      const QString face = canvas.Font().name;
      const int height = std::abs(canvas.Font().height);
      if (look.halo)
        DrawRotatedHaloText(canvas, px, py, param.labelCharset, param.labelFontStyle, haloColor, textColor, degrees,
                            face, height, text);
      else
        DrawRotatedText(canvas, px, py, param.labelCharset, param.labelFontStyle, degrees, face, height, text);
    }
  }
}

// Stores each label's half size in pixels for GetLabelRect. Sizes are zeroed first, so objects
// without text get a point rectangle. The shift halves downward: a width of 25 gives 12.
void TLayer::CalcLabelSizes() {
  if (!drawContext.canvas) return;
  platform::Canvas& canvas = *drawContext.canvas;
  const TLabelLook look = SetupLabelCanvas();
  for (const auto& object : objects) {
    object->labelHalfWidth = 0;
    object->labelHalfHeight = 0;
    QString text;
    if (object->type == FT_NONE || !LabelTextOf(*object, look.capitals, text)) continue;
    object->labelHalfWidth = canvas.TextWidth(text) >> 1;
    object->labelHalfHeight = canvas.TextHeight(text) >> 1;
  }
}

// The anchor is in map units: the object's centre plus its own label offset.
void TLayer::GetLabelAnchor(const TFeatureM& object, double& x, double& y) const {
  double angle = 0;
  x = 0;
  y = 0;
  GetFeaCenter(object, x, y, angle);
  x += object.labelDx;
  y += object.labelDy;
}

TRectD TLayer::GetLabelRect(const TFeatureM& object) const {
  double x = 0, y = 0;
  GetLabelAnchor(object, x, y);
  // Without a scale there is no pixel size: the rectangle shrinks to its centre.
  const TViewTransform& t = drawContext.transform;
  // Pixel halves become map lengths: a half width of 30 pixels at k = 3 gives 10 map units.
  const double halfWidth = t.k > 0 ? t.ToMapLength(object.labelHalfWidth) : 0.0;
  const double halfHeight = t.k > 0 ? t.ToMapLength(object.labelHalfHeight) : 0.0;
  return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

}  // namespace polvex
