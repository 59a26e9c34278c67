#include "jpeg_frame_header_walk.h"

namespace murnel {

namespace {

constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;

uint16_t BigEndian16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

// SOF0 .. SOF15, which are C0 .. CF but for DHT (C4), JPG (C8) and DAC (CC).
bool IsIsoFrameMarker(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Segments that may come before the frame header, each with a length: DHT,
// JPG, DAC, DQT, DNL, DRI, DHP, EXP, APP0 .. APP15, JPG0 .. JPG13 and COM
// (SOF55 among the JPGn ends the walk first).
bool IsSegmentBeforeFrame(uint8_t code) {
  return code == 0xC4 || code == 0xC8 || code == 0xCC || (code >= 0xDB && code <= 0xFE);
}

}  // namespace

std::optional<JpegFrameHeader> WalkToJpegFrameHeader(const uint8_t* data, size_t size) {
  if (!data || size < 4 || data[0] != kMarkerStart || data[1] != kStartOfImage) return std::nullopt;
  size_t at = 2;
  // Every step moves forward; a frame header needs its precision byte at at + 4.
  while (at + 4 < size) {
    if (data[at] != kMarkerStart) return std::nullopt;
    const uint8_t code = data[at + 1];
    if (code == kMarkerStart) {  // a fill byte before the marker
      ++at;
      continue;
    }
    const size_t length = BigEndian16(data + at + 2);
    if (IsIsoFrameMarker(code) || code == kJpegLsFrameMarker) {
      if (length < 8 || length > size - at - 2) return std::nullopt;
      return JpegFrameHeader{code, data[at + 4]};
    }
    if (!IsSegmentBeforeFrame(code) || length < 2 || length > size - at - 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

bool JpegFragmentReachesFrameHeader(const uint8_t* data, size_t size) {
  const auto header = WalkToJpegFrameHeader(data, size);
  return header && IsIsoFrameMarker(header->marker) && header->precision >= 2 && header->precision <= 16;
}

}  // namespace murnel
