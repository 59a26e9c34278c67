#include "platform/canvas.h"

#include "platform/bitmap.h"
#include "platform/segment_clip.h"
#include "platform/thin_lines.h"

#include <QFontMetrics>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

// One drawing call: the painter, and for a painter of someone else its state
// saved and restored around the call.
class Canvas::Scope {
 public:
  // A scope for anything but text leaves the painter in a state of its own:
  // the next text sets its state again.
  explicit Scope(Canvas& canvas, bool forText = false) : painter_(canvas.Begin()), restore_(canvas.external_ != nullptr) {
    if (!forText) canvas.textState_.kept = false;
    if (painter_ && restore_) painter_->save();
    // Each hint set makes the engine work out its state again, even when
    // nothing changes: only hints that are on are turned off.
    constexpr QPainter::RenderHints kSmoothing = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
    if (painter_ && (painter_->renderHints() & kSmoothing)) painter_->setRenderHints(kSmoothing, false);
  }
  ~Scope() {
    if (painter_ && restore_) painter_->restore();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  QPainter* operator->() const { return painter_; }
  QPainter& operator*() const { return *painter_; }
  explicit operator bool() const { return painter_ != nullptr; }

 private:
  QPainter* painter_;
  bool restore_;
};

namespace {

QRect ExclusiveRect(int left, int top, int right, int bottom) {
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

bool IsPaintableImage(const QImage* image) {
  return image && !image->isNull() && image->format() != QImage::Format_Indexed8 &&
         image->format() != QImage::Format_Mono && image->format() != QImage::Format_MonoLSB;
}

// The bitmap's picture with its transparent colour made fully transparent.
QImage WithTransparentColorCut(const Bitmap& bitmap) {
  QImage picture = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ColorRefToRgb(bitmap.TransparentColor()) & 0x00FFFFFFu;
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
  }
  return picture;
}

}  // namespace

// Glyph runs come out as written text only where each glyph lands on the
// same whole pixel: no transform beyond a whole-pixel shift.
bool Canvas::MovesByWholePixels(const QPainter& painter) {
  const QTransform& transform = painter.deviceTransform();
  return transform.type() <= QTransform::TxTranslate && transform.dx() == std::trunc(transform.dx()) &&
         transform.dy() == std::trunc(transform.dy());
}

Canvas::Canvas(QImage* image) : image_(image) {}

Canvas::Canvas(QPainter* painter) : external_(painter) {}

Canvas::~Canvas() { Flush(); }

QPainter* Canvas::Begin() {
  if (external_) return external_->isActive() ? external_ : nullptr;
  if (own_) return own_.get();
  if (!IsPaintableImage(image_)) return nullptr;
  own_ = std::make_unique<QPainter>();
  textState_.kept = false;
  if (!own_->begin(image_)) {
    own_.reset();
    return nullptr;
  }
  return own_.get();
}

void Canvas::Flush() {
  if (own_) own_->end();
  own_.reset();
  textState_.kept = false;
  handedOut_ = false;
}

QPainter* Canvas::OwnPainter() {
  textState_.kept = false;
  return Begin();
}

QPainter* Canvas::HostPainter() {
  // The host may change anything of the painter, at any time until the
  // painter ends: no text keeps the state of the one before.
  textState_.kept = false;
  handedOut_ = true;
  return Begin();
}

const QImage* Canvas::ReadableImage() {
  if (external_) return external_->isActive() ? dynamic_cast<const QImage*>(external_->device()) : nullptr;
  Flush();
  return image_ && !image_->isNull() ? image_ : nullptr;
}

bool Canvas::Fills() const { return brush_.Fills() && !DrawsNothing(pen_.mode); }

void Canvas::FillPath(QPainter& painter, const QPainterPath& path) {
  if (!Fills()) return;
  painter.setCompositionMode(CompositionModeFor(pen_.mode));
  painter.setBackgroundMode(backgroundMode_ == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter.setBackground(ColorRefToQColor(backgroundColor_));
  painter.fillPath(path, ToQBrush(brush_));
}

// Outlines rings of `counts[i]` points with the pen: thin pens pixel by pixel,
// wide pens through Qt's stroker.
void Canvas::StrokeRings(QPainter& painter, std::span<const QPoint> points, std::span<const int> counts,
                         bool closed) {
  if (!pen_.Draws()) return;
  painter.setCompositionMode(CompositionModeFor(pen_.mode));
  const QRect surface = SurfaceBox();
  if (!pen_.IsThin()) {
    painter.setPen(ToQPen(pen_));
    painter.setBrush(Qt::NoBrush);
    const QRect reach = GrownBox(surface, kCutReach + pen_.width);
    std::size_t start = 0;
    for (int count : counts) {
      const std::span<const QPoint> ring = points.subspan(start, static_cast<std::size_t>(count));
      start += static_cast<std::size_t>(count);
      if (!AllInside(ring, reach)) {
        for (const QPolygonF& piece : ClipPolyline(ring, closed, reach)) {
          painter.drawPolyline(piece);
          rasterisedPoints_ += static_cast<std::size_t>(piece.size());
        }
        continue;
      }
      if (closed) painter.drawPolygon(ring.data(), count);
      else painter.drawPolyline(ring.data(), count);
      rasterisedPoints_ += ring.size();
    }
    return;
  }
  std::vector<QPoint>& drawn = drawnPixels_;
  std::vector<QPoint>& gaps = gapPixels_;
  drawn.clear();
  gaps.clear();
  const bool solid = pen_.DashRuns().empty();
  DashRuns dashes(pen_.DashRuns());
  std::size_t start = 0;
  for (int count : counts) {
    const std::span<const QPoint> ring = points.subspan(start, static_cast<std::size_t>(count));
    if (solid) {
      for (std::size_t i = 0; i + 1 < ring.size(); ++i) AppendLinePixels(ring[i], ring[i + 1], surface, drawn);
      if (closed && ring.size() > 1) AppendLinePixels(ring.back(), ring.front(), surface, drawn);
    } else {
      RasteriseThinPolyline(ring, closed, surface, dashes, drawn, gaps);
    }
    start += static_cast<std::size_t>(count);
  }
  rasterisedPoints_ += drawn.size() + gaps.size();
  if (CanSetPixelsDirect()) {
    // A plain copy onto our own image: the pixels are set directly, which is
    // what the painter would do point by point, without its per-point cost.
    SetPixelsDirect(drawn, pen_.color);
    if (backgroundMode_ == OPAQUE) SetPixelsDirect(gaps, backgroundColor_);
    return;
  }
  painter.setPen(QPen(ColorRefToQColor(pen_.color), 1));
  painter.drawPoints(drawn.data(), static_cast<int>(drawn.size()));
  if (backgroundMode_ == OPAQUE && !gaps.empty()) {
    painter.setPen(QPen(ColorRefToQColor(backgroundColor_), 1));
    painter.drawPoints(gaps.data(), static_cast<int>(gaps.size()));
  }
}

QRect Canvas::SurfaceBox() const {
  if (!external_) return image_ ? image_->rect() : QRect();
  const QPaintDevice* device = external_->device();
  if (!device) return QRect();
  bool invertible = false;
  const QTransform toUser = external_->deviceTransform().inverted(&invertible);
  if (!invertible) return QRect();
  // A pixel more each way: the painter's rounding must not lose an edge pixel.
  return toUser.mapRect(QRectF(0, 0, device->width(), device->height())).toAlignedRect().adjusted(-1, -1, 1, 1);
}

bool Canvas::CanSetPixelsDirect() const {
  if (external_ || pen_.mode != R2_COPYPEN || !image_ || !image_->isDetached()) return false;
  const QImage::Format f = image_->format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

void Canvas::SetPixelsDirect(const std::vector<QPoint>& pixels, TColorRef color) {
  const QRgb value = ColorRefToRgb(color);
  const int w = image_->width(), h = image_->height();
  const qsizetype stride = image_->bytesPerLine() / 4;
  // The image shares its pixels with nobody (checked), so this is the buffer the painter draws into.
  auto* bits = reinterpret_cast<QRgb*>(image_->bits());
  for (const QPoint& p : pixels)
    if (static_cast<unsigned>(p.x()) < static_cast<unsigned>(w) && static_cast<unsigned>(p.y()) < static_cast<unsigned>(h))
      bits[p.y() * stride + p.x()] = value;
}

void Canvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void Canvas::LineTo(int x, int y) {
  const QPoint line[] = {penPos_, QPoint(x, y)};
  penPos_ = line[1];
  Scope painter(*this);
  if (!painter) return;
  const int count = 2;
  StrokeRings(*painter, line, std::span(&count, 1), false);
}

void Canvas::Polyline(std::span<const QPoint> points) {
  if (points.size() < 2) return;
  Scope painter(*this);
  if (!painter) return;
  const int count = static_cast<int>(points.size());
  StrokeRings(*painter, points, std::span(&count, 1), false);
}

void Canvas::Polygon(std::span<const QPoint> points) {
  const int count = static_cast<int>(points.size());
  PolyPolygon(points, std::span(&count, 1));
}

void Canvas::PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) {
  // As on Windows, the call draws nothing unless every ring has at least two
  // points and the points cover all rings.
  std::size_t used = 0;
  for (int count : counts) {
    if (count < 2 || used + static_cast<std::size_t>(count) > points.size()) return;
    used += static_cast<std::size_t>(count);
  }
  if (counts.empty()) return;
  Scope painter(*this);
  if (!painter) return;
  if (Fills()) FillPath(*painter, RingsPath(points.first(used), counts));
  StrokeRings(*painter, points, counts, true);
}

QPainterPath Canvas::RingsPath(std::span<const QPoint> points, std::span<const int> counts) {
  QPainterPath path;
  path.setFillRule(fillMode_ == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  const QRect reach = GrownBox(SurfaceBox(), kCutReach);
  const bool cut = !AllInside(points, reach);
  std::size_t start = 0;
  for (int count : counts) {
    const std::span<const QPoint> ring = points.subspan(start, static_cast<std::size_t>(count));
    QPolygonF polygon;
    if (cut) {
      polygon = ClipRing(ring, reach);
    } else {
      polygon.reserve(count);
      for (const QPoint& point : ring) polygon.append(QPointF(point));
    }
    path.addPolygon(polygon);
    path.closeSubpath();
    rasterisedPoints_ += static_cast<std::size_t>(polygon.size());
    start += static_cast<std::size_t>(count);
  }
  return path;
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  const QRect box = ExclusiveRect(left, top, right, bottom);
  if (box.isEmpty()) return;
  Scope painter(*this);
  if (!painter) return;
  const bool outlined = pen_.Draws();
  QRect frame = box;
  if (outlined && pen_.style == PenStyle::InsideFrame && !pen_.IsThin())
    frame = box.adjusted(pen_.width / 2, pen_.width / 2, -(pen_.width - 1) / 2, -(pen_.width - 1) / 2);
  QRect interior = !outlined ? box.adjusted(0, 0, -1, -1) : pen_.IsThin() ? box.adjusted(1, 1, -1, -1) : frame;
  if (!interior.isEmpty()) {
    QPainterPath path;
    path.addRect(interior);
    FillPath(*painter, path);
  }
  if (!outlined) return;
  const QPoint corners[] = {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
  const int count = 4;
  StrokeRings(*painter, corners, std::span(&count, 1), true);
}

void Canvas::Ellipse(int left, int top, int right, int bottom) {
  QRect box = ExclusiveRect(left, top, right, bottom);
  if (box.isEmpty()) return;
  Scope painter(*this);
  if (!painter) return;
  if (pen_.Draws() && pen_.style == PenStyle::InsideFrame && !pen_.IsThin())
    box.adjust(pen_.width / 2, pen_.width / 2, -(pen_.width - 1) / 2, -(pen_.width - 1) / 2);
  // Qt's ellipse in a rectangle of width w covers w + 1 pixels.
  const QRect qtBox = box.adjusted(0, 0, -1, -1);
  QPainterPath path;
  path.addEllipse(qtBox);
  FillPath(*painter, path);
  if (!pen_.Draws()) return;
  painter->setCompositionMode(CompositionModeFor(pen_.mode));
  painter->setBackgroundMode(backgroundMode_ == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter->setBackground(ColorRefToQColor(backgroundColor_));
  painter->setPen(ToQPen(pen_));
  painter->setBrush(Qt::NoBrush);
  painter->drawEllipse(qtBox);
}

void Canvas::FillRect(int left, int top, int right, int bottom) {
  const QRect box = ExclusiveRect(left, top, right, bottom);
  if (box.isEmpty() || !brush_.Fills()) return;
  Scope painter(*this);
  if (!painter) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setBackgroundMode(backgroundMode_ == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter->setBackground(ColorRefToQColor(backgroundColor_));
  painter->fillRect(box, ToQBrush(brush_));
}

void Canvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  Scope painter(*this, true);
  if (!painter) return;
  const ResolvedFont& resolved = CurrentFont();
  const QFontMetrics& metrics = resolved.metrics;
  // Upright text is written at its place directly; only a turned one needs
  // the painter's transform, which is put back afterwards.
  const bool turned = font_.angle != 0;
  if (turned) {
    painter->save();
    painter->translate(x, y);
    painter->rotate(-font_.angle / 10.0);
  }
  const QPoint origin = turned ? QPoint(0, 0) : QPoint(x, y);
  const bool kept = textState_.kept;
  PrepareTextCell(*painter, origin, backgroundMode_ == OPAQUE ? metrics.horizontalAdvance(text) : 0, resolved.cellHeight);
  // Setting the font again would make the painter look its engine up again.
  // While only text was written since, the painter still has the font set
  // last, unless a host holding the painter set one of its own.
  if (!kept || textState_.font != resolvedFonts_ || !painter->font().isCopyOf(textState_.painterFont)) {
    if (painter->font() != resolved.font) painter->setFont(resolved.font);
    textState_.font = resolvedFonts_;
    textState_.painterFont = painter->font();
  }
  painter->drawText(origin.x(), origin.y() + resolved.ascent, text);
  if (turned) {
    painter->restore();  // back to the state before this text's
    textState_.kept = false;
  }
}

void Canvas::TextOut(int x, int y, const ShapedText& text) {
  if (text.Text().isEmpty()) return;
  Scope painter(*this, true);
  if (!painter) return;
  // Glyph runs come out as written text only where each glyph lands on the
  // same whole pixel: no turn, and no transform beyond a whole-pixel shift.
  const bool wholeShift = textState_.kept ? textState_.wholeShift : MovesByWholePixels(*painter);
  if (!text.HasGlyphs() || font_.angle != 0 || !text.ShapedIn(font_) || !wholeShift) {
    Canvas::TextOut(x, y, text.Text());
    return;
  }
  PrepareTextCell(*painter, QPoint(x, y), text.Width(), text.Height());
  const QPointF baseline(x, y + text.Ascent());
  for (const QGlyphRun& run : text.Glyphs()) painter->drawGlyphRun(baseline, run);
}

void Canvas::PrepareTextCell(QPainter& painter, const QPoint& origin, int width, int height) {
  const bool kept = textState_.kept;
  if (!kept) painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (backgroundMode_ == OPAQUE)
    painter.fillRect(QRect(origin, QSize(width, height)), ColorRefToQColor(backgroundColor_));
  if (!kept) {
    // The cell's background was filled above when wanted; a painter left in
    // opaque mode by a hatch fill must not paint it again.
    painter.setBackgroundMode(Qt::TransparentMode);
    textState_.wholeShift = MovesByWholePixels(painter);
  }
  // A pen of a host holding the painter is not the one this canvas left: told apart by its shared data.
  if (!kept || textState_.penColor != font_.color || painter.pen() != textState_.pen) {
    textState_.penColor = font_.color;
    painter.setPen(QPen(ColorRefToQColor(font_.color)));
    textState_.pen = painter.pen();
  }
  // A painter of someone else is put back after each call; one handed to a
  // host may be changed by it before the next text.
  textState_.kept = external_ == nullptr && !handedOut_;
}

int Canvas::TextWidth(const QString& text) const { return CurrentFont().metrics.horizontalAdvance(text); }

int Canvas::TextHeight(const QString&) const { return CurrentFont().cellHeight; }

const Canvas::ResolvedFont& Canvas::CurrentFont() const {
  const bool stale = !resolvedFont_ || resolvedFont_->height != font_.height || resolvedFont_->style != font_.style ||
                     !SameFaceName(resolvedFont_->name, font_.name);
  if (stale) {
    ++resolvedFonts_;
    QFont font = ToQFont(font_);
    QFontMetrics metrics(font);
    const int ascent = metrics.ascent(), cellHeight = metrics.height();
    resolvedFont_.emplace(
        ResolvedFont{font_.name, font_.height, font_.style, std::move(font), std::move(metrics), ascent, cellHeight});
  }
  return *resolvedFont_;
}

void Canvas::DrawImage(const QRect& target, const Bitmap& bitmap) {
  if (bitmap.Empty() || target.isEmpty()) return;
  Scope painter(*this);
  if (!painter) return;
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (bitmap.Transparent()) painter->drawImage(target, WithTransparentColorCut(bitmap));
  else painter->drawImage(target, bitmap.Image());
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap) {
  DrawImage(QRect(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void Canvas::StretchDraw(int left, int top, int right, int bottom, const Bitmap& bitmap) {
  DrawImage(ExclusiveRect(left, top, right, bottom), bitmap);
}

bool Canvas::StretchImage(const QRect& target, const QImage& picture, const QRect& source, bool alphaBlend) {
  if (picture.isNull() || target.isEmpty() || source.isEmpty()) return true;
  if (target.width() > kMaxStretchSide || target.height() > kMaxStretchSide) return false;
  Scope painter(*this);
  if (!painter) return false;
  painter->setCompositionMode(alphaBlend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
  // Palette pictures and pictures whose alpha is not to be blended are drawn
  // from an opaque 32-bit copy of the part.
  if ((!alphaBlend && picture.hasAlphaChannel()) || picture.format() == QImage::Format_Indexed8) {
    const QImage opaque = picture.copy(source).convertToFormat(QImage::Format_RGB32);
    if (opaque.isNull()) return false;
    painter->drawImage(target, opaque);
    return true;
  }
  painter->drawImage(target, picture, source);
  return true;
}

void Canvas::CopyRect(int left, int top, int right, int bottom, Canvas& source, int sourceLeft, int sourceTop,
                      int sourceRight, int sourceBottom) {
  const QImage* from = source.ReadableImage();
  const QRect target = ExclusiveRect(left, top, right, bottom);
  const QRect piece = ExclusiveRect(sourceLeft, sourceTop, sourceRight, sourceBottom);
  if (!from || target.isEmpty() || piece.isEmpty()) return;
  const QImage copy = from->copy(piece);  // also when source and target are one image
  Scope painter(*this);
  if (!painter) return;
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->drawImage(target, copy);
}

TColorRef Canvas::Pixel(int x, int y) {
  const QImage* image = ReadableImage();
  if (!image || !image->valid(x, y)) return CLR_INVALID;
  return RgbToColorRef(image->pixel(x, y));
}

void Canvas::SetPixel(int x, int y, TColorRef color) {
  if (external_) {
    Scope painter(*this);
    if (!painter) return;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRect(x, y, 1, 1), ColorRefToQColor(color));
    return;
  }
  Flush();
  if (image_ && image_->valid(x, y)) image_->setPixel(x, y, ColorRefToRgb(color));
}

}  // namespace platform
