#pragma once
// Keeps a mapped store whose file another process cuts from killing the
// process. Reading (or writing) a page of a file mapping that lies wholly past
// the end of its file raises SIGBUS, and such a cut can land at any moment,
// in the middle of any walk over the store's vertices. While a guard watches
// a view, a SIGBUS at an address inside it puts fresh zero-filled pages in
// place of the lost ones, from the faulting page to the end of the view, marks
// the view as cut and lets the reader go on: it reads zeros where the file
// was lost. The store's owner asks `Cut()` after its reads and drops the view
// (the layer unmaps the store and reports the cut disk). The rest of the page
// that a cut goes through reads as zeros without any fault; only the size of
// the file tells that cut. A SIGBUS anywhere
// else goes on to the handler that was there before, or ends the process as
// it would have without this one.
#include <cstddef>

namespace polvex {

class TCutStoreGuard {
 public:
  // Watches [bytes, bytes + size). A guard that found no free place (more
  // views watched at once than it keeps) watches nothing: `Watching()` false.
  TCutStoreGuard(const void* bytes, size_t size);
  ~TCutStoreGuard();
  TCutStoreGuard(const TCutStoreGuard&) = delete;
  TCutStoreGuard& operator=(const TCutStoreGuard&) = delete;

  bool Watching() const { return slot_ >= 0; }
  // Whether a read or write of the view found its page lost to a cut file
  // and was given a zero-filled page instead.
  bool Cut() const;

 private:
  int slot_;
};

}  // namespace polvex
