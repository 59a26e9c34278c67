#pragma once
// The figure a user meets first: a case run once in a fresh process, with no
// page, library or cache of an earlier round to reuse. A benchmark program
// runs itself again as a child with "--first-run=<case>" and the case's
// arguments; the child runs the case once, prints its seconds and ends. The
// parent runs ours and a baseline in pairs of children, back to back, and
// keeps the median of the pairs' ratios.
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/paired_timing.h"

namespace bench {

inline constexpr char kFirstRunFlag[] = "--first-run=";

// In a child: the case asked for and the arguments after it.
struct FirstRunRequest {
  std::string name;
  std::vector<std::string> args;
};

inline std::optional<FirstRunRequest> FirstRunAsked(int argc, char** argv) {
  if (argc < 2 || std::strncmp(argv[1], kFirstRunFlag, std::strlen(kFirstRunFlag)) != 0) return std::nullopt;
  FirstRunRequest request{argv[1] + std::strlen(kFirstRunFlag), {}};
  for (int i = 2; i < argc; ++i) request.args.emplace_back(argv[i]);
  return request;
}

// The child's answer on its standard output; a failed case answers nothing.
inline int AnswerFirstRun(std::optional<double> seconds) {
  if (!seconds) return 1;
  std::printf("first-run-seconds %.9f\n", *seconds);
  std::fflush(stdout);
  return 0;
}

// The child's answer for a case that needs a GUI application (off-screen
// unless a platform is set; App is the Qt application the case needs):
// `run` gives the case's seconds.
template <typename App = QGuiApplication, typename Run>
int AnswerFirstRunWithGui(int argc, char** argv, Run run) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  return AnswerFirstRun(run());
}

// Runs the case in a fresh child of this same program; its standard output,
// or nothing when the child failed.
inline std::optional<QByteArray> RunInChild(const std::string& name, const std::vector<std::string>& args) {
  QStringList arguments{QString::fromStdString(kFirstRunFlag + name)};
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return std::nullopt;
  return child.readAllStandardOutput();
}

// The case's seconds in a fresh child, or nothing when the child failed.
inline std::optional<double> RunFirstInChild(const std::string& name, const std::vector<std::string>& args) {
  const std::optional<QByteArray> out = RunInChild(name, args);
  if (!out) return std::nullopt;
  double seconds = 0;
  const int at = out->lastIndexOf("first-run-seconds ");
  if (at < 0 || std::sscanf(out->constData() + at, "first-run-seconds %lf", &seconds) != 1) return std::nullopt;
  return seconds;
}

// A case run in fresh children: its name and arguments.
struct FirstRunCase {
  std::string name;
  std::vector<std::string> args;
};

// `pairs` pairs of fresh children, one running `ours` and one running
// `baseline`, back to back, which goes first alternating; nothing when a
// child failed.
inline std::optional<PairedFigures> PairFirstRuns(const FirstRunCase& ours, const FirstRunCase& baseline, int pairs) {
  return TimeInPairs([&] { return RunFirstInChild(ours.name, ours.args); },
                     [&] { return RunFirstInChild(baseline.name, baseline.args); }, pairs);
}

}  // namespace bench
