// The main window's status: the server's cell and lamp, the tile source's
// notice in the last cell, and the place of the administrator's status window.
#include "app/main_window/main_window.h"
#include "app/tool_windows/status_window.h"
#include "app/widgets/server_lamp.h"
#include "app/widgets/settle_watch.h"
#include "app/widgets/status_bar.h"
#include "app/widgets/window_placement.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/local_server.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/settings/tile_server_settings.h"
#include "webmap/web/tile_fetch.h"

#include <QMenuBar>
#include <QScreen>
#include <QUrl>

namespace pv {
namespace {

// "host" or "host:port" of a "scheme://host:port" source.
QString SourceHostText(const QString& source) {
  const QUrl url(source);
  if (url.host().isEmpty()) return source;
  return url.port() > 0 ? url.host() + ':' + QString::number(url.port()) : url.host();
}

}  // namespace

void TfrmMain::CreateStatusWindow() {
  statusWindow_ = std::make_unique<TfrmStatus>();
  statusWindow_->show();
  PlaceStatusWindow();
  // Placed again as its frame becomes known.
  WatchUntilSettled(*statusWindow_, "statusWindowPlaceWatch", [this] {
    PlaceStatusWindow();
    return !FrameOf(*statusWindow_).isNull();
  });
  StatusWnd = statusWindow_->Handle();
  NotifyStatus = true;
}

void TfrmMain::PlaceStatusWindow() {
  if (!statusWindow_ || !screen()) return;
  // Global rectangles; the window's frame as far as the platform knows it now.
  // Before this window shows, its bars have no place yet.
  const QRect toolbars = isVisible() ? QRect(menuBar()->mapToGlobal(QPoint()), menuBar()->size())
                                           .united(QRect(pTop->mapToGlobal(QPoint()), pTop->size()))
                                     : QRect();
  const QRect wanted(TfrmStatus::kPosition, statusWindow_->size().grownBy(FrameOf(*statusWindow_)));
  statusWindow_->move(NearestClearPlace(wanted, screen()->availableGeometry(), toolbars).topLeft());
}

void TfrmMain::UpdateServerPanel() {
  const bool running = server_ && server_->Active() && params_;
  const bool portRefused = server_ && server_->PortRefused() && params_;
  const int port = running || portRefused ? params_->Port : 0;
  const TServerLamp lamp = ServerLampOf(running, running ? params_->LastUrl : QString(), port, FServerRequests);
  sbMain->ServerLed()->setToolTip(lamp.hint);
  sbMain->SetServerColour(lamp.colour);
}

void TfrmMain::ShowTileSourceState(const QString& source) {
  // The unset tile server's source never answers: the final status already says why.
  const bool unsetServer = catalog_ && catalog_->TileServerAddress() == kDefaultTileServer &&
                           source.toStdString() == UpstreamOf(kDefaultTileServer);
  const QString host = source.isEmpty() || unsetServer ? QString() : SourceHostText(source);
  sbMain->SetPanelNotice(TStatusBar::kPanelCount - 1,
                         host.isEmpty() ? QString() : QStringLiteral("Не удаётся получить тайлы с ") + host,
                         static_cast<int>(host.size()));
}

}  // namespace pv
