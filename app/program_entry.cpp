#include "app/program_entry.h"

#include "app/startup/after_first_paint.h"
#include "app/widgets/deferred_icons_style.h"
#include "app/widgets/qt_translations.h"
#include "app/startup/font_warm_up.h"
#include "app/tool_windows/debug_window.h"
#include "app/tool_windows/log_window.h"
#include "app/main_window/main_window.h"
#include "app/startup/program_termination.h"
#include "app/startup/single_instance.h"
#include "app/startup/splash_window.h"
#include "webmap/util/auxiliary_libraries.h"
#include "platform/first_paint_probe.h"

#include <QApplication>
#include <QPointer>

#include <clocale>
#include <future>

namespace pv {

namespace {

// The debug window of the bindings' diagnostics; off in the program.
constexpr bool kDebugSwitch = false;

}  // namespace

int RunProgram(int argc, char** argv) {
  QStringList parameters;
  for (int i = 1; i < argc; ++i) parameters << QString::fromLocal8Bit(argv[i]);

  // The instance socket is public from here on: a session may end the program
  // at once, before its windows exist.
  HoldTerminationSignals();
  TSingleInstance instance(parameters);
  if (instance.role() == TSingleInstance::Role::Second) return 0;
  if (instance.role() == TSingleInstance::Role::Failed) return 1;

  QApplication application(argc, argv);
  // Qt's dialogs and buttons speak the program's language.
  const std::unique_ptr<QTranslator> qtTexts = InstallQtRussianTexts();
  UseDeferredIconsStyle();
  const std::future<void> fontsRead = ReadFontDatabase();
  EndProgramOnTerminationSignals();
  std::setlocale(LC_NUMERIC, "C");
  UseDebugWindowForDebugLines();
  BindAuxiliaryLibraries(kDebugSwitch);
  // The splash window measures no text: it is made while the fonts are read.
  auto splashWindow = std::make_unique<TfrmStart>();
  // The information window exists, hidden, for the rest of the program's run
  // from the main window's first paint on: nothing shows it before then.
  std::unique_ptr<TfrmLog> logWindow;
  std::unique_ptr<TCommandChannel> channel = instance.Listen();
  if (!channel) return 1;

  QPointer<TfrmStart> splash = splashWindow.release();
  splash->show();
  int exitCode = 0;
  {
    TfrmMain mainWindow(channel.get(), splash);
    mainWindow.FormCreate(parameters);
    if (!TerminationRequested()) {
      RunAfterFirstPaint(mainWindow, [&logWindow] { logWindow = std::make_unique<TfrmLog>(); });
      platform::FirstPaintProbe::InstallWhenAsked(mainWindow);
      mainWindow.show();
      exitCode = QApplication::exec();
    }
    delete splash.data();
    channel->StopWakeUps();
    mainWindow.DetachCommandChannel();
    channel.reset();
  }
  FreeDebugWindow();
  return exitCode;
}

}  // namespace pv
