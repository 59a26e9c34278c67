#pragma once
// Byte images of the records that the binary map file stores as they lay in the
// memory of the 32-bit kernel. Pointer slots are written as 0 and ignored on
// reading; reserved words are written as 0. Reading fills the scalar fields of a
// record; the owned data behind pointer slots is read separately by the file's reader.
#include <array>
#include <cstdint>
#include <span>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

inline constexpr size_t kFeatureImageSize = 176;
inline constexpr size_t kPartImageSize = 56;
inline constexpr size_t kTextImageSize = 64;
inline constexpr size_t kFieldImageSize = 16;

// The drawing records and the selection symbol are the values in force in the
// object's layer.
std::array<uint8_t, kFeatureImageSize> FeatureImage(TLayer& layer, const TFeatureM& f);
// Sets id, uiId, type, selected, state, box, the style ids, angles, offsets, the
// reserved bytes at 152, label sizes and class; returns the stored vertex and part counts.
void ReadFeatureImage(TLayer& layer, std::span<const uint8_t, kFeatureImageSize> image, TFeatureM& f,
                      int32_t& vertexCount, int32_t& partCount);

std::array<uint8_t, kPartImageSize> PartImage(const TPartM& p);
// Sets hole and box; returns the stored vertex count.
int32_t ReadPartImage(std::span<const uint8_t, kPartImageSize> image, TPartM& p);

std::array<uint8_t, kTextImageSize> TextImage(const TTextM& t);
void ReadTextImage(std::span<const uint8_t, kTextImageSize> image, TTextM& t);

std::array<uint8_t, kFieldImageSize> FieldImage(const field_DB_struct& f);
void ReadFieldImage(std::span<const uint8_t, kFieldImageSize> image, field_DB_struct& f);

}  // namespace polvex
