#include "kernel/model/store/cut_store_guard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace polvex {

namespace {

// A watched view as the SIGBUS handler reads it: plain atomics, no locks, so
// that the handler may read them whatever the interrupted code was doing.
struct TWatchedView {
  enum State : int { Free, Changing, Watched };
  std::atomic<int> state{Free};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};  // rounded up to whole pages, as the mapping is
  std::atomic<bool> cut{false};
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

constexpr int kMostViews = 512;
TWatchedView g_views[kMostViews];
std::atomic<int> g_slotsUsed{0};  // the handler looks at the slots below this only
uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};
std::once_flag g_installed;

// Puts zero-filled pages in place of the lost ones, from the page of `address`
// to the end of the watched view that holds it; false when no view holds it
// or the pages cannot be replaced.
bool ReplaceLostPages(uintptr_t address) {
  const int used = g_slotsUsed.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i) {
    TWatchedView& view = g_views[i];
    if (view.state.load(std::memory_order_acquire) != TWatchedView::Watched) continue;
    const uintptr_t begin = view.begin.load(std::memory_order_relaxed), end = view.end.load(std::memory_order_relaxed);
    if (address < begin || address >= end) continue;
    const uintptr_t page = address & ~(g_pageSize - 1);
    // mmap is a bare system call: it takes no lock of the process.
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) return false;
    view.cut.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

// A SIGBUS that is not ours, handed to whoever handled it before; with no such
// handler the process ends of it as it would have without ours.
void PassOn(int signal, siginfo_t* info, void* context, bool fault) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  if (g_previous.sa_handler == SIG_IGN && !fault) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // A fault happens again on return and now ends the process; a sent signal is sent again.
  if (!fault) ::raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const bool fault = info && info->si_code > 0;  // raised by an access, not sent by a process
  if (!(fault && ReplaceLostPages(reinterpret_cast<uintptr_t>(info->si_addr)))) PassOn(signal, info, context, fault);
  errno = savedErrno;
}

void InstallHandler() {
  g_pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The handler in force is kept before ours replaces it, so that ours never
  // runs without it.
  ::sigaction(SIGBUS, nullptr, &g_previous);
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&ours.sa_mask);
  ::sigaction(SIGBUS, &ours, nullptr);
}

int TakeFreeSlot() {
  for (int i = 0; i < kMostViews; ++i) {
    int expected = TWatchedView::Free;
    if (!g_views[i].state.compare_exchange_strong(expected, TWatchedView::Changing)) continue;
    int used = g_slotsUsed.load();
    while (used <= i && !g_slotsUsed.compare_exchange_weak(used, i + 1)) {
    }
    return i;
  }
  return -1;
}

}  // namespace

TCutStoreGuard::TCutStoreGuard(const void* bytes, size_t size) : slot_(-1) {
  std::call_once(g_installed, InstallHandler);
  slot_ = TakeFreeSlot();
  if (slot_ < 0) return;
  TWatchedView& view = g_views[slot_];
  const auto begin = reinterpret_cast<uintptr_t>(bytes);
  view.begin.store(begin, std::memory_order_relaxed);
  view.end.store(begin + (size + g_pageSize - 1) / g_pageSize * g_pageSize, std::memory_order_relaxed);
  view.cut.store(false, std::memory_order_relaxed);
  view.state.store(TWatchedView::Watched, std::memory_order_release);
}

TCutStoreGuard::~TCutStoreGuard() {
  if (slot_ >= 0) g_views[slot_].state.store(TWatchedView::Free, std::memory_order_release);
}

bool TCutStoreGuard::Cut() const { return slot_ >= 0 && g_views[slot_].cut.load(std::memory_order_acquire); }

}  // namespace polvex
