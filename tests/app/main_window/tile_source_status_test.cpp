// The main map's tile source stops answering: the last status cell names its
// host while tiles cannot be fetched, and goes back to the status text once
// the source serves tiles again.
#include "app/main_window/main_window.h"
#include "app/map_window/map_window.h"
#include "app/widgets/status_bar.h"

#include "../closed_server_home.h"
#include "support/event_loop.h"
#include "support/upstream_tiles.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pv::test::RunUntil;
using pv::test::Upstream;

TEST(TileSourceStatus, ASourceThatStopsAnsweringIsNamedUntilTilesComeAgain) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  pv::test::UpstreamTiles upstream;
  std::string address = upstream.Base("");
  while (address.back() == '/') address.pop_back();
  pv_test::ClosedServerHome home;
  home.WriteConfig(QByteArray("[TileServer]\r\nAddress=") + address.c_str() + "\r\nAuthHost=127.0.0.1\r\n");
  const QString host = QString::fromStdString(address).mid(QStringLiteral("http://").size());

  pv::TfrmMain window(nullptr, nullptr);
  QStringList shown;
  QObject::connect(&window, &pv::TfrmMain::StatusShown, [&](const QString& text) { shown << text; });
  window.FormCreate({});
  ASSERT_TRUE(window.MainMap() && window.MainMap()->WebMap());
  // A tile that takes longer than this to come has not come.
  window.MainMap()->WebMap()->SetReceiveTimeout(500);
  window.show();
  const pv::TStatusBar& status = *window.StatusBar();
  constexpr int kLast = pv::TStatusBar::kPanelCount - 1;
  // The final status follows the server's start; tiles have been asked for by then.
  ASSERT_TRUE(RunUntil([&] { return !upstream.Seen().empty() && shown.size() >= 4; }));
  const QString statusText = status.PanelText(kLast);
  EXPECT_EQ(statusText, shown.last());
  EXPECT_EQ(status.PanelShownText(kLast), statusText) << "the source answers";

  struct Case {
    const char* what;
    Upstream failure;
  };
  // A stalled answer waits until released: released once, stalls end for good, so it comes last.
  for (const Case& c : {Case{"refuses (503)", Upstream::Unavailable}, Case{"no answer in time", Upstream::Stall}}) {
    upstream.Answer(c.failure);
    window.MainMap()->RefreshTiles();
    EXPECT_TRUE(RunUntil([&] { return status.PanelShownText(kLast) == QStringLiteral("Не удаётся получить тайлы с ") + host; }))
        << c.what << ": " << status.PanelShownText(kLast).toStdString();
    EXPECT_EQ(status.PanelText(kLast), statusText) << c.what << ": the status text is kept";
    // The host stays in view in the narrow cell.
    EXPECT_TRUE(status.PanelPaintedText(kLast).endsWith(host)) << c.what << ": " << status.PanelPaintedText(kLast).toStdString();

    upstream.Answer(Upstream::Image);
    if (c.failure == Upstream::Stall) upstream.Release();
    window.MainMap()->RefreshTiles();
    EXPECT_TRUE(RunUntil([&] { return status.PanelShownText(kLast) == statusText; }))
        << c.what << ": " << status.PanelShownText(kLast).toStdString();
  }
}

}  // namespace
