// The baseline of the start-up benchmark: a bare Qt main window that shows
// itself and ends after its first paint, as the map program does when asked.
#include "platform/first_paint_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1024, 768);
  platform::FirstPaintProbe::InstallWhenAsked(window);
  window.show();
  return QApplication::exec();
}
