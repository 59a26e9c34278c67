// The administrator's tools of the main window: the cache pre-load dialog
// and the spreadsheet converter.
#include "app/tool_windows/cache_preload_window.h"
#include "app/main_window/main_window.h"
#include "app/spreadsheets/spreadsheet_convert_window.h"

namespace pv {

void TfrmMain::aPCachePreLoadExecute() {
  TMap* map = MainMap();
  if (!map) return;
  if (!cachePreLoad_) cachePreLoad_ = std::make_unique<TfrmCachePreLoad>(map, this);
  cachePreLoad_->exec();
}

void TfrmMain::aPXlsTabConvertExecute() {
  TMap* map = MainMap();
  if (!map) return;
  TfrmXlsTabConvert converter(map, this);
  converter.exec();
}

}  // namespace pv
