#pragma once
// Labels kept from one drawing to the next: the lines a field value spells,
// the label's width once measured and the lines' glyphs once shaped, found by
// the label font (face, height and style: all that changes the shapes), the
// rules that spell the value, and the value. A map drawn again writes its
// names without measuring or shaping them again.
//
// The cache holds at most a set number of bytes, reckoned from the lengths of
// the texts, and lets the labels used least recently go first. The labels a
// drawing still going on has found or kept stay where they are until it ends,
// whatever the bound: the drawing holds them by address. Each thread has a
// cache of its own, as glyphs belong to the fonts of the thread that shaped
// them.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/model/drawing/stable_blocks.h"
#include "kernel/model/objects/inline_one_array.h"
#include "platform/gdi_font.h"
#include "platform/shaped_text.h"

namespace polvex {

struct TLabelLine {
  QString text;
  std::optional<platform::ShapedText> shaped;  // its glyphs, once shaped
};

// The lines of one label and what is known of them so far.
struct TKeptLabel {
  TInlineOneArray<TLabelLine> lines;  // at least one once spelt (most labels have one); none before
  std::optional<int> cx;              // the widest line's width, in pixels, once measured
  bool ready = false;                 // measured and every line shaped: nothing more to do
  uint64_t drawing = 0;               // the drawing that spelt it
  // The last drawing that numbered it among its texts, and the number.
  uint64_t numberedIn = 0;
  uint32_t number = 0;
};

// What turns a field value into a label's lines besides the value.
struct TLabelSpelling {
  bool capitals = false;   // upper-cased
  bool multiLine = false;  // split at each backslash followed by n
};

class TShapedLabelCache {
 public:
  static constexpr size_t kDefaultByteLimit = size_t{32} << 20;

  // A drawing using the cache, while it lasts: the labels found or kept
  // since it started stay, and their addresses hold. Drawings end in the
  // reverse order of their starts.
  class Drawing {
   public:
    explicit Drawing(TShapedLabelCache& cache);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    // Tells the labels this drawing spelt from those kept by earlier ones.
    uint64_t Number() const { return number_; }

   private:
    TShapedLabelCache& cache_;
    uint64_t number_;
  };

  explicit TShapedLabelCache(size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}
  TShapedLabelCache(const TShapedLabelCache&) = delete;
  TShapedLabelCache& operator=(const TShapedLabelCache&) = delete;

  // The hash of a value that Find and Keep take, so a caller that hashed the
  // value already need not hash it again.
  static uint64_t ValueHash(std::string_view value) {
    return value.size() <= 16 ? ShortValueHash(value) : std::hash<std::string_view>{}(value);
  }
  // The number this cache files labels of the font under.
  uint32_t FontNumber(const platform::GdiFont& font);
  // The label kept for the value, now the most recently used; null when there
  // is none.
  TKeptLabel* Find(uint32_t font, TLabelSpelling spelling, std::string_view value, uint64_t valueHash);
  TKeptLabel* Find(uint32_t font, TLabelSpelling spelling, std::string_view value) {
    return Find(font, spelling, value, ValueHash(value));
  }
  // The label kept for the value, now the most recently used; when there is
  // none, a label not yet spelt is kept for it, then the labels used least
  // recently go while the cache holds more than its bound.
  TKeptLabel& FindOrKeep(uint32_t font, TLabelSpelling spelling, std::string_view value, uint64_t valueHash) {
    const uint8_t bits = SpellingBits(spelling);
    const uint32_t hash = HashOf(font, bits, valueHash);
    if (TKeptLabel* kept = Found(hash, font, bits, value)) return *kept;
    return KeepNew(hash, font, bits, value);
  }
  // Keeps the label for the value, in place of any kept before.
  TKeptLabel& Keep(uint32_t font, TLabelSpelling spelling, std::string_view value, TKeptLabel label) {
    return FindOrKeep(font, spelling, value, ValueHash(value)) = std::move(label);
  }
  // Forgets every label; not while a drawing goes on.
  void Clear();

  size_t Count() const { return count_; }
  // The bytes the kept labels are reckoned to take, shaped.
  size_t Bytes() const { return bytes_; }

 private:
  // Names are short: up to 16 bytes are read in two overlapping words, and
  // mixed so that the low bits of the hash depend on every byte.
  static uint64_t ShortValueHash(std::string_view value) {
    const auto word = [&](size_t at, size_t bytes) {
      uint64_t w = 0;
      std::memcpy(&w, value.data() + at, bytes);
      return w;
    };
    const size_t n = value.size();
    uint64_t low = 0, high = 0;
    if (n >= 8) {
      low = word(0, 8);
      high = word(n - 8, 8);
    } else if (n >= 4) {
      low = word(0, 4);
      high = word(n - 4, 4);
    } else if (n > 0) {
      low = static_cast<uint8_t>(value[0]) | uint64_t{static_cast<uint8_t>(value[n / 2])} << 8 |
            uint64_t{static_cast<uint8_t>(value[n - 1])} << 16;
    }
    uint64_t h = (low * 0x9E3779B97F4A7C15ull) ^ (high * 0xC2B2AE3D27D4EB4Full) ^ n;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
  }

  static constexpr uint32_t kNone = UINT32_MAX;
  struct Kept {
    std::string value;
    TKeptLabel label;
    bool held = false;  // false while the place is free
    size_t bytes = 0;
    uint64_t used = 0;  // when it was last found or kept, by the count of uses
    uint32_t hash = 0;
    uint32_t font = 0;
    uint8_t spelling = 0;
  };
  // A place of the open table that finds a kept label: its number in kept_
  // (kNone while free) and its hash.
  struct Slot {
    uint32_t kept = kNone;
    uint32_t hash = 0;
  };
  struct Font {
    QString name;
    int height;
    unsigned style;
  };
  // A label picked to go next, with its use when picked: a label used since
  // stays.
  struct Candidate {
    uint64_t used;
    uint32_t number;
  };

  // The place of the value's label in the table, or the free place where it goes.
  uint32_t Locate(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.kept == kNone) return static_cast<uint32_t>(i);
      if (slot.hash != hash) continue;
      const Kept& kept = kept_[slot.kept];
      if (kept.font == font && kept.spelling == spelling && kept.value == value) return static_cast<uint32_t>(i);
    }
  }
  // The value's label, now the most recently used; null when there is none.
  // Inline: a label pass asks once for every object it labels.
  TKeptLabel* Found(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value) {
    if (slots_.empty()) return nullptr;
    const uint32_t number = slots_[Locate(hash, font, spelling, value)].kept;
    if (number == kNone) return nullptr;
    kept_[number].used = ++uses_;
    return &kept_[number].label;
  }
  // Keeps a label not yet spelt for a value that has none.
  TKeptLabel& KeepNew(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value);

  static constexpr uint8_t kCapitalsBit = 1, kMultiLineBit = 2;
  static uint8_t SpellingBits(TLabelSpelling spelling) {
    return static_cast<uint8_t>((spelling.capitals ? kCapitalsBit : 0) | (spelling.multiLine ? kMultiLineBit : 0));
  }
  static uint32_t HashOf(uint32_t font, uint8_t spelling, uint64_t valueHash) {
    const uint64_t hash = valueHash ^ ((uint64_t{font} << 2 | spelling) * 0x9E3779B97F4A7C15ull);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }
  void Rehash(size_t size);
  void Unfile(uint32_t number);
  void Forget(uint32_t number);
  // Lets the labels used least recently go, those of drawings going on
  // aside, while the cache holds more than its bound.
  void Trim();
  // Picks the next labels to go: a share of the oldest that may go.
  void PickCandidates();

  size_t byteLimit_;
  size_t bytes_ = 0;
  size_t count_ = 0;
  uint64_t uses_ = 0;
  uint64_t drawings_ = 0;
  // The first use of each drawing going on, oldest first: labels used since
  // the first of them stay.
  std::vector<uint64_t> drawingsFrom_;
  bool allHeld_ = false;  // every label is held by a drawing going on
  std::vector<Font> fonts_;
  TStableBlocks<Kept> kept_;           // a label stays where it is
  std::vector<uint32_t> free_;         // places of kept_ to use again
  std::vector<Slot> slots_;            // a power of two of them, at most half full
  std::vector<Candidate> candidates_;  // the next to go, the oldest last
};

// The cache of the calling thread.
TShapedLabelCache& ThreadLabelCache();

}  // namespace polvex
