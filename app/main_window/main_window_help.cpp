// The Help menu's windows.
#include "app/tool_windows/about_window.h"
#include "app/tool_windows/help_window.h"
#include "app/main_window/main_window.h"
#include "webmap/settings/params.h"

namespace pv {

void TfrmMain::aMAboutExecute() {
  if (!params_) return;
  TfrmAbout about(*params_, this);
  about.exec();
  UpdateServerPanel();  // the box may have chosen another address
}

void TfrmMain::aMHelpExecute() {
  TfrmHelp help(this);
  help.exec();
}

}  // namespace pv
