#pragma once
// Pictures the program and the kernel ship as PNG (their resources).
// Qt's reader asks every image-format plugin about a picture before it tries
// its own PNG reader, which loads all of them, with their libraries, on the
// first picture read. Naming the format and leaving detection off reads a
// PNG with Qt's own reader alone, in the same formats (Mono, Indexed8, RGB32,
// ARGB32) as an ordinary read.
#include <QImage>
#include <QString>

namespace platform {

// The picture, or a null picture when the file is missing or is not a PNG.
QImage ReadOwnPng(const QString& path);

}  // namespace platform
