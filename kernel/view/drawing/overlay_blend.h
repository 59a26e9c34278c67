#pragma once
// Putting a transparent layer's overlay image onto the off-screen image.
#include <QImage>
#include <QRgb>

namespace polvex {

// Every overlay pixel that differs from `key` (the background, compared
// without the alpha byte) is put onto `target`: copied at opacity 255 or
// more, else each of blue, green and red becomes
// (opacity * overlay + (255 - opacity) * own) / 255, truncated. Negative
// opacities count as 0. Both images are 32-bit of the same size; anything
// else leaves the target unchanged.
void CombineOverlay(QImage& target, const QImage& overlay, QRgb key, int opacity);

}  // namespace polvex
