/*
 * Loads the compiled-in raw-pixel picture and the PNG icon, registering the resource archive once
 * before either is read. When the picture's resource is stored uncompressed, its pixels are read
 * where they lie; otherwise QFile copies them out. Both paths end in ImageFromRawPixels, which
 * checks the header, the sides and the exact length before wrapping the bytes in an image that
 * keeps its own copy alive.
 */
#include "app/startup/program_resources.h"

#include "platform/own_png.h"

#include <QFile>
#include <QPixmap>
#include <QResource>
#include <QtGlobal>

#include <cstdint>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitProgramResourcesOnce() { Q_INIT_RESOURCE(program_resources); }

namespace pv {

namespace {

std::uint32_t LittleEndian32(const QByteArray& bytes, qsizetype at) {
  std::uint32_t value = 0;
  // Builds the value from the highest byte down, so the bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

QImage ImageFromRawPixels(const QByteArray& bytes) {
  constexpr qsizetype kHeader = 12;
  constexpr std::uint32_t kMaxSide = 16384;
  if (bytes.size() < kHeader || !bytes.startsWith("RGBA")) return QImage();
  const std::uint32_t width = LittleEndian32(bytes, 4);
  const std::uint32_t height = LittleEndian32(bytes, 8);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return QImage();
  const qsizetype rowBytes = static_cast<qsizetype>(width) * 4;
  // The length must match exactly: a 2 by 3 picture needs 12 + 8 * 3 = 36 bytes, and trailing or
  // missing bytes give a null image. kMaxSide keeps width * 4 well inside int.
  if (bytes.size() != kHeader + rowBytes * static_cast<qsizetype>(height)) return QImage();
  // The pixels are used where they lie; the image holds on to the bytes for as long as it lives.
  auto* held = new QByteArray(bytes);
  return QImage(
      reinterpret_cast<const uchar*>(held->constData() + kHeader), static_cast<int>(width), static_cast<int>(height),
      rowBytes, QImage::Format_RGBA8888_Premultiplied, [](void* bytes) { delete static_cast<QByteArray*>(bytes); },
      held);
}

void InitProgramResources() {
  // A function-local static runs the registration at most once, even when it is called from
  // several threads.
  static const bool done = (InitProgramResourcesOnce(), true);
  (void)done;
}

QPixmap ProgramPicture() {
  InitProgramResources();
  const QString name = QStringLiteral(":/tavrix/imTavrix.rgba");
  // Stored uncompressed: the pixels are read where the program holds them.
  const QResource stored(name);
  if (stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression)
    return QPixmap::fromImage(ImageFromRawPixels(
        QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()))));
  // A compressed or invalid resource is read through QFile, which copies the decompressed bytes
  // out.
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return QPixmap();
  return QPixmap::fromImage(ImageFromRawPixels(file.readAll()));
}

QIcon ProgramIcon() {
  InitProgramResources();
  return QIcon(QPixmap::fromImage(platform::ReadOwnPng(QStringLiteral(":/tavrix/tavrix_icon.png"))));
}

}  // namespace pv
