// The server lamp of the status bar says what runs: nothing (red, with the
// port it could not have), a server that serves no tiles because there is no
// network address (orange), or one that other devices reach (green, lime
// while busy).
#include "app/widgets/server_lamp.h"

#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

TEST(ServerLamp, ColourAndHintFollowWhatRuns) {
  struct Case {
    const char* what;
    bool running;
    const char* lastUrl;
    int port;
    int requests;
    QColor colour;
    QString hint;
  };
  const QString loopbackOnly = QStringLiteral(
      "Тайлы не раздаются, пока у компьютера нет сетевого адреса (сервер слушает только http://127.0.0.1:1030/)");
  const Case cases[] = {
      {"not started", false, "", 0, 0, QColor(255, 0, 0), QStringLiteral("Сервер не запущен")},
      {"not started, an address left in the settings", false, "http://192.0.2.10:1024/", 0, 0, QColor(255, 0, 0),
       QStringLiteral("Сервер не запущен")},
      {"the port asked for is taken", false, "", 1030, 0, QColor(255, 0, 0),
       QStringLiteral("Сервер не запущен: порт 1030 занят другой программой или недоступен. "
                      "Другой порт задаётся настройкой [Server] Port")},
      {"loopback only", true, "", 1030, 0, QColor(255, 165, 0), loopbackOnly},
      {"loopback only, busy", true, "", 1030, 1, QColor(0, 255, 0), loopbackOnly},
      {"on the network", true, "http://192.0.2.10:1030/", 1030, 0, QColor(0, 128, 0),
       QStringLiteral("Сервер запущен. Порт 1030")},
      {"on the network, busy", true, "http://192.0.2.10:1030/", 1030, 2, QColor(0, 255, 0),
       QStringLiteral("Сервер запущен. Порт 1030")},
  };
  for (const Case& c : cases) {
    const pv::TServerLamp lamp = pv::ServerLampOf(c.running, QString::fromLatin1(c.lastUrl), c.port, c.requests);
    EXPECT_EQ(lamp.colour, c.colour) << c.what;
    EXPECT_EQ(lamp.hint, c.hint) << c.what;
  }
}

// A server started on a machine without a network address answers its
// liveness check on 127.0.0.1 but no tile: the lamp says tiles wait for a
// network address.
TEST(ServerLamp, AServerWithoutANetworkAddressSaysItServesNoTiles) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto params = pv::MakeStored<pv::TParams>(dir.filePath(QStringLiteral("config.ini")));
  pv::TMetaDataWebTool catalog;
  pv::TDM server(catalog, *params);
  server.StartServer(pv::TLocalServerOptions{});  // no interface but the loopback
  ASSERT_TRUE(server.Active());
  ASSERT_TRUE(params->LastUrl.isEmpty());
  httplib::Client client("127.0.0.1", params->Port);
  const auto ping = client.Get("/?q=ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->body, "ONLINE");
  const auto tile = client.Get("/?q=t&p={d1000000-0000-4000-8000-000000000001}&x=0&y=0&z=0");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->status, 404);

  const pv::TServerLamp lamp = pv::ServerLampOf(server.Active(), params->LastUrl, params->Port, 0);
  EXPECT_NE(lamp.colour, QColor(255, 0, 0));
  EXPECT_EQ(lamp.hint, QStringLiteral("Тайлы не раздаются, пока у компьютера нет сетевого адреса "
                                      "(сервер слушает только http://127.0.0.1:%1/)")
                           .arg(params->Port));
}

}  // namespace
