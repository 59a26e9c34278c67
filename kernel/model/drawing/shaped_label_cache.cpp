#include "kernel/model/drawing/shaped_label_cache.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <functional>
#include <utility>

namespace polvex {

namespace {

// What a kept label is reckoned to take once shaped: its record and value,
// and per line the text, a glyph run's record and font, and per character a
// glyph number and a position.
constexpr size_t kLabelBytes = 256;
constexpr size_t kLineBytes = 512;
constexpr size_t kCharacterBytes = 2 + 4 + 16;

// A character of the value is a character of the label; a multi-line value
// spells a line more at each escaped line break.
size_t ReckonedBytes(std::string_view value, bool multiLine) {
  size_t lines = 1;
  if (multiLine)
    for (size_t at = value.find("\\n"); at != std::string_view::npos; at = value.find("\\n", at + 2)) ++lines;
  return kLabelBytes + value.size() + lines * kLineBytes + value.size() * kCharacterBytes;
}

// Of the labels that may go, this share is picked at a time: picking looks at
// every label, so it is done seldom.
constexpr size_t kPickedShare = 16;

}  // namespace

TShapedLabelCache::Drawing::Drawing(TShapedLabelCache& cache) : cache_(cache), number_(++cache.drawings_) {
  cache.drawingsFrom_.push_back(cache.uses_ + 1);
}

TShapedLabelCache::Drawing::~Drawing() {
  cache_.drawingsFrom_.pop_back();
  cache_.allHeld_ = false;
  cache_.Trim();
}

uint32_t TShapedLabelCache::FontNumber(const platform::GdiFont& font) {
  const auto same = [&](const Font& known) {
    return known.height == font.height && known.style == font.style && known.name == font.name;
  };
  const auto found = std::find_if(fonts_.begin(), fonts_.end(), same);
  if (found != fonts_.end()) return static_cast<uint32_t>(found - fonts_.begin());
  fonts_.push_back({font.name, font.height, font.style});
  return static_cast<uint32_t>(fonts_.size() - 1);
}

void TShapedLabelCache::Rehash(size_t size) {
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (uint32_t number = 0; number < kept_.size(); ++number) {
    if (!kept_[number].held) continue;
    size_t i = kept_[number].hash & mask;
    while (slots_[i].kept != kNone) i = (i + 1) & mask;
    slots_[i] = {number, kept_[number].hash};
  }
}

// Takes the label out of the table, moving back the labels after it that
// would no longer be found past the freed place.
void TShapedLabelCache::Unfile(uint32_t number) {
  const size_t mask = slots_.size() - 1;
  size_t hole = kept_[number].hash & mask;
  while (slots_[hole].kept != number) hole = (hole + 1) & mask;
  for (size_t i = (hole + 1) & mask; slots_[i].kept != kNone; i = (i + 1) & mask) {
    const size_t home = slots_[i].hash & mask;
    // Whether home lies cyclically within (hole, i]: then the label stays.
    const bool stays = hole < i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (stays) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = Slot{};
}

void TShapedLabelCache::Forget(uint32_t number) {
  Unfile(number);
  bytes_ -= kept_[number].bytes;
  kept_[number] = Kept{};
  free_.push_back(number);
  --count_;
}

TKeptLabel* TShapedLabelCache::Find(uint32_t font, TLabelSpelling spelling, std::string_view value, uint64_t valueHash) {
  const uint8_t bits = SpellingBits(spelling);
  return Found(HashOf(font, bits, valueHash), font, bits, value);
}

TKeptLabel& TShapedLabelCache::KeepNew(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value) {
  if (2 * (count_ + 1) > slots_.size()) Rehash(std::max<size_t>(16, 2 * slots_.size()));
  uint32_t number = 0;
  if (free_.empty()) {
    number = static_cast<uint32_t>(kept_.size());
    kept_.emplace_back();
  } else {
    number = free_.back();
    free_.pop_back();
  }
  Kept& kept = kept_[number];
  kept.value.assign(value);
  kept.held = true;
  kept.bytes = ReckonedBytes(value, (spelling & kMultiLineBit) != 0);
  kept.used = ++uses_;
  kept.hash = hash;
  kept.font = font;
  kept.spelling = spelling;
  slots_[Locate(hash, font, spelling, value)] = {number, hash};
  bytes_ += kept.bytes;
  ++count_;
  Trim();
  return kept.label;
}

void TShapedLabelCache::Trim() {
  while (bytes_ > byteLimit_ && count_ > 1 && !allHeld_) {
    if (candidates_.empty()) PickCandidates();
    if (candidates_.empty()) {
      // All in use by drawings going on: so are the labels kept before the first of them ends.
      allHeld_ = true;
      return;
    }
    const Candidate next = candidates_.back();
    candidates_.pop_back();
    const Kept& kept = kept_[next.number];
    if (kept.held && kept.used == next.used) Forget(next.number);
  }
}

void TShapedLabelCache::PickCandidates() {
  // Labels used since the oldest drawing going on started stay.
  const uint64_t stayFrom = drawingsFrom_.empty() ? UINT64_MAX : drawingsFrom_.front();
  for (uint32_t number = 0; number < kept_.size(); ++number)
    if (kept_[number].held && kept_[number].used < stayFrom) candidates_.push_back({kept_[number].used, number});
  const auto newerFirst = [](const Candidate& a, const Candidate& b) { return a.used > b.used; };
  const size_t picked = std::min(candidates_.size(), std::max<size_t>(1, count_ / kPickedShare));
  // The oldest `picked` at the end, in order; a label used later than any of
  // them was not used before them, so they go first and in this order.
  std::nth_element(candidates_.begin(), candidates_.end() - static_cast<std::ptrdiff_t>(picked), candidates_.end(),
                   newerFirst);
  candidates_.erase(candidates_.begin(), candidates_.end() - static_cast<std::ptrdiff_t>(picked));
  std::sort(candidates_.begin(), candidates_.end(), newerFirst);
}

void TShapedLabelCache::Clear() {
  kept_.clear();
  free_.clear();
  slots_.clear();
  candidates_.clear();
  allHeld_ = false;
  bytes_ = 0;
  count_ = 0;
}

namespace {

thread_local TShapedLabelCache threadCache;
thread_local bool clearedWithApplication = false;

// Glyphs hold the fonts of the application: the window thread's labels go
// with it, not after it when the thread ends.
void ClearWindowThreadCache() {
  threadCache.Clear();
  clearedWithApplication = false;
}

}  // namespace

TShapedLabelCache& ThreadLabelCache() {
  if (!clearedWithApplication) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread()) {
      qAddPostRoutine(ClearWindowThreadCache);
      clearedWithApplication = true;
    }
  }
  return threadCache;
}

}  // namespace polvex
