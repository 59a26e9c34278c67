/*
 * Turns a symbol record into a transparent TDIBSmp. Bitmap symbols are loaded from the file their
 * Windows-1251 name points to, rescaled when asked, and keyed on their own bottom-left pixel.
 * Every other symbol is drawn as one character, centred in a square filled with kPictureKey, in
 * the named face for font symbols and in the fallback family otherwise. HighlightSymbolPicture can
 * then outline a finished picture.
 */
#include "kernel/model/symbol_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kernel/model/colors.h"
#include "platform/cp1251.h"

namespace polvex {

namespace {

// A colour that no symbol uses as ink: the picture's transparent key.
constexpr uint32_t kPictureKey = 0x00FF00FF;  // magenta, 0x00RRGGBB
// Caps the side in both paths: a 200-pixel bitmap at relSize 3 would give 600 pixels and is
// clamped to 512.
constexpr int kMaxSymbolPixels = 512;
constexpr const char* kFallbackSymbolFont = "DejaVu Sans";

std::unique_ptr<TDIBSmp> BitmapFilePicture(const TIdSymb& symbol, double relSize) {
  QImage picture;
  if (!picture.load(QString::fromStdString(platform::Cp1251ToUtf8(symbol.name)))) return nullptr;
  // A relSize of zero or below keeps the file's own size.
  if (relSize > 0 && relSize != 1.0) {
    // Truncation with a floor of 1: a 3-pixel side at relSize 0.2 gives 0 and becomes 1.
    const int w = std::clamp(static_cast<int>(picture.width() * relSize), 1, kMaxSymbolPixels);
    const int h = std::clamp(static_cast<int>(picture.height() * relSize), 1, kMaxSymbolPixels);
    picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  // The bottom-left pixel names the transparent colour, as for every bitmap symbol.
  const uint32_t key = picture.pixel(0, picture.height() - 1) & 0xFFFFFFu;
  // The key is read after scaling, so it is a colour the final picture really holds.
  return std::make_unique<TDIBSmp>(picture, true, key);
}

std::unique_ptr<TDIBSmp> CharacterPicture(const TIdSymb& symbol, double relSize) {
  // The stored size may be negative; only its magnitude counts.
  const double pixels = std::abs(symbol.size) * (relSize > 0 ? relSize : 1.0);
  // Written as a negated comparison so a NaN size also yields null.
  if (!(pixels >= 1)) return nullptr;
  // Two spare pixels around the glyph: size 10 at relSize 1.5 gives 15, so the side is 17 and the
  // font pixel size is 15.
  const int side = std::min(static_cast<int>(std::ceil(pixels)) + 2, kMaxSymbolPixels);
  const bool fromFont = GetSymbolKind(symbol.name) == kSymbolKindFont && !symbol.name.empty();
  QFont font(fromFont ? QString::fromStdString(platform::Cp1251ToUtf8(symbol.name)) : kFallbackSymbolFont);
  font.setPixelSize(std::max(1, side - 2));
  // Edges blended with the key colour would show as a fringe: no anti-aliasing.
  font.setStyleStrategy(QFont::NoAntialias);
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(kPictureKey));
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // SwapRedBlue reorders the stored 0x00BBGGRR colour into the RGB order that QColor::fromRgb
    // takes.
    painter.setPen(QColor::fromRgb(SwapRedBlue(symbol.color)));
    // Codes outside 1..0xFFFF do not fit one QChar and are drawn as '?'.
    const QChar character(static_cast<char16_t>(symbol.number > 0 && symbol.number < 0x10000 ? symbol.number : '?'));
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString(character));
  }
  // The painter's scope has closed by here, so the drawing is finished before the picture is
  // handed on.
  return std::make_unique<TDIBSmp>(picture, true, kPictureKey);
}

}  // namespace

std::unique_ptr<TDIBSmp> RenderSymbolPicture(const TIdSymb& symbol, double relSize) {
  // Only the bitmap kind is read from a file; every other kind goes the character route.
  if (GetSymbolKind(symbol.name) == kSymbolKindBitmap) return BitmapFilePicture(symbol, relSize);
  return CharacterPicture(symbol, relSize);
}

void HighlightSymbolPicture(TDIBSmp& picture, uint32_t color) {
  const uint32_t ink = SwapRedBlue(color);
  // Neighbours are tested against this copy, so outline pixels written in this pass are never
  // taken as symbol pixels, and the outline stays one pixel wide.
  const std::vector<uint32_t> before = picture.pixels;
  auto isSymbol = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
           !picture.IsKey(before[static_cast<size_t>(y) * picture.width + x]);
  };
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      if (isSymbol(x, y)) continue;
      // Only the four side neighbours count; a pixel touching the symbol only diagonally stays
      // key.
      if (isSymbol(x - 1, y) || isSymbol(x + 1, y) || isSymbol(x, y - 1) || isSymbol(x, y + 1))
        picture.pixels[static_cast<size_t>(y) * picture.width + x] = ink == picture.transparentColour ? ink ^ 1 : ink;
    }
}

}  // namespace polvex
