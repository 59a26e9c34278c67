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
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

  size_t Count() const { return index_.size(); }
  // The bytes the kept labels are reckoned to take, shaped.
  size_t Bytes() const { return bytes_; }

 private:
  struct Kept {
    uint32_t font;
    uint8_t spelling;
    std::string value;
    std::shared_ptr<TKeptLabel> label;
    size_t bytes;
  };
  // A key pointing into a kept label's own value.
  struct KeyView {
    uint32_t font;
    uint8_t spelling;
    std::string_view value;
    bool operator==(const KeyView&) const = default;
  };
  struct KeyHash {
    size_t operator()(const KeyView& key) const;
  };
  struct Font {
    QString name;
    int height;
    unsigned style;
  };

  size_t byteLimit_;
  size_t bytes_ = 0;
  uint64_t drawings_ = 0;
  std::vector<Font> fonts_;
  std::list<Kept> recency_;  // the most recently used first
  std::unordered_map<KeyView, std::list<Kept>::iterator, KeyHash> index_;
};

// The cache of the calling thread.
TShapedLabelCache& ThreadLabelCache();

}  // namespace polvex
