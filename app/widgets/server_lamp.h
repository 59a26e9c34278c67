#pragma once
// What the status bar's server lamp shows: whether the local server runs and
// whether other devices get tiles from it. Red: not running (with the port
// that could not be had, when one was set). Orange: listening on 127.0.0.1
// only, as there is no network address to offer; tiles are not served then.
// Green: serving on a network address; lime while requests are under way.
#include <QColor>
#include <QString>

namespace pv {

struct TServerLamp {
  QColor colour;
  QString hint;
};

// running: the server listens; lastUrl: the network address offered to other
// devices (empty: none); port: where it listens, or, when it does not, the
// port the settings asked for and it could not have (0: none asked for or no
// start tried); requests: requests under way.
TServerLamp ServerLampOf(bool running, const QString& lastUrl, int port, int requests);

}  // namespace pv
