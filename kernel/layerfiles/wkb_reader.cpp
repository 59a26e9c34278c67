// Reading Well-Known Binary with a cursor that never steps past the end.
#include "kernel/layerfiles/wkb_geometry.h"

#include <cmath>
#include <cstring>

namespace polvex {
namespace {

constexpr size_t kHeaderSize = 5;  // order marker and type word
constexpr size_t kPointSize = 16;

class WkbCursor {
 public:
  WkbCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Left() const { return size_ - pos_; }

  bool Skip(size_t n) {
    if (n > Left()) return false;
    pos_ += n;
    return true;
  }
  bool ReadUInt32(uint32_t& value) {
    if (Left() < 4) return false;
    const uint8_t* p = data_ + pos_;
    value = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    pos_ += 4;
    return true;
  }
  bool ReadByte(uint8_t& value) {
    if (Left() < 1) return false;
    value = data_[pos_++];
    return true;
  }
  // A coordinate; NaN and infinities are refused (marked malformed).
  bool ReadDouble(double& value) {
    if (Left() < 8) return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | data_[pos_ + static_cast<size_t>(i)];
    std::memcpy(&value, &bits, sizeof value);
    pos_ += 8;
    if (!std::isfinite(value)) malformed_ = true;
    return !malformed_;
  }
  // Marks bytes that are all there but not a geometry the kernel takes.
  bool Refuse() {
    malformed_ = true;
    return false;
  }
  bool Malformed() const { return malformed_; }
  // A point count followed by that many points; the count is checked against
  // the bytes left before anything is reserved.
  bool ReadPoints(std::vector<TPointD>& points) {
    uint32_t n = 0;
    if (!ReadUInt32(n) || n > Left() / kPointSize) return false;
    points.resize(n);
    for (TPointD& p : points)
      if (!ReadDouble(p.x) || !ReadDouble(p.y)) return false;
    return true;
  }
  // A count of items that each take at least `itemSize` bytes.
  bool ReadCount(uint32_t& n, size_t itemSize) { return ReadUInt32(n) && n <= Left() / itemSize; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool malformed_ = false;
};

bool ReadPart(WkbCursor& cursor, int32_t hole, WkbGeometry& out) {
  WkbPart part;
  part.hole = hole;
  if (!cursor.ReadPoints(part.points)) return false;
  if (part.points.size() > out.largestPart) out.largestPart = part.points.size();
  out.parts.push_back(std::move(part));
  return true;
}

// The rings of one polygon, its first ring outer and the others holes.
bool ReadRings(WkbCursor& cursor, WkbGeometry& out) {
  uint32_t rings = 0;
  if (!cursor.ReadCount(rings, 4)) return false;
  for (uint32_t r = 0; r < rings; ++r)
    if (!ReadPart(cursor, r == 0 ? 0 : 1, out)) return false;
  return true;
}

// A member's own header: the little-endian marker and the member kind.
bool ReadMemberHeader(WkbCursor& cursor, uint32_t memberType) {
  uint8_t order = 0;
  uint32_t type = 0;
  if (!cursor.ReadByte(order) || !cursor.ReadUInt32(type)) return false;
  return order == 1 && type == memberType ? true : cursor.Refuse();
}

// m members of one kind, each behind its own 5-byte header.
template <typename ReadMember>
bool ReadMembers(WkbCursor& cursor, uint32_t memberType, ReadMember&& readMember) {
  uint32_t members = 0;
  if (!cursor.ReadCount(members, kHeaderSize + 4)) return false;
  for (uint32_t i = 0; i < members; ++i)
    if (!ReadMemberHeader(cursor, memberType) || !readMember()) return false;
  return true;
}

}  // namespace

WkbStatus ReadWkb(const uint8_t* data, size_t size, WkbGeometry& out) {
  out = WkbGeometry{};
  if (!data) return WkbStatus::Truncated;
  WkbCursor cursor(data, size);
  uint32_t type = 0;
  if (!cursor.Skip(1) || !cursor.ReadUInt32(type)) return WkbStatus::Truncated;
  out.type = type;
  bool complete = false;
  switch (type) {
    case kWkbPoint: {
      WkbPart part;
      part.points.resize(1);
      complete = cursor.ReadDouble(part.points[0].x) && cursor.ReadDouble(part.points[0].y);
      out.largestPart = 1;
      out.parts.push_back(std::move(part));
      break;
    }
    case kWkbLineString:
      complete = ReadPart(cursor, 0, out);
      break;
    case kWkbPolygon:
      complete = ReadRings(cursor, out);
      break;
    case kWkbMultiLineString:
      complete = ReadMembers(cursor, kWkbLineString, [&] { return ReadPart(cursor, 0, out); });
      break;
    case kWkbMultiPolygon:
      complete = ReadMembers(cursor, kWkbPolygon, [&] { return ReadRings(cursor, out); });
      break;
    default:
      return WkbStatus::UnknownType;
  }
  if (complete) return WkbStatus::Ok;
  out.parts.clear();
  return cursor.Malformed() ? WkbStatus::Malformed : WkbStatus::Truncated;
}

}  // namespace polvex
