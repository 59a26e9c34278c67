#pragma once
// A drawing surface with the calls and conventions the map code is written
// against: a current pen, brush and font, a background mode and colour, the
// pen position, rectangles whose right and bottom edges are left out, lines
// without their end point, and pixel access in colour references.
//
// A canvas draws either on a QImage (it keeps a QPainter open between calls
// and closes it before pixels are read or the image is changed directly) or
// through a QPainter of someone else, whose state it restores after each call.
#include "platform/gdi_brush.h"
#include "platform/gdi_colors.h"
#include "platform/gdi_font.h"
#include "platform/gdi_pen.h"
#include "platform/shaped_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class Bitmap;

// Numbered as SetBkMode and SetPolyFillMode number them.
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

class Canvas {
 public:
  explicit Canvas(QImage* image);
  explicit Canvas(QPainter* painter);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  GdiPen& Pen() { return pen_; }
  GdiBrush& Brush() { return brush_; }
  GdiFont& Font() { return font_; }
  const GdiPen& Pen() const { return pen_; }
  const GdiBrush& Brush() const { return brush_; }
  const GdiFont& Font() const { return font_; }
  BackgroundMode Background() const { return backgroundMode_; }
  void SetBackground(BackgroundMode mode) { backgroundMode_ = mode; }
  TColorRef BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColorRef color) { backgroundColor_ = color; }
  PolyFillMode FillMode() const { return fillMode_; }
  void SetFillMode(PolyFillMode mode) { fillMode_ = mode; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // the end point is left out and becomes the pen position
  QPoint PenPos() const { return penPos_; }
  // The figure calls are virtual so that a test can record what a drawing pass asks for.
  virtual void Polyline(std::span<const QPoint> points);
  // Filled with the brush by the fill mode, outlined with the pen.
  virtual void Polygon(std::span<const QPoint> points);
  // Several rings, `counts[i]` points each, filled as one area (a ring inside
  // another is a hole under ALTERNATE).
  virtual void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts);
  // Outlined with the pen, filled with the brush; right and bottom are
  // outside. Without a pen the figure is one pixel smaller each way.
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // Fills with the brush, ignoring the pen and the mix mode.
  void FillRect(int left, int top, int right, int bottom);

  // (x, y) is the top-left corner of the text cell, before turning by the font's angle.
  virtual void TextOut(int x, int y, const QString& text);
  // The same for a text shaped beforehand: its glyphs are written as they are
  // when the text was shaped in the canvas font and the font is not turned,
  // otherwise the text is shaped again.
  virtual void TextOut(int x, int y, const ShapedText& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;

  // Copies a bitmap, leaving out its transparent colour when it is transparent.
  void Draw(int x, int y, const Bitmap& bitmap);
  void StretchDraw(int left, int top, int right, int bottom, const Bitmap& bitmap);
  // Stretches the source part of a picture over the target, nearest pixel; with
  // alphaBlend the picture's alpha blends it over what lies below, else it is
  // copied. False when it cannot draw: nothing to draw on, a side of the target
  // beyond kMaxStretchSide, or no memory for the copy it needs. An empty target
  // or source is nothing to do and counts as drawn.
  virtual bool StretchImage(const QRect& target, const QImage& picture, const QRect& source, bool alphaBlend);
  static constexpr int kMaxStretchSide = 32767;
  // Copies pixels of another canvas on an image (or of this one).
  void CopyRect(int left, int top, int right, int bottom, Canvas& source, int sourceLeft, int sourceTop,
                int sourceRight, int sourceBottom);

  // CLR_INVALID outside the image or when the canvas has no image to read.
  TColorRef Pixel(int x, int y);
  void SetPixel(int x, int y, TColorRef color);

  // The image drawn on (null for a canvas over a painter).
  QImage* Image() const { return image_; }
  // Ends drawing on the image, so that it can be read or changed directly.
  void Flush();
  // The painter drawing on the surface, for a host that draws on it itself
  // (null when there is nothing to draw on). Valid until the next Flush;
  // until then each text sets all the state it needs on the painter again.
  QPainter* HostPainter();
  // The painter, for drawing of our own that uses it at once and keeps it
  // not: the next text sets again only what such drawing may have changed.
  QPainter* OwnPainter();
  // How many points strokes and fills have handed to the rasteriser so far:
  // pixels of thin pens, vertices of what QPainter draws. Figures are cut to
  // the surface first, so this follows what is visible, not how far a vertex lies.
  std::size_t RasterisedPoints() const { return rasterisedPoints_; }

 private:
  class Scope;
  QPainter* Begin();
  const QImage* ReadableImage();
  // Whether fills draw: a brush that fills, in a mix mode that draws.
  bool Fills() const;
  void FillPath(QPainter& painter, const QPainterPath& path);
  // The rings as one path by the fill mode, each cut to the surface's reach
  // when any point lies beyond it.
  QPainterPath RingsPath(std::span<const QPoint> points, std::span<const int> counts);
  // Fills the text cell with the background colour when the background is
  // opaque and sets the painter's text colour.
  void PrepareTextCell(QPainter& painter, const QPoint& origin, int width, int height);
  static bool MovesByWholePixels(const QPainter& painter);
  void StrokeRings(QPainter& painter, std::span<const QPoint> points, std::span<const int> counts, bool closed);
  void DrawImage(const QRect& target, const Bitmap& bitmap);
  // The surface in drawing coordinates (empty when there is nothing to draw on).
  QRect SurfaceBox() const;
  bool CanSetPixelsDirect() const;
  // The current font as Qt draws it, with its metrics; built again only
  // when the face, height or style changed since the last text call.
  struct ResolvedFont {
    QString name;
    int height = 0;
    unsigned style = 0;
    QFont font;
    QFontMetrics metrics{QFont()};
    int ascent = 0, cellHeight = 0;  // the metrics' own, asked once
  };
  const ResolvedFont& CurrentFont() const;
  void SetPixelsDirect(const std::vector<QPoint>& pixels, TColorRef color);

  QImage* image_ = nullptr;
  QPainter* external_ = nullptr;
  std::unique_ptr<QPainter> own_;
  GdiPen pen_;
  GdiBrush brush_;
  GdiFont font_;
  mutable std::optional<ResolvedFont> resolvedFont_;
  mutable uint64_t resolvedFonts_ = 0;  // how many fonts were resolved: the last one's number
  // What the painter was last set to for a text: while nothing but texts is
  // drawn on our own painter, its composition mode, background mode and
  // transform stay as they were, and the pen as long as the text colour does.
  struct TextState {
    bool kept = false;
    bool wholeShift = false;  // the transform moves by whole pixels only
    TColorRef penColor = 0;
    uint64_t font = 0;  // the resolved font set on the painter last, by its number
    QFont painterFont;  // the painter's font as this canvas left it: a host's own font is not a copy
    QPen pen;           // the painter's pen as this canvas left it
  };
  TextState textState_;
  bool handedOut_ = false;  // our own painter was handed to a host, which may change it at any time
  BackgroundMode backgroundMode_ = OPAQUE;
  TColorRef backgroundColor_ = 0xFFFFFF;
  PolyFillMode fillMode_ = ALTERNATE;
  QPoint penPos_;
  std::vector<QPoint> drawnPixels_, gapPixels_;  // reused by thin-pen strokes
  std::size_t rasterisedPoints_ = 0;
};

}  // namespace platform
