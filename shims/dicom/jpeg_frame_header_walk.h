// The walk over the markers of a JPEG fragment up to its frame header. DCMTK
// makes such a walk to learn the sample precision before it decodes a frame
// of ISO 10918 JPEG, and it never ends on a marker it does not step over (a
// TEM before the frame header): a fragment the walk here does not take to an
// ISO 10918 frame header is refused before DCMTK sees it.
#ifndef JPEG_FRAME_HEADER_WALK_H
#define JPEG_FRAME_HEADER_WALK_H

#include <cstddef>
#include <cstdint>
#include <optional>

namespace murnel {

inline constexpr uint8_t kJpegLsFrameMarker = 0xF7;  // SOF55

struct JpegFrameHeader {
  uint8_t marker;     // SOF0 .. SOF15 (C0 .. CF) or JPEG-LS's SOF55 (F7)
  uint8_t precision;  // bits per sample
};

// The frame header the bytes lead to: they start with SOI, and every marker
// before the header is a table, application or comment segment (or fill
// bytes) lying wholly inside the bytes, as is the header itself.
std::optional<JpegFrameHeader> WalkToJpegFrameHeader(const uint8_t* data, size_t size);

// True when the walk ends at an ISO 10918 frame header (SOF0 .. SOF15) of a
// sample precision of 2 to 16 bits.
bool JpegFragmentReachesFrameHeader(const uint8_t* data, size_t size);

}  // namespace murnel

#endif
