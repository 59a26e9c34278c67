/*
 * Loads the seven named PNG pictures from the Qt resource tree into images_, one slot per name in
 * the same order, and frees them all back to null images.
 */
#include "kernel/view/resource_bitmaps.h"

#include <QFile>
#include <QString>

namespace polvex {

namespace {
constexpr std::array<const char*, 7> kResourceNames = {
    "MASKS", "MASKS1632", "PENSTYLE", "MAPINFO", "RASTRBMP", "NODE", "NODESEL"};
}

void ResourceBitmaps::Load() {
  for (size_t i = 0; i < kResourceNames.size(); ++i) {
    const QString path = QStringLiteral(":/polvex/bitmaps/%1.png").arg(kResourceNames[i]);
    // A missing resource leaves a null image in its slot.
    images_[i] = QFile::exists(path) ? QImage(path) : QImage();
  }
}

void ResourceBitmaps::Free() {
  for (QImage& image : images_) image = QImage();
}

}  // namespace polvex
