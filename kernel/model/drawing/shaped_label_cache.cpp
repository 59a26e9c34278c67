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

}  // namespace

size_t TShapedLabelCache::KeyHash::operator()(const KeyView& key) const {
  const size_t value = std::hash<std::string_view>{}(key.value);
  return value ^ ((static_cast<size_t>(key.font) << 2 | key.spelling) * 0x9E3779B97F4A7C15ull);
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

std::shared_ptr<TKeptLabel> TShapedLabelCache::Find(uint32_t font, TLabelSpelling spelling, std::string_view value) {
  const auto found = index_.find({font, SpellingBits(spelling), value});
  if (found == index_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, found->second);
  return found->second->label;
}

void TShapedLabelCache::Keep(uint32_t font, TLabelSpelling spelling, std::string_view value,
                             std::shared_ptr<TKeptLabel> label) {
  const size_t bytes = ReckonedBytes(*label, value);
  recency_.push_front({font, SpellingBits(spelling), std::string(value), std::move(label), bytes});
  const Kept& kept = recency_.front();
  index_.emplace(KeyView{kept.font, kept.spelling, kept.value}, recency_.begin());
  bytes_ += bytes;
  while (bytes_ > byteLimit_ && recency_.size() > 1) {
    const Kept& oldest = recency_.back();
    index_.erase({oldest.font, oldest.spelling, oldest.value});
    bytes_ -= oldest.bytes;
    recency_.pop_back();
  }
}

void TShapedLabelCache::Clear() {
  index_.clear();
  recency_.clear();
  bytes_ = 0;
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
