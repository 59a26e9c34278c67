// A table written over an existing one by a process that is killed at any
// moment, in its commit too: the next reader finds the old table or the new
// one, whole, and the next write leaves no staged file behind.
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/table_view_fixture.h"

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

// The rename at which this process kills itself; -1: none.
std::atomic<int> dieAtRename{-1};
std::atomic<int> renames{0};

}  // namespace

// Every rename of the test process passes through here, so that a child can
// be killed between the moves of a commit.
extern "C" int rename(const char* from, const char* to) {
  if (dieAtRename >= 0 && renames++ == dieAtRename) ::kill(::getpid(), SIGKILL);
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

using polvex::TLayer;

constexpr int kOldObjects = 100, kNewObjects = 150;

class TableCommitKill : public TableView {
 protected:
  // A layer of `count` points whose fields hold their number and `text`; its index.
  int32_t MakeLayer(const char* name, int count, const char* text) {
    const int32_t id = polvex::CreateLay(*view_, name, {0, 0, 1000, 1000}, 2, 0, 7, {});
    EXPECT_GE(id, 0);
    const int32_t index = view_->GetLayIndexById(id);
    TLayer& layer = *view_->LayerAt(index);
    polvex::AddField(layer, "N", 2, "", 9, 0);
    polvex::AddField(layer, "WHAT", 1, "", 10, 0);
    for (int i = 0; i < count; ++i) {
      const polvex::TPointD point{static_cast<double>(i), static_cast<double>(i)};
      const int32_t object = polvex::CreateObjFromPoints(layer, &point, 1, 1, 0);
      EXPECT_GE(object, 0);
      layer.GetObjById(object)->values = {std::to_string(i), text};
    }
    return index;
  }

  // "old" or "new" when the table reads as the whole old or new one; what
  // was read otherwise.
  std::string ReadBack(const std::string& path) {
    TLayer* layer = Open(path);
    if (!layer) {
      std::string said = "unreadable:";
      for (const std::string& line : TakeMessages()) said += " " + line;
      return said;
    }
    const auto& objects = layer->Content().objects;
    const std::string what = objects.size() == kOldObjects ? "old" : objects.size() == kNewObjects ? "new" : "";
    for (size_t i = 0; i < objects.size() && !what.empty(); ++i)
      if (objects[i]->values != std::vector<std::string>{std::to_string(i), what})
        return "object " + std::to_string(i) + " of " + std::to_string(objects.size()) + " differs";
    return what.empty() ? std::to_string(objects.size()) + " objects" : what;
  }

  // The hidden files of the folder: what staging leaves.
  static QStringList Staged(const QTemporaryDir& dir) {
    QStringList hidden;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
      if (name.startsWith('.')) hidden << name;
    return hidden;
  }

  // Writes the layer in a child that dies at rename `dieAt` (-1: none) or is
  // killed after `killAfterUs` microseconds (-1: not); whether it was killed.
  bool WriteInChild(int32_t index, const std::string& path, int dieAt, long killAfterUs) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      renames = 0;
      dieAtRename = dieAt;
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

}  // namespace
