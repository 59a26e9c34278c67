// What a new user sees of the main window: every caption of the menus, tool
// buttons and the base-map drop-down whole from the smallest window size to a
// large one, and the drop-down's current entry readable in every skin.
// Screenshots go to build/test-output/app/.
#include "app/main_window/main_window.h"

#include "app/widgets/skin_manager.h"
#include "app/startup/user_config.h"
#include "../caption_fit.h"
#include "../closed_server_home.h"
#include "../drawn_text.h"
#include "webmap/settings/globals.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QString kOutputFolder = QStringLiteral(TEST_OUTPUT_DIR "/app");
// Tiles and sessions go to a closed port of this machine only.
using pv_test::kClosedTileServer;

// Relative luminance and contrast ratio of two colours (1 to 21).
double Luminance(QColor colour) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between an image's commonest colour (its background) and the
// colour that stands out most from it (its text).
double TextContrast(const QImage& image) {
  QMap<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  double best = 1;
  for (auto it = counts.begin(); it != counts.end(); ++it) best = std::max(best, Contrast(background, it.key()));
  return best;
}

// Lets the window finish its layout: a drop-down fitting its width to its
// entries does so on a short timer of its own. Settled once the window, its
// base-map list and that list's drop-down keep their places and sizes.
void Settle(const QWidget& window) {
  const auto* maps = window.findChild<QComboBox*>(QStringLiteral("cbMaps"));
  ASSERT_TRUE(pv::test::RunUntilSteady([&] {
    QString state = pv::test::PlaceText(window);
    if (maps) state += pv::test::PlaceText(*maps) + pv::test::PlaceText(*maps->view()->window());
    return state;
  })) << "the window keeps changing";
}

QImage Framed(const QPixmap& client, const QString& title) {
  // The off-screen platform draws no window frame: the caption is drawn above.
  constexpr int kCaptionHeight = 28;
  QImage shot(client.width(), client.height() + kCaptionHeight, QImage::Format_RGB32);
  shot.fill(QColor(45, 70, 110));
  QPainter painter(&shot);
  painter.setPen(Qt::white);
  painter.drawText(QRect(10, 0, shot.width() - 14, kCaptionHeight), Qt::AlignVCenter, title);
  painter.drawPixmap(0, kCaptionHeight, client);
  return shot;
}

class MainWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(kOutputFolder));
    home_.WriteConfig();
  }
  void TearDown() override { qApp->setStyleSheet(QString()); }

  pv_test::ClosedServerHome home_;
};

// The window's minimum size stays where it is; the top panel wraps its
// buttons onto a second row instead of cutting their captions.
TEST_F(MainWindowLayoutTest, EveryCaptionIsWholeFromTheMinimumSizeToALargeOne) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  window.show();
  EXPECT_EQ(window.minimumSize(), QSize(750, 400));
  struct Case {
    QSize size;
    const char* file;
  };
  for (const Case& c : {Case{{750, 400}, "main_window_750x400.png"}, Case{{1600, 1000}, "main_window_1600x1000.png"}}) {
    window.resize(c.size);
    Settle(window);
    ASSERT_EQ(window.size(), c.size);
    const std::vector<std::string> cut = pv_test::CutCaptions(window);
    EXPECT_TRUE(cut.empty()) << c.file << pv_test::Joined(cut);
    EXPECT_TRUE(Framed(window.grab(), window.windowTitle()).save(kOutputFolder + "/" + c.file));
  }
}

// Every entry of the opened base-map list is drawn whole and the current one
// stands out from its background, with no skin and with each skin of the
// program's folder: at the size a first start gives the window (on the test's
// screen the list is then on a row of its own) and at a width that holds the
// top panel in one row (where the drop-down is as narrow as its entries), with
// the built-in maps only and with a map folder's long title added.
TEST_F(MainWindowLayoutTest, TheCurrentMapOfTheOpenedListIsReadableInEverySkin) {
  QStringList skins{QString()};  // first: no skin
  for (const QString& file : QDir(pv::ProgramDir + QStringLiteral("skins")).entryList({QStringLiteral("*.qss")}))
    skins << QFileInfo(file).completeBaseName();
  ASSERT_TRUE(skins.contains(QString::fromLatin1(pv::TSkinManager::kDefaultSkinName)));
  struct Case {
    const char* what;
    bool oneRow;
    bool folderTitle;
    const char* shot;  // null: none
  };
  const Case cases[] = {
      {"first start", false, false, ""},
      {"one row", true, false, "_one_row"},
      {"one row, a folder's title", true, true, nullptr},
      {"first start, a folder's title", false, true, nullptr},
  };
  for (const Case& c : cases)
    for (const QString& skin : skins) {
      const std::string where = std::string(c.what) + ", skin " + skin.toStdString();
      // A user's start with that skin; each opens the list for the first time.
      QFile config(pv::UserConfigPath());
      ASSERT_TRUE(config.open(QIODevice::WriteOnly));
      config.write(kClosedTileServer + "[View]\r\nUseAlphaSkin=" + QByteArray(skin.isEmpty() ? "0" : "1") +
                   "\r\nAlphaSkin=" + skin.toUtf8() + "\r\n");
      config.close();
      pv::TfrmMain window(nullptr, nullptr);
      window.FormCreate({});
      ASSERT_EQ(qApp->styleSheet().isEmpty(), skin.isEmpty()) << where;
      auto* maps = window.findChild<QComboBox*>(QStringLiteral("cbMaps"));
      ASSERT_NE(maps, nullptr);
      ASSERT_GT(maps->count(), 1);
      // A map folder's long title, as a folder of the program's maps would add it.
      if (c.folderTitle) maps->addItem(QStringLiteral("Спутниковые снимки Тарвенского края (Яндекс, гибрид)"), 1100);
      window.show();  // at the size a first start gives it
      Settle(window);
      if (c.oneRow) {
        window.resize(window.findChild<QWidget*>(QStringLiteral("pTop"))->sizeHint().width(), window.height());
        Settle(window);
      }
      maps->showPopup();
      Settle(window);
      QAbstractItemView* list = maps->view();
      ASSERT_TRUE(list->isVisible());
      // Every entry of the list has the room its caption takes.
      for (int row = 0; row < maps->count(); ++row) {
        const QModelIndex entry = maps->model()->index(row, 0);
        EXPECT_GE(list->visualRect(entry).width(), list->sizeHintForIndex(entry).width())
            << where << ": " << maps->itemText(row).toStdString();
      }
      // And each caption is drawn whole, in the font it is drawn in.
      pv_test::ExpectEveryEntryDrawnWhole(*maps, where);
      const QRect current = list->visualRect(maps->model()->index(maps->currentIndex(), 0));
      ASSERT_FALSE(current.isEmpty());
      const QImage shown = list->viewport()->grab(current).toImage();
      // The program's skins give text its full contrast (4.5:1); without a skin
      // the platform's own colours hold, which give bold text 3:1 at least.
      EXPECT_GE(TextContrast(shown), skin.isEmpty() ? 3.0 : 4.5) << where;
      if (c.shot) {
        QImage shot = Framed(window.grab(), window.windowTitle());
        QPainter painter(&shot);
        QWidget* popup = list->window();
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)) + QPoint(0, 28),
                           popup->grab());
        painter.end();
        const QString suffix = skin.isEmpty() ? QStringLiteral("_no_skin") : "_" + skin;
        EXPECT_TRUE(shot.save(kOutputFolder + "/main_window_map_dropdown" + suffix + c.shot + ".png"));
      }
      maps->hidePopup();
      QCoreApplication::processEvents();
    }
}

}  // namespace
