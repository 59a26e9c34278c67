// The two auxiliary libraries bound at start-up, with debug mode on and off,
// beside the program and missing; the lines go to a recording sink.
#include "../platform/scoped_env.h"
#include "webmap/util/auxiliary_libraries.h"
#include "webmap/util/debug_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <thread>
#include <utility>
#include <vector>

namespace {

// What the program would do with debug mode: each switch, and the lines
// handed to the sink it sets when debug mode turns on.
struct TRecorder {
  // Filled only by the sink that the listener installs, so no line is recorded until the program
  // has been told debug mode is on.
  QStringList lines;
  // One pair per call of the listener, in call order; the tests compare the whole vector, so an
  // extra or repeated switch fails them.
  std::vector<std::pair<bool, bool>> switches;  // on, showTranslation
};

// A function-local static, so the listener, the sink and lines printed on another thread all reach
// one recorder; SetUp empties it by assigning a fresh one.
TRecorder& Recorded() {
  static TRecorder recorder;
  return recorder;
}

// Runs pending Qt events first, since a line printed on another thread may reach the sink only
// through the event loop.
QStringList DebugLines() {
  QCoreApplication::processEvents();
  return Recorded().lines;
}

class AuxiliaryLibrariesTest : public ::testing::Test {
 protected:
  // The listener copies what the program does: each time debug mode turns on it installs the
  // recording sink, so lines count only from that switch.
  void SetUp() override {
    Recorded() = {};
    pv::SetDebugModeListener([](bool on, bool showTranslation) {
      Recorded().switches.emplace_back(on, showTranslation);
      if (on) pv::SetDebugSink([](const QString& line) { Recorded().lines.append(line); });
    });
  }
  // Turns debug mode off before dropping the sink and the listener, so the next test starts with
  // no mode, sink or listener, whatever this one left behind.
  void TearDown() override {
    pv::SetDebugMode(false, false);
    pv::SetDebugSink(nullptr);
    pv::SetDebugModeListener(nullptr);
  }
};

TEST_F(AuxiliaryLibrariesTest, BesideTheProgramBothAreBoundAndReportThroughTheSink) {
  // With true, binding turns debug mode on first, so every step of loading both libraries reaches
  // the sink, in this order.
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(true);
  const QStringList expected = {"Attempting to set debugFunction",
                                "loadLibrary dravlets.dll successful.",
                                "Library dravlets.dll was successfully loaded.",
                                "Attempting to set function pointers...",
                                "DRAVLETS: stand-in library ready",
                                "Done successfully: true",
                                "velspon stand-in ready"};
  EXPECT_EQ(DebugLines(), expected);
  // The program is told once that debug mode is on, without the translation memo.
  EXPECT_EQ(Recorded().switches, (std::vector<std::pair<bool, bool>>{{true, false}}));

  EXPECT_TRUE(bound.dravletsDebugBound);
  // The stand-ins export nothing else: every other name is recorded missing.
  EXPECT_FALSE(bound.stringObjectMapBound || bound.stringLongIntMapBound || bound.stringStringMapBound);
  // rfind at position 0 checks that the error text begins with the first missing name, led by CR
  // LF.
  EXPECT_EQ(bound.stringMapsError.rfind("\r\nMISSING FUNCTION: newStringObjectMap.\r\n", 0), 0u);
  EXPECT_NE(bound.stringMapsError.find("\r\nMISSING FUNCTION: stringStringKeyAtIndex."), std::string::npos);
  EXPECT_EQ(bound.stringMapsError.find("stringLongIntMapRemoveFirst"), std::string::npos);
  EXPECT_FALSE(bound.velsponBound);
  EXPECT_EQ(bound.velsponError,
            "\r\nMISSING FUNCTION: rc4Encrypt.\r\nMISSING FUNCTION: hexEncode.\r\nMISSING FUNCTION: hexDecode.");
}

TEST_F(AuxiliaryLibrariesTest, MissingLibrariesAreReportedAndNothingElseChanges) {
  const QTemporaryDir noLibraries;
  // An empty folder as the library path makes both loads fail; the lines still show the load step
  // for dravlets before its absence is reported.
  const ScopedEnv path("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(true);
  const QStringList expected = {"Attempting to set debugFunction", "loadLibrary dravlets.dll successful.",
                                "dravlets.dll is missing.", "Done successfully: false"};
  EXPECT_EQ(DebugLines(), expected);
  EXPECT_FALSE(bound.dravletsDebugBound);
  EXPECT_FALSE(bound.velsponBound);
  // The velspon failure shows only in the returned error; the expected lines end with the dravlets
  // result.
  EXPECT_EQ(bound.velsponError, "loadLibrary velspon.dll failed.");
}

TEST_F(AuxiliaryLibrariesTest, WithTheSwitchOffNoLineIsHandedOn) {
  // With false the listener gets (false, false) and installs no sink, so the line printed next has
  // nowhere to go.
  const pv::TAuxiliaryLibraries bound = pv::BindAuxiliaryLibraries(false);
  pv::DebugPrint(QStringLiteral("dropped"));
  EXPECT_EQ(DebugLines(), QStringList{});
  EXPECT_EQ(Recorded().switches, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_TRUE(bound.dravletsDebugBound);
}

TEST_F(AuxiliaryLibrariesTest, LinesFromOtherThreadsArriveAndWithoutASinkAllAreDropped) {
  // Switched on directly, not by binding, yet the listener still runs and installs the sink.
  pv::SetDebugMode(true, true);
  std::thread([] { pv::DebugPrint(QStringLiteral("from a thread")); }).join();
  // The second argument false keeps this line out even while debug mode is on.
  pv::DebugPrint(QStringLiteral("not enabled"), false);
  EXPECT_EQ(DebugLines(), QStringList{"from a thread"});

  // A line printed with the mode off is dropped; then, with sink and listener cleared, turning the
  // mode on installs no sink, so the last line is dropped too and one line remains.
  pv::SetDebugMode(false, false);
  pv::DebugPrint(QStringLiteral("debug mode off"));
  pv::SetDebugSink(nullptr);
  pv::SetDebugModeListener(nullptr);
  pv::SetDebugMode(true, false);
  pv::DebugPrint(QStringLiteral("nowhere to go"));
  EXPECT_EQ(DebugLines(), QStringList{"from a thread"});
}

}  // namespace
