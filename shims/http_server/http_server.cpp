/*
 * Implements the TServer handed out by the library's entry point: one TListener per bound address,
 * all feeding one TConnectionHub made at Start. Bind replaces any earlier state, Start hands each
 * listener the hub, and Stop closes the listeners before the hub, so no accepting thread hands a
 * socket to a hub being closed.
 */
#include "shims/http_server/http_server.h"

#include "shims/http_server/connection_hub.h"
#include "shims/http_server/listener.h"

#include <cerrno>
#include <memory>

namespace pv::httpd {
namespace {

class TLocalServer final : public TServer {
 public:
  ~TLocalServer() override { Stop(); }

  bool Bind(const std::vector<std::string>& addresses, int port) override {
    // A second Bind first closes the earlier listeners and hub.
    Stop();
    // An empty address list leaves EINVAL and returns false, since nothing is bound.
    bindError_ = addresses.empty() ? EINVAL : 0;
    std::vector<std::unique_ptr<TListener>> bound;
    for (const std::string& address : addresses) {
      auto listener = std::make_unique<TListener>();
      bindError_ = listener->Bind(address, port);
      // Listeners bound so far are destroyed with `bound`, closing their sockets.
      if (bindError_ != 0) return false;
      bound.push_back(std::move(listener));
    }
    listeners_ = std::move(bound);
    return IsRunning();
  }

  int BindError() const override { return bindError_; }

  void Start(THandler handler) override {
    // Does nothing twice or before a successful Bind.
    if (hub_ || listeners_.empty()) return;
    hub_ = std::make_unique<TConnectionHub>(std::move(handler));
    for (auto& listener : listeners_) listener->Start(*hub_);
  }

  void Stop() override {
    for (auto& listener : listeners_) listener->Close();
    if (hub_) hub_->CloseAll();
    hub_.reset();
    listeners_.clear();
  }

  bool IsRunning() const override { return !listeners_.empty(); }

 private:
  std::vector<std::unique_ptr<TListener>> listeners_;
  std::unique_ptr<TConnectionHub> hub_;
  int bindError_ = 0;
};

}  // namespace
}  // namespace pv::httpd

extern "C" __attribute__((visibility("default"))) pv::httpd::TServer* local_http_server_create_v2() {
  return new pv::httpd::TLocalServer;
}
