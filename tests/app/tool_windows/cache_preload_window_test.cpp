// The cache pre-load dialog against a tile server on 127.0.0.1: refused runs
// leave it idle, whole-map and table runs fetch the tiles they cover, the log
// widens it once, the progress messages fill the labels and the progress
// marks cycle.
#include "app/tool_windows/cache_preload_window.h"
#include "app/widgets/skin_manager.h"

#include "../caption_fit.h"
#include "../map_window_test_support.h"
#include "support/message_log.h"
#include "support/upstream_tiles.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/globals.h"
#include "platform/cp1251.h"
#include "webmap/projection/proj4.h"
#include "webmap/projection/proj_definitions.h"
#include "webmap/tiles/table_object_boxes.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

class CachePreLoadTest : public ::testing::Test {
 protected:
  void ExpectIdle(const pv::TfrmCachePreLoad& dialog, const std::string& label) {
    EXPECT_TRUE(dialog.bOK->isEnabled()) << label;
    EXPECT_FALSE(dialog.bCancel->isEnabled()) << label;
    EXPECT_TRUE(dialog.lProgress->isHidden()) << label;
    EXPECT_FALSE(dialog.Running()) << label;
  }

  CachePreLoadTest() : catalog_(Upstream()) {
    map_ = maps_.AddMap(false);
    map_->SetupWebMap(dir_.filePath("cache.db3"), -1, 1, 2);
  }
  ~CachePreLoadTest() override {
    map_->WebMap()->StopLoading();
    pv::WMSCacheManager.reset();
  }
  pv::TTileServerSettings Upstream() {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    pv::TTileServerSettings settings;
    settings.address = upstream_.Base("tiles");
    settings.address.pop_back();
    return settings;
  }

  pv::test::UpstreamTiles upstream_;
  QTemporaryDir dir_;
  pv::TMetaDataWebTool catalog_;
  map_window_test::MapWindowFixture maps_;
  pv::TMap* map_ = nullptr;
};

TEST_F(CachePreLoadTest, RefusedRunsReportAndStayIdle) {
  struct Case {
    const char* label;
    QString from, to;
    QString table;  // a table's objects as the extent; none: the whole map
    std::string message;
  };
  const std::string failed = "Произошла ошибка при загрузке.";
  const int levels = map_->WebMap()->CurrentMap()->LevelsCount;
  const std::string title = platform::Cp1251ToUtf8(map_->WebMap()->CurrentMap()->Title);
  const std::string mapLevels = " нет у карты «" + title + "»: её уровни — от 0 до " + std::to_string(levels - 1) + ".";
  const QString fixtures = QStringLiteral(FIXTURES_DIR "/preload/");
  const std::string offMap = "Объекты таблицы лежат вне карты: загружать нечего.";
  const Case cases[] = {
      {"from above to", "5", "3", {}, "Начальный уровень д.б. не больше конечного."},
      {"not a number", "abc", "3", {}, failed},
      {"above the map's last level", "0", QString::number(levels), {},
       "Уровней 0–" + std::to_string(levels) + mapLevels},
      {"below level 0", "-1", "2", {}, "Уровней -1–2" + mapLevels},
      {"a table that cannot be opened", "0", "1", "/nonexistent/objects.tab",
       "Не удалось открыть таблицу /nonexistent/objects.tab."},
      {"a table in plain coordinates", "0", "1", fixtures + "boxes.tab",
       "Система координат таблицы не поддерживается: NonEarth Units \"m\". Координаты таблицы не привязаны к Земле."},
      {"a table beyond the map's northern edge", "0", "1", fixtures + "offmap.tab", offMap},
  };
  for (const Case& c : cases) {
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    dialog.eLevelFrom->setText(c.from);
    dialog.eLevelTo->setText(c.to);
    if (!c.table.isEmpty()) {
      dialog.rbFile->setChecked(true);
      dialog.eFile->setText(c.table);
    }
    const int layers = GetAmountLays(map_->View());
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_NE(lines.back().find(c.message), std::string::npos) << c.label << ": " << lines.back();
    EXPECT_EQ(upstream_.Seen().size(), 0u) << c.label;
    EXPECT_EQ(GetAmountLays(map_->View()), layers) << c.label;
    EXPECT_FALSE(map_->WebMap()->PreLoading()) << c.label << ": nothing planned";
    ExpectIdle(dialog, c.label);
  }
}

TEST_F(CachePreLoadTest, WholeMapLevelsZeroToOneFetchFiveTilesOnceWhenExistingOnesAreSkipped) {
  pv::TfrmCachePreLoad dialog(map_);
  dialog.show();
  dialog.eLevelFrom->setText(QStringLiteral("0"));
  dialog.eLevelTo->setText(QStringLiteral("1"));
  struct Run {
    bool skipExisting;
    size_t requestsAfter;  // one tile at level 0, four at level 1
  };
  for (const Run& run : {Run{true, 5}, Run{true, 5}, Run{false, 10}}) {
    dialog.cbSkipExisted->setChecked(run.skipExisting);
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    EXPECT_EQ(upstream_.Seen().size(), run.requestsAfter);
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Загрузка завершена."), std::string::npos) << lines[0];
    ExpectIdle(dialog, "after a run");
  }
}

// A run is not reported as a clean success when part of it failed: the levels
// it could not plan are in the log with their reason, and the tiles that did
// not load are counted after the completion text.
TEST_F(CachePreLoadTest, FailedTilesAndLevelsLeftOutAreReported) {
  struct Case {
    const char* label;
    QString from, to;
    pv::test::Upstream answer;
    std::string message;
    QStringList logTails;  // the log's lines after their time
  };
  const Case cases[] = {
      {"every tile refused", "0", "1", pv::test::Upstream::NotFound, "Загрузка завершена. Не загружено тайлов: 5.",
       {}},
      {"levels too large to plan", "11", "12", pv::test::Upstream::Image, "Загрузка завершена.",
       {QStringLiteral("Уровень 11 пропущен: в области 4194304 тайлов, за один уровень загружается не больше 1048576."),
        QStringLiteral("Уровень 12 пропущен: в области 16777216 тайлов, за один уровень загружается не больше 1048576.")}},
  };
  for (const Case& c : cases) {
    upstream_.Answer(c.answer);
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    dialog.eLevelFrom->setText(c.from);
    dialog.eLevelTo->setText(c.to);
    dialog.cbSkipExisted->setChecked(false);
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_EQ(lines[0].substr(lines[0].find("Загрузка")), c.message) << c.label;
    // The threads' last error lines may still be on their way to the window thread.
    const auto logLines = [&] { return dialog.mLog->toPlainText().split('\n', Qt::SkipEmptyParts); };
    const int expectedLines = c.logTails.isEmpty() ? 5 : static_cast<int>(c.logTails.size());
    for (int round = 0; round < 3000 && logLines().size() < expectedLines; ++round) {
      QCoreApplication::processEvents();
      QThread::msleep(2);
    }
    const QStringList log = logLines();
    if (c.logTails.isEmpty()) {
      EXPECT_EQ(log.size(), 5) << c.label << ": one error line for each tile";
    } else {
      ASSERT_EQ(log.size(), c.logTails.size()) << c.label;
      for (int i = 0; i < log.size(); ++i) EXPECT_TRUE(log[i].endsWith(c.logTails[i])) << log[i].toStdString();
    }
    ExpectIdle(dialog, c.label);
  }
}

// The tiles of the web map (z/x/y, rows counted from the bottom) under a
// rectangle given in degrees, worked out here from the Mercator formulas.
std::set<std::string> TilesUnder(double west, double south, double east, double north, int z) {
  const double side = std::ldexp(1.0, z);
  const auto column = [&](double lon) { return static_cast<int>(std::floor((lon + 180) / 360 * side)); };
  const auto row = [&](double lat) {
    const double phi = lat * M_PI / 180;
    return static_cast<int>(std::floor((0.5 + std::log(std::tan(phi) + 1 / std::cos(phi)) / (2 * M_PI)) * side));
  };
  std::set<std::string> tiles;
  for (int x = column(west); x <= column(east); ++x)
    for (int y = row(south); y <= row(north); ++y)
      tiles.insert("/tiles/tms/base_map/webmercator/" + std::to_string(z) + "/" + std::to_string(x) + "/" +
                   std::to_string(y) + ".png");
  return tiles;
}

struct Rectangle {
  double west, south, east, north;
};

// The tiles a run over the rectangles' boxes asks for, level by level: at
// each level those under the first rectangle, then those under the next that
// were not asked for yet, and so on.
std::vector<std::set<std::string>> TilesLevelByLevel(const std::vector<Rectangle>& rectangles, int fromLevel,
                                                     int toLevel) {
  std::vector<std::set<std::string>> levels;
  for (int z = fromLevel; z <= toLevel; ++z) {
    std::set<std::string> level;
    for (const Rectangle& r : rectangles) level.merge(TilesUnder(r.west, r.south, r.east, r.north, z));
    levels.push_back(level);
  }
  return levels;
}

// A table the kernel itself writes: a layer in the Gauss-Krueger zone 16 on
// Krasovsky holding the two rectangles (their corners taken there by PROJ),
// written as a table (its system: the ellipsoid with the kernel's seven shift
// parameters, MapInfo's own for Pulkovo 1942, which the table stores by the
// datum's number).
std::string KernelWrittenGaussKruegerTable(const QTemporaryDir& dir, const std::vector<Rectangle>& rectangles) {
  pv::TProj4 zone(pv::kGaussKruegerDefinition, true);
  zone.SetDestination(pv::kGeographicDefinition, true);
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  const int32_t id = CreateLay(view, "krasovsky", 16000000, 5000000, 17000000, 7000000, 3, 16, 7, nullptr, 0);
  const int32_t index = GetLayIndexById(view, id);
  for (const Rectangle& r : rectangles) {
    const auto corner = [&](double lon, double lat) {
      const pv::TPlanePoint p = zone.Transform(true, true, lon, lat);
      return TPointD{p.x, p.y};
    };
    const TPointD outline[5] = {corner(r.west, r.south), corner(r.west, r.north), corner(r.east, r.north),
                                corner(r.east, r.south), corner(r.west, r.south)};
    EXPECT_GE(CreateObj(view, index, outline, 5, 1 << 8), 0);
  }
  const std::string path = dir.filePath(QStringLiteral("krasovsky.tab")).toStdString();
  EXPECT_TRUE(WriteToFile(view, index, path.c_str()));
  MapFree(view);
  return path;
}

// The same two rectangles, written by ogr2ogr in degrees, in Web Mercator, in
// World Mercator, in a Gauss-Krueger zone and in a UTM zone, and written by the
// kernel in a Gauss-Krueger zone with its own datum shift; one rectangle in
// Albers equal-area: each run asks, level by level, for exactly the tiles under
// the objects' boxes, and leaves no layer behind.
TEST_F(CachePreLoadTest, ATablesObjectsLoadTheTilesUnderTheirBoxesWhateverTheTablesSystem) {
  const std::vector<Rectangle> two = {{91, 55, 95, 57}, {87.5, 51.2, 89.2, 52.4}};
  const int fromLevel = 3, toLevel = 5;
  const std::string krasovsky = KernelWrittenGaussKruegerTable(dir_, two);
  const std::optional<pv::TTableObjectBoxes> written = pv::ReadTableObjectBoxes(krasovsky);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->coordSys, "Earth Projection 8, 1001, \"m\", 93, 0, 1, 16500000, 0");
  const std::string fixtures = FIXTURES_DIR "/preload/";
  struct Table {
    std::string path;
    std::vector<Rectangle> rectangles;
  };
  const Table tables[] = {
      {fixtures + "degrees.tab", two},       {fixtures + "webmercator.tab", two}, {fixtures + "worldmercator.tab", two},
      {fixtures + "gauss_kruger.tab", two},  {fixtures + "utm.tab", two},         {krasovsky, two},
      {fixtures + "albers.tab", {{-96, 40, -90.5, 41.2}}},
  };

  for (const Table& table : tables) {
    const std::string& label = table.path;
    const auto expected = TilesLevelByLevel(table.rectangles, fromLevel, toLevel);
    const size_t before = upstream_.Seen().size();
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    dialog.eLevelFrom->setText(QString::number(fromLevel));
    dialog.eLevelTo->setText(QString::number(toLevel));
    dialog.rbFile->setChecked(true);
    dialog.eFile->setText(QString::fromStdString(table.path));
    dialog.cbSkipExisted->setChecked(false);
    const int layers = GetAmountLays(map_->View());
    // The objects after the one being loaded, as the label shows them while the run goes on.
    QStringList objectsLeft;
    const auto noteObjectsLeft = [&] {
      const QString shown = dialog.lObjectsCount->text();
      if (!shown.isEmpty() && (objectsLeft.isEmpty() || objectsLeft.back() != shown)) objectsLeft << shown;
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, noteObjectsLeft);
    watch.start(1);
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    watch.stop();
    // The count the run ends on may be set after the watch's last look.
    noteObjectsLeft();
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u) << label;
    EXPECT_NE(lines[0].find("Загрузка завершена."), std::string::npos) << label << ": " << lines[0];
    ASSERT_FALSE(objectsLeft.isEmpty()) << label;
    EXPECT_EQ(objectsLeft.back(), QStringLiteral("0")) << label;
    for (const QString& left : objectsLeft)
      EXPECT_LT(left.toInt(), static_cast<int>(table.rectangles.size())) << label;
    // Levels run one after another, so each one's requests come together.
    std::vector<std::string> seen;
    const auto requests = upstream_.Seen();
    for (size_t i = before; i < requests.size(); ++i) seen.push_back(requests[i].path);
    size_t at = 0;
    for (size_t level = 0; level < expected.size(); ++level) {
      const size_t count = std::min(expected[level].size(), seen.size() - at);
      const std::set<std::string> asked(seen.begin() + static_cast<std::ptrdiff_t>(at),
                                        seen.begin() + static_cast<std::ptrdiff_t>(at + count));
      EXPECT_EQ(asked, expected[level]) << label << ": level " << fromLevel + static_cast<int>(level);
      at += count;
    }
    EXPECT_EQ(at, seen.size()) << label << ": no other tiles";
    EXPECT_EQ(GetAmountLays(map_->View()), layers) << label;
    ExpectIdle(dialog, label);
  }
}

// Objects nested in one another and across one another's edges: with skipping
// off, the upstream is asked for each tile under them once; a second run,
// skipping what is cached, asks for nothing.
TEST_F(CachePreLoadTest, OverlappingAndNestedObjectsFetchEachTileOnce) {
  const std::vector<Rectangle> nested = {{80, 50, 100, 60}, {85, 52, 90, 55}, {86, 53, 86.5, 53.5}, {95, 45, 110, 58}};
  const int fromLevel = 2, toLevel = 6;
  std::set<std::string> expected;
  for (const auto& level : TilesLevelByLevel(nested, fromLevel, toLevel)) expected.insert(level.begin(), level.end());
  for (const bool skipExisting : {false, true}) {
    const std::string label = skipExisting ? "everything cached, skipping on" : "skipping off";
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    dialog.eLevelFrom->setText(QString::number(fromLevel));
    dialog.eLevelTo->setText(QString::number(toLevel));
    dialog.rbFile->setChecked(true);
    dialog.eFile->setText(QStringLiteral(FIXTURES_DIR "/preload/nested.tab"));
    dialog.cbSkipExisted->setChecked(skipExisting);
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u) << label;
    EXPECT_EQ(lines[0].substr(lines[0].find("Загрузка")), "Загрузка завершена.") << label;
    std::map<std::string, int> asked;
    for (const auto& request : upstream_.Seen()) ++asked[request.path];
    std::set<std::string> tiles;
    for (const auto& [path, times] : asked) {
      tiles.insert(path);
      EXPECT_EQ(times, 1) << label << ": " << path;
    }
    EXPECT_EQ(tiles, expected) << label;
    ExpectIdle(dialog, label);
  }
}

TEST_F(CachePreLoadTest, CancelOrClosingTheDialogDuringARunEndsItAsAborted) {
  upstream_.Answer(pv::test::Upstream::Stall);
  for (const bool closing : {false, true}) {
    const std::string label = closing ? "closing" : "cancel";
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    dialog.eLevelTo->setText(QStringLiteral("1"));
    dialog.cbSkipExisted->setChecked(false);
    bool sawRunning = false;
    QTimer::singleShot(300, &dialog, [&] {
      sawRunning = dialog.Running() && !dialog.bOK->isEnabled() && dialog.bCancel->isEnabled() &&
                   !dialog.lProgress->isHidden();
      if (closing)
        dialog.close();
      else
        dialog.bCancel->click();
    });
    const pv_test::MessageLog messages;
    dialog.bOKClick();
    EXPECT_TRUE(sawRunning) << label;
    const auto lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u) << label;
    EXPECT_NE(lines[0].find("Загрузка прервана."), std::string::npos) << label << ": " << lines[0];
    ExpectIdle(dialog, label);
    EXPECT_EQ(dialog.isVisible(), !closing) << label << ": a close waits for the run's end, then goes";
  }
  upstream_.Release();
}

TEST_F(CachePreLoadTest, LogWidensOnceAndProgressFillsTheLabels) {
  pv::TfrmCachePreLoad dialog(map_);
  dialog.show();
  // 200 pixels or what its captions need, when that is more.
  EXPECT_EQ(dialog.width(), std::max(200, dialog.minimumWidth()));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Предзагрузка КЭШа"));
  // The map's text event reaches the log while the dialog is shown.
  ASSERT_TRUE(map_->OnError);
  map_->OnError(QStringLiteral("первая"));
  EXPECT_EQ(dialog.width(), 600);
  dialog.resize(450, dialog.height());
  dialog.LogLine(QStringLiteral("вторая"));
  EXPECT_EQ(dialog.width(), 450);
  const QStringList lines = dialog.mLog->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": первая")));
  for (int code : {1, 2, 3})
    platform::SendNotifyMessage(dialog.Handle(), pv::kProgressMessage, static_cast<std::uintptr_t>(code), 10 + code);
  EXPECT_EQ(dialog.lCurrentLevel->text(), QStringLiteral("11"));
  EXPECT_EQ(dialog.lTilesCount->text(), QStringLiteral("12"));
  EXPECT_EQ(dialog.lObjectsCount->text(), QStringLiteral("13"));
  EXPECT_EQ(pv::ProgressWnd.load(), dialog.Handle());
  dialog.hide();
  EXPECT_FALSE(map_->OnError) << "the map's own handler (none here) is back";
}

// At its opening size and once the log has widened it, every control of the
// dialog is whole, with no skin and with the default one: none is covered by
// the log or cut by the window's edge, and each caption fits its control.
TEST_F(CachePreLoadTest, EveryControlAndCaptionIsWholeAtTheDialogsSize) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/app");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const bool skinned : {false, true}) {
    const std::string label = skinned ? "default skin" : "no skin";
    pv::TSkinManager skin;
    skin.SkinDirectory = pv::ProgramDir + QStringLiteral("skins");
    ASSERT_EQ(skin.SetActive(skinned), skinned);
    pv::TfrmCachePreLoad dialog(map_);
    dialog.show();
    QCoreApplication::processEvents();
    // The progress labels show numbers while a run goes on.
    dialog.lProgress->show();
    for (int code : {1, 2, 3})
      platform::SendNotifyMessage(dialog.Handle(), pv::kProgressMessage, static_cast<std::uintptr_t>(code), 1048576);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.minimumWidth(), dialog.width()) << label << ": it opens at its minimum width";
    EXPECT_GE(dialog.width(), pv::TfrmCachePreLoad::kMinimumSize.width()) << label;
    EXPECT_GE(dialog.height(), pv::TfrmCachePreLoad::kMinimumSize.height()) << label;
    const std::vector<std::string> atOpening = pv_test::CutCaptions(dialog);
    EXPECT_TRUE(atOpening.empty()) << label << " at the opening size" << pv_test::Joined(atOpening);
    const QString suffix = skinned ? QString() : QStringLiteral("_no_skin");
    EXPECT_TRUE(dialog.grab().save(folder + "/cache_preload_dialog" + suffix + ".png"));

    dialog.LogLine(QStringLiteral("Уровень 11 пропущен: в области 4194304 тайлов, за один уровень загружается не больше 1048576."));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.width(), pv::TfrmCachePreLoad::kLogWidth) << label;
    EXPECT_TRUE(dialog.mLog->isVisible()) << label;
    const std::vector<std::string> widened = pv_test::CutCaptions(dialog);
    EXPECT_TRUE(widened.empty()) << label << " with the log" << pv_test::Joined(widened);
    EXPECT_TRUE(dialog.grab().save(folder + "/cache_preload_dialog_log" + suffix + ".png"));
  }
}

TEST_F(CachePreLoadTest, ProgressMarksCycle) {
  pv::TfrmCachePreLoad dialog(map_);
  QStringList seen;
  for (int i = 0; i < 4; ++i) {
    QMetaObject::invokeMethod(dialog.tLoading, "timeout", Qt::DirectConnection);
    seen << dialog.lProgress->text();
  }
  EXPECT_EQ(seen, (QStringList{".", " .", "  .", "."}));
  EXPECT_EQ(dialog.tLoading->interval(), 500);
}

}  // namespace
