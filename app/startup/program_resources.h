#pragma once
// The program's pictures, compiled in.
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace pv {

// Makes the compiled-in pictures reachable (needed once per process).
void InitProgramResources();
// "imTavrix": the program's picture, shown by the splash window.
QPixmap ProgramPicture();
// A picture stored as raw pixels, read without decoding: "RGBA", width and
// height (32-bit little-endian), then the rows from the top, 4 bytes a pixel,
// premultiplied R G B A. A null image when the bytes are not such a picture.
QImage ImageFromRawPixels(const QByteArray& bytes);
QIcon ProgramIcon();

}  // namespace pv
