#pragma once
// Whether the current map's tile source answers. The download threads note
// each answer and each failure to get one (no connection, no answer in time,
// a refusal); only a change between the two is reported, so a source that
// stays down or stays up costs no report per tile.
#include <mutex>
#include <string>

namespace pv {

// HTTP answers by which a tile server refuses to serve at all, as opposed to
// a tile it does not have: 401, 403, 429 and the 5xx codes.
bool IsRefusalStatus(long status);

class TTileSourceState {
 public:
  // Any thread. `source` names the server ("scheme://host:port"). True when
  // this failure is news: the source was answering, or another one failed.
  bool NoteFailure(const std::string& source);
  // Any thread. True when the source was down until now.
  bool NoteAnswer();
  // The source that stopped answering; empty while it answers.
  std::string Unreachable() const;
  // Back to "answering" (another map is shown); true when it was down.
  bool Reset() { return NoteAnswer(); }

 private:
  mutable std::mutex lock_;
  std::string unreachable_;
};

}  // namespace pv
