/*
 * Packs and mixes 24-bit colours channel by channel, one byte each at shifts 0, 8 and 16.
 */
#include "kernel/model/styles/colors.h"

namespace polvex {

uint32_t SwapRedBlue(uint32_t color) {
  // Example: 0x00112233 becomes 0x00332211, with the green byte in place.
  return (color & 0xFF00u) + (color & 0xFFu) * 0x10000u + ((color & 0xFF0000u) >> 16);
}

uint32_t HalfMixColor(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  // Each channel is halved before adding, so channels 3 and 1 give 1 + 0 = 1.
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((a >> shift) & 0xFFu) >> 1) + (((b >> shift) & 0xFFu) >> 1)) << shift;
  return out;
}

uint32_t MixColors(uint32_t a, uint32_t b, double wa, double wb) {
  // An exact 0.5 takes the halving path whatever wb is. Otherwise channels 200 and 100 with
  // weights 0.25 and 0.75 give 50 + 75 = 125, held to 0..255 before truncation.
  if (wa == 0.5) return HalfMixColor(a, b);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double mixed = ((a >> shift) & 0xFFu) * wa + ((b >> shift) & 0xFFu) * wb;
    const double clamped = mixed < 0 ? 0 : mixed > 255 ? 255 : mixed;
    out |= static_cast<uint32_t>(clamped) << shift;
  }
  return out;
}

}  // namespace polvex
