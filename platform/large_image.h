#pragma once
// Large pictures: decoded photo rasters and the view's window image, the
// largest of which the system may back with huge pages, and the off-screen
// bitmap, which can be made ready, filled, on a thread of its own.
#include <QImage>

namespace platform {

// A picture of the size and format, its pixels not yet set. A picture of 1
// MiB or more gets memory of its own, as long as it needs, its pages put in
// place at once; from 16 MiB on its whole huge pages may be backed by huge
// pages. Smaller ones, and any when the memory cannot be mapped so, come from
// QImage's own allocation. Null when a side is not positive or there is no
// memory.
QImage MakeLargeImage(int width, int height, QImage::Format format);

// A picture of the size and format with every pixel `fill`: the one made by
// PrepareFilledImage when it has that size, format and fill, otherwise made
// now. Null when a side is not positive or there is no memory.
QImage MakeFilledImage(int width, int height, QImage::Format format, QRgb fill);

// Starts making the picture MakeFilledImage would make, on a thread of its
// own, so that its pages are in place and written once when it is taken. One
// picture is held ready at a time: while it waits, other requests are ignored;
// a MakeFilledImage that does not match it lets it go.
void PrepareFilledImage(int width, int height, QImage::Format format, QRgb fill);

}  // namespace platform
