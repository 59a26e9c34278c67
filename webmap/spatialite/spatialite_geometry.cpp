#include "webmap/spatialite/spatialite_geometry.h"

#include <bit>
#include <cstddef>

namespace pv {
namespace {

constexpr unsigned char kMarkStart = 0x00;
constexpr unsigned char kMarkEnd = 0xFE;
constexpr unsigned char kMarkMbr = 0x7C;
constexpr unsigned char kMarkEntity = 0x69;
constexpr unsigned char kBigEndian = 0x00;
constexpr unsigned char kLittleEndian = 0x01;
constexpr unsigned char kTinyPointBigEndian = 0x80;
constexpr unsigned char kTinyPointLittleEndian = 0x81;
// Start mark, byte order, SRID, bounding box, box mark; the class follows.
constexpr size_t kSridAt = 2;
constexpr size_t kMbrMarkAt = 38;
constexpr size_t kClassAt = 39;
constexpr size_t kSmallestGeometry = 45;
// Start mark, byte order, SRID; then the kind of point and its coordinates.
constexpr size_t kTinyPointKindAt = 6;

constexpr uint32_t kPoint = 1;
constexpr uint32_t kLine = 2;
constexpr uint32_t kPolygon = 3;
constexpr uint32_t kMultiPoint = 4;
constexpr uint32_t kMultiLine = 5;
constexpr uint32_t kMultiPolygon = 6;
constexpr uint32_t kCollection = 7;

// A class code: 1-7 (point ... collection), plus 1000 for Z, 2000 for M, 3000
// for ZM, plus 1000000 for a compressed line or polygon.
struct TGeometryClass {
  uint32_t base;
  uint32_t dimensions;  // 0 XY, 1 XYZ, 2 XYM, 3 XYZM, as WKB counts them in thousands
  bool compressed;

  bool HasZ() const { return dimensions == 1 || dimensions == 3; }
  bool HasM() const { return dimensions >= 2; }
  uint64_t VertexBytes() const { return 8 * (2 + HasZ() + HasM()); }
  // A vertex between the first and the last of a compressed run: X, Y (and
  // Z) as float steps from the vertex before, M whole.
  uint64_t InnerVertexBytes() const { return 4 * (2 + HasZ()) + 8 * HasM(); }
  uint32_t WkbCode(uint32_t wkbBase) const { return wkbBase + 1000 * dimensions; }
};

std::optional<TGeometryClass> ClassOf(uint32_t code) {
  const TGeometryClass kind{code % 1000, code / 1000 % 1000, code / 1000000 == 1};
  if (kind.base < kPoint || kind.base > kCollection || kind.dimensions > 3 || code / 1000000 > 1) return std::nullopt;
  if (kind.compressed && kind.base != kLine && kind.base != kPolygon) return std::nullopt;
  return kind;
}

// Reads a blob's body front to back in its byte order; every read fails
// rather than go past the bytes that are there.
class TBlobReader {
 public:
  TBlobReader(std::string_view bytes, bool littleEndian) : rest_(bytes), littleEndian_(littleEndian) {}

  bool AtEnd() const { return rest_.empty(); }
  bool Holds(uint64_t bytes) const { return bytes <= rest_.size(); }

  std::optional<unsigned char> Byte() {
    if (rest_.empty()) return std::nullopt;
    return static_cast<unsigned char>(Take(1)[0]);
  }
  std::optional<uint32_t> Word() {
    if (!Holds(4)) return std::nullopt;
    return static_cast<uint32_t>(Bits(Take(4)));
  }
  // Only after Holds() has vouched for the bytes.
  double Double() { return std::bit_cast<double>(Bits(Take(8))); }
  float Float() { return std::bit_cast<float>(static_cast<uint32_t>(Bits(Take(4)))); }

 private:
  std::string_view Take(size_t n) {
    const std::string_view taken = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return taken;
  }
  uint64_t Bits(std::string_view bytes) const {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[littleEndian_ ? bytes.size() - 1 - i : i]);
    return value;
  }

  std::string_view rest_;
  bool littleEndian_;
};

// Little-endian WKB.
class TWkbWriter {
 public:
  void Header(uint32_t code) {
    out_ += static_cast<char>(kLittleEndian);
    Word(code);
  }
  void Word(uint32_t value) { Bytes(value, 4); }
  void Double(double value) { Bytes(std::bit_cast<uint64_t>(value), 8); }
  void Append(const TWkbWriter& other) { out_ += other.out_; }
  std::string Take() { return std::move(out_); }

 private:
  void Bytes(uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out_ += static_cast<char>(value >> (8 * i) & 0xFF);
  }
  std::string out_;
};

// The members read so far, kept apart by kind in the order AsBinary() writes them.
struct TMembers {
  TWkbWriter points, lines, polygons;
  uint32_t pointCount = 0, lineCount = 0, polygonCount = 0;
};

class TGeometryReader {
 public:
  TGeometryReader(TBlobReader& in, const TGeometryClass& outer) : in_(in), outer_(outer) {}

  bool ReadGeometry(TMembers& members) {
    if (outer_.base < kMultiPoint) return ReadMember(outer_, members);
    const std::optional<uint32_t> count = in_.Word();
    if (!count) return false;
    // Each member takes at least its mark and class: a false count runs out of bytes.
    for (uint32_t i = 0; i < *count; ++i) {
      if (in_.Byte() != kMarkEntity) return false;
      const std::optional<uint32_t> code = in_.Word();
      const std::optional<TGeometryClass> kind = code ? ClassOf(*code) : std::nullopt;
      // SpatiaLite stores members in their collection's dimensions and nests no collections.
      if (!kind || kind->base >= kMultiPoint || kind->dimensions != outer_.dimensions) return false;
      if (!ReadMember(*kind, members)) return false;
    }
    return true;
  }

 private:
  bool ReadMember(const TGeometryClass& kind, TMembers& members) {
    switch (kind.base) {
      case kPoint:
        if (!in_.Holds(kind.VertexBytes())) return false;
        members.points.Header(kind.WkbCode(kPoint));
        CopyVertex(kind, members.points);
        ++members.pointCount;
        return true;
      case kLine:
        members.lines.Header(kind.WkbCode(kLine));
        ++members.lineCount;
        return ReadVertexRun(kind, members.lines);
      case kPolygon: return ReadPolygon(kind, members);
      default: return false;
    }
  }

  bool ReadPolygon(const TGeometryClass& kind, TMembers& members) {
    const std::optional<uint32_t> rings = in_.Word();
    if (!rings) return false;
    if (*rings == 0) return true;  // SpatiaLite makes no polygon of it
    TWkbWriter polygon;
    polygon.Header(kind.WkbCode(kPolygon));
    polygon.Word(*rings);
    // Each ring takes at least its count: a false count runs out of bytes.
    for (uint32_t ring = 0; ring < *rings; ++ring)
      if (!ReadVertexRun(kind, polygon)) return false;
    members.polygons.Append(polygon);
    ++members.polygonCount;
    return true;
  }

  // A count and its vertices; in a compressed run only the first and the
  // last vertex are stored whole. The count is checked against the bytes
  // before anything is read or written for it.
  bool ReadVertexRun(const TGeometryClass& kind, TWkbWriter& out) {
    const std::optional<uint32_t> count = in_.Word();
    if (!count) return false;
    const uint64_t n = *count;
    const uint64_t bytes = !kind.compressed || n < 2
                               ? n * kind.VertexBytes()
                               : 2 * kind.VertexBytes() + (n - 2) * kind.InnerVertexBytes();
    if (!in_.Holds(bytes)) return false;
    out.Word(*count);
    double lastX = 0, lastY = 0, lastZ = 0;
    for (uint64_t i = 0; i < n; ++i) {
      double x, y, z = 0, m = 0;
      if (!kind.compressed || i == 0 || i == n - 1) {
        x = in_.Double();
        y = in_.Double();
        if (kind.HasZ()) z = in_.Double();
        if (kind.HasM()) m = in_.Double();
      } else {
        x = lastX + in_.Float();
        y = lastY + in_.Float();
        if (kind.HasZ()) z = lastZ + in_.Float();
        if (kind.HasM()) m = in_.Double();
      }
      WriteVertex(kind, out, x, y, z, m);
      lastX = x;
      lastY = y;
      lastZ = z;
    }
    return true;
  }

  void CopyVertex(const TGeometryClass& kind, TWkbWriter& out) {
    for (uint64_t i = 0; i < kind.VertexBytes() / 8; ++i) out.Double(in_.Double());
  }

  static void WriteVertex(const TGeometryClass& kind, TWkbWriter& out, double x, double y, double z, double m) {
    out.Double(x);
    out.Double(y);
    if (kind.HasZ()) out.Double(z);
    if (kind.HasM()) out.Double(m);
  }

  TBlobReader& in_;
  TGeometryClass outer_;
};

// The WKB class AsBinary() gives: a lone member stays single unless the blob
// declared a collection of its kind or a general one; members of one kind
// make a multi-geometry, mixed ones a general collection.
uint32_t OutputBase(const TMembers& members, uint32_t declared) {
  const uint32_t total = members.pointCount + members.lineCount + members.polygonCount;
  struct Kind {
    uint32_t count, single, multi;
  };
  for (const Kind& kind : {Kind{members.pointCount, kPoint, kMultiPoint}, Kind{members.lineCount, kLine, kMultiLine},
                           Kind{members.polygonCount, kPolygon, kMultiPolygon}}) {
    if (kind.count != total) continue;
    if (declared == kCollection) return kCollection;
    return kind.count == 1 && declared != kind.multi ? kind.single : kind.multi;
  }
  return kCollection;
}

std::string WkbOf(TMembers& members, const TGeometryClass& outer) {
  const uint32_t total = members.pointCount + members.lineCount + members.polygonCount;
  if (total == 0) return {};
  const uint32_t base = OutputBase(members, outer.base);
  if (base < kMultiPoint) return members.points.Take() + members.lines.Take() + members.polygons.Take();
  TWkbWriter collection;
  collection.Header(outer.WkbCode(base));
  collection.Word(total);
  collection.Append(members.points);
  collection.Append(members.lines);
  collection.Append(members.polygons);
  return collection.Take();
}

int32_t SridOf(std::string_view blob, bool littleEndian) {
  TBlobReader in(blob.substr(kSridAt, 4), littleEndian);
  return static_cast<int32_t>(in.Word().value_or(0));
}

// A point without a bounding box: its kind of point gives its size.
std::optional<TSpatiaLiteGeometry> ReadTinyPoint(std::string_view blob, bool littleEndian) {
  if (blob.size() <= kTinyPointKindAt) return std::nullopt;
  const auto kind = static_cast<unsigned char>(blob[kTinyPointKindAt]);
  if (kind < 1 || kind > 4) return std::nullopt;
  const TGeometryClass point{kPoint, kind - 1u, false};
  TBlobReader in(blob.substr(kTinyPointKindAt + 1, blob.size() - kTinyPointKindAt - 2), littleEndian);
  if (!in.Holds(point.VertexBytes())) return std::nullopt;
  TWkbWriter wkb;
  wkb.Header(point.WkbCode(kPoint));
  for (uint64_t i = 0; i < point.VertexBytes() / 8; ++i) wkb.Double(in.Double());
  if (!in.AtEnd()) return std::nullopt;
  return TSpatiaLiteGeometry{SridOf(blob, littleEndian), wkb.Take()};
}

}  // namespace

std::optional<TSpatiaLiteGeometry> ReadSpatiaLiteGeometry(std::string_view blob) {
  if (blob.size() < kTinyPointKindAt + 2 || static_cast<unsigned char>(blob.front()) != kMarkStart ||
      static_cast<unsigned char>(blob.back()) != kMarkEnd)
    return std::nullopt;
  const auto order = static_cast<unsigned char>(blob[1]);
  if (order == kTinyPointBigEndian || order == kTinyPointLittleEndian)
    return ReadTinyPoint(blob, order == kTinyPointLittleEndian);
  if (order != kBigEndian && order != kLittleEndian) return std::nullopt;
  if (blob.size() < kSmallestGeometry || static_cast<unsigned char>(blob[kMbrMarkAt]) != kMarkMbr)
    return std::nullopt;

  const bool littleEndian = order == kLittleEndian;
  TBlobReader in(blob.substr(kClassAt, blob.size() - kClassAt - 1), littleEndian);
  const std::optional<TGeometryClass> outer = ClassOf(*in.Word());
  if (!outer) return std::nullopt;
  TMembers members;
  if (!TGeometryReader(in, *outer).ReadGeometry(members) || !in.AtEnd()) return std::nullopt;
  return TSpatiaLiteGeometry{SridOf(blob, littleEndian), WkbOf(members, *outer)};
}

}  // namespace pv
