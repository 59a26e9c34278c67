#pragma once
// An open ECW file view as its owners hold it: closed through the library
// when the owner lets it go.
#include <memory>

namespace polvex {

class EcwFileView;

struct EcwFileViewCloser {
  void operator()(EcwFileView* view) const;
};

using TEcwView = std::unique_ptr<EcwFileView, EcwFileViewCloser>;

}  // namespace polvex
