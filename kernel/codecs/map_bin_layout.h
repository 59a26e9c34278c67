#pragma once
// The layout of the kernel's own map file: a header with the map's extent,
// projection and view block, then one block per layer with its name,
// parameter record, style tables, objects and field values. Little-endian
// throughout; a link is an int32 offset from its own position to its target.
#include <array>
#include <cstddef>
#include <cstdint>

namespace polvex::mapbin {

// Header.
inline constexpr size_t kMagicAt = 0;
inline constexpr size_t kVersionAt = 2;
inline constexpr size_t kLayerTableLinkAt = 6;
inline constexpr size_t kViewBlockSizeAt = 10;
inline constexpr size_t kMapNameAt = 14;
inline constexpr size_t kExtentAt = 270;
inline constexpr size_t kProjAt = 302;
inline constexpr size_t kViewBlockAt = 350;
inline constexpr size_t kLayerTableAt = 606;
inline constexpr size_t kLayerLinksAt = 610;
inline constexpr uint32_t kViewBlockSize = 256;
// The smallest file a reader looks into.
inline constexpr size_t kMinFileSize = 522;
inline constexpr char kMagic[2] = {'P', 'V'};
inline constexpr char kVersion[4] = {'2', '.', '1', '\0'};

// Name fields: 255 or 127 characters and a zero.
inline constexpr size_t kNameFieldSize = 256;
inline constexpr size_t kShortNameFieldSize = 128;

// Layer block, from its start B.
inline constexpr size_t kStyleLinksLinkAt = 0;
inline constexpr size_t kObjectTableLinkAt = 4;
inline constexpr size_t kFieldTableLinkAt = 8;
inline constexpr size_t kLayerTagAt = 12;
inline constexpr size_t kLayerNameAt = 16;
inline constexpr size_t kLayerParamAt = 272;
inline constexpr size_t kStyleLinksAt = 784;
inline constexpr size_t kLayerHeadSize = 796;
inline constexpr uint32_t kLayerTag = 768;

// Style tables: count, record size, records.
inline constexpr size_t kTableHeadSize = 8;
inline constexpr uint32_t kPenRecordSize = 24;
inline constexpr uint32_t kBrushRecordSize = 28;
inline constexpr uint32_t kSymbolHeadSize = 32;
inline constexpr uint32_t kSymbolRecordSize = kSymbolHeadSize + kShortNameFieldSize;

// Object entries: the object record, the text link, the part count, part links.
inline constexpr uint32_t kObjectRecordSize = 176;
inline constexpr size_t kTextLinkAt = 176;
inline constexpr size_t kPartCountAt = 180;
inline constexpr size_t kPartLinksAt = 184;
inline constexpr size_t kVertexSize = 16;

// Field records: name, definition, value count, value size, values.
inline constexpr size_t kFieldDefAt = 256;
inline constexpr size_t kValueCountAt = 272;
inline constexpr size_t kValueSizeAt = 276;
inline constexpr size_t kValuesAt = 280;

// Stored vertices have their 16 bytes rearranged by this permutation:
// stored[i] = plain[kVertexOrder[i]].
inline constexpr std::array<uint8_t, kVertexSize> kVertexOrder = {11, 4, 14, 1, 8, 13, 2, 7,
                                                                   0, 10, 5, 15, 3, 9, 6, 12};

std::array<uint8_t, kVertexSize> StoredVertex(double x, double y);
void PlainVertex(const uint8_t* stored, double& x, double& y);

}  // namespace polvex::mapbin
