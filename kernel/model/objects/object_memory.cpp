#include "kernel/model/objects/object_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "kernel/model/objects/memory_poisoning.h"

namespace polvex {

namespace {

// Sizes are served in steps of 8 bytes up to kLargestSlot; a run of kRunBytes
// holds slots of one size only.
constexpr std::size_t kStep = 8;
constexpr std::size_t kLargestSlot = 4096;
constexpr std::size_t kClasses = kLargestSlot / kStep + 1;  // class 0 is unused
constexpr std::size_t kRunBytes = std::size_t{64} << 10;
constexpr std::size_t kPage = 4096;
// The arena's pages are made usable this many bytes at a time.
constexpr std::size_t kCommitBytes = std::size_t{2} << 20;
// A commit step's runs: the pool gives pages back a whole step at a time.
constexpr uint32_t kStepRuns = static_cast<uint32_t>(kCommitBytes / kRunBytes);
constexpr uint32_t kNone = UINT32_MAX;

std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 1 : (bytes + kStep - 1) / kStep; }
std::size_t SlotBytes(std::size_t sizeClass) { return sizeClass * kStep; }
std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// What the pool knows of one run. A run that holds no slot in use gives its
// pages back to the system and is kept for any size that needs a run next.
struct TRun {
  uint32_t sizeClass = 0;  // 0 while the run is unused
  uint32_t live = 0;       // slots handed out
  uint32_t bump = 0;       // bytes of the run ever carved into slots
  uint32_t touched = 0;    // bytes of the run's pages in use since they were last given back
  uint32_t freeHead = kNone;  // first given-back slot (offset); each holds the next
  uint32_t prev = kNone;   // the size's list of runs with room
  uint32_t next = kNone;
};

class TObjectPool {
 public:
  TObjectPool() {
    // Address room only: pages become usable as runs are carved from it.
    for (std::size_t bytes = std::size_t{64} << 30; bytes >= (std::size_t{128} << 20); bytes /= 4) {
      // Room for one more commit step, so that the arena can start on a
      // multiple of it: each step of pages made usable is then one huge page
      // where the system gives them, one fault where 512 small pages take one
      // each.
      void* room = ::mmap(nullptr, bytes + kCommitBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (room == MAP_FAILED) continue;
      void* base = reinterpret_cast<void*>(RoundUp(reinterpret_cast<std::uintptr_t>(room), kCommitBytes));
      ::madvise(base, bytes, MADV_HUGEPAGE);
      const std::size_t runs = bytes / kRunBytes;
      void* table = ::mmap(nullptr, runs * sizeof(TRun), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
      if (table == MAP_FAILED) {
        ::munmap(room, bytes + kCommitBytes);
        continue;
      }
      base_ = static_cast<unsigned char*>(base);
      bytes_ = bytes;
      runs_ = static_cast<TRun*>(table);
      runCount_ = static_cast<uint32_t>(runs);
      // Zero pages read as runs with every field 0, so only the links need setting
      // when a run is first carved.
      break;
    }
    for (uint32_t& head : roomy_) head = kNone;
  }

  bool Holds(const void* memory) const {
    const auto* p = static_cast<const unsigned char*>(memory);
    return base_ && p >= base_ && p < base_ + bytes_;
  }

  void* Allocate(std::size_t bytes) {
    const std::size_t sizeClass = ClassOf(bytes);
    const std::lock_guard guard(lock_);
    uint32_t index = roomy_[sizeClass];
    if (index == kNone) {
      index = NewRun(sizeClass);
      if (index == kNone) return nullptr;
    }
    TRun& run = runs_[index];
    const std::size_t slotBytes = SlotBytes(sizeClass);
    unsigned char* start = RunStart(index);
    unsigned char* slot;
    if (run.freeHead != kNone) {
      slot = start + run.freeHead;
      ASAN_UNPOISON_MEMORY_REGION(slot, slotBytes);
      run.freeHead = *reinterpret_cast<uint32_t*>(slot);
    } else {
      slot = start + run.bump;
      run.bump += static_cast<uint32_t>(slotBytes);
      if (run.bump > run.touched) {
        const auto pages = static_cast<uint32_t>(RoundUp(run.bump, kPage));
        resident_ += pages - run.touched;
        run.touched = pages;
      }
      ASAN_UNPOISON_MEMORY_REGION(slot, slotBytes);
    }
    ++run.live;
    handedOut_ += slotBytes;
    if (!HasRoom(run)) Unlink(index);
    return slot;
  }

  void Release(void* memory) {
    const uint32_t index = RunOf(memory);
    const std::lock_guard guard(lock_);
    TRun& run = runs_[index];
    const std::size_t slotBytes = SlotBytes(run.sizeClass);
    const bool wasFull = !HasRoom(run);
    auto* slot = static_cast<unsigned char*>(memory);
    *reinterpret_cast<uint32_t*>(slot) = run.freeHead;
    run.freeHead = static_cast<uint32_t>(slot - RunStart(index));
    ASAN_POISON_MEMORY_REGION(slot, slotBytes);
    --run.live;
    handedOut_ -= slotBytes;
    if (wasFull) Link(index);
    // The last run of a size with room is kept even when empty, so that making
    // and dropping one object after another does not map and unmap pages.
    const bool lastWithRoom = roomy_[run.sizeClass] == index && run.next == kNone;
    if (run.live == 0 && !lastWithRoom) FreeRun(index);
  }

  void BeginBatch() {
    const std::lock_guard guard(lock_);
    ++batches_;
  }

  void EndBatch() {
    const std::lock_guard guard(lock_);
    if (batches_ > 1) {
      --batches_;
      return;
    }
    FreeEmptyRunsKeptForRoom();  // still within the batch: their pages join the kept ones
    batches_ = 0;
    GiveBackKeptPages();
    // Runs are taken again from the lowest address up, so that the next
    // layer fills whole commit steps, each one fault of a huge page.
    std::sort(unused_.begin(), unused_.end(), std::greater<>());
  }

  std::size_t Usable(const void* memory) const { return SlotBytes(runs_[RunOf(memory)].sizeClass); }

  TObjectMemoryFigures Figures() {
    const std::lock_guard guard(lock_);
    return {handedOut_, resident_, committed_};
  }

 private:
  uint32_t RunOf(const void* memory) const {
    return static_cast<uint32_t>((static_cast<const unsigned char*>(memory) - base_) / kRunBytes);
  }
  unsigned char* RunStart(uint32_t index) const { return base_ + std::size_t{index} * kRunBytes; }
  static bool HasRoom(const TRun& run) {
    return run.freeHead != kNone || run.bump + SlotBytes(run.sizeClass) <= kRunBytes;
  }

  // A run for `sizeClass`, put at the head of its list of runs with room.
  uint32_t NewRun(std::size_t sizeClass) {
    uint32_t index;
    if (!unused_.empty()) {
      index = unused_.back();
      unused_.pop_back();
    } else {
      if (carved_ == runCount_) return kNone;
      index = carved_;
      const std::size_t end = (std::size_t{index} + 1) * kRunBytes;
      if (end > committed_) {
        const std::size_t grow = std::min(kCommitBytes, bytes_ - committed_);
        if (::mprotect(base_ + committed_, grow, PROT_READ | PROT_WRITE) != 0) return kNone;
        committed_ += grow;
      }
      ++carved_;
    }
    ASAN_POISON_MEMORY_REGION(RunStart(index), kRunBytes);
    const uint32_t touched = runs_[index].touched;  // pages a batch kept are used again
    runs_[index] = TRun{};
    runs_[index].touched = touched;
    runs_[index].sizeClass = static_cast<uint32_t>(sizeClass);
    Link(index);
    return index;
  }

  // Keeps an emptied run for reuse, its pages with it, and gives its commit
  // step's pages back to the system once every run of the step is unused;
  // during a batch the pages wait for its end. Pages go back only a whole
  // step at a time: a step is one huge page where the system gives them,
  // and a step partly given back would be split, and could be made whole
  // and resident again by the system's collapsing of huge pages. Pages are
  // not kept for a layer read after another was closed: that would spare
  // only the faults of the new layer's pages, no reserve of a fixed size
  // matches the next layer, and pages kept stay resident in the host for as
  // long as it runs.
  void FreeRun(uint32_t index) {
    TRun& run = runs_[index];
    Unlink(index);
    const uint32_t touched = run.touched;
    run = TRun{};
    unused_.push_back(index);
    if (touched == 0) return;
    run.touched = touched;
    keptRuns_.push_back(index);
    if (batches_ > 0) return;
    if (StepUnused(index)) {
      const uint32_t first = index / kStepRuns * kStepRuns;
      GiveBackPages(first, std::min(runCount_, first + kStepRuns));
    }
    // Runs given back or used again meanwhile leave the list now and then.
    if (keptRuns_.size() > 2 * keptAfterSweep_ + kStepRuns) SweepKeptRuns();
  }

  // Drops from the kept runs those used again or whose pages went back.
  void SweepKeptRuns() {
    std::sort(keptRuns_.begin(), keptRuns_.end());
    keptRuns_.erase(std::unique(keptRuns_.begin(), keptRuns_.end()), keptRuns_.end());
    std::erase_if(keptRuns_, [this](uint32_t index) { return runs_[index].sizeClass != 0 || runs_[index].touched == 0; });
    keptAfterSweep_ = keptRuns_.size();
  }

  // Whether every run of the step that holds `index` is unused (or was
  // never carved).
  bool StepUnused(uint32_t index) const {
    const uint32_t first = index / kStepRuns * kStepRuns;
    for (uint32_t i = first; i < first + kStepRuns && i < runCount_; ++i)
      if (runs_[i].sizeClass != 0) return false;
    return true;
  }

  // The pages of runs [first, last), all unused, in one call.
  void GiveBackPages(uint32_t first, uint32_t last) {
    unsigned char* start = RunStart(first);
    const std::size_t bytes = std::size_t{last - first} * kRunBytes;
    for (uint32_t i = first; i < last; ++i) {
      resident_ -= runs_[i].touched;
      runs_[i].touched = 0;
    }
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
    ::madvise(start, bytes, MADV_DONTNEED);
    ASAN_POISON_MEMORY_REGION(start, bytes);
  }

  // The empty runs kept as the last with room of their size: after many
  // objects went at once, no object is made and dropped one after another.
  void FreeEmptyRunsKeptForRoom() {
    for (uint32_t& head : roomy_) {
      uint32_t index = head;
      while (index != kNone) {
        const uint32_t next = runs_[index].next;
        if (runs_[index].live == 0) FreeRun(index);
        index = next;
      }
    }
  }

  // The pages of the steps whose runs are all unused now, among those of the
  // runs kept, a call for each stretch of neighbouring steps: a layer's runs
  // lie mostly side by side, and each call costs a flush of the address
  // translations. Kept runs of steps still in use stay kept, resident, for
  // the next blocks of any size.
  void GiveBackKeptPages() {
    std::vector<uint32_t> steps;
    for (const uint32_t index : keptRuns_)
      if (runs_[index].sizeClass == 0 && runs_[index].touched > 0) steps.push_back(index / kStepRuns);
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    std::erase_if(steps, [this](uint32_t step) { return !StepUnused(step * kStepRuns); });
    for (std::size_t i = 0; i < steps.size();) {
      std::size_t end = i + 1;
      while (end < steps.size() && steps[end] == steps[end - 1] + 1) ++end;
      GiveBackPages(steps[i] * kStepRuns, std::min(runCount_, (steps[end - 1] + 1) * kStepRuns));
      i = end;
    }
    SweepKeptRuns();
  }

  void Link(uint32_t index) {
    TRun& run = runs_[index];
    uint32_t& head = roomy_[run.sizeClass];
    run.prev = kNone;
    run.next = head;
    if (head != kNone) runs_[head].prev = index;
    head = index;
  }
  void Unlink(uint32_t index) {
    TRun& run = runs_[index];
    uint32_t& head = roomy_[run.sizeClass];
    if (run.prev != kNone)
      runs_[run.prev].next = run.next;
    else if (head == index)
      head = run.next;
    else
      return;  // not listed
    if (run.next != kNone) runs_[run.next].prev = run.prev;
    run.prev = run.next = kNone;
  }

  std::mutex lock_;
  unsigned char* base_ = nullptr;
  std::size_t bytes_ = 0;
  TRun* runs_ = nullptr;
  uint32_t runCount_ = 0;
  uint32_t carved_ = 0;  // runs ever taken from the arena, in address order
  std::size_t committed_ = 0;
  std::vector<uint32_t> unused_;  // emptied runs, ready for any size
  int batches_ = 0;               // batches begun and not yet ended
  std::vector<uint32_t> keptRuns_;  // emptied runs whose pages are kept: during batches, or in steps still in use
  std::size_t keptAfterSweep_ = 0;  // kept runs left by the last sweep
  uint32_t roomy_[kClasses];      // per size: the first run with room
  std::size_t handedOut_ = 0;
  std::size_t resident_ = 0;
};

// Made on first use and never destroyed: objects may be released while the
// process ends.
TObjectPool& Pool() {
  static TObjectPool* pool = new TObjectPool();
  return *pool;
}

}  // namespace

void* ObjectMemoryAllocate(std::size_t bytes) {
  if (bytes <= kLargestSlot) {
    if (void* slot = Pool().Allocate(bytes)) return slot;
  }
  void* memory = std::malloc(bytes ? bytes : 1);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void ObjectMemoryRelease(void* memory) noexcept {
  if (!memory) return;
  TObjectPool& pool = Pool();
  if (pool.Holds(memory))
    pool.Release(memory);
  else
    std::free(memory);
}

std::size_t ObjectMemoryUsable(const void* memory) noexcept {
  if (!memory) return 0;
  TObjectPool& pool = Pool();
  if (pool.Holds(memory)) return pool.Usable(memory);
  return malloc_usable_size(const_cast<void*>(memory));
}

TObjectMemoryFigures ObjectMemoryFigures() { return Pool().Figures(); }

TObjectMemoryBatch::TObjectMemoryBatch() { Pool().BeginBatch(); }

TObjectMemoryBatch::~TObjectMemoryBatch() { Pool().EndBatch(); }

}  // namespace polvex
