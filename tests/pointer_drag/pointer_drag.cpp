// Starts a program on the X display of DISPLAY, waits until the screen holds
// at least `count` pixels of the colour #rrggbb (the program has drawn its
// map) and settles, then acts as the user's hand: puts the pointer on the
// middle of the program's largest window, saves the pointer's cursor, drags
// with the left button `dx` pixels to the right, and saves the screen before
// and after the drag. Ends the program with SIGTERM.
// Usage: pointer_drag <folder> <#rrggbb> <count> <seconds> <dx> <program> [arguments]
// Writes start.txt (the screen point "x y" where the drag starts), before.png,
// after.png, cursor.png and cursor.txt (hot spot "x y") into the folder. Exit code: 0 when every step ran, 1 when one failed, 2
// for a usage error.
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "screen_grab/screen_colours.h"

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

QImage Grab(QScreen* screen) { return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

// Grabs until two grabs a moment apart agree (the program has finished
// drawing) or the time is up; the last grab.
QImage SettledGrab(QScreen* screen, int milliseconds) {
  QImage last = Grab(screen);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QThread::msleep(300);
    QImage next = Grab(screen);
    if (next == last) return next;
    last = std::move(next);
  }
  return last;
}

// The middle of the largest mapped top-level window; false when there is none.
bool MiddleOfLargestWindow(Display* display, int& x, int& y) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  long largest = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    const long area = static_cast<long>(attributes.width) * attributes.height;
    if (area <= largest) continue;
    largest = area;
    x = attributes.x + attributes.width / 2;
    y = attributes.y + attributes.height / 2;
  }
  if (children) XFree(children);
  return largest > 0;
}

void MovePointer(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
  QThread::msleep(60);
}

void PressLeft(Display* display, bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  XSync(display, False);
  QThread::msleep(60);
}

// The pointer's cursor as a picture and its hot spot.
bool SaveCursor(Display* display, const QString& folder) {
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (!cursor) return false;
  QImage image(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < cursor->height; ++y)
    for (int x = 0; x < cursor->width; ++x)
      image.setPixel(x, y, static_cast<QRgb>(cursor->pixels[y * cursor->width + x] & 0xFFFFFFFFu));
  const QString hotSpot = QString::number(cursor->xhot) + ' ' + QString::number(cursor->yhot);
  XFree(cursor);
  QFile text(folder + QStringLiteral("/cursor.txt"));
  return image.convertToFormat(QImage::Format_ARGB32).save(folder + QStringLiteral("/cursor.png")) &&
         text.open(QIODevice::WriteOnly) && text.write(hotSpot.toLatin1()) > 0;
}

int Drive(QScreen* screen, Display* display, const QString& folder, int dx) {
  int x = 0, y = 0;
  if (!MiddleOfLargestWindow(display, x, y)) return 1;
  MovePointer(display, x - 20, y);
  MovePointer(display, x, y);  // enters the map from the side, as a hand would
  QFile start(folder + QStringLiteral("/start.txt"));
  if (!start.open(QIODevice::WriteOnly) || start.write((QString::number(x) + ' ' + QString::number(y)).toLatin1()) <= 0)
    return 1;
  start.close();
  const QImage before = SettledGrab(screen, 10000);
  if (!SaveCursor(display, folder)) return 1;
  PressLeft(display, true);
  // The pointer leaves the pressed pixel by one, then goes on two at a time
  // and stops at dx: the map view takes no move of under two pixels.
  for (int step = 1; step < dx; step += 2) MovePointer(display, x + step, y);
  MovePointer(display, x + dx, y);
  PressLeft(display, false);
  const QImage after = SettledGrab(screen, 10000);
  return before.save(folder + QStringLiteral("/before.png")) && after.save(folder + QStringLiteral("/after.png"))
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 7 || !QColor::isValidColorName(arguments[2]) || !QDir(arguments[1]).exists()) {
    std::fprintf(stderr, "Usage: pointer_drag <folder> <#rrggbb> <count> <seconds> <dx> <program> [arguments]\n");
    return 2;
  }
  const QString folder = arguments[1];
  const QRgb colour = QColor::fromString(arguments[2]).rgb();
  const int wanted = arguments[3].toInt();
  const int seconds = arguments[4].toInt();
  const int dx = arguments[5].toInt();
  QScreen* screen = QGuiApplication::primaryScreen();
  const DisplayPtr display(XOpenDisplay(nullptr));
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!screen || !display || !XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor) ||
      !XFixesQueryExtension(display.get(), &eventBase, &errorBase))
    return 2;

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(arguments[6], arguments.mid(7));
  if (!program.waitForStarted(20000)) return 1;
  bool drawn = false;
  QElapsedTimer clock;
  clock.start();
  while (!drawn && clock.elapsed() < seconds * 1000 && program.state() == QProcess::Running) {
    QThread::msleep(250);
    drawn = CountColour(Grab(screen), colour) >= wanted;
  }
  const int result = drawn && program.state() == QProcess::Running ? Drive(screen, display.get(), folder, dx) : 1;
  if (program.state() == QProcess::Running) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(20000)) program.kill();
  }
  program.waitForFinished(20000);
  return result;
}
