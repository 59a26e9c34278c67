#pragma once
// Large pictures (off-screen bitmaps of several megabytes) whose memory the
// system may back with huge pages: a fresh picture of that size is otherwise
// paid for page by page when it is first filled.
#include <QImage>

namespace platform {

// A picture of the size and format, its pixels not yet set; a null picture
// when the memory cannot be had. Pictures under one huge page come from
// QImage's own allocation.
QImage MakeLargeImage(int width, int height, QImage::Format format);

}  // namespace platform
