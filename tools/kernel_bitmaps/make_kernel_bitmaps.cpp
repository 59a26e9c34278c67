// Draws the kernel's sample sheets into PNG files named after their resources
// (PENSTYLE.png, MASKS.png, MASKS1632.png, MAPINFO.png, NODE.png, NODESEL.png).
// Usage: make_kernel_bitmaps <output folder>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_kernel_bitmaps <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const kernel_bitmaps::NamedSheet& sheet : kernel_bitmaps::kSheets) {
    const QString file = out.filePath(QString::fromLatin1(sheet.name) + QStringLiteral(".png"));
    if (!sheet.draw().save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
