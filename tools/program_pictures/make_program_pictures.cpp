// Draws the program's pictures into PNG files:
//   imTavrix.rgba    773 x 168, the picture of the splash window, as raw
//                    pixels that the program reads without decoding: "RGBA",
//                    width and height (32-bit little-endian), then the rows
//                    from the top, 4 bytes a pixel, premultiplied R G B A
//   tavrix_icon.png  64 x 64, the window icon
//   cursor_*.png     32 x 32, the map window's cursors (select, move hand,
//                    zoom in, zoom out, information, distance)
// Usage: make_program_pictures <output folder>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <utility>
#include <cstdio>

namespace {

const QColor kDeepBlue(11, 42, 74);
const QColor kTeal(29, 111, 138);
const QColor kPaper(246, 249, 252);
const QColor kSky(196, 218, 236);
const QColor kLand(120, 180, 110);
const QColor kLandEdge(226, 242, 214);

// An irregular region outline, scaled into the given rectangle.
QPolygonF Region(const QRectF& box) {
  // Points are fractions of the box's width and height, in order around the outline; in the icon's
  // box (8, 12, 48, 42) the first point {0.10, 0.35} lands at (12.8, 26.7).
  static const double kPoints[][2] = {
      {0.10, 0.35}, {0.22, 0.12}, {0.38, 0.18}, {0.47, 0.05}, {0.62, 0.15}, {0.78, 0.10},
      {0.92, 0.30}, {0.85, 0.48}, {0.95, 0.66}, {0.80, 0.88}, {0.60, 0.82}, {0.48, 0.96},
      {0.30, 0.85}, {0.18, 0.90}, {0.05, 0.70}, {0.12, 0.52}};
  QPolygonF polygon;
  for (const auto& p : kPoints) polygon << QPointF(box.left() + p[0] * box.width(), box.top() + p[1] * box.height());
  return polygon;
}

// The tip is the lowest point: two mirrored cubic curves rise to a top 2.2 × size above it and
// come back, making a teardrop, and a white hole sits 1.45 × size above the tip with radius 0.32 ×
// size; for the banner's size 14 the top is at y 61.2 and the hole's centre at y 71.7.
void DrawPin(QPainter& painter, QPointF tip, double size) {
  QPainterPath pin;
  pin.moveTo(tip);
  pin.cubicTo(tip + QPointF(-size * 0.9, -size * 1.1), tip + QPointF(-size * 0.6, -size * 2.2),
              tip + QPointF(0, -size * 2.2));
  pin.cubicTo(tip + QPointF(size * 0.6, -size * 2.2), tip + QPointF(size * 0.9, -size * 1.1), tip);
  painter.setPen(QPen(QColor(120, 20, 20), 1.2));
  painter.setBrush(QColor(220, 50, 40));
  painter.drawPath(pin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(tip + QPointF(0, -size * 1.45), size * 0.32, size * 0.32);
}

QImage Banner() {
  QImage image(773, 168, QImage::Format_ARGB32_Premultiplied);
  // Transparent fill keeps the corners outside the rounded card see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // The card is inset 4 pixels on every side (773 − 8 = 765, 168 − 8 = 160), leaving room for the
  // 2-pixel teal border.
  const QRectF card(4, 4, 765, 160);
  QLinearGradient background(card.topLeft(), card.bottomRight());
  background.setColorAt(0, kPaper);
  background.setColorAt(1, kSky);
  painter.setPen(QPen(kTeal, 2));
  painter.setBrush(background);
  painter.drawRoundedRect(card, 18, 18);

  // A graticule, slightly bent like meridians and parallels of a conic map.
  painter.save();
  QPainterPath clip;
  // The clip lies 2 pixels inside the card, so the grid lines stop short of the border instead of
  // crossing it.
  clip.addRoundedRect(card.adjusted(2, 2, -2, -2), 16, 16);
  painter.setClipPath(clip);
  painter.setPen(QPen(QColor(11, 42, 74, 30), 1));
  painter.setBrush(Qt::NoBrush);
  // Meridians every 30 pixels from x −60 to 870 reach past both edges, so the clipped card is
  // covered even though each line bends right.
  for (int i = -2; i < 30; ++i) {
    QPainterPath meridian;
    meridian.moveTo(i * 30.0, 0);
    meridian.quadTo(i * 30.0 + 12, 84, i * 30.0 + 4, 168);
    painter.drawPath(meridian);
  }
  // Each parallel's control point is 10 pixels above its ends, so the curve bows up by 5 pixels at
  // the middle (0.25·14 + 0.5·4 + 0.25·14 = 9 for the first).
  for (int j = 0; j < 7; ++j) {
    QPainterPath parallel;
    parallel.moveTo(0, 14 + j * 26.0);
    parallel.quadTo(386, 4 + j * 26.0, 773, 14 + j * 26.0);
    painter.drawPath(parallel);
  }
  painter.restore();

  // The region with a few district borders and a river.
  const QRectF regionBox(22, 16, 210, 136);
  // The region's box ends at x 232, left of the title at x 260.
  const QPolygonF region = Region(regionBox);
  painter.setPen(QPen(QColor(60, 110, 60), 2));
  painter.setBrush(kLand);
  painter.drawPolygon(region);
  // Same colour as kLandEdge with alpha 200, so the dashed borders are lighter than the land.
  painter.setPen(QPen(QColor(226, 242, 214, 200), 1, Qt::DashLine));
  painter.drawLine(QPointF(80, 40), QPointF(120, 140));
  painter.drawLine(QPointF(60, 85), QPointF(200, 75));
  painter.drawLine(QPointF(150, 30), QPointF(165, 130));
  QPainterPath river;
  river.moveTo(120, 20);
  river.cubicTo(100, 60, 150, 90, 130, 150);
  painter.setPen(QPen(QColor(90, 170, 230), 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(river);
  // Drawn last so the pin lies over the river and borders.
  DrawPin(painter, QPointF(150, 92), 14);

  // The name.
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(52);
  title.setBold(true);
  painter.setFont(title);
  // A faint copy 2 pixels down and right is drawn first, making a shadow under the title drawn
  // next.
  painter.setPen(QColor(0, 0, 0, 40));
  painter.drawText(QPointF(262, 76), QStringLiteral("Tavrix"));
  painter.setPen(kDeepBlue);
  painter.drawText(QPointF(260, 74), QStringLiteral("Tavrix"));
  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(20);
  painter.setFont(subtitle);
  painter.setPen(kTeal);
  painter.drawText(QPointF(262, 106), QStringLiteral("Карта Тарвенского края"));
  return image;
}

QImage Icon() {
  // A smaller version of the banner's art: rounded square, region and pin scaled to 64 pixels.
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 64, 64);
  background.setColorAt(0, kDeepBlue);
  background.setColorAt(1, kTeal);
  painter.setPen(QPen(QColor(200, 220, 235), 1.5));
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
  painter.setPen(QPen(kLandEdge, 1.5));
  painter.setBrush(kLand);
  painter.drawPolygon(Region(QRectF(8, 12, 48, 42)));
  DrawPin(painter, QPointF(36, 42), 9);
  return image;
}

// A cursor picture: dark strokes with a light rim, readable on any map.
QImage CursorImage(const std::function<void(QPainter&)>& draw) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // Every shape is drawn twice, a 4-pixel white stroke then a 1.8-pixel dark one over it, leaving
  // a 1.1-pixel white rim on each side; draw functions must not set their own pen, or the rim is
  // lost.
  for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(20, 24, 30), 1.8}}) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
  }
  return image;
}

// Leaving the 8 pixels around the centre empty keeps the point under the cursor visible.
void Crosshair(QPainter& painter) {
  painter.drawLine(QPointF(16, 3), QPointF(16, 12));
  painter.drawLine(QPointF(16, 20), QPointF(16, 29));
  painter.drawLine(QPointF(3, 16), QPointF(12, 16));
  painter.drawLine(QPointF(20, 16), QPointF(29, 16));
}

// The handle starts at (18, 18), just outside the lens edge at about 17.7; the level stroke is
// always drawn and the upright one only for zoom in.
void Magnifier(QPainter& painter, bool plus) {
  painter.drawEllipse(QPointF(12, 12), 8, 8);
  painter.drawLine(QPointF(18, 18), QPointF(28, 28));
  painter.drawLine(QPointF(8, 12), QPointF(16, 12));
  if (plus) painter.drawLine(QPointF(12, 8), QPointF(12, 16));
}

// Outline from the wrist up the thumb, then four fingers at x 11, 15, 19 and 23, each a line up to
// y 7 and a rounded tip 4 pixels wide, then down the right side and closed; no brush, so only the
// outline shows.
void Hand(QPainter& painter) {
  QPainterPath hand;
  hand.moveTo(10, 28);
  hand.lineTo(7, 17);
  hand.quadTo(6, 13, 9, 14);
  hand.lineTo(11, 18);
  for (const double x : {11.0, 15.0, 19.0, 23.0}) {
    hand.lineTo(x, 7);
    hand.quadTo(x + 2, 4, x + 4, 7);
  }
  hand.lineTo(27, 20);
  hand.quadTo(26, 27, 22, 28);
  hand.closeSubpath();
  painter.drawPath(hand);
}

void Info(QPainter& painter) {
  painter.drawEllipse(QPointF(16, 16), 12, 12);
  painter.drawLine(QPointF(16, 14), QPointF(16, 23));
  // The dot is a single point, so its size comes from the pen's width and round cap.
  painter.drawPoint(QPointF(16, 9.5));
}

void Ruler(QPainter& painter) {
  Crosshair(painter);
  // A small measuring bar with end ticks in the lower-right corner tells this cursor apart from
  // the plain crosshair.
  painter.drawLine(QPointF(20, 28), QPointF(29, 28));
  painter.drawLine(QPointF(20, 26), QPointF(20, 30));
  painter.drawLine(QPointF(29, 26), QPointF(29, 30));
}

bool SaveCursors(const QDir& out) {
  // Storing std::function lets plain functions and lambdas share one table.
  const std::pair<const char*, std::function<void(QPainter&)>> cursors[] = {
      {"cursor_select.png", Crosshair},
      {"cursor_move_hand.png", Hand},
      {"cursor_zoom_in.png", [](QPainter& p) { Magnifier(p, true); }},
      {"cursor_zoom_out.png", [](QPainter& p) { Magnifier(p, false); }},
      {"cursor_info.png", Info},
      {"cursor_distance.png", Ruler},
  };
  // Stops at the first save that fails; files already written stay.
  for (const auto& [name, draw] : cursors)
    if (!CursorImage(draw).save(out.filePath(QString::fromLatin1(name)))) return false;
  return true;
}

bool SaveRawPixels(const QImage& picture, const QString& path) {
  // This format lays out bytes R G B A in memory on any platform, matching the file's pixel order.
  const QImage pixels = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray header("RGBA");
  // Width and height each become four bytes, least significant first: 773 = 0x305 gives 05 03 00
  // 00.
  for (const int value : {pixels.width(), pixels.height()})
    for (int shift = 0; shift < 32; shift += 8) header.append(static_cast<char>((value >> shift) & 0xFF));
  bool written = file.write(header) == header.size();
  // The loop ends at the first short write, and the result reports it.
  for (int y = 0; written && y < pixels.height(); ++y)
    written = file.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4) ==
              pixels.width() * 4;
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is built, so the tool runs without a display; the application
  // object is needed for fonts in text drawing.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_program_pictures <output folder>\n");
    return 2;
  }
  // The folder is not created here; if it is missing the first write fails and the program returns
  // 1.
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // && stops at the first failure, so later pictures are not written.
  const bool saved = SaveRawPixels(Banner(), out.filePath(QStringLiteral("imTavrix.rgba"))) &&
                     Icon().save(out.filePath(QStringLiteral("tavrix_icon.png"))) && SaveCursors(out);
  if (!saved) std::fprintf(stderr, "cannot write into %s\n", argv[1]);
  return saved ? 0 : 1;
}
