#pragma once
// Labels kept from one drawing to the next: the lines a field value spells,
// the label's width once measured and the lines' glyphs once shaped, found by
// the label font (face, height and style: all that changes the shapes), the
// rules that spell the value, and the value. A map drawn again writes its
// names without measuring or shaping them again.
//
// The cache holds at most a set number of bytes, reckoned from the lengths of
// the texts, and lets the labels used least recently go first. A label in use
// by a drawing stays whole when it goes: the drawing holds it too. Each thread
// has a cache of its own, as glyphs belong to the fonts of the thread that
// shaped them.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi_font.h"
#include "platform/shaped_text.h"

namespace polvex {

struct TLabelLine {
  QString text;
  std::optional<platform::ShapedText> shaped;  // its glyphs, once shaped
};

// The lines of one label and what is known of them so far.
struct TKeptLabel {
  std::vector<TLabelLine> lines;  // at least one
  std::optional<int> cx;          // the widest line's width, in pixels, once measured
  uint64_t drawing = 0;           // the drawing that spelt it
};

// What turns a field value into a label's lines besides the value.
struct TLabelSpelling {
  bool capitals = false;   // upper-cased
  bool multiLine = false;  // split at each backslash followed by n
};

class TShapedLabelCache {
 public:
  static constexpr size_t kDefaultByteLimit = size_t{32} << 20;

  explicit TShapedLabelCache(size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}
  TShapedLabelCache(const TShapedLabelCache&) = delete;
  TShapedLabelCache& operator=(const TShapedLabelCache&) = delete;

  // A new number for a drawing about to start, telling its labels from those
  // kept by earlier drawings.
  uint64_t StartDrawing() { return ++drawings_; }
  // The number this cache files labels of the font under.
  uint32_t FontNumber(const platform::GdiFont& font);
  // The label kept for the value, now the most recently used; none when
  // there is none.
  std::shared_ptr<TKeptLabel> Find(uint32_t font, TLabelSpelling spelling, std::string_view value);
  // Keeps the label for the value (which has none yet), then lets the labels
  // used least recently go while the cache holds more than its bound.
  void Keep(uint32_t font, TLabelSpelling spelling, std::string_view value, std::shared_ptr<TKeptLabel> label);
  void Clear();

  size_t Count() const { return count_; }
  // The bytes the kept labels are reckoned to take, shaped.
  size_t Bytes() const { return bytes_; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Kept {
    std::string value;
    std::shared_ptr<TKeptLabel> label;  // none while the place is free
    size_t bytes = 0;
    uint32_t hash = 0;
    uint32_t font = 0;
    uint8_t spelling = 0;
    uint32_t newer = kNone, older = kNone;  // neighbours by recency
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

  uint32_t Locate(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value) const;
  void Rehash(size_t size);
  void Unfile(uint32_t number);
  void Unlink(uint32_t number);
  void LinkNewest(uint32_t number);
  void Forget(uint32_t number);

  size_t byteLimit_;
  size_t bytes_ = 0;
  size_t count_ = 0;
  uint64_t drawings_ = 0;
  std::vector<Font> fonts_;
  std::vector<Kept> kept_;
  std::vector<uint32_t> free_;  // places of kept_ to use again
  std::vector<Slot> slots_;     // a power of two of them, at most half full
  uint32_t newest_ = kNone, oldest_ = kNone;
};

// The cache of the calling thread.
TShapedLabelCache& ThreadLabelCache();

}  // namespace polvex
