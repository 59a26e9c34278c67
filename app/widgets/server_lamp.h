#pragma once
// What the status bar's server lamp shows: whether the local server runs and
// for whom. Red: not running. Orange: running for this computer only, on
// 127.0.0.1, as there is no network address to offer other devices. Green:
// running on a network address; lime while requests are under way.
#include <QColor>
#include <QString>

namespace pv {

struct TServerLamp {
  QColor colour;
  QString hint;
};

// running: the server listens; lastUrl: the network address offered to other
// devices (empty: none); port: where it listens; requests: requests under way.
TServerLamp ServerLampOf(bool running, const QString& lastUrl, int port, int requests);

}  // namespace pv
