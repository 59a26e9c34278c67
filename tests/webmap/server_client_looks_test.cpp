// The local server's looks at how quiet its clients are: taken on a
// connection's socket without taking its bytes, and held only as long as
// they can still be true: a hang-up for good, anything else until the next
// round of looks, and each only for the connection it was taken for.
#include "shims/http_server/client_looks.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

using pv::httpd::TClientLooks;
using pv::httpd::TQuiet;

// A connection's two ends: the server's and its client's.
class Connection {
 public:
  Connection() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0); }
  ~Connection() {
    for (const int end : ends_)
      if (end >= 0) ::close(end);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Server() const { return ends_[0]; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    ::close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(HttpTransportClientLooks, AClientIsAsQuietAsItsSocketShowsAndKeepsItsBytes) {
  const struct {
    const char* what;
    bool sends;
    bool hangsUp;
    TQuiet quiet;
  } cases[] = {
      {"nothing sent", false, false, TQuiet::NothingUnread},
      {"bytes sent", true, false, TQuiet::Any},
      {"hung up", false, true, TQuiet::HungUp},
      {"bytes sent, then hung up", true, true, TQuiet::Any},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Connection connection;
    if (c.sends) connection.Send("GET");
    if (c.hangsUp) connection.HangUp();
    EXPECT_EQ(pv::httpd::QuietOf(connection.Server()), c.quiet);
    // Looked at twice, the same: the look took no byte.
    EXPECT_EQ(pv::httpd::QuietOf(connection.Server()), c.quiet);
  }
}

TEST(HttpTransportClientLooks, LooksGoUpToTheFirstQuietEnoughAndHoldWhileTheyMayStillBeTrue) {
  Connection waiting, hungUp, sending, lingering;
  hungUp.HangUp();
  sending.Send("GET");
  TClientLooks looks;
  // Connections stamped 1 to 3, each wanted hung up.
  looks.LookAt({{waiting.Server(), 1, TQuiet::HungUp}, {hungUp.Server(), 2, TQuiet::HungUp},
                {sending.Server(), 3, TQuiet::HungUp}});
  EXPECT_EQ(looks.Of(waiting.Server(), 1), TQuiet::NothingUnread);
  EXPECT_EQ(looks.Of(hungUp.Server(), 2), TQuiet::HungUp);
  EXPECT_EQ(looks.Of(sending.Server(), 3), std::nullopt) << "looked beyond the first that was quiet enough";
  EXPECT_EQ(looks.Of(hungUp.Server(), 5), std::nullopt) << "a look held for a later connection on the same socket";

  // One that gives way however quiet its client is comes first: nothing is looked at.
  looks.LookAt({{lingering.Server(), 4, TQuiet::Any}, {sending.Server(), 3, TQuiet::NothingUnread}});
  EXPECT_EQ(looks.Of(lingering.Server(), 4), std::nullopt);
  EXPECT_EQ(looks.Of(sending.Server(), 3), std::nullopt);
  EXPECT_EQ(looks.Of(waiting.Server(), 1), std::nullopt) << "a quiet client seen in an earlier round may have sent since";
  EXPECT_EQ(looks.Of(hungUp.Server(), 2), TQuiet::HungUp) << "a client that hung up stays so";
}

}  // namespace
