// Files and folders the program makes are the user's alone.
#include "webmap/util/user_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

// Keeps only the permission bits (mask 07777), so the file-type bits do not disturb comparisons
// such as 0600. A failed stat shows up as a test failure and returns 0 from the zeroed struct.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

// Three missing folder levels are created on the way to the file. The test checks the outermost
// new folder and the innermost one, both 0700, and the file itself, 0600.
TEST(UserFiles, NewFilesAndTheirFoldersAreClosedToOtherUsers) {
  QTemporaryDir root;
  const QString file = root.path() + "/a/b/data/cache.db3";
  ASSERT_TRUE(pv::CreateUserFile(file));
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(root.path() + "/a"), 0700u);
  EXPECT_EQ(ModeOf(root.path() + "/a/b/data"), 0700u);
}

TEST(UserFiles, AnExistingFileKeepsItsContent) {
  QTemporaryDir root;
  const QString file = root.path() + "/config.ini";
  std::ofstream(file.toStdString(), std::ios::binary) << "[Map]\n";
  ASSERT_TRUE(pv::CreateUserFile(file));
  std::ifstream in(file.toStdString(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "[Map]\n");
}

// A path whose parent is a plain file fails for files and folders alike, and an empty folder path
// is refused.
TEST(UserFiles, APathThroughAFileCannotBeMade) {
  QTemporaryDir root;
  std::ofstream((root.path() + "/plain").toStdString()) << "x";
  EXPECT_FALSE(pv::CreateUserFile(root.path() + "/plain/inner.txt"));
  EXPECT_FALSE(pv::CreateUserFolder(root.path() + "/plain/sub"));
  EXPECT_FALSE(pv::CreateUserFolder(QString()));
}

}  // namespace
