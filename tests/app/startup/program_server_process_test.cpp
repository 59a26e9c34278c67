// The built program as a user starts it, with a map folder of the tests in a
// copy of its program folder: its local server answers on 127.0.0.1 and
// relays a tile from an upstream on 127.0.0.1.
#include "support/upstream_tiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The Alpha map's id in lower case; the map list reports it in upper case, and the tile request
// below sends this form and still gets the tile.
constexpr char kAlphaGuid[] = "{a1000000-0000-4000-8000-00000000000a}";

// A port of 127.0.0.1 that was free a moment ago.
int FreePort() {
  // The probe is destroyed on return, which releases the port for the program's server; if listen
  // fails, serverPort gives 0.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

// The program folder: the executable with its libraries, data and skins, and
// Maps holding the tests' Alpha folder with its base on the given upstream.
void MakeProgramFolder(const fs::path& folder, const std::string& upstreamBase) {
  const fs::path built(PV_BIN_DIR);
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
    const std::string name = entry.path().filename().string();
    // The executable and every file with ".so" in its name, so versioned names are taken too;
    // copy_symlinks keeps library links as links instead of duplicating their targets.
    if (name == "tavrix" || name.find(".so") != std::string::npos)
      fs::copy(entry.path(), folder / name, fs::copy_options::copy_symlinks);
    else if (name == "data" || name == "skins")
      fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
  }
  const fs::path alpha = folder / "Maps" / "Alpha";
  fs::create_directories(alpha);
  // The test map folder already exists at the destination, so the recursive copy puts its contents
  // into it.
  fs::copy(fs::path(TEST_DATA_DIR) / "maps" / "Alpha", alpha, fs::copy_options::recursive);
  std::stringstream params;
  params << std::ifstream(alpha / "params.txt").rdbuf();
  // Every DefURLBase line is pointed at the local upstream, so the program fetches tiles from it.
  // The pattern stops before CR and LF, so a file with CRLF line ends keeps them.
  const std::string rebased = std::regex_replace(params.str(), std::regex("DefURLBase=[^\r\n]*"),
                                                 "DefURLBase=" + upstreamBase);
  std::ofstream(alpha / "params.txt", std::ios::trunc) << rebased;
}

class ProgramServerProcess : public testing::Test {
 protected:
  void SetUp() override {
    // Set in this process so the program started later inherits it through systemEnvironment,
    // keeping loopback requests away from any proxy named in the environment.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    ASSERT_TRUE(QFileInfo(QStringLiteral(PV_BIN_DIR "/tavrix")).isExecutable());
    ::chmod(QFile::encodeName(user_.path()).constData(), 0700);
    ASSERT_TRUE(QDir(user_.path()).mkpath(QStringLiteral("runtime")));
    ASSERT_TRUE(QDir(user_.path()).mkpath(QStringLiteral("home/data")));
    ::chmod(QFile::encodeName(user_.filePath(QStringLiteral("runtime"))).constData(), 0700);
    programFolder_ = fs::path(user_.filePath(QStringLiteral("program")).toStdString());
    MakeProgramFolder(programFolder_, upstream_.Base("alpha"));
    port_ = FreePort();
    // The config goes under home/data because TAVRIX_HOME points the program at home; the program
    // must listen on this port, which is the one Get connects to.
    std::ofstream(user_.filePath(QStringLiteral("home/data/config.ini")).toStdString())
        << "[Server]\nPort=" << port_ << "\n";
  }

  void TearDown() override {
    // TearDown also runs after a failed assertion, whether or not StartProgram was reached.
    if (program_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(program_.processId()), SIGTERM);
    if (!program_.waitForFinished(20000)) program_.kill();
    program_.waitForFinished(5000);
  }

  void StartProgram() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user_.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TAVRIX_HOME"), user_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("PV_MESSAGES"), user_.filePath(QStringLiteral("messages.log")));
    // Removed so a value set for the test run is not inherited by the program.
    environment.remove(QStringLiteral("PV_LIBRARY_PATH"));
    program_.setProcessEnvironment(environment);
    // The program's stderr appears in the test output; its stdout stays in the QProcess.
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QString::fromStdString((programFolder_ / "tavrix").string()), {});
  }

  // A new client for each request. The 2 s connect timeout makes pings fail fast while the server
  // is not up yet; 20 s for reading leaves time to relay from the upstream.
  httplib::Result Get(const std::string& target) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(2));
    client.set_read_timeout(std::chrono::seconds(20));
    return client.Get(target.c_str());
  }

  // Pings until the program's server answers; false after a generous 60 s.
  bool WaitForServer() {
    // 300 attempts with 200 ms pauses give the 60 s; the loop stops early once the program has
    // exited.
    for (int attempt = 0; attempt < 300 && program_.state() != QProcess::NotRunning; ++attempt) {
      if (const auto ping = Get("/?q=ping"); ping && ping->status == 200) return true;
      QThread::msleep(200);
    }
    return false;
  }

  QTemporaryDir user_{QDir::tempPath() + QStringLiteral("/pv-server-XXXXXX")};
  pv::test::UpstreamTiles upstream_;
  fs::path programFolder_;
  int port_ = 0;
  // Declared last, so it is destroyed before the upstream and the temporary folder that the
  // running program uses.
  QProcess program_;
};

TEST_F(ProgramServerProcess, AnswersOnTheLoopbackAndRelaysATile) {
  StartProgram();
  ASSERT_TRUE(program_.waitForStarted(20000));
  ASSERT_TRUE(WaitForServer()) << "no answer on 127.0.0.1:" << port_;

  const auto ping = Get("/?q=ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->body, "ONLINE");

  const auto list = Get("/?q=p");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  // The list shows the id in upper case, although the map was looked up with the lower-case
  // kAlphaGuid.
  EXPECT_NE(list->body.find("\"title\": \"Alpha\", \"id\": \"{A1000000-0000-4000-8000-00000000000A}\""),
            std::string::npos)
      << list->body;

  // The braces are percent-encoded so they are safe in the query.
  const std::string guid = httplib::detail::encode_query_param(kAlphaGuid);
  const auto tile = Get("/?q=t&p=" + guid + "&x=1&y=2&z=3");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->status, 200);
  EXPECT_EQ(tile->body, pv::test::TileBytes());
  const auto seen = upstream_.Seen();
  ASSERT_EQ(seen.size(), 1u);
  // Exactly one upstream request: x=1 and y=2 are kept, and z=3 becomes 4 in the path.
  EXPECT_EQ(seen[0].path, "/alpha/4/1/2.png");

  // A non-numeric y gives 404 with an empty body, and the upstream count stays at 1.
  const auto malformed = Get("/?q=t&p=" + guid + "&x=1&y=two&z=3");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 404);
  EXPECT_EQ(malformed->body, "");
  EXPECT_EQ(upstream_.Seen().size(), 1u);
}

}  // namespace
