// Starts a program on the X display of DISPLAY, grabs the whole screen until
// it holds at least `count` pixels of the colour #rrggbb or `seconds` pass,
// saves the last grab, then ends the program with SIGTERM.
// Usage: screen_grab <png file> <#rrggbb> <count> <seconds> <program> [arguments]
// Exit code: 0 when the colour appeared, 1 when not, 2 for a usage error.
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <csignal>
#include <cstdio>

#include "screen_grab/screen_colours.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 6 || !QColor::isValidColorName(arguments[2])) {
    std::fprintf(stderr, "Usage: screen_grab <png file> <#rrggbb> <count> <seconds> <program> [arguments]\n");
    return 2;
  }
  const QRgb colour = QColor::fromString(arguments[2]).rgb();
  const int wanted = arguments[3].toInt();
  const int seconds = arguments[4].toInt();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 2;

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(arguments[5], arguments.mid(6));
  if (!program.waitForStarted(20000)) return 1;
  QImage shot;
  bool found = false;
  QElapsedTimer clock;
  clock.start();
  while (!found && clock.elapsed() < seconds * 1000 && program.state() == QProcess::Running) {
    QThread::msleep(250);
    shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    found = CountColour(shot, colour) >= wanted;
  }
  if (!shot.isNull()) shot.save(arguments[1]);
  if (program.state() == QProcess::Running) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(20000)) program.kill();
  }
  program.waitForFinished(20000);
  return found ? 0 : 1;
}
