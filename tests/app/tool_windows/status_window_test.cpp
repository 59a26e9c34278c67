// The tile engine's status window: lamps read on the painted pixels after
// sequences of status messages, the size and level boxes, and the window's
// place and kind.
#include "app/tool_windows/status_window.h"

#include "platform/number_format.h"
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using Lamp = pv::TfrmStatus::Lamp;

// The lamps' idle colour. qRgb gives full alpha, which matches the alpha PaintedColour forces.
constexpr QRgb kSilver = qRgb(192, 192, 192);

// Sends one status message: the code goes in the first parameter, and any value (the byte count or
// the level) goes in lParam. The checks that follow read the window with no event processing in
// between.
void Send(const pv::TfrmStatus& window, std::intptr_t code, std::intptr_t lParam = 0) {
  platform::SendNotifyMessage(window.Handle(), platform::WM_USER + 75, static_cast<std::uintptr_t>(code), lParam);
}

// The colour painted at the lamp's centre.
QRgb PaintedColour(const pv::TfrmStatus& window, Lamp lamp) {
  QWidget* widget = window.LampWidget(lamp);
  // Forcing the alpha byte to full keeps the comparison to the colour alone, whatever alpha the
  // grabbed image carries.
  return widget->grab().toImage().pixel(widget->width() / 2, widget->height() / 2) | 0xFF000000u;
}

TEST(StatusWindow, IsAStayOnTopToolWindowAtItsPlaceWithIdleLamps) {
  pv::TfrmStatus window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Статус WMS"));
  EXPECT_EQ(window.pos(), QPoint(700, 0));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // From the top: cache read, download, cache write, eviction.
  int previousTop = -1;
  for (Lamp lamp : {Lamp::ledCacheRead, Lamp::ledInet, Lamp::ledCacheWrite, Lamp::ledCacheClear}) {
    EXPECT_EQ(window.LampWidget(lamp)->size(), QSize(20, 20));
    // A strictly rising y proves the top-to-bottom order named above.
    EXPECT_GT(window.LampWidget(lamp)->y(), previousTop);
    previousTop = window.LampWidget(lamp)->y();
    EXPECT_EQ(PaintedColour(window, lamp), kSilver);
  }
  EXPECT_TRUE(window.SizeBox()->isReadOnly());
  EXPECT_TRUE(window.LevelBox()->isReadOnly());
}

TEST(StatusWindow, LampsFollowTheMessagesAndPairStartsWithEnds) {
  struct Case {
    const char* label;
    std::vector<std::intptr_t> codes;
    Lamp lamp;
    QRgb colour;
  };
  // Each lamp counts its starts and stays lit until as many ends have come. An end with no start
  // before it does not cancel a later start, as the case {2, 1} shows.
  const Case cases[] = {
      {"one download", {1}, Lamp::ledInet, qRgb(255, 255, 0)},
      {"two downloads, one ended", {1, 1, 2}, Lamp::ledInet, qRgb(255, 255, 0)},
      {"two downloads, both ended", {1, 1, 2, 2}, Lamp::ledInet, kSilver},
      {"an end without a start", {2, 1}, Lamp::ledInet, qRgb(255, 255, 0)},
      {"cache read", {3}, Lamp::ledCacheRead, qRgb(0, 255, 0)},
      {"cache read ended", {3, 4}, Lamp::ledCacheRead, kSilver},
      {"two writes, one ended", {5, 5, 6}, Lamp::ledCacheWrite, qRgb(255, 0, 0)},
      {"two writes, both ended", {5, 5, 6, 6}, Lamp::ledCacheWrite, kSilver},
      {"eviction", {7}, Lamp::ledCacheClear, qRgb(0, 255, 255)},
      {"eviction ended", {7, 8}, Lamp::ledCacheClear, kSilver},
      {"a download leaves the cache lamps alone", {1}, Lamp::ledCacheRead, kSilver},
  };
  for (const Case& c : cases) {
    // A fresh window for each case, so no count carries over from the case before.
    pv::TfrmStatus window;
    window.show();
    for (std::intptr_t code : c.codes) Send(window, code);
    EXPECT_EQ(PaintedColour(window, c.lamp), c.colour) << c.label;
  }
}

TEST(StatusWindow, SizeBoxShowsMegabytesWithOneDecimalAndLevelBoxTheLevel) {
  const platform::ScopedDecimalSeparator comma(',');
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  // Codes -1 and -2 carry the byte count and the level in lParam. 1572864 bytes is 1572864 /
  // 1048576 = 1.5 MiB, shown with the comma set above. A whole number loses its decimal, so
  // 10485760 gives 10.
  const Case cases[] = {
      {1572864, "1,5"},
      {0, "0"},
      {10485760, "10"},
      {524288, "0,5"},
      {262144, "0,2"},                  // 2.5 tenths: a half goes to the even tenth
      {786432, "0,8"},                  // 7.5 tenths
      {std::int64_t{5} << 30, "5120"},  // past 2 GiB the size stays whole
  };
  pv::TfrmStatus window;
  for (const Case& c : cases) {
    Send(window, -1, static_cast<std::intptr_t>(c.bytes));
    EXPECT_EQ(window.SizeBox()->text().toStdString(), c.text) << c.bytes;
  }
  Send(window, -2, 7);
  EXPECT_EQ(window.LevelBox()->text(), QStringLiteral("7"));
}

}  // namespace
