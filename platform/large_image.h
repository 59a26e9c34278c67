#pragma once
// Large pictures (off-screen bitmaps, decoded photo rasters) whose memory the
// system may back with huge pages: a fresh picture of that size is otherwise
// paid for page fault by page fault when it is first filled.
#include <QImage>

namespace platform {

// A picture of the size and format, its pixels not yet set. Pictures under
// one huge page, and any when the memory cannot be mapped so, come from
// QImage's own allocation. Null when a side is not positive or there is no memory.
QImage MakeLargeImage(int width, int height, QImage::Format format);

// Starts mapping the memory of a large picture of the size on a thread of its
// own and touching each of its pages there, so that the next MakeLargeImage
// whose memory is that long finds its pages in place. The memory of one
// picture is held ready at a time: while it waits, other sizes are ignored, as
// are sizes that get no memory of their own.
void PrepareLargeImage(int width, int height, QImage::Format format);

}  // namespace platform
