// Start-up to the main window's first paint, offscreen: the map program with
// a fresh settings folder against two Qt main windows, a bare one and one
// furnished as any main window must be (style sheet, menus, tool buttons,
// status panels, a large picture with labels). Each is started as a process
// that prints the processor time it has used and a line at its first paint,
// then ends. The time measured is that processor time (user and system, all
// threads), which a loaded machine disturbs far less than the wall clock;
// the wall time to the first paint is kept beside it.
//
// Printed first: the check that each program shows its window. Then the
// like-for-like ratios, map program / furnished window, from starts in
// pairs, the two programs started back to back, which goes first alternating
// (the median of the pairs' ratios; see paired_timing.h): processor time,
// then wall time. Every start is a first start in a fresh process, as a user
// meets it. Then the benchmark table of single starts, and beside it the
// ratios of its medians, against the furnished window and the bare one.
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "platform/first_paint_probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

struct Program {
  const char* benchmark;  // the benchmark's name
  const char* title;      // as the check and the ratios name it
  const char* file;
};

constexpr Program kMapProgram{"MapProgram", "map program", PV_TAVRIX_PROGRAM};
constexpr Program kFurnishedWindow{"FurnishedWindow", "furnished window", PV_FURNISHED_WINDOW_PROGRAM};
constexpr Program kBareWindow{"BareWindow", "bare window", PV_BARE_WINDOW_PROGRAM};

struct Startup {
  double processorSeconds = 0;
  double wallSeconds = 0;
};

// A home and runtime folder for the started programs, removed at the end.
class StartupEnvironment {
 public:
  StartupEnvironment() : user_(QDir::tempPath() + QStringLiteral("/pv-startup-XXXXXX")) {
    QDir(user_.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(user_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), user_.filePath(QStringLiteral("runtime")));
    environment_.insert(QString::fromLatin1(platform::kQuitAfterFirstPaintVariable), QStringLiteral("1"));
    environment_.insert(QStringLiteral("TAVRIX_HOME"), user_.filePath(QStringLiteral("home")));
  }

  // Each start is a first start: settings are made afresh.
  const QProcessEnvironment& Fresh() {
    QDir home(user_.filePath(QStringLiteral("home")));
    home.removeRecursively();
    home.mkpath(QStringLiteral("."));
    return environment_;
  }

 private:
  QTemporaryDir user_;
  QProcessEnvironment environment_;
};

// Starts `program` and waits for its first-paint line; nothing when it never
// came. The program's ending (writing its settings, joining its threads) is
// not part of the start-up.
std::optional<Startup> StartUntilFirstPaint(const char* program, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(QString::fromLocal8Bit(program), {});
  std::optional<Startup> startup;
  std::optional<long long> processorMicroseconds;
  while (!startup && process.waitForReadyRead(30000)) {
    while (!startup && process.canReadLine()) {
      const QByteArray line = process.readLine().trimmed();
      if (line.startsWith(platform::kProcessorTimePrefix))
        processorMicroseconds = line.mid(qstrlen(platform::kProcessorTimePrefix)).toLongLong();
      else if (line == platform::kFirstPaintLine && processorMicroseconds)
        startup = Startup{*processorMicroseconds / 1e6, clock.nsecsElapsed() / 1e9};
    }
  }
  process.waitForFinished(30000);
  return startup;
}

void RunStartups(benchmark::State& state, const Program& program, StartupEnvironment& environment) {
  double wallSeconds = 0;
  for (auto _ : state) {
    const std::optional<Startup> startup = StartUntilFirstPaint(program.file, environment.Fresh());
    if (!startup) {
      state.SkipWithError("no first paint");
      break;
    }
    state.SetIterationTime(startup->processorSeconds);
    wallSeconds += startup->wallSeconds;
  }
  state.counters["wall_ms"] = benchmark::Counter(wallSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// One start per repetition: the ratios compare medians of single starts.
void Register(const Program& program, StartupEnvironment& environment) {
  benchmark::RegisterBenchmark(program.benchmark,
                               [&program, &environment](benchmark::State& state) {
                                 RunStartups(state, program, environment);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(15)
      ->ReportAggregatesOnly(true)
      ->UseManualTime();
}

// Before any timing: every program must reach its first paint, so that all
// three are known to show a window.
bool AllShowTheirWindow(const std::initializer_list<const Program*>& programs, StartupEnvironment& environment) {
  for (const Program* program : programs) {
    if (!StartUntilFirstPaint(program->file, environment.Fresh())) {
      std::printf("check failed: the %s never reached its first paint\n", program->title);
      return false;
    }
  }
  std::printf("check: map program, furnished window and bare window each showed a window (first paint)\n");
  return true;
}

// Keeps the median of the wall-time counter beside the reporter's times.
class StartupReporter : public bench::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        if (const auto wall = run.counters.find("wall_ms"); wall != run.counters.end())
          wallMedians_[run.run_name.str()] = wall->second.value;
    RatioReporter::ReportRuns(runs);
  }
  std::optional<double> WallMedian(const std::string& prefix) const {
    for (const auto& [name, wall] : wallMedians_)
      if (name.rfind(prefix, 0) == 0) return wall;
    return std::nullopt;
  }

 private:
  std::map<std::string, double> wallMedians_;
};

void PrintRatio(const char* kind, std::optional<double> ours, std::optional<double> baseline, const Program& against) {
  if (ours && baseline && *baseline > 0)
    std::printf("beside: map program / %s, %s: %.3f (ratio of the medians, timed apart)\n", against.title, kind,
                *ours / *baseline);
}

// The map program against the furnished window, started in pairs: the
// processor time's figures, and beside them the wall time's of the same starts.
void PrintPairedRatios(StartupEnvironment& environment) {
  constexpr int kPairs = 15;
  std::vector<double> oursWall, baselineWall;
  const auto start = [&](const Program& program, std::vector<double>& walls) -> std::optional<double> {
    const std::optional<Startup> startup = StartUntilFirstPaint(program.file, environment.Fresh());
    if (!startup) return std::nullopt;
    walls.push_back(startup->wallSeconds);
    return startup->processorSeconds;
  };
  const std::optional<bench::PairedFigures> processor = bench::TimeInPairs(
      [&] { return start(kMapProgram, oursWall); }, [&] { return start(kFurnishedWindow, baselineWall); }, kPairs);
  bench::PrintLikeForLike("start-up to the first paint, processor time, map program / furnished window", processor);
  if (!processor) return;
  std::vector<double> ratios;
  for (size_t pair = 0; pair < oursWall.size(); ++pair) ratios.push_back(oursWall[pair] / baselineWall[pair]);
  bench::PrintLikeForLike("start-up to the first paint, wall time, map program / furnished window",
                          bench::PairedFigures{bench::MedianOf(ratios), bench::MedianOf(oursWall),
                                               bench::MedianOf(baselineWall), kPairs});
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  StartupEnvironment environment;
  if (!AllShowTheirWindow({&kMapProgram, &kFurnishedWindow, &kBareWindow}, environment)) return 1;
  PrintPairedRatios(environment);
  for (const Program* program : {&kMapProgram, &kFurnishedWindow, &kBareWindow}) Register(*program, environment);
  StartupReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Program* baseline : {&kFurnishedWindow, &kBareWindow}) {
    PrintRatio("processor time", reporter.Time(kMapProgram.benchmark), reporter.Time(baseline->benchmark), *baseline);
    PrintRatio("wall time", reporter.WallMedian(kMapProgram.benchmark), reporter.WallMedian(baseline->benchmark),
               *baseline);
  }
  benchmark::Shutdown();
  return 0;
}
