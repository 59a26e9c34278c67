/*
 * Builds the bitmap of one symbol style at its final size. CreateSymbolBitmap takes the absolute
 * style size and asks BasePicture for a source picture chosen by the symbol's kind: a sheet cell,
 * a custom picture from the view's named bitmaps or the folders, or a font character drawn by
 * CreateFontSymbolBitmap. Each source comes with a base size and a key, and ScaleSymbolBitmap then
 * scales it to the size times the relative size. The layer overload fills the context from the
 * layer's view, the process folders and the primary screen, and reports a missing custom picture
 * through a flag kept in the layer's styles.
 */
#include "kernel/model/symbols/symbol_picture.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/model/symbols/font_symbols.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Font symbols are drawn at no more points than keep their character within
// the largest symbol picture.
constexpr int32_t kMaxFontSymbolPoints = kMaxSymbolSide / 2;
// Either outline bit alone is enough for CreateFontSymbolBitmap to grow the bitmap.
constexpr uint32_t kOutlinedSymbol = kSymbolBlackOutline | kSymbolWhiteOutline;
// Sheet codes wrap at this count: number 33 gives code 33 % 32 + 1 = 2, and number 0 gives code 1.
constexpr int32_t kSheetCodes = 32;

// Falls back to kCustomSymbolScreenHeight when there is no primary screen or its height is not
// positive, so CustomPicture never divides by zero.
int32_t PrimaryScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int height = screen ? screen->geometry().height() : 0;
  return height > 0 ? height : kCustomSymbolScreenHeight;
}

// A picture before final scaling: the bitmap, the size at which ScaleSymbolBitmap keeps it as it
// is, and the key passed along with it. A null bitmap means no picture.
struct TBasePicture {
  TSymbolBitmap bitmap;
  int32_t base = 0;
  TSymbolKey key = TSymbolKey::Background;
};

// A non-negative style size keeps base 24. A negative one makes the picture's own mean side the
// base, adjusted to the screen: a 32×48 picture on a 1536-pixel screen gives half = 40 and base =
// 40 × 768 / 1536 = 20.
TBasePicture CustomPicture(const TIdSymb& symbol, const TSymbolBitmapContext& context) {
  TSymbolBitmap bitmap = LoadCustomSymbolBitmap(symbol.name, context.sources.associated, context.folders);
  if (!bitmap) {
    if (context.reportMissing) context.reportMissing(symbol.name);
    return {};
  }
  int32_t base = kCustomSymbolBase;
  if (symbol.size < 0) {
    // The sides are summed in 64 bits, so large sides cannot overflow before halving or
    // multiplying.
    const long long half = (static_cast<long long>(bitmap->Width()) + bitmap->Height()) / 2;
    const int32_t screen = context.screenHeight > 0 ? context.screenHeight : kCustomSymbolScreenHeight;
    // A picture of a pixel or two on a tall screen would get base 0.
    base = static_cast<int32_t>(std::max(1LL, half * kCustomSymbolScreenHeight / screen));
  }
  return {std::move(bitmap), base, TSymbolKey::BottomLeft};
}

// A font character takes the style size as its own base, so its final scale is just the relative
// size. A negative sheet number gives no picture.
TBasePicture BasePicture(const TIdSymb& symbol, int32_t size, const TSymbolBitmapContext& context) {
  switch (GetSymbolKind(symbol.name)) {
    case kSymbolKindMapInfo:
      if (symbol.number < 0) return {};
      return {CreateMapInfoSymbolBitmap(context.sources.sheet, symbol.number % kSheetCodes + 1, symbol.color,
                                        context.sources.background),
              kSheetSymbolBase, TSymbolKey::Background};
    case kSymbolKindBitmap:
      return CustomPicture(symbol, context);
    default:
      return {CreateFontSymbolBitmap(symbol, context.sources.background), size, TSymbolKey::Background};
  }
}

}  // namespace

// Measures the character on a 1×1 scratch bitmap, then draws it centred on a bitmap filled with
// the background. That colour is then made transparent, so only the glyph shows. The point size is
// clamped to ±kMaxFontSymbolPoints with its sign kept.
TSymbolBitmap CreateFontSymbolBitmap(const TIdSymb& symbol, uint32_t background) {
  TIdSymb drawn = symbol;
  drawn.size = std::clamp(symbol.size, -kMaxFontSymbolPoints, kMaxFontSymbolPoints);
  platform::Bitmap measure(1, 1);
  const QSize extent = FontSymbolExtent(measure.GetCanvas(), drawn, 1.0);
  if (extent.isEmpty()) return nullptr;
  const int grow = (symbol.style & kOutlinedSymbol) ? 2 : 0;
  // The outline growth is added before the cap, so a character already at kMaxSymbolSide gains
  // nothing.
  const int w = std::min(extent.width() + grow, kMaxSymbolSide), h = std::min(extent.height() + grow, kMaxSymbolSide);
  QImage ground(w, h, QImage::Format_RGB32);
  ground.fill(platform::ColorRefToRgb(background));
  auto bitmap = std::make_unique<platform::Bitmap>(ground);
  DrawFontSymbol(bitmap->GetCanvas(), drawn, 1.0, w / 2, h / 2, 0, false);
  bitmap->SetTransparent(true);
  bitmap->SetTransparentColor(background);
  return bitmap;
}

// The size is capped at INT32_MAX because llabs of a size of -2147483648 gives 2147483648, which
// an int32_t cannot hold.
TSymbolBitmap CreateSymbolBitmap(const TIdSymb& symbol, const TSymbolBitmapContext& context) {
  int32_t size = static_cast<int32_t>(std::min<long long>(std::llabs(symbol.size), INT32_MAX));
  TBasePicture picture = BasePicture(symbol, size, context);
  if (!picture.bitmap) return nullptr;
  // Example: size 20 with relative size 1.5 gives 30, and the picture is scaled from its base to
  // 30.
  if (context.relSize != 1.0) size = platform::TruncToInt(size * context.relSize);
  // A relative size that leaves no size (or a negative one) keeps the picture as it is.
  if (size <= 0) return std::move(picture.bitmap);
  return ScaleSymbolBitmap(*picture.bitmap, size, picture.base, picture.key, context.sources.background);
}

// reportMissing captures the layer by reference; the context lives only for the call below.
TSymbolBitmap CreateSymbolBitmap(TLayer& layer, const TIdSymb& symbol) {
  TSymbolBitmapContext context{SymbolSourcesOf(layer.View()), ProcessSymbolFolders(), layer.Param().relSymbolSize,
                               PrimaryScreenHeight(), nullptr};
  context.reportMissing = [&layer](std::string_view name) {
    // The styles flag makes the message appear once per layer for as long as the flag stays set.
    if (layer.Styles().missingSymbolReported) return;
    layer.Styles().missingSymbolReported = true;
    // The fixed parts of the text are converted from UTF-8 to CP1251; the name is inserted as it
    // is.
    layer.ShowError(platform::Utf8ToCp1251("Не найден ") + std::string(name) + platform::Utf8ToCp1251(" пиктограммы"),
                    "Error", platform::MB_OK);
  };
  return CreateSymbolBitmap(symbol, context);
}

// Only the second style's colour is used; the picture passed in is moved into the call and
// consumed.
TSymbolBitmap HighlightSymbolBitmap(const TLayer& layer, TSymbolBitmap picture, const TIdSymb& second) {
  return HighlightSymbolBitmap(std::move(picture), second.color, SymbolSourcesOf(layer.View()).background);
}

}  // namespace polvex
