#include "kernel/model/drawing/shaped_label_cache.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <functional>

#include "platform/flat_hash_table.h"

namespace polvex {

namespace {

// What a kept label is reckoned to take once shaped: its record and value,
// and per line the text, a glyph run's record and font, and per character a
// glyph number and a position.
constexpr size_t kLabelBytes = 256;
constexpr size_t kLineBytes = 512;
constexpr size_t kCharacterBytes = 2 + 4 + 16;

size_t Mixed(size_t a, size_t b) { return static_cast<size_t>(platform::FlatHash(a, b)); }

}  // namespace

// A character of the value is a character of the label; a multi-line value
// spells a line more at each escaped line break.
size_t ReckonedLabelBytes(std::string_view value, bool multiLine) {
  size_t lines = 1;
  if (multiLine)
    for (size_t at = value.find("\\n"); at != std::string_view::npos; at = value.find("\\n", at + 2)) ++lines;
  return kLabelBytes + value.size() + lines * kLineBytes + value.size() * kCharacterBytes;
}

TLabelFont::TLabelFont(const platform::GdiFont& font)
    : name(font.name),
      height(font.height),
      style(font.style),
      hash(Mixed(Mixed(qHash(font.name), static_cast<size_t>(font.height)), font.style)) {}

TShapedLabelCache::TDrawing::TDrawing(TShapedLabelCache& cache) : cache_(cache), number_(++cache.drawings_) {
  cache.drawingsFrom_.push_back(cache.uses_ + 1);
}

TShapedLabelCache::TDrawing::~TDrawing() {
  cache_.drawingsFrom_.pop_back();
  cache_.Trim();
}

uint64_t TShapedLabelCache::HashOf(const TLabelFont& font, TLabelSpelling spelling, std::string_view value) {
  const size_t bits = (spelling.capitals ? 1u : 0u) | (spelling.multiLine ? 2u : 0u);
  return platform::FlatHash(Mixed(font.hash, bits), std::hash<std::string_view>{}(value));
}

TKeptLabel& TShapedLabelCache::FindOrKeep(const TLabelFont& font, TLabelSpelling spelling, std::string_view value) {
  const uint64_t hash = HashOf(font, spelling, value);
  const auto matches = [&](const TIndexed& indexed) {
    const TKept& kept = *indexed.kept;
    return kept.value == value && kept.spelling == spelling && kept.font == font;
  };
  if (TIndexed* found = index_.Find(hash, matches)) {
    byUse_.splice(byUse_.begin(), byUse_, found->kept);
    found->kept->used = ++uses_;
    return found->kept->label;
  }
  const size_t bytes = ReckonedLabelBytes(value, spelling.multiLine);
  TKept& kept = byUse_.emplace_front(TKept{std::string(value), spelling, font, hash, bytes, ++uses_, {}});
  try {
    index_.Insert({hash, byUse_.begin()}, [](size_t places) { return std::vector<TIndexed>(places); });
  } catch (...) {
    byUse_.pop_front();  // a label not indexed would never be counted off again
    throw;
  }
  bytes_ += bytes;
  Trim();
  return kept.label;
}

void TShapedLabelCache::Trim() {
  // Labels used since the oldest drawing going on started stay, and so do
  // all used after them.
  const uint64_t stayFrom = drawingsFrom_.empty() ? UINT64_MAX : drawingsFrom_.front();
  while (bytes_ > byteLimit_ && byUse_.size() > 1 && byUse_.back().used < stayFrom) {
    const TKept& last = byUse_.back();
    index_.Erase(last.hash, [&](const TIndexed& indexed) { return &*indexed.kept == &last; });
    bytes_ -= last.bytes;
    byUse_.pop_back();
  }
}

bool TShapedLabelCache::Clear() {
  if (!drawingsFrom_.empty()) return false;
  index_.Release();
  byUse_.clear();
  bytes_ = 0;
  return true;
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
