#pragma once
// A settings folder of a test's own: TAVRIX_HOME points at a temporary folder
// whose config.ini sends tiles and sessions to a closed port of this machine
// only, the program is not in administrator mode, and the old TAVRIX_HOME
// comes back when the test ends.
#include "app/startup/user_config.h"
#include "webmap/settings/globals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pv_test {

inline const QByteArray kClosedTileServer = "[TileServer]\r\nAddress=http://127.0.0.1:9\r\nAuthHost=127.0.0.1\r\n";

class ClosedServerHome {
 public:
  ClosedServerHome() : previousHome_(qgetenv("TAVRIX_HOME")) {
    qputenv("TAVRIX_HOME", QFile::encodeName(home_.path()));
    pv::AdminMode = false;
  }
  ~ClosedServerHome() { qputenv("TAVRIX_HOME", previousHome_); }
  ClosedServerHome(const ClosedServerHome&) = delete;
  ClosedServerHome& operator=(const ClosedServerHome&) = delete;

  // Writes the user's config.ini; call from a test's SetUp (it asserts).
  void WriteConfig(const QByteArray& text = kClosedTileServer) const {
    const QString config = pv::UserConfigPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(config).absolutePath()));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

 private:
  QTemporaryDir home_;
  QByteArray previousHome_;
};

}  // namespace pv_test
