// The two auxiliary libraries bound at start-up, with debug mode on and off,
// beside the program and missing; the lines go to a recording window.
#include "../platform/scoped_env.h"
#include "webmap/util/auxiliary_libraries.h"
#include "webmap/util/debug_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <thread>

namespace {

// A window that keeps the lines it is given.
class TRecordingWindow : public QWidget, public pv::TDebugOutput {
 public:
  void AddDebugLine(const QString& text) override { lines.append(text); }
  void ClearMemos() override { lines.clear(); }
  QWidget* OutputWindow() override { return this; }
  QStringList lines;
};

QStringList DebugLines() {
  QCoreApplication::processEvents();
  const auto* window = dynamic_cast<TRecordingWindow*>(pv::DebugWindow());
  return window ? window->lines : QStringList{};
}

class AuxiliaryLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pv::SetDebugOutputMaker([](bool) -> pv::TDebugOutput* { return new TRecordingWindow; });
  }
  void TearDown() override {
    pv::SetDebugMode(false, false);
    pv::FreeDebugWindow();
    pv::SetDebugOutputMaker(nullptr);
  }
};

TEST_F(AuxiliaryLibrariesTest, BesideTheProgramBothAreBoundAndReportThroughTheWindow) {
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(true);
  const QStringList expected = {"Attempting to set debugFunction",
                                "loadLibrary dravlets.dll successful.",
                                "Library dravlets.dll was successfully loaded.",
                                "Attempting to set function pointers...",
                                "DRAVLETS: stand-in library ready",
                                "Done successfully: true",
                                "velspon stand-in ready"};
  EXPECT_EQ(DebugLines(), expected);
  ASSERT_NE(pv::DebugWindow(), nullptr);
  EXPECT_TRUE(pv::DebugWindow()->isVisible());
  EXPECT_EQ(pv::DebugWindow()->pos(), QPoint(0, 0));

  EXPECT_TRUE(bound.dravletsDebugBound);
  // The stand-ins export nothing else: every other name is recorded missing.
  EXPECT_FALSE(bound.stringObjectMapBound || bound.stringLongIntMapBound || bound.stringStringMapBound);
  EXPECT_EQ(bound.stringMapsError.rfind("\r\nMISSING FUNCTION: newStringObjectMap.\r\n", 0), 0u);
  EXPECT_NE(bound.stringMapsError.find("\r\nMISSING FUNCTION: stringStringKeyAtIndex."), std::string::npos);
  EXPECT_EQ(bound.stringMapsError.find("stringLongIntMapRemoveFirst"), std::string::npos);
  EXPECT_FALSE(bound.velsponBound);
  EXPECT_EQ(bound.velsponError,
            "\r\nMISSING FUNCTION: rc4Encrypt.\r\nMISSING FUNCTION: hexEncode.\r\nMISSING FUNCTION: hexDecode.");
}

TEST_F(AuxiliaryLibrariesTest, MissingLibrariesAreReportedAndNothingElseChanges) {
  const QTemporaryDir noLibraries;
  const ScopedEnv path("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(true);
  const QStringList expected = {"Attempting to set debugFunction", "loadLibrary dravlets.dll successful.",
                                "dravlets.dll is missing.", "Done successfully: false"};
  EXPECT_EQ(DebugLines(), expected);
  EXPECT_FALSE(bound.dravletsDebugBound);
  EXPECT_FALSE(bound.velsponBound);
  EXPECT_EQ(bound.velsponError, "loadLibrary velspon.dll failed.");
}

TEST_F(AuxiliaryLibrariesTest, WithTheSwitchOffTheWindowNeverAppears) {
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(false);
  pv::DebugPrint(QStringLiteral("dropped"));
  EXPECT_EQ(pv::DebugWindow(), nullptr);
  EXPECT_TRUE(bound.dravletsDebugBound);
}

TEST_F(AuxiliaryLibrariesTest, LinesFromOtherThreadsArriveAndWithoutAMakerAllAreDropped) {
  pv::SetDebugMode(true, true);
  std::thread([] { pv::DebugPrint(QStringLiteral("from a thread")); }).join();
  pv::DebugPrint(QStringLiteral("not enabled"), false);
  EXPECT_EQ(DebugLines(), QStringList{"from a thread"});
  pv::FreeDebugWindow();

  pv::SetDebugOutputMaker(nullptr);
  pv::SetDebugMode(true, false);
  pv::DebugPrint(QStringLiteral("nowhere to go"));
  EXPECT_EQ(pv::DebugWindow(), nullptr);
}

}  // namespace
