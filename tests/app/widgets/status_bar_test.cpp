// The status bar's cells: a text too long for its cell keeps the end that is
// its point (a path, a host) in view, and a notice stands over a cell's text
// until it is cleared.
#include "app/widgets/status_bar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

TEST(StatusBarText, AKeptTailStaysInViewAndTheRestIsCutFirst) {
  pv::TStatusBar bar;
  const QFontMetrics metrics = bar.fontMetrics();
  const QString lead = QStringLiteral("Не задан сервер тайлов: добавьте [TileServer] Address=адрес в ");
  const QString path = QStringLiteral("~/.local/share/Tavrix/data/config.ini");
  const QString text = lead + path;
  // The text's full width is the boundary: at that width the text comes back unchanged.
  const int whole = metrics.horizontalAdvance(text);
  const QChar ellipsis(0x2026);
  struct Case {
    const char* what;
    int width;
    int keptTail;
    bool pathWhole;  // else cut in its middle
  };
  // keptTail counts characters from the end, here the whole path. At twice the path's width the
  // path fits and only the lead is cut. At two thirds of it the path itself is cut in its middle,
  // yet it still ends with config.ini.
  const Case cases[] = {
      {"room for all", whole, static_cast<int>(path.size()), true},
      {"room for the path twice over", metrics.horizontalAdvance(path) * 2, static_cast<int>(path.size()), true},
      {"less room than the path", metrics.horizontalAdvance(path) * 2 / 3, static_cast<int>(path.size()), false},
  };
  for (const Case& c : cases) {
    const QString shown = pv::FitWithKeptTail(metrics, text, c.keptTail, c.width);
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.what;
    EXPECT_TRUE(shown.endsWith(QStringLiteral("config.ini"))) << c.what << ": " << shown.toStdString();
    EXPECT_EQ(shown.endsWith(path), c.pathWhole) << c.what << ": " << shown.toStdString();
    // Only widths below the whole need an ellipsis, so the first case, at exactly the whole width,
    // is skipped.
    if (c.width < whole) {
      EXPECT_TRUE(shown.contains(ellipsis)) << c.what;
    }
  }
  EXPECT_EQ(pv::FitWithKeptTail(metrics, text, static_cast<int>(path.size()), whole), text);
  // Without a kept tail a text is cut at its end.
  const QString cut = pv::FitWithKeptTail(metrics, text, 0, whole / 2);
  EXPECT_TRUE(cut.startsWith(QStringLiteral("Не задан"))) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith(ellipsis)) << cut.toStdString();
}

TEST(StatusBarText, ANoticeStandsOverTheCellsTextUntilCleared) {
  pv::TStatusBar bar;
  // The bar is given a width so its cells have sizes to fit their texts into.
  bar.resize(800, bar.sizeHint().height());
  constexpr int kLast = pv::TStatusBar::kPanelCount - 1;
  const QString path = QStringLiteral("/home/user/.local/share/Tavrix/data/config.ini");
  bar.SetPanelText(kLast, QStringLiteral("Не задан сервер тайлов: добавьте [TileServer] Address=адрес в ") + path,
                   static_cast<int>(path.size()));
  EXPECT_TRUE(bar.PanelPaintedText(kLast).endsWith(QStringLiteral("config.ini"))) << "the path's end in view";
  EXPECT_EQ(bar.PanelToolTip(kLast), bar.PanelText(kLast)) << "the whole text as the hint";

  // 17 is the length of tiles.example.org, the host kept in view at the notice's end.
  bar.SetPanelNotice(kLast, QStringLiteral("Не удаётся получить тайлы с tiles.example.org"), 17);
  EXPECT_EQ(bar.PanelShownText(kLast), QStringLiteral("Не удаётся получить тайлы с tiles.example.org"));
  EXPECT_TRUE(bar.PanelPaintedText(kLast).endsWith(QStringLiteral("tiles.example.org")))
      << bar.PanelPaintedText(kLast).toStdString();
  EXPECT_TRUE(bar.PanelText(kLast).endsWith(path)) << "the text is kept under the notice";
  // An empty notice clears it, and the cell shows its own text again.
  bar.SetPanelNotice(kLast, QString());
  EXPECT_EQ(bar.PanelShownText(kLast), bar.PanelText(kLast));
}

}  // namespace
