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

// How many records the view can lead with: the most k for which none of the
// first k counts is negative and the k records with all their vertices fit in
// the view (at least the header's size). Any smaller number of parts fits as well (each record only adds to
// what must fit), any larger one does not; a store of exactly the size its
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

// Points the parts into the view as if `records` records led it, until the
// objects turn out to have more parts than that (false). Keeps in `before`
// (when given) what the parts it changed held. `parts` gets how many parts it
// pointed.
bool PointParts(TObjectList& objects, const TMappedFile& view, size_t records, std::vector<TPartBefore>* before,
                std::vector<size_t>* firstVertices, size_t& parts) {
  uint8_t* const first = view.Bytes() + kStoreHeaderSize;
  const size_t vertexOffset = kStoreHeaderSize + records * kPartImageSize;
  auto* const vertices = reinterpret_cast<TPointD*>(view.Bytes() + vertexOffset);
  const size_t vertexRoom = (view.Size() - vertexOffset) / kVertexSize;
  if (firstVertices) firstVertices->clear();
  size_t next = 0;
  parts = 0;
  TPartM read;
  return ForEachPart(objects, [&](TPartM& part) {
    if (parts == records) return false;
    uint8_t* record = first + parts * kPartImageSize;
    const int32_t stored = ReadPartImage(std::span<const uint8_t, kPartImageSize>(record, kPartImageSize), read);
    const size_t count = std::min(static_cast<size_t>(std::max(stored, 0)), vertexRoom - next);
    if (before && !(part.points.empty() && part.hole == read.hole && SameBox(part.box, read.box)))
      before->push_back({&part, std::move(part.points), part.hole, part.box});
    part.hole = read.hole;
    part.box = read.box;
    part.points = TVertexArray::Window(count ? vertices + next : reinterpret_cast<TPointD*>(record), count);
    if (firstVertices) firstVertices->push_back(next);
    next += count;
    ++parts;
    return true;
  });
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

// One walk of the objects in the usual case: a store of exactly the size its
// parts take leads with as many records as the objects have parts, so the
// vertices start after the records that fit, and the walk that points the
// parts counts them at the same time. Objects with fewer parts than the
// records that fit (a store with bytes after its vertices) are pointed again
// from where their own records end; objects with more are given back what
// they held.
bool PointPartsIntoView(TObjectList& objects, const TMappedFile& view, std::vector<size_t>* firstVertices) {
  if (view.Size() < kStoreHeaderSize) return false;
  const size_t records = RecordsThatFit(view);
  std::vector<TPartBefore> before;
  size_t parts = 0;
  if (!PointParts(objects, view, records, &before, firstVertices, parts)) {
    GiveBack(objects, parts, before);
    if (firstVertices) firstVertices->clear();
    return false;
  }
  if (parts < records) PointParts(objects, view, parts, nullptr, firstVertices, parts);
  return true;
}

}  // namespace polvex
