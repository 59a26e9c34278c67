#include "kernel/view/drawing/resource_bitmaps.h"

#include "platform/own_png.h"

#include <QFile>
#include <QString>

// The sheets are compiled into the kernel's static library; naming their
// resource here keeps them linked into every program that loads bitmaps.
static void LinkKernelBitmaps() { Q_INIT_RESOURCE(kernel_bitmaps); }

namespace polvex {

namespace {
constexpr std::array<const char*, 7> kResourceNames = {
    "MASKS", "MASKS1632", "PENSTYLE", "MAPINFO", "RASTRBMP", "NODE", "NODESEL"};
}

void ResourceBitmaps::Load() {
  LinkKernelBitmaps();
  for (size_t i = 0; i < kResourceNames.size(); ++i) {
    const QString path = QStringLiteral(":/polvex/bitmaps/%1.png").arg(kResourceNames[i]);
    images_[i] = QFile::exists(path) ? platform::ReadOwnPng(path) : QImage();
  }
}

void ResourceBitmaps::Free() {
  for (QImage& image : images_) image = QImage();
}

}  // namespace polvex
