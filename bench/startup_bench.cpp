// Start-up to the main window's first paint, offscreen: the map program with
// a fresh settings folder against a bare Qt main window, both started as
// processes that print a line and end after their first paint.
#include "bench/ratio_reporter.h"
#include "platform/first_paint_probe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Starts `program` and waits for its first-paint line; false when it never came.
// The program's ending (writing its settings, joining its threads) is waited
// for with the clock stopped: it is not part of the start-up.
bool StartUntilFirstPaint(benchmark::State& state, const QString& program,
                          const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, {});
  bool painted = false;
  while (!painted && process.waitForReadyRead(30000))
    while (process.canReadLine())
      if (process.readLine().trimmed() == platform::kFirstPaintLine) painted = true;
  state.PauseTiming();
  process.waitForFinished(30000);
  state.ResumeTiming();
  return painted;
}

void RunStartups(benchmark::State& state, const QString& program) {
  QTemporaryDir user(QDir::tempPath() + QStringLiteral("/pv-startup-XXXXXX"));
  QDir(user.path()).mkpath(QStringLiteral("home"));
  QDir(user.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(user.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.filePath(QStringLiteral("runtime")));
  environment.insert(QString::fromLatin1(platform::kQuitAfterFirstPaintVariable), QStringLiteral("1"));
  for (auto _ : state) {
    // Each start is a first start: settings are made afresh.
    QDir(user.filePath(QStringLiteral("home"))).removeRecursively();
    QDir(user.path()).mkpath(QStringLiteral("home"));
    environment.insert(QStringLiteral("TAVRIX_HOME"), user.filePath(QStringLiteral("home")));
    if (!StartUntilFirstPaint(state, program, environment)) {
      state.SkipWithError("no first paint");
      break;
    }
  }
}

void MapProgram(benchmark::State& state) { RunStartups(state, QStringLiteral(PV_TAVRIX_PROGRAM)); }
void BareWindow(benchmark::State& state) { RunStartups(state, QStringLiteral(PV_BARE_WINDOW_PROGRAM)); }

BENCHMARK(MapProgram)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BareWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    const auto ours = reporter.Time("MapProgram");
    const auto bare = reporter.Time("BareWindow");
    if (ours && bare && *bare > 0) std::printf("ratio map program/bare window: %.3f\n", *ours / *bare);
  });
}
