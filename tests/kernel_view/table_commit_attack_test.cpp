// Hostile files beside a table and hostile timing around its writes: a
// crafted commit record, a staged file swapped for a link out of the folder,
// FIFOs under the names a commit uses, a killed write's record gone stale
// under another program's write, and two writers of one table at once.
// Whatever happens, every call returns, files outside the table's set keep
// their bytes and modes, the table reads whole, and a writer whose data is
// not what the table holds said it failed.
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/file_call_hooks.h"
#include "kernel_view/table_commit_fixture.h"
#include "platform/table_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A call that has not returned within this is taken for one that hangs.
constexpr int kBoundSeconds = 60;
constexpr int kWriterRounds = 30;

class TableCommitAttacks : public TableCommitView {
 protected:
  void SetUp() override {
    oldLayer_ = MakeLayer("old", 100, "old");
    newLayer_ = MakeLayer("new", 150, "new");
    aLayer_ = MakeLayer("a", 120, "a");
    bLayer_ = MakeLayer("b", 130, "b");
    Expect("ogr", 140);
  }

  std::string Folder() const { return dir_.path().toStdString() + "/"; }

  static void Put(const std::string& path, const std::string& bytes, mode_t mode) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  // Files that no access of the table t may touch: of its own name but no
  // part of it, of other tables beside it, and one outside its folder.
  void PutOutsideFiles() {
    Put(Folder() + "t.txt", "notes on t", 0640);
    Put(Folder() + "u.shp", "another table", 0644);
    Put(Folder() + "tt.dbf", "a longer name", 0600);
    Put(Secret(), "secret", 0600);
  }

  std::string Secret() const { return outside_.path().toStdString() + "/secret"; }

  // Bytes and mode of each outside file.
  std::map<std::string, std::string> OutsideFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& path : {Folder() + "t.txt", Folder() + "u.shp", Folder() + "tt.dbf", Secret()}) {
      struct stat status {};
      QFile f(QString::fromStdString(path));
      files[path] = ::lstat(path.c_str(), &status) != 0 || !f.open(QIODevice::ReadOnly)
                        ? "gone"
                        : std::to_string(status.st_mode) + " " + f.readAll().toStdString();
    }
    return files;
  }

  // Runs `act` in a child, killed when it has not ended within the bound;
  // what it said.
  static std::string Bounded(const std::function<std::string()>& act) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      const std::string said = act();
      const ssize_t written = ::write(channel[1], said.data(), said.size());
      ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < kBoundSeconds * 100 && !ended; ++waited) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    return ended ? said : "did not return within " + std::to_string(kBoundSeconds) + " s";
  }

  // What a reader finds, and whether it said, once and alone, that it found
  // an unfinished save and which table it reads.
  std::string Read(const std::string& path) {
    TakeMessages();
    std::string found = "read " + ReadBack(path);
    const std::vector<std::string> said = TakeMessages();
    const std::string unfinished =
        "Error | Найдено незавершённое сохранение, таблица читается как есть: " + path;
    if (said == std::vector<std::string>{unfinished}) return found + "; said unfinished";
    for (const std::string& line : said) found += "; said " + line;
    return found;
  }

  // Whether the write reports success (and, when it failed, whether it
  // named the table's lock, the folder), and what the table then reads as.
  std::string Write(int32_t layer, const std::string& path) {
    TakeMessages();
    const bool wrote = polvex::WriteLayerToFile(*view_, layer, path.c_str()) == 1;
    const std::vector<std::string> said = TakeMessages();
    const bool namedLock = said.size() == 1 && said[0].find("папку " + Folder() + " дольше") != std::string::npos;
    return std::string(wrote ? "wrote" : namedLock ? "failed naming the lock" : !said.empty() ? "failed with a message" : "failed silently") +
           "; " + Read(path);
  }

  // Writes the layer in a child whose rename `failAt` fails and which dies
  // at rename `dieAt` (-1: none), as user `user` when given; how it ended.
  std::string WriteInChild(int32_t layer, const std::string& path, int failAt, int dieAt, uid_t user = 0) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (user != 0 && ::setuid(user) != 0) ::_exit(3);
      pv_test::renames = 0;
      pv_test::failAtRename = failAt;
      pv_test::dieAtRename = dieAt;
      ::_exit(polvex::WriteLayerToFile(*view_, layer, path.c_str()) == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? "killed" : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "wrote" : "failed";
  }

  // Writes the layer in a child that is killed once its commit record is
  // in place, before it moves a file.
  void KilledWrite(int32_t layer, const std::string& path, uid_t user = 0) {
    ASSERT_EQ(WriteInChild(layer, path, -1, 1, user), "killed");  // the record's rename is the first
  }

  // The staged file of the table's own extension that a killed write left.
  std::string StagedMainFile(const std::string& extension) const {
    const QRegularExpression staged("^\\.t\\.[0-9a-f]{8}~\\" + QString::fromStdString(extension) + "$");
    for (const QString& name : Hidden(dir_.path()))
      if (staged.match(name).hasMatch()) return Folder() + name.toStdString();
    ADD_FAILURE() << "no staged file";
    return {};
  }

  // The table written by GDAL from 140 points whose fields hold their number
  // and "ogr", over the table there.
  void WriteWithOgr(const std::string& path) {
    std::string features;
    for (int i = 0; i < 140; ++i)
      features += std::string(i ? "," : "") + R"({"type":"Feature","properties":{"N":)" + std::to_string(i) +
                  R"(,"WHAT":"ogr"},"geometry":{"type":"Point","coordinates":[)" + std::to_string(i % 90) + "," +
                  std::to_string(i % 45) + "]}}";
    const std::string source = outside_.path().toStdString() + "/ogr.geojson";
    Put(source, R"({"type":"FeatureCollection","features":[)" + features + "]}", 0644);
    const bool shapefile = path.ends_with(".shp");
    if (!shapefile)  // the MapInfo driver does not write over a table; the files go first
      for (const char* extension : {".tab", ".dat", ".map", ".id"})
        ::unlink((Folder() + "t" + extension).c_str());
    const std::string command = std::string("ogr2ogr -q -f ") + (shapefile ? "'ESRI Shapefile' -overwrite" : "'MapInfo File'") +
                                " '" + path + "' '" + source + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Two writers of the table at once, under the two spellings of its name,
  // each rename slowed down, round after round: what went wrong first, or
  // that every round read whole as a write whose writer reported success,
  // with nothing staged left.
  std::string TwoWriters(const std::string& path, const std::string& otherSpelling) {
    for (int round = 0; round < kWriterRounds; ++round) {
      const std::string at = "round " + std::to_string(round) + ": ";
      if (polvex::WriteLayerToFile(*view_, oldLayer_, path.c_str()) != 1) return at + "the old table was not written";
      std::fflush(nullptr);
      pid_t writers[2];
      for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
          pv_test::renameDelayUs = 3'000;
          const std::string& spelling = w == 0 ? path : otherSpelling;
          ::_exit(polvex::WriteLayerToFile(*view_, w == 0 ? aLayer_ : bLayer_, spelling.c_str()) == 1 ? 0 : 1);
        }
      }
      bool succeeded[2];
      for (int w = 0; w < 2; ++w) {
        int status = 0;
        ::waitpid(writers[w], &status, 0);
        succeeded[w] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      const std::string found = ReadBack(path);
      if (found != "a" && found != "b") return at + "read " + found;
      if (!succeeded[found == "a" ? 0 : 1]) return at + "read " + found + ", whose writer reported failure";
      if (const QStringList left = Hidden(dir_.path()); !left.isEmpty())
        return at + "left " + left.join(' ').toStdString();
    }
    return "every round whole";
  }

  // The table's name with its extension in upper case.
  static std::string Upper(const std::string& table) {
    const size_t dot = table.find_last_of('.');
    return table.substr(0, dot) + QString::fromStdString(table.substr(dot)).toUpper().toStdString();
  }

  // The table's lock, held by this process as another writer would hold it.
  void HoldLock() {
    held_ = std::make_unique<platform::TableLock>();
    ASSERT_EQ(held_->Take(Folder(), platform::TableLock::Mode::kExclusive, std::chrono::milliseconds(0)), 0);
  }

  // A table name of `bytes` bytes with the extension of `table`, in its folder.
  std::string LongName(const std::string& table, size_t bytes) const {
    const std::string extension = table.substr(table.find_last_of('.'));
    return Folder() + std::string(bytes - extension.size(), 'n') + extension;
  }

  // Whether the folder holds hidden files.
  std::string HiddenLeft() const {
    const QStringList left = Hidden(dir_.path());
    return left.isEmpty() ? "nothing hidden left" : "left " + left.join(' ').toStdString();
  }

  // `done` (what was done first), then whether the folder holds hidden files.
  std::string ThenHiddenLeft(const std::string& done) const { return done + "; " + HiddenLeft(); }

  using Path = const std::string&;
  struct Case {
    const char* name;
    std::function<void(Path table, Path extension)> arrange;
    std::function<std::string(Path table)> act;
    const char* expected;
  };

  // Each case on each kind of table, in a fresh folder: the table as first
  // written, and the outside files.
  void Run(const std::vector<Case>& cases) {
    for (const std::string extension : {".shp", ".tab"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" on ") + extension);
        for (const QString& name : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
          QFile::remove(dir_.filePath(name));
        const std::string table = Folder() + "t" + extension;
        ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer_, table.c_str()), 1);
        PutOutsideFiles();
        const auto outside = OutsideFiles();
        c.arrange(table, extension);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Bounded([&] { return c.act(table); }), c.expected);
        EXPECT_EQ(OutsideFiles(), outside);
        held_.reset();
      }
    }
  }

  QTemporaryDir dir_, outside_;
  std::unique_ptr<platform::TableLock> held_;  // the table's lock as another writer holds it
  int32_t oldLayer_ = -1, newLayer_ = -1, aLayer_ = -1, bLayer_ = -1;
};

TEST_F(TableCommitAttacks, NoHostileFileOrTimingMixesATableOrTouchesAnythingOutsideItsSet) {
  Run({
      {"a crafted record that names the table's files and a neighbour as outdated",
       [&](Path table, Path) {
         std::string record;  // fields ended by NULs, as a record of an earlier version held them
         for (const char* field : {"staged-commit 1", ".t.0badcafe~", "O.txt", "O.shp", "O.dbf", "O.tab", "O.dat", "O.map"})
           record += field + std::string(1, '\0');
         Put(Folder() + "." + table.substr(Folder().size()) + ".commit~", record, 0644);
       },
       [&](Path table) { return Read(table); }, "read old; said unfinished"},
      {"a killed write's staged file swapped for a link out of the folder",
       [&](Path table, Path extension) {
         KilledWrite(newLayer_, table);
         const std::string staged = StagedMainFile(extension);
         ASSERT_EQ(::unlink(staged.c_str()), 0);
         ASSERT_EQ(::symlink(Secret().c_str(), staged.c_str()), 0);
       },
       [&](Path table) { return Read(table); }, "read old; said unfinished"},
      {"a FIFO named like the record",
       [&](Path table, Path) { ASSERT_EQ(::mkfifo((Folder() + "." + table.substr(Folder().size()) + ".commit~").c_str(), 0600), 0); },
       [&](Path table) { return Read(table); }, "read old; said unfinished"},
      {"a FIFO named like a reservation",
       [&](Path, Path) { ASSERT_EQ(::mkfifo((Folder() + ".t.0badcafe~").c_str(), 0600), 0); },
       [&](Path table) { return Write(newLayer_, table); }, "wrote; read new"},
      {"a FIFO under the lock name of an earlier version",
       [&](Path table, Path) { ASSERT_EQ(::mkfifo((Folder() + "." + table.substr(Folder().size()) + ".lock~").c_str(), 0600), 0); },
       [&](Path table) { return Write(newLayer_, table); }, "wrote; read new"},
      {"a lock file of an earlier version that a killed writer left with a mode that keeps others out",
       [&](Path table, Path) { Put(Folder() + "." + table.substr(Folder().size()) + ".lock~", "", 0); },
       [&](Path table) { return Write(newLayer_, table); }, "wrote; read new"},
      {"a killed write's record, then another program's write",
       [&](Path table, Path) {
         KilledWrite(newLayer_, table);
         WriteWithOgr(table);
       },
       [&](Path table) { return Read(table); }, "read ogr; said unfinished"},
      {"another writer that keeps the lock longer than a writer waits", [&](Path, Path) { HoldLock(); },
       [&](Path table) { return Write(newLayer_, table); }, "failed naming the lock; read old"},
      {"a killed write's record while another process keeps the lock", [&](Path table, Path) {
         KilledWrite(newLayer_, table);
         HoldLock();
       },
       [&](Path table) { return Read(table); }, "read new"},
      {"a write under the upper-case name killed in its commit, then a read under the lower-case one",
       [&](Path table, Path) { KilledWrite(newLayer_, Upper(table)); },
       [&](Path table) { return ThenHiddenLeft(Read(table)); }, "read new; nothing hidden left"},
      {"a file system that keeps no locks",
       [](Path, Path) {},
       [&](Path table) {
         pv_test::noLocks = true;
         TakeMessages();
         const bool wrote = polvex::WriteLayerToFile(*view_, newLayer_, table.c_str()) == 1;
         const std::vector<std::string> said = TakeMessages();
         const std::string notice = "Error | Файловая система папки " + Folder() +
                                    " не поддерживает блокировки: сохранения на этом диске не защищены от "
                                    "одновременной записи другой программой";
         const std::string done = std::string(wrote ? "wrote" : "failed") +
                                  (said == std::vector<std::string>{notice} ? "; said so" : "; did not say so") + "; ";
         return ThenHiddenLeft(done + Read(table));
       },
       "wrote; said so; read new; nothing hidden left"},
      {"a killed write's record on a file system that keeps no locks", [&](Path table, Path) { KilledWrite(newLayer_, table); },
       [&](Path table) {
         pv_test::noLocks = true;
         return ThenHiddenLeft(Read(table));
       },
       "read new; nothing hidden left"},
      {"a table name of 240 bytes", [&](Path table, Path) {
         ASSERT_EQ(polvex::WriteLayerToFile(*view_, oldLayer_, LongName(table, 240).c_str()), 1);
       },
       [&](Path table) { return ThenHiddenLeft(Write(newLayer_, LongName(table, 240))); },
       "wrote; read new; nothing hidden left"},
      {"a commit a move failed in, then a write that cannot finish it either and is killed before its own",
       [&](Path table, Path) {
         ASSERT_EQ(WriteInChild(newLayer_, table, 2, -1), "failed");  // renames: the record, a file, the next file
         ASSERT_EQ(WriteInChild(aLayer_, table, 0, 1), "killed");     // the left commit's next move, then its own record
       },
       [&](Path table) { return Read(table); }, "read new"},
      {"a staged file swapped for a link out of the folder after the last look before its move",
       [](Path, Path) {},
       [&](Path table) {
         pv_test::linkStagedExtension = table.substr(table.find_last_of('.'));
         pv_test::linkTarget = Secret();
         TakeMessages();
         const bool wrote = polvex::WriteLayerToFile(*view_, newLayer_, table.c_str()) == 1;
         const bool said = !TakeMessages().empty();
         const bool recorded = QFile::exists(QString::fromStdString(Folder() + "." + table.substr(Folder().size()) + ".commit~"));
         return std::string(wrote ? "wrote" : said ? "failed with a message" : "failed silently") +
                (recorded ? "; its record kept" : "; its record gone");
       },
       "failed with a message; its record kept"},
  });
}

// Two writers of one table at once, round after round, under one spelling
// of its name and under two.
TEST_F(TableCommitAttacks, TwoWritersAtOnceLeaveOneWholeTable) {
  Run({
      {"two writers at once with slow renames", [](Path, Path) {}, [&](Path table) { return TwoWriters(table, table); },
       "every round whole"},
      {"two writers at once under the lower-case and the upper-case name, with slow renames", [](Path, Path) {},
       [&](Path table) { return TwoWriters(table, Upper(table)); }, "every round whole"},
  });
}

// A folder shared by two users, whose files all may write: the first user's
// write is killed in its commit; the second user reads the table whole (the
// first user's record names the new set where it lies) and saves it.
TEST_F(TableCommitAttacks, ASecondUserOfASharedFolderReadsAndSavesWhatAKilledWriterLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users are taken only by root";
  constexpr uid_t kFirst = 65532, kSecond = 65533;
  // Another user loads the table library from the build's folders, which a
  // checkout in a private folder keeps from everyone but its owner.
  const std::string buildFolder = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath().toStdString();
  if (Bounded([&] { return ::setuid(kFirst) == 0 && ::access(buildFolder.c_str(), R_OK | X_OK) == 0 ? "yes" : "no"; }) !=
      "yes")
    GTEST_SKIP() << "another user cannot reach the build folder " << buildFolder;
  const mode_t mask = ::umask(0);  // every file may be written by both
  ASSERT_EQ(::chmod(dir_.path().toUtf8().constData(), 0777), 0);
  for (const std::string extension : {".shp", ".tab"}) {
    SCOPED_TRACE(extension);
    const std::string table = Folder() + "shared" + extension;
    const std::string asFirst = Bounded([&] {
      return ::setuid(kFirst) == 0 && polvex::WriteLayerToFile(*view_, oldLayer_, table.c_str()) == 1 ? "wrote" : "failed";
    });
    ASSERT_EQ(asFirst, "wrote");
    KilledWrite(newLayer_, table, kFirst);
    EXPECT_EQ(Bounded([&] {
                if (::setuid(kSecond) != 0) return std::string("no user");
                const std::string read = Read(table);
                return read + "; then " + Write(aLayer_, table);
              }),
              "read new; then wrote; read a");
  }
  ::umask(mask);
}

}  // namespace
