#pragma once
// Store files for the mapped-store tests, laid out as the store reader expects:
// an 8-byte header, a record per part, then every part's vertices.
#include <cstdint>
#include <vector>

#include "kernel/codecs/byte_image.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/store/record_images.h"

namespace polvex::testing {

// A store of the given parts with their hole flags.
inline std::vector<uint8_t> StoreBytes(const std::vector<std::vector<TPointD>>& parts,
                                       const std::vector<int32_t>& holes) {
  std::vector<uint8_t> bytes(8, 0xAB);  // the header is not read
  for (size_t i = 0; i < parts.size(); ++i) {
    TPartM part;
    part.points = parts[i];
    part.hole = holes[i];
    part.box = GetPartRect(part);
    const auto image = PartImage(part);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  for (const std::vector<TPointD>& points : parts) {
    for (const TPointD& p : points) {
      uint8_t vertex[16];
      PutF64(vertex, 0, p.x);
      PutF64(vertex, 8, p.y);
      bytes.insert(bytes.end(), vertex, vertex + 16);
    }
  }
  return bytes;
}

}  // namespace polvex::testing
