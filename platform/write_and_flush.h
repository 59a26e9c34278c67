#pragma once
// Writing a file's bytes to disk in one call, for writers that must know the
// bytes are there before they move the file into place.
#include <string_view>

namespace platform {

// Writes all of `bytes` to the descriptor (short writes and interruptions
// taken in stride), then flushes the file to disk. 0, or the errno of the
// write or the flush that failed (EIO for a write that took nothing).
int WriteAndFlush(int fd, std::string_view bytes);

}  // namespace platform
