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

const QImage& ResourceBitmaps::Get(ResourceBitmap which) const {
  const auto index = static_cast<size_t>(which);
  const std::lock_guard guard(lock_);
  if (!read_[index]) {
    LinkKernelBitmaps();
    const QString path = QStringLiteral(":/polvex/bitmaps/%1.png").arg(kResourceNames[index]);
    images_[index] = QFile::exists(path) ? platform::ReadOwnPng(path) : QImage();
    read_[index] = true;
  }
  return images_[index];
}

void ResourceBitmaps::Free() {
  const std::lock_guard guard(lock_);
  images_ = {};
  read_ = {};
}

}  // namespace polvex
