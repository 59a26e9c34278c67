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

size_t ReckonedBytes(const TKeptLabel& label, std::string_view value) {
  size_t bytes = kLabelBytes + value.size();
  for (const TLabelLine& line : label.lines) bytes += kLineBytes + static_cast<size_t>(line.text.size()) * kCharacterBytes;
  return bytes;
}

uint8_t SpellingBits(TLabelSpelling spelling) {
  return static_cast<uint8_t>((spelling.capitals ? 1 : 0) | (spelling.multiLine ? 2 : 0));
}

uint32_t HashOf(uint32_t font, uint8_t spelling, std::string_view value) {
  const size_t hash = std::hash<std::string_view>{}(value) ^ ((size_t{font} << 2 | spelling) * 0x9E3779B97F4A7C15ull);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

uint32_t TShapedLabelCache::FontNumber(const platform::GdiFont& font) {
  const auto same = [&](const Font& known) {
    return known.height == font.height && known.style == font.style && known.name == font.name;
  };
  const auto found = std::find_if(fonts_.begin(), fonts_.end(), same);
  if (found != fonts_.end()) return static_cast<uint32_t>(found - fonts_.begin());
  fonts_.push_back({font.name, font.height, font.style});
  return static_cast<uint32_t>(fonts_.size() - 1);
}

uint32_t TShapedLabelCache::Locate(uint32_t hash, uint32_t font, uint8_t spelling, std::string_view value) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.kept == kNone) return static_cast<uint32_t>(i);
    if (slot.hash != hash) continue;
    const Kept& kept = kept_[slot.kept];
    if (kept.font == font && kept.spelling == spelling && kept.value == value) return static_cast<uint32_t>(i);
  }
}

void TShapedLabelCache::Rehash(size_t size) {
  slots_.assign(size, Slot{});
  const size_t mask = size - 1;
  for (uint32_t number = 0; number < kept_.size(); ++number) {
    if (!kept_[number].label) continue;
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

void TShapedLabelCache::Unlink(uint32_t number) {
  Kept& kept = kept_[number];
  (kept.newer == kNone ? newest_ : kept_[kept.newer].older) = kept.older;
  (kept.older == kNone ? oldest_ : kept_[kept.older].newer) = kept.newer;
  kept.newer = kept.older = kNone;
}

void TShapedLabelCache::LinkNewest(uint32_t number) {
  Kept& kept = kept_[number];
  kept.newer = kNone;
  kept.older = newest_;
  (newest_ == kNone ? oldest_ : kept_[newest_].newer) = number;
  newest_ = number;
}

void TShapedLabelCache::Forget(uint32_t number) {
  Unfile(number);
  Unlink(number);
  bytes_ -= kept_[number].bytes;
  kept_[number] = Kept{};
  free_.push_back(number);
  --count_;
}

std::shared_ptr<TKeptLabel> TShapedLabelCache::Find(uint32_t font, TLabelSpelling spelling, std::string_view value) {
  if (slots_.empty()) return nullptr;
  const uint8_t bits = SpellingBits(spelling);
  const uint32_t number = slots_[Locate(HashOf(font, bits, value), font, bits, value)].kept;
  if (number == kNone) return nullptr;
  if (newest_ != number) {
    Unlink(number);
    LinkNewest(number);
  }
  return kept_[number].label;
}

void TShapedLabelCache::Keep(uint32_t font, TLabelSpelling spelling, std::string_view value,
                             std::shared_ptr<TKeptLabel> label) {
  if (2 * (count_ + 1) > slots_.size()) Rehash(std::max<size_t>(16, 2 * slots_.size()));
  const uint8_t bits = SpellingBits(spelling);
  const uint32_t hash = HashOf(font, bits, value);
  const uint32_t slot = Locate(hash, font, bits, value);
  if (slots_[slot].kept != kNone) Forget(slots_[slot].kept);  // not expected: the caller found none
  uint32_t number = 0;
  if (free_.empty()) {
    number = static_cast<uint32_t>(kept_.size());
    kept_.emplace_back();
  } else {
    number = free_.back();
    free_.pop_back();
  }
  const size_t bytes = ReckonedBytes(*label, value);
  kept_[number] = {std::string(value), std::move(label), bytes, hash, font, bits, kNone, kNone};
  slots_[Locate(hash, font, bits, value)] = {number, hash};
  LinkNewest(number);
  bytes_ += bytes;
  ++count_;
  while (bytes_ > byteLimit_ && count_ > 1) Forget(oldest_);
}

void TShapedLabelCache::Clear() {
  kept_.clear();
  free_.clear();
  slots_.clear();
  newest_ = oldest_ = kNone;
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
