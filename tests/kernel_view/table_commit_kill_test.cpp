// A table written over an existing one by a process that is killed at any
// moment, in its commit too: the next reader finds the old table or the new
// one, whole, and the next write leaves no staged file behind.
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/file_call_hooks.h"
#include "kernel_view/table_commit_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kOldObjects = 100, kNewObjects = 150;

class TableCommitKill : public TableCommitView {
 protected:
  static QStringList Staged(const QTemporaryDir& dir) { return Hidden(dir.path()); }

  // Writes the layer in a child that dies at rename `dieAt` (-1: none) or is
  // killed after `killAfterUs` microseconds (-1: not); whether it was killed.
  bool WriteInChild(int32_t index, const std::string& path, int dieAt, long killAfterUs) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      pv_test::renames = 0;
      pv_test::dieAtRename = dieAt;
      ::_exit(polvex::WriteLayerToFile(*view_, index, path.c_str()) == 1 ? 0 : 1);
    }
    if (killAfterUs >= 0) {
      ::usleep(static_cast<useconds_t>(killAfterUs));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed";
    }
    return WIFSIGNALED(status);
  }

  void KillWritesOf(const char* name) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(name).toStdString();
    const int32_t oldLayer = MakeLayer("old", kOldObjects, "old");
    const int32_t newLayer = MakeLayer("new", kNewObjects, "new");
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer, path.c_str()), 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, newLayer, path.c_str()), 1);
    const long writeUs = static_cast<long>(clock.nsecsElapsed() / 1000);
    ASSERT_EQ(ReadBack(path), "new");

    std::mt19937 random(20261213);
    int killedAtRenames = 0, sawOld = 0, sawNew = 0;
    for (int trial = 0; trial < 50; ++trial) {
      SCOPED_TRACE(std::string(name) + " trial " + std::to_string(trial));
      ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer, path.c_str()), 1);
      ASSERT_TRUE(Staged(dir).isEmpty()) << Staged(dir).join(' ').toStdString();
      // Half the trials die at one of the first four renames of the commit in
      // turn (the record's, then the files'), the others at a random moment.
      const bool atRename = trial % 2 == 0;
      const int dieAt = atRename ? trial / 2 % 4 : -1;
      const long after = atRename ? -1 : std::uniform_int_distribution<long>(0, writeUs * 3 / 2)(random);
      const bool killed = WriteInChild(newLayer, path, dieAt, after);
      killedAtRenames += killed && atRename;
      const std::string found = ReadBack(path);
      EXPECT_TRUE(found == "old" || found == "new") << found;
      sawOld += found == "old";
      sawNew += found == "new";
    }
    // The next write finishes or clears whatever the last kill left.
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer, path.c_str()), 1);
    EXPECT_TRUE(Staged(dir).isEmpty()) << Staged(dir).join(' ').toStdString();
    EXPECT_EQ(ReadBack(path), "old");
    // A write makes more than four renames: every trial at a rename is killed
    // there (those at a random moment may come after the write ended).
    EXPECT_EQ(killedAtRenames, 25);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    EXPECT_TRUE(TakeMessages().empty());
  }
};

TEST_F(TableCommitKill, AMapInfoTableIsReadOldOrNewWholeAfterAKillAtAnyMoment) { KillWritesOf("killed.tab"); }

TEST_F(TableCommitKill, AShapefileIsReadOldOrNewWholeAfterAKillAtAnyMoment) { KillWritesOf("killed.shp"); }

// A write that adds a field, killed in its commit after its record: the next
// reader finishes the commit before it takes the fields, so that fields and
// records both come from the new set.
TEST_F(TableCommitKill, AShapefileFinishedOnReadingHasTheFieldsOfItsNewSet) {
  const int32_t oldLayer = MakeLayer("old", kOldObjects, "old");
  const int32_t newLayer = MakeLayer("new", kNewObjects, "new");
  polvex::TLayer& wider = *view_->LayerAt(newLayer);
  polvex::AddField(wider, "EXTRA", 1, "", 5, 0);
  for (const auto& object : wider.Content().objects) {
    object->values.resize(3);
    object->values[2] = "x";
  }
  for (const int dieAt : {1, 2, 3}) {
    SCOPED_TRACE(dieAt);
    QTemporaryDir dir;
    const std::string path = dir.filePath("wider.shp").toStdString();
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer, path.c_str()), 1);
    ASSERT_TRUE(WriteInChild(newLayer, path, dieAt, -1));
    const polvex::TLayer* back = Open(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Content().fields.size(), 3u);
    EXPECT_EQ(back->Content().fields[2].name, "EXTRA");
    ASSERT_EQ(back->Content().objects.size(), static_cast<size_t>(kNewObjects));
    EXPECT_EQ(back->Content().objects[0]->values, (polvex::TFieldValueList{"0", "new", "x"}));
    EXPECT_TRUE(TakeMessages().empty());
  }
}

}  // namespace
