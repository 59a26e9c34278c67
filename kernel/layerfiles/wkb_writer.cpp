// Writing a map object's geometry as little-endian Well-Known Binary.
#include "kernel/layerfiles/wkb_geometry.h"

#include <cstring>
#include <limits>
#include <span>

namespace polvex {
namespace {

// Appends little-endian bytes to the vector it holds by reference; Header writes the marker 1 and
// then the type word.
class WkbSink {
 public:
  explicit WkbSink(std::vector<uint8_t>& out) : out_(out) {}

  void Header(uint32_t type) {
    out_.push_back(1);  // little-endian
    UInt32(type);
  }
  void UInt32(uint32_t value) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Double(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The IEEE bits go out low byte first, the order ReadWkb reads them in.
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Points(std::span<const TPointD> points) {
    // The count fits 32 bits because PartsSize has kept every size under kLimit.
    UInt32(static_cast<uint32_t>(points.size()));
    for (const TPointD& p : points) {
      Double(p.x);
      Double(p.y);
    }
  }

 private:
  std::vector<uint8_t>& out_;
};

// Totals stay at or under INT32_MAX, so every count and the whole result fit a 32-bit size.
constexpr size_t kLimit = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// Bytes for the parts as rings or line strings (each `perPart` bytes plus its points).
bool PartsSize(std::span<const TPartM> parts, size_t perPart, size_t& total) {
  for (const TPartM& part : parts) {
    const size_t n = part.points.size();
    // The test comes before the multiplication, so perPart + 16 * n cannot overflow. For example,
    // a ring of 3 points costs 4 + 48 = 52 bytes.
    if (n > (kLimit - perPart) / 16) return false;
    const size_t bytes = perPart + 16 * n;
    if (bytes > kLimit - total) return false;
    total += bytes;
  }
  return true;
}

bool AllLaterPartsAreHoles(std::span<const TPartM> parts) {
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].hole == 0) return false;
  return true;
}

bool WriteLines(std::span<const TPartM> parts, WkbSink& sink, std::vector<uint8_t>& out) {
  // For one line string, the 9 bytes are its header and point count. For several, they are the
  // outer header and member count, and each member adds 9. Two 2-point lines give 9 + 2 * (9 + 32)
  // = 91.
  size_t total = 9;
  if (parts.empty() || !PartsSize(parts, parts.size() == 1 ? 0 : 9, total)) return false;
  out.reserve(total);
  if (parts.size() == 1) {
    sink.Header(kWkbLineString);
    sink.Points(parts[0].points);
    return true;
  }
  sink.Header(kWkbMultiLineString);
  sink.UInt32(static_cast<uint32_t>(parts.size()));
  for (const TPartM& part : parts) {
    sink.Header(kWkbLineString);
    sink.Points(part.points);
  }
  return true;
}

bool WriteAreas(std::span<const TPartM> parts, WkbSink& sink, std::vector<uint8_t>& out) {
  if (parts.empty()) return false;
  size_t total = 9;
  if (!PartsSize(parts, 4, total)) return false;
  // One part, or an outer ring followed only by holes, is written as a single Polygon; the 9 bytes
  // are its header and ring count.
  if (AllLaterPartsAreHoles(parts)) {
    out.reserve(total);
    sink.Header(kWkbPolygon);
    sink.UInt32(static_cast<uint32_t>(parts.size()));
    for (const TPartM& part : parts) sink.Points(part.points);
    return true;
  }
  // The first part and every later outer part open a polygon that takes the
  // holes following it.
  std::vector<size_t> starts;
  for (size_t i = 0; i < parts.size(); ++i)
    if (i == 0 || parts[i].hole == 0) starts.push_back(i);
  // Each polygon adds a 9-byte header and ring count. Parts outer, hole, outer give starts {0, 2}:
  // a polygon of 2 rings and one of 1.
  if (9 * starts.size() > kLimit - total) return false;
  out.reserve(total + 9 * starts.size());
  sink.Header(kWkbMultiPolygon);
  sink.UInt32(static_cast<uint32_t>(starts.size()));
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : parts.size();
    sink.Header(kWkbPolygon);
    sink.UInt32(static_cast<uint32_t>(end - starts[k]));
    for (size_t i = starts[k]; i < end; ++i) sink.Points(parts[i].points);
  }
  return true;
}

}  // namespace

bool WriteWkb(const TFeatureM& object, std::vector<uint8_t>& out) {
  out.clear();
  WkbSink sink(out);
  bool written = false;
  // Any symbol kind writes only its first vertex.
  if (object.type >= FT_SYMBOL && object.type <= FT_BITMAP_SYMBOL) {
    if (!object.parts.empty() && !object.parts[0].points.empty()) {
      const TPointD& p = object.parts[0].points[0];
      sink.Header(kWkbPoint);
      sink.Double(p.x);
      sink.Double(p.y);
      written = true;
    }
  } else if (object.type == FT_POLYLINE || object.type == FT_ARC) {
    written = WriteLines(object.parts, sink, out);
  } else if (IsAreaType(object.type)) {
    written = WriteAreas(object.parts, sink, out);
  }
  // On any false result, out is left empty.
  if (!written) out.clear();
  return written;
}

}  // namespace polvex
