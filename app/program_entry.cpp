#include "app/program_entry.h"

#include "app/main_window.h"
#include "app/program_termination.h"
#include "app/single_instance.h"
#include "app/splash_window.h"
#include "platform/first_paint_probe.h"

#include <QApplication>
#include <QPointer>

#include <clocale>

namespace pv {

int RunProgram(int argc, char** argv) {
  QStringList parameters;
  for (int i = 1; i < argc; ++i) parameters << QString::fromLocal8Bit(argv[i]);

  TSingleInstance instance(parameters);
  if (instance.role() == TSingleInstance::Role::Second) return 0;
  if (instance.role() == TSingleInstance::Role::Failed) return 1;

  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  std::unique_ptr<TCommandChannel> channel = instance.Listen();
  if (!channel) return 1;
  EndProgramOnTerminationSignals();

  QPointer<TfrmStart> splash = new TfrmStart;
  splash->show();
  int exitCode = 0;
  {
    TfrmMain mainWindow(channel.get(), splash);
    mainWindow.FormCreate(parameters);
    if (!TerminationRequested()) {
      platform::FirstPaintProbe::InstallWhenAsked(mainWindow);
      mainWindow.show();
      exitCode = QApplication::exec();
    }
    delete splash.data();
    channel->StopWakeUps();
    mainWindow.DetachCommandChannel();
    channel.reset();
  }
  return exitCode;
}

}  // namespace pv
