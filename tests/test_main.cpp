// Shared main of every test executable: an off-screen Qt application, the C
// number locale, and a private settings root and message-box log per process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  std::unique_ptr<QTemporaryDir> privateHome;
  if (!std::getenv("TAVRIX_HOME") || !std::getenv("PV_MESSAGES")) {
    privateHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/pv-test-XXXXXX");
    if (!std::getenv("TAVRIX_HOME"))
      setenv("TAVRIX_HOME", privateHome->filePath("home").toLocal8Bit().constData(), 1);
    if (!std::getenv("PV_MESSAGES"))
      setenv("PV_MESSAGES", privateHome->filePath("messages.log").toLocal8Bit().constData(), 1);
  }

  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
