// A set of files written under a temporary name and moved into place whole.
#include "platform/staged_file_set.h"
#include "platform/staged_commit.h"
#include "platform/staged_commit_record.h"
#include "platform/whole_table_read.h"
#include "platform/file_close_hook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The extensions of the sets written here.
const platform::SetExtensions kShapefile{".shp", ".shx", ".dbf", ".cpg", ".qix"};
const platform::SetExtensions kMapInfo{".tab", ".dat", ".map", ".id", ".ind"};
constexpr std::chrono::milliseconds kWait{1000};

// What a reader finds of a commit left beside the table.
platform::LeftCommit ReaderFinds(const std::string& target, const platform::SetExtensions& extensions) {
  return platform::WholeTableRead(target, extensions, kWait).Left();
}

class StagedFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  static void Put(const std::string& path, const char* bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // Every file in the folder, hidden ones too, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden)) {
      QFile f(dir_.filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[name.toStdString()] = f.readAll().toStdString();
    }
    return files;
  }

  // The bytes of a file.
  static std::string Bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "unreadable";
  }

  // A folder of its own (`folder`, with its trailing slash) holding the table
  // t.shp ("old"), files of no table ("outside" and "t.txt": "keep"), and the
  // staged set .t.0badcafe~ (its .shp "new") with the record of its commit,
  // as a writer killed in its commit leaves them; `edit` changes the commit
  // before it is recorded. The table's files in `table`.
  using CommitEdit = std::function<void(platform::StagedCommit&, const std::string& folder)>;
  static void LeaveCommit(const std::string& folder, const CommitEdit& edit, platform::TableFiles& table) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    Put(folder + "t.shp", "old");
    Put(folder + ".t.0badcafe~", "");
    Put(folder + ".t.0badcafe~.shp", "new");
    Put(folder + "outside", "keep");
    Put(folder + "t.txt", "keep");
    platform::StagedCommit commit;
    table = platform::TableFilesOf(folder + "t.shp", kShapefile);
    ASSERT_EQ(platform::PrepareStagedCommit(table, ".t.0badcafe~", kShapefile, commit), 0);
    if (edit) edit(commit, folder);
    ASSERT_EQ(platform::WriteStagedCommitRecord(commit, platform::StagedCommitRecordPath(table)), 0);
  }

  // The set's temporary path with another extension.
  static std::string Beside(const platform::StagedFileSet& set, const char* extension) {
    const std::string main = set.TemporaryPath();
    return main.substr(0, main.find_last_of('.')) + extension;
  }

  QTemporaryDir dir_;
};

TEST_F(StagedFiles, ASetNotCommittedLeavesTheFolderAsItWas) {
  Put(Path("t.shp"), "old");
  const auto before = Files();
  {
    platform::StagedFileSet set(Path("t.shp"), kShapefile, kWait);
    ASSERT_EQ(set.Reserve(), 0);
    EXPECT_EQ(set.TemporaryPath().substr(set.TemporaryPath().size() - 4), ".shp");
    Put(set.TemporaryPath(), "new");
    Put(Beside(set, ".dbf"), "new");
  }
  EXPECT_EQ(Files(), before);
}

TEST_F(StagedFiles, CommitReplacesTheSetAndRemovesWhatDescribedTheOldOne) {
  for (const char* name : {"t.shp", "t.shx", "t.dbf", "t.cpg", "t.QIX", "t.prj", "t.shp.xml", "other.shp"})
    Put(Path(name), "old");
  Put(Path("T.TAB"), "old");  // another set of the same stem, kept
  ASSERT_EQ(chmod(Path("t.dbf").c_str(), 0640), 0);
  platform::StagedFileSet set(Path("t.shp"), kShapefile, kWait);
  ASSERT_EQ(set.Reserve(), 0);
  for (const char* extension : {".shp", ".shx", ".dbf"}) Put(Beside(set, extension), "new");
  ASSERT_EQ(set.Commit(), 0);
  const std::map<std::string, std::string> expected = {
      {"t.shp", "new"}, {"t.shx", "new"},     {"t.dbf", "new"},     {"t.prj", "old"},
      {"T.TAB", "old"}, {"t.shp.xml", "old"}, {"other.shp", "old"},
  };
  EXPECT_EQ(Files(), expected);
  struct stat info {};
  ASSERT_EQ(stat(Path("t.dbf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(StagedFiles, ALibraryThatWritesLowerCaseExtensionsReplacesTheUpperCaseSet) {
  for (const char* name : {"T.TAB", "T.DAT", "T.MAP", "T.ID", "T.IND"}) Put(Path(name), "old");
  platform::StagedFileSet set(Path("T.TAB"), kMapInfo, kWait);
  ASSERT_EQ(set.Reserve(), 0);
  for (const char* extension : {".tab", ".dat", ".map", ".id"}) Put(Beside(set, extension), "new");
  ASSERT_EQ(set.Commit(), 0);
  const std::map<std::string, std::string> expected = {
      {"T.tab", "new"}, {"T.dat", "new"}, {"T.map", "new"}, {"T.id", "new"}};
  EXPECT_EQ(Files(), expected);
}

TEST_F(StagedFiles, AFileThatMayNotBeWrittenIsNotReplaced) {
  Put(Path("ro.shp"), "old");
  Put(Path("rw.shp"), "old");
  Put(Path("rw.dbf"), "old");
  ASSERT_EQ(chmod(Path("ro.shp").c_str(), 0444), 0);
  ASSERT_EQ(chmod(Path("rw.shp").c_str(), 0666), 0);
  ASSERT_EQ(chmod(Path("rw.dbf").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.path().toUtf8().constData(), 0777), 0);
  const auto before = Files();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without root rights the file modes hold.
    if (getuid() == 0 && setuid(65534) != 0) _exit(3);
    // The sets go out of scope, and remove what they wrote, before the child ends.
    const int result = [&] {
      platform::StagedFileSet readOnly(Path("ro.shp"), kShapefile, kWait);
      if (readOnly.Reserve() != EACCES) return 4;
      platform::StagedFileSet partly(Path("rw.shp"), kShapefile, kWait);
      if (partly.Reserve() != 0) return 5;
      Put(partly.TemporaryPath(), "new");
      Put(Beside(partly, ".dbf"), "new");
      return partly.Commit() == EACCES ? 0 : 6;
    }();
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Files(), before);
}

TEST_F(StagedFiles, NoReservationInAFolderThatIsNotThere) {
  platform::StagedFileSet set(Path("absent/t.shp"), kShapefile, kWait);
  EXPECT_EQ(set.Reserve(), ENOENT);
  EXPECT_EQ(set.Commit(), ENOENT);
}

// A commit record left in the folder is finished only where it names a
// staged set of the table's own name and plain extensions, and every file it
// names is still the one it recorded; any other is left as it is, and no
// file is moved.
TEST_F(StagedFiles, OnlyARecordThatStillHoldsOfTheTablesOwnSetIsFinished) {
  const auto replace = [](std::string bytes, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from);
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
  };
  const struct {
    const char* name;
    CommitEdit commit;  // what the record names
    std::function<std::string(std::string)> record;  // the record's bytes -> what lies in the folder
    std::function<void(const std::string& folder)> after;  // what happens to the files once it is written
    const char* shp;  // t.shp afterwards
  } cases[] = {
      {"a neighbour of the table's name, with its identity",
       [](platform::StagedCommit& c, const std::string& f) { c.removals.push_back({".txt", platform::IdentityAt(f + "t.txt")}); },
       {}, {}, "old"},
      {"foreign set", {}, [&](std::string r) { return replace(r, ".t.0badcafe~", ".u.0badcafe~"); }, {}, "old"},
      {"a path for an extension", {}, [&](std::string r) { return replace(r, "M.shp", "M/../outside"); }, {}, "old"},
      {"unknown field", {}, [&](std::string r) { return replace(r, "M.shp", "X.shp"); }, {}, "old"},
      {"an earlier version", {}, [&](std::string r) { return replace(r, "staged-commit 3", "staged-commit 2"); }, {}, "old"},
      {"no end", {}, [](std::string r) { return r.substr(0, r.size() - 1); }, {}, "old"},
      {"staged file rewritten", {}, {}, [](const std::string& f) { Put(f + ".t.0badcafe~.shp", "NEWER"); }, "old"},
      {"table written since", {}, {}, [](const std::string& f) {
         ASSERT_EQ(unlink((f + "t.shp").c_str()), 0);
         Put(f + "t.shp", "other");
       }, "other"},
      {"the set's own", {}, {}, {}, "new"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Path(std::to_string(round++)) + "/";
    platform::TableFiles table;
    ASSERT_NO_FATAL_FAILURE(LeaveCommit(folder, c.commit, table));
    const std::string recordPath = platform::StagedCommitRecordPath(table);
    if (c.record) {
      QFile record(QString::fromStdString(recordPath));
      ASSERT_TRUE(record.open(QIODevice::ReadWrite));
      const std::string bytes = c.record(record.readAll().toStdString());
      ASSERT_TRUE(record.resize(0));
      ASSERT_TRUE(record.seek(0));
      record.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    if (c.after) c.after(folder);
    const bool own = c.shp == std::string("new");
    EXPECT_EQ(ReaderFinds(folder + "t.shp", kShapefile),
              own ? platform::LeftCommit::kFinished : platform::LeftCommit::kUnfinished);
    EXPECT_EQ(Bytes(folder + "t.shp"), c.shp);
    EXPECT_EQ(QFile::exists(QString::fromStdString(recordPath)), !own);
    EXPECT_EQ(QFile::exists(QString::fromStdString(folder + ".t.0badcafe~.shp")), !own);
    for (const char* name : {"outside", "t.txt"}) EXPECT_EQ(Bytes(folder + name), "keep");
  }
}

// Whose a left record is, is told by the file the commit was read from: a
// record swapped under its name once read, for a file of another owner,
// changes nothing of what is done with the commit read.
TEST_F(StagedFiles, ARecordIsJudgedByItsOwnerWhenItWasReadNotByWhatItsNameHoldsLater) {
  if (geteuid() != 0) GTEST_SKIP() << "files of another user are made only by root";
  constexpr uid_t kThisUser = 0, kAnother = 65534;
  const struct {
    const char* name;
    uid_t recordOwner;
    std::optional<uid_t> swappedForOneOf;  // the owner of the file put under the record's name once it is read
    platform::LeftCommit left;
    const char* shp;  // t.shp afterwards
  } cases[] = {
      {"another user's record", kAnother, std::nullopt, platform::LeftCommit::kUnfinished, "old"},
      {"another user's record, swapped for one of this user's files once read", kAnother, kThisUser,
       platform::LeftCommit::kUnfinished, "old"},
      {"this user's record, swapped for another user's file once read", kThisUser, kAnother,
       platform::LeftCommit::kFinished, "new"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Path(std::to_string(round++)) + "/";
    platform::TableFiles table;
    ASSERT_NO_FATAL_FAILURE(LeaveCommit(folder, {}, table));
    const std::string recordPath = platform::StagedCommitRecordPath(table);
    ASSERT_EQ(chown(recordPath.c_str(), c.recordOwner, c.recordOwner), 0);
    const std::string swap = folder + "swap";
    if (c.swappedForOneOf) {
      Put(swap, "not a record");
      ASSERT_EQ(chown(swap.c_str(), *c.swappedForOneOf, *c.swappedForOneOf), 0);
      pv_test::OnceClosed(".commit~", [swap, recordPath] { ASSERT_EQ(rename(swap.c_str(), recordPath.c_str()), 0); });
    }
    EXPECT_EQ(platform::FinishRecordedCommit(table, kShapefile), c.left);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(swap))) << "not swapped: the record was never read";
    EXPECT_EQ(Bytes(folder + "t.shp"), c.shp);
  }
}

// A MapInfo table's commit, left by a writer killed in it, survives a
// shapefile of the same name written meanwhile: the shapefile's writer
// clears abandoned sets of its own format only.
TEST_F(StagedFiles, AnotherFormatsLeftCommitOfTheSameNameIsKeptForItsTable) {
  Put(Path("t.tab"), "old");
  Put(Path(".t.0badcafe~"), "");
  Put(Path(".t.0badcafe~.tab"), "new");
  Put(Path(".t.0badcafe~.dat"), "new");
  const std::string folder = dir_.path().toStdString() + "/";
  platform::StagedCommit commit;
  const platform::TableFiles table = platform::TableFilesOf(folder + "t.tab", kMapInfo);
  ASSERT_EQ(platform::PrepareStagedCommit(table, ".t.0badcafe~", kMapInfo, commit), 0);
  ASSERT_EQ(platform::WriteStagedCommitRecord(commit, platform::StagedCommitRecordPath(table)), 0);
  {
    platform::StagedFileSet set(Path("t.shp"), kShapefile, kWait);
    ASSERT_EQ(set.Reserve(), 0);
    Put(set.TemporaryPath(), "shp");
    ASSERT_EQ(set.Commit(), 0);
  }
  EXPECT_EQ(ReaderFinds(Path("t.tab"), kMapInfo), platform::LeftCommit::kFinished);
  const auto files = Files();
  EXPECT_EQ(files.at("t.tab"), "new");
  EXPECT_EQ(files.at("t.dat"), "new");
  EXPECT_EQ(files.at("t.shp"), "shp");
}

// A table whose name leaves no room for the hidden names built on it is
// staged under a hash of its name and replaced whole; one whose own files
// cannot be named is refused.
TEST_F(StagedFiles, ALongTableNameIsStagedUnderAHashOrRefused) {
  const std::string stem(250, 'n');
  Put(Path(stem + ".shp"), "old");
  {
    platform::StagedFileSet set(Path(stem + ".shp"), kShapefile, kWait);
    ASSERT_EQ(set.Reserve(), 0);
    EXPECT_EQ(set.TemporaryPath().size(), dir_.path().size() + 1 + 2 + 16 + 10 + 4);
    for (const char* extension : {".shp", ".dbf"}) Put(Beside(set, extension), "new");
    ASSERT_EQ(set.Commit(), 0);
  }
  const std::map<std::string, std::string> expected = {{stem + ".shp", "new"}, {stem + ".dbf", "new"}};
  EXPECT_EQ(Files(), expected);
  platform::StagedFileSet tooLong(Path(stem + "nn.shp"), kShapefile, kWait);
  EXPECT_EQ(tooLong.Reserve(), ENAMETOOLONG);
}

}  // namespace
