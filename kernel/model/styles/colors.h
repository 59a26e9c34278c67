#pragma once
// Colour arithmetic of the kernel. Colour references hold red in the low byte
// (0x00BBGGRR); pixel values and MapInfo colours hold blue there (0x00RRGGBB).
#include <cstdint>

namespace polvex {

// Converts between the two byte orders; the top byte is cleared.
uint32_t SwapRedBlue(uint32_t color);
// Each channel (a >> 1) + (b >> 1): white and white give 0xFEFEFE.
uint32_t HalfMixColor(uint32_t a, uint32_t b);
// Each channel trunc(ca * wa + cb * wb); weights of exactly one half take HalfMixColor.
// Callers pass weights that sum to 1: channels are not clamped.
uint32_t MixColors(uint32_t a, uint32_t b, double wa, double wb);

}  // namespace polvex
