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
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/model/objects/inline_one_array.h"
#include "platform/flat_hash_table.h"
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
  bool operator==(const TLabelSpelling&) const = default;
};

// Of a label font, what changes the shapes of its texts.
struct TLabelFont {
  explicit TLabelFont(const platform::GdiFont& font);
  bool operator==(const TLabelFont& other) const {
    return hash == other.hash && height == other.height && style == other.style && name == other.name;
  }
  QString name;
  int height;
  unsigned style;
  size_t hash;
};

// What a kept label is reckoned to take once shaped.
size_t ReckonedLabelBytes(std::string_view value, bool multiLine);

class TShapedLabelCache {
 public:
  static constexpr size_t kDefaultByteLimit = size_t{32} << 20;

  // A drawing using the cache, while it lasts: the labels found or kept
  // since it started stay, and their addresses hold. Drawings end in the
  // reverse order of their starts.
  class TDrawing {
   public:
    explicit TDrawing(TShapedLabelCache& cache);
    ~TDrawing();
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;
    // Tells the labels this drawing spelt from those kept by earlier ones.
    uint64_t Number() const { return number_; }

   private:
    TShapedLabelCache& cache_;
    uint64_t number_;
  };

  explicit TShapedLabelCache(size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}
  TShapedLabelCache(const TShapedLabelCache&) = delete;
  TShapedLabelCache& operator=(const TShapedLabelCache&) = delete;

  // The label kept for the value, now the most recently used; when there is
  // none, a label not yet spelt is kept for it, then the labels used least
  // recently go while the cache holds more than its bound.
  TKeptLabel& FindOrKeep(const TLabelFont& font, TLabelSpelling spelling, std::string_view value);
  // Forgets every label, unless a drawing goes on: then nothing, and false.
  bool Clear();

 private:
  // The value and its spelling lead, beside the list's links: what a lookup
  // compares lies in the line it reaches first.
  struct TKept {
    std::string value;
    TLabelSpelling spelling;
    TLabelFont font;
    uint64_t hash;  // of font, spelling and value: its index entry's
    size_t bytes;
    uint64_t used;  // when it was last found or kept, by the count of uses
    TKeptLabel label;
  };
  using TByUse = std::list<TKept>;
  // A kept label's place in the index: its key's hash and its list node.
  struct TIndexed {
    uint64_t hash;
    TByUse::iterator kept;
  };
  static uint64_t HashOf(const TLabelFont& font, TLabelSpelling spelling, std::string_view value);
  // Lets the labels used least recently go, those of drawings going on
  // aside, while the cache holds more than its bound.
  void Trim();

  size_t byteLimit_;
  size_t bytes_ = 0;
  uint64_t uses_ = 0;
  uint64_t drawings_ = 0;
  // The first use of each drawing going on, oldest first: labels used since
  // the first of them stay.
  std::vector<uint64_t> drawingsFrom_;
  TByUse byUse_;  // the most recently used first
  // An open table rather than a node per label: a redraw looks up every
  // label it places or drops, and a lookup through nodes waits on three
  // scattered reads before it reaches the label.
  platform::TFlatHashTable<TIndexed, std::vector<TIndexed>> index_;
};

// The cache of the calling thread.
TShapedLabelCache& ThreadLabelCache();

}  // namespace polvex
