// Writes that fail: the system's error code in the message, 0, and an
// existing map left as it was with no temporary file beside it.
#include "kernel_formats/map_file_fixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pv::test::MapFileTest;

using MapFileWriteFailure = MapFileTest;

// The system's error code follows this text as digits.
const std::string kWriteError = " | Ошибка записи файла \\n Код ошибки: ";

// Only the file names are listed, so a test can show that no temporary file was left beside the
// map.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST_F(MapFileWriteFailure, FolderThatDoesNotExist) {
  auto view = pv::test::DevicelessView();
  pv::test::FillSampleMap(*view);
  const pv_test::MessageLog log;
  // Writing into a missing folder returns 0 and reports code 2, the system's "no such file or
  // directory".
  EXPECT_EQ(polvex::WriteToBinFile(*view, PathOf("no such folder/map.pvm")), 0);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{kWriteError + "2"});
}

TEST_F(MapFileWriteFailure, FileSizeLimitKeepsTheOldMap) {
  const std::string old = WrittenSample("map.pvm");
  // Permissions 0640 are set so the last check can show that a replaced map keeps them.
  ASSERT_EQ(::chmod(PathOf("map.pvm").c_str(), 0640), 0);
  auto view = pv::test::DevicelessView();
  pv::test::FillSampleMap(*view);
  pv::test::AddRegionsLayer(*view);  // a bigger map than the old one
  const pv_test::MessageLog log;
  // The size limit is set in a child process, so the later write in this process is not limited.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, going over the limit makes the write fail with code 27 instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is half the old size, so the bigger map cannot fit.
    const rlimit limit{static_cast<rlim_t>(old.size() / 2), static_cast<rlim_t>(old.size() / 2)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(polvex::WriteToBinFile(*view, PathOf("map.pvm")) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit status 0 means the child's write returned 0.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{kWriteError + "27"});
  EXPECT_EQ(pv_test::ReadBytes(PathOf("map.pvm")), old);
  EXPECT_EQ(FolderEntries(folder_.path().toStdString()), std::vector<std::string>{"map.pvm"});

  // A write that succeeds keeps the old file's permissions.
  ASSERT_EQ(polvex::WriteToBinFile(*view, PathOf("map.pvm")), 1);
  struct stat info {};
  ASSERT_EQ(::stat(PathOf("map.pvm").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_GT(pv_test::ReadBytes(PathOf("map.pvm")).size(), old.size());
}

}  // namespace
