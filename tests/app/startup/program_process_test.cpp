// The program as a user starts it: real processes of the tavrix executable.
#include "app/map_window/map_cursors.h"
#include "app/startup/single_instance.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdlib>

namespace {

const QString kProgram = QStringLiteral(PV_BIN_DIR "/tavrix");

// Each test has its own user: settings root, runtime folder, message log.
class ProgramProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << kProgram.toStdString();
    ::chmod(QFile::encodeName(user_.path()).constData(), 0700);
    QDir(user_.path()).mkpath(QStringLiteral("home"));
    QDir(user_.path()).mkpath(QStringLiteral("runtime"));
    ::chmod(QFile::encodeName(RuntimeFolder()).constData(), 0700);
  }

  QString RuntimeFolder() const { return user_.filePath(QStringLiteral("runtime")); }
  QString SocketPath() const { return pv::CommandChannelPath(RuntimeFolder()); }
  QString MessagesFile() const { return user_.filePath(QStringLiteral("messages.log")); }
  QString ConfigFile() const { return user_.filePath(QStringLiteral("home/data/config.ini")); }

  // The environment of a fresh user: own settings root, runtime folder and message log.
  QProcessEnvironment UserEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
    environment.insert(QStringLiteral("TAVRIX_HOME"), user_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("PV_MESSAGES"), MessagesFile());
    environment.remove(QStringLiteral("PV_LIBRARY_PATH"));
    return environment;
  }

  // Runs a command on a virtual X screen of 1280 x 1024 as this user, with the
  // program's output passed through.
  void StartUnderXvfb(QProcess& xvfb, const QStringList& command) const {
    QProcessEnvironment environment = UserEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    xvfb.setProcessEnvironment(environment);
    xvfb.setProcessChannelMode(QProcess::ForwardedChannels);
    xvfb.start(QStringLiteral("xvfb-run"), QStringList{"-a", "-s", "-screen 0 1280x1024x24"} + command);
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments, const QString& libraryPath = {}) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = UserEnvironment();
    if (!libraryPath.isEmpty()) environment.insert(QStringLiteral("PV_LIBRARY_PATH"), libraryPath);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(kProgram, arguments);
    return process;
  }

  // True once a first instance accepts connections on the channel.
  bool WaitUntilListening(QProcess& process) const {
    if (!process.waitForStarted(20000)) return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && process.state() == QProcess::Running) {
      QLocalSocket probe;
      probe.connectToServer(SocketPath());
      if (probe.waitForConnected(200)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QStringList Messages() const {
    QFile file(MessagesFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir user_{QDir::tempPath() + QStringLiteral("/pv-user-XXXXXX")};
};

TEST_F(ProgramProcessTest, ALaterStartSendsOneMessageAndEnds) {
  struct Case {
    QStringList arguments;
    QByteArray expected;
  };
  for (const Case& c : {Case{{}, "<BringToFront>"}, {{"a", "b c", "d"}, "a b c d"}}) {
    QLocalServer firstInstance;
    ASSERT_TRUE(firstInstance.listen(SocketPath()));
    const auto second = Start(c.arguments);
    ASSERT_TRUE(firstInstance.waitForNewConnection(20000));
    QLocalSocket* connection = firstInstance.nextPendingConnection();
    QByteArray received;
    while (connection->state() == QLocalSocket::ConnectedState && connection->waitForReadyRead(5000))
      received += connection->readAll();
    received += connection->readAll();
    EXPECT_EQ(received, c.expected);
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(Messages().isEmpty()) << "a later start shows nothing";
  }
}

TEST_F(ProgramProcessTest, AfterTheFirstIsKilledTheNextStartBecomesFirst) {
  const auto first = Start({});
  ASSERT_TRUE(WaitUntilListening(*first));
  first->kill();  // SIGKILL: no clean-up at all
  ASSERT_TRUE(first->waitForFinished(20000));
  ASSERT_TRUE(QFileInfo::exists(SocketPath())) << "the killed instance left its socket";

  const auto next = Start({});
  ASSERT_TRUE(WaitUntilListening(*next)) << "the next start did not become the first instance";
  const auto later = Start({});
  ASSERT_TRUE(later->waitForFinished(20000));
  EXPECT_EQ(later->exitCode(), 0);
  EXPECT_EQ(next->state(), QProcess::Running);

  // Ended the way a session ends it: closes in order and cleans up.
  ::kill(static_cast<pid_t>(next->processId()), SIGTERM);
  ASSERT_TRUE(next->waitForFinished(20000));
  EXPECT_EQ(next->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(next->exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(SocketPath()));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  // The settings were written back on the way out.
  const platform::IniFile settings(QFile::encodeName(ConfigFile()).toStdString());
  EXPECT_TRUE(settings.ValueExists("Map", "PositionX"));
  EXPECT_TRUE(settings.ValueExists("Map", "MapID"));
}

TEST_F(ProgramProcessTest, WithoutTheAuxiliaryLibrariesTheProgramWorksAsBefore) {
  // A library folder with PROJ alone.
  const QString projOnly = user_.filePath(QStringLiteral("proj-only"));
  QDir().mkpath(projOnly);
  ASSERT_TRUE(QFile::link(QStringLiteral(PROJ_LIBRARY_FILE), projOnly + QStringLiteral("/libproj.so")));
  const auto program = Start({}, projOnly);
  ASSERT_TRUE(WaitUntilListening(*program));
  ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
  ASSERT_TRUE(program->waitForFinished(20000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  QStringList messages = Messages();
  messages.removeIf([](const QString& line) { return line.contains(QStringLiteral("Ошибка при загрузке слоя районов.")); });
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const platform::IniFile settings(QFile::encodeName(ConfigFile()).toStdString());
  EXPECT_TRUE(settings.ValueExists("Map", "MapID"));
}

TEST_F(ProgramProcessTest, AProjThatLooksRightButCannotBeLoadedIsReportedAfterTheWindowShowsAndTheProgramEnds) {
  // Its file exports every entry point, so the start-up goes on; the load
  // after the first paint fails, as its dependency is not there.
  const QString brokenProj = user_.filePath(QStringLiteral("broken-proj"));
  QDir().mkpath(brokenProj);
  ASSERT_TRUE(QFile::copy(QStringLiteral(UNLOADABLE_PROJ_FILE), brokenProj + QStringLiteral("/libproj.so")));
  const auto program = Start({}, brokenProj);
  ASSERT_TRUE(program->waitForFinished(20000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  QStringList messages = Messages();
  messages.removeIf([](const QString& line) { return line.contains(QStringLiteral("Ошибка при загрузке слоя районов.")); });
  EXPECT_EQ(messages, QStringList{QStringLiteral("Tavrix | Не удалось загрузить библиотеку proj.dll")});
  EXPECT_FALSE(QFileInfo::exists(SocketPath()));
}

// Qt loads every image-format plugin, with the libraries each one needs, on
// the first picture it reads without naming the format; the window's
// pictures are read so that none is needed before it shows.
TEST_F(ProgramProcessTest, TheWindowShowsWithoutLoadingAnImageFormatPlugin) {
  QProcess process;
  QProcessEnvironment environment = UserEnvironment();
  const QString loaderLog = user_.filePath(QStringLiteral("loader"));
  environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), loaderLog);
  environment.insert(QStringLiteral("PV_QUIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.start(kProgram, {});
  ASSERT_TRUE(process.waitForStarted(20000));
  const qint64 id = process.processId();
  ASSERT_TRUE(process.waitForFinished(30000));
  ASSERT_TRUE(process.readAllStandardOutput().contains("first paint"));
  QFile log(loaderLog + '.' + QString::number(id));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  const QByteArray loaded = log.readAll();
  EXPECT_TRUE(loaded.contains("plugins/platforms/")) << "the loader's log names the plugins it loads";
  EXPECT_FALSE(loaded.contains("plugins/imageformats/"));
}

// A first start as scripts/run.sh makes it without a display: under xvfb-run,
// with the settings and the sample districts of the program folder.
TEST_F(ProgramProcessTest, AFirstStartShowsTheSampleDistricts) {
  ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PV_BIN_DIR "/data/lays.dat"))) << "the build makes the sample";
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/app");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString shotFile = folder + QStringLiteral("/first_start.png");
  QFile::remove(shotFile);
  // The districts' names, in the label colour the program gives them (the
  // status cell's red, without a server, is a few hundred pixels at most).
  const QColor names(255, 0, 0);
  constexpr int kNamePixels = 3000;

  QProcess xvfb;
  StartUnderXvfb(xvfb, {SCREEN_GRAB, shotFile, names.name(), QString::number(kNamePixels), "60", kProgram});
  ASSERT_TRUE(xvfb.waitForFinished(120000));
  EXPECT_EQ(xvfb.exitCode(), 0) << "no district names appeared on the screen";

  const QImage shot(shotFile);
  ASSERT_FALSE(shot.isNull()) << shotFile.toStdString();
  int namePixels = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) namePixels += shot.pixelColor(x, y) == names;
  EXPECT_GE(namePixels, kNamePixels);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

// Pixels of the area around the point where the later picture, moved back by
// dx, differs from the earlier one.
int ChangedPixels(const QImage& before, const QImage& after, QPoint centre, int dx) {
  const QRect area(centre - QPoint(100, 60), QSize(200, 120));
  int changed = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) changed += before.pixel(x, y) != after.pixel(x + dx, y);
  return changed;
}

QPoint PointIn(const QString& file) {
  QFile text(file);
  if (!text.open(QIODevice::ReadOnly)) return {-1, -1};
  const QStringList numbers = QString::fromLatin1(text.readAll()).split(' ');
  return numbers.size() == 2 ? QPoint(numbers[0].toInt(), numbers[1].toInt()) : QPoint(-1, -1);
}

// Each channel within one step of rounding (the cursor went through the X server).
bool SamePicture(QImage a, QImage b) {
  a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qAlpha(p) - qAlpha(q)) > 1 || std::abs(qRed(p) - qRed(q)) > 1 ||
          std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
        return false;
    }
  return true;
}

// The program as a user finds it after start-up: "Двигать" is the tool, the
// pointer over the map is the moving hand, and a left drag of 5 pixels,
// under the 10 pixels that a select-or-pan click allows, pans the map by
// those 5 pixels and selects nothing.
TEST_F(ProgramProcessTest, AFivePixelDragPansTheMapWithTheHand) {
#ifndef POINTER_DRAG
  GTEST_SKIP() << "built without the X test extension";
#else
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/app/move_tool");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* file : {"start.txt", "before.png", "after.png", "cursor.png", "cursor.txt"})
    QFile::remove(folder + '/' + QLatin1String(file));

  QProcess xvfb;
  // Drawn once the districts' names (red labels) show.
  StartUnderXvfb(xvfb, {POINTER_DRAG, folder, "#ff0000", "3000", "60", "5", kProgram});
  ASSERT_TRUE(xvfb.waitForFinished(180000));
  ASSERT_EQ(xvfb.exitCode(), 0) << "the drag did not run to its end";

  const QImage cursor(folder + QStringLiteral("/cursor.png"));
  EXPECT_TRUE(SamePicture(cursor, pv::MapCursor(pv::kCursorMoveHand).pixmap().toImage()))
      << "the cursor over the map is the moving hand";
  EXPECT_FALSE(SamePicture(cursor, pv::MapCursor(pv::kCursorSelect).pixmap().toImage()));
  EXPECT_EQ(PointIn(folder + QStringLiteral("/cursor.txt")), pv::MapCursor(pv::kCursorMoveHand).hotSpot());

  const QImage before(folder + QStringLiteral("/before.png"));
  const QImage after(folder + QStringLiteral("/after.png"));
  const QPoint start = PointIn(folder + QStringLiteral("/start.txt"));
  ASSERT_FALSE(before.isNull() || after.isNull());
  ASSERT_GE(start.x(), 0);
  // The area shows something to follow: moved by a pixel it looks different.
  ASSERT_GT(ChangedPixels(before, before, start, 1), 100);
  // The map moved with the pointer, 5 pixels right, and no district was
  // drawn as selected; the labels' places may settle on a few pixels.
  const int area = 200 * 120;
  EXPECT_LT(ChangedPixels(before, after, start, 5), area / 100);
  EXPECT_GT(ChangedPixels(before, after, start, 0), ChangedPixels(before, after, start, 5));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
#endif
}

TEST_F(ProgramProcessTest, WithoutProjTheProgramSaysSoAndEndsCleanly) {
  QDir(user_.path()).mkpath(QStringLiteral("home/data"));
  QFile config(ConfigFile());
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("[Map]\nPositionX=10,5\nPositionZ=7\n");
  config.close();

  const QString noLibraries = user_.filePath(QStringLiteral("no-libraries"));
  QDir().mkpath(noLibraries);
  const auto program = Start({}, noLibraries);
  ASSERT_TRUE(program->waitForFinished(20000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Tavrix | Не удалось загрузить библиотеку proj.dll")});
  EXPECT_FALSE(QFileInfo::exists(SocketPath()));
  // No new position was taken: the saved one is still there.
  const platform::IniFile settings(QFile::encodeName(ConfigFile()).toStdString());
  EXPECT_EQ(settings.ReadString("Map", "PositionX", {}), QStringLiteral("10.5"));
  EXPECT_EQ(settings.ReadInteger("Map", "PositionZ", 0), 7);
}

}  // namespace
