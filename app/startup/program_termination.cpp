/*
 * Turns termination signals into an orderly quit. The handler only writes one byte to a socket
 * pair, and a notifier on the event loop reads that byte, marks the request, closes the windows
 * and quits. The signals are blocked first and unblocked only after the handlers are in place, so
 * a signal that came early is delivered then.
 */
#include "app/startup/program_termination.h"

#include <QApplication>
#include <QSocketNotifier>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace pv {
namespace {

std::atomic<bool> terminationRequested{false};
int signalPipe[2] = {-1, -1};

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kTerminationSignals) sigaddset(&set, signalNumber);
  return set;
}

void OnSignal(int) {
  const char byte = 1;
  // write() is async-signal-safe, so it can be called from the handler. Its result is ignored
  // because a single pending byte is enough to wake the loop.
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void RequestTermination() {
  terminationRequested = true;
  QCoreApplication::quit();
}

bool TerminationRequested() { return terminationRequested; }

void ClearTerminationRequest() { terminationRequested = false; }

void HoldTerminationSignals() {
  const sigset_t set = TerminationSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void EndProgramOnTerminationSignals() {
  // A second call does nothing once the pair exists.
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
    terminationRequested = true;
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : kTerminationSignals) ::sigaction(signalNumber, &action, nullptr);
  const sigset_t set = TerminationSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace pv
