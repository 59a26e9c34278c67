// Writing a file's bytes and flushing them: every byte arrives, and a failure
// of the write or of the flush comes back as its errno.
#include "platform/unique_fd.h"
#include "platform/write_and_flush.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// Larger than a pipe holds, so that a pipe takes it in several writes.
std::string Bytes() {
  std::string bytes(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  return bytes;
}

TEST(WriteAndFlush, AFileGetsEveryByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("whole.bin").toStdString();
  const std::string bytes = Bytes();
  {
    const platform::UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(platform::WriteAndFlush(file.Get(), bytes), 0);
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

TEST(WriteAndFlush, AFailedWriteOrFlushIsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("read_only.bin").toStdString();
  { std::ofstream(path) << "kept"; }
  const platform::UniqueFd readOnly(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(readOnly.IsOpen());
  EXPECT_EQ(platform::WriteAndFlush(readOnly.Get(), "lost"), EBADF);

  // A pipe takes every byte but cannot be flushed to a disk.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  platform::UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  std::string received;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t got; (got = ::read(readEnd.Get(), buffer, sizeof buffer)) > 0;) received.append(buffer, got);
  });
  const std::string bytes = Bytes();
  EXPECT_EQ(platform::WriteAndFlush(writeEnd.Get(), bytes), EINVAL);
  writeEnd = platform::UniqueFd();
  reader.join();
  EXPECT_EQ(received, bytes);
}

}  // namespace
