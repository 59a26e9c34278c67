#include "kernel/model/store/parts_into_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "kernel/codecs/byte_image.h"
#include "kernel/model/store/part_walk.h"
#include "kernel/model/store/record_images.h"

namespace polvex {

namespace {

constexpr size_t kVertexSize = sizeof(TPointD);

// How many records a view (of at least the header's size) can lead with: the
// most k for which none of the first k counts is negative and the k records
// with all their vertices fit in the view. A store of exactly the size its
// parts take leads with exactly its own records, whatever its vertices hold.
size_t RecordsThatFit(const TMappedFile& view) {
  const size_t room = view.Size() - kStoreHeaderSize;
  const std::span<const uint8_t> bytes(view.Bytes() + kStoreHeaderSize, room);
  size_t records = 0, used = 0;  // used: the records so far and their vertices
  while (room - used >= kPartImageSize) {
    const int32_t count = GetI32(bytes, records * kPartImageSize);
    if (count < 0) break;
    const size_t takes = kPartImageSize + static_cast<size_t>(count) * kVertexSize;
    if (takes > room - used) break;
    used += takes;
    ++records;
  }
  return records;
}

// What a part held before it was pointed into the view, where the record's
// values and an empty array would not give it back.
struct TPartBefore {
  TPartM* part;
  TVertexArray points;
  int32_t hole;
  TRectD box;
};

bool SameBox(const TRectD& a, const TRectD& b) { return std::memcmp(&a, &b, sizeof(TRectD)) == 0; }

// What a walk that pointed the parts found: how many parts it pointed,
// whether each of them had its record inside the view with a count that is
// not negative (the walk stops at the first that had not), and what their
// counts add up to.
struct TPointed {
  size_t parts = 0;
  size_t vertices = 0;
  bool recordsRead = true;

  // Whether the records and vertices of the parts all lie inside the view.
  bool Fits(size_t viewSize) const {
    return recordsRead && vertices <= (viewSize - kStoreHeaderSize - parts * kPartImageSize) / kVertexSize;
  }
};

// Points the parts into the view with their vertices starting after the first
// `records` records (at most as many as the view holds). Keeps in `before`
// (when given) what the parts it changed held.
TPointed PointParts(TObjectList& objects, const TMappedFile& view, size_t records, std::vector<TPartBefore>* before,
                    std::vector<size_t>* firstVertices) {
  uint8_t* const first = view.Bytes() + kStoreHeaderSize;
  const size_t recordRoom = (view.Size() - kStoreHeaderSize) / kPartImageSize;
  const size_t vertexOffset = kStoreHeaderSize + records * kPartImageSize;
  auto* const vertices = reinterpret_cast<TPointD*>(view.Bytes() + vertexOffset);
  const size_t vertexRoom = (view.Size() - vertexOffset) / kVertexSize;
  if (firstVertices) firstVertices->clear();
  size_t next = 0;
  TPointed pointed;
  TPartM read;
  pointed.recordsRead = ForEachPart(objects, [&](TPartM& part) {
    if (pointed.parts == recordRoom) return false;
    uint8_t* record = first + pointed.parts * kPartImageSize;
    const int32_t stored = ReadPartImage(std::span<const uint8_t, kPartImageSize>(record, kPartImageSize), read);
    if (stored < 0) return false;
    const size_t count = std::min(static_cast<size_t>(stored), vertexRoom - next);
    if (before && !(part.points.empty() && part.hole == read.hole && SameBox(part.box, read.box)))
      before->push_back({&part, std::move(part.points), part.hole, part.box});
    part.hole = read.hole;
    part.box = read.box;
    part.points = TVertexArray::Window(count ? vertices + next : reinterpret_cast<TPointD*>(record), count);
    if (firstVertices) firstVertices->push_back(next);
    next += count;
    pointed.vertices += static_cast<size_t>(stored);
    ++pointed.parts;
    return true;
  });
  return pointed;
}

// Gives the first `parts` parts back what they held before they were pointed.
void GiveBack(TObjectList& objects, size_t parts, std::vector<TPartBefore>& before) {
  auto kept = before.begin();
  size_t given = 0;
  ForEachPart(objects, [&](TPartM& part) {
    if (given++ == parts) return false;
    if (kept != before.end() && kept->part == &part) {
      part.points = std::move(kept->points);
      part.hole = kept->hole;
      part.box = kept->box;
      ++kept;
    } else {
      part.points = TVertexArray();  // it held no vertices, and the record's flag and box
    }
    return true;
  });
}

}  // namespace

// One walk of the objects in the usual case: the vertices are taken to start
// where they started when the store was last mapped, or after the records
// that fit (the first time), and the walk that points the parts counts them
// and adds up their counts at the same time. When the parts then turn out not
// to fit, each is given back what it held; when they fit with their vertices
// starting elsewhere (objects added or removed since, a store with bytes after
// its vertices), they are pointed again from where their records end.
bool PointPartsIntoView(TObjectList& objects, const TMappedFile& view, std::vector<size_t>* firstVertices,
                        size_t& partCount) {
  if (view.Size() < kStoreHeaderSize) return false;
  const size_t recordRoom = (view.Size() - kStoreHeaderSize) / kPartImageSize;
  const size_t records = partCount > 0 && partCount <= recordRoom ? partCount : RecordsThatFit(view);
  std::vector<TPartBefore> before;
  const TPointed pointed = PointParts(objects, view, records, &before, firstVertices);
  if (!pointed.Fits(view.Size())) {
    GiveBack(objects, pointed.parts, before);
    if (firstVertices) firstVertices->clear();
    return false;
  }
  if (pointed.parts != records) PointParts(objects, view, pointed.parts, nullptr, firstVertices);
  partCount = pointed.parts;
  return true;
}

}  // namespace polvex
