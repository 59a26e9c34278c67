// The second baseline of the start-up benchmark: a Qt main window furnished
// as any main window of a map program must be (a style sheet, six menus, ten
// captioned tool buttons, four status panels and a 2000 x 1600 picture with
// 30 labels drawn on it), which shows itself and ends after its first paint.
#include "platform/first_paint_probe.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

constexpr int kMenus = 6;
constexpr int kItemsPerMenu = 5;
constexpr int kToolButtons = 10;
constexpr int kStatusPanels = 4;
constexpr QSize kPictureSize(2000, 1600);
constexpr int kPictureLabels = 30;

// The picture is made once, off screen, and painted centred on each paint.
class PictureView : public QWidget {
 public:
  PictureView() : picture_(kPictureSize, QImage::Format_ARGB32_Premultiplied) {
    picture_.fill(QColor(0xe8, 0xe4, 0xd8));
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x60, 0x70, 0x90), 2));
    for (int i = 0; i < kPictureLabels; ++i) {
      const QPoint at(80 + (i % 6) * 320, 120 + (i / 6) * 300);
      painter.drawEllipse(at, 40, 30);
      painter.drawText(at + QPoint(-30, 50), QStringLiteral("Район %1").arg(i + 1));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPoint origin((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    painter.drawImage(origin, picture_);
  }

 private:
  QImage picture_;
};

QString StyleSheet() {
  QFile file(QStringLiteral(PV_FURNISHED_STYLE_SHEET));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void AddMenus(QMainWindow& window) {
  for (int m = 0; m < kMenus; ++m) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Меню %1").arg(m + 1));
    for (int i = 0; i < kItemsPerMenu; ++i) menu->addAction(QStringLiteral("Команда %1.%2").arg(m + 1).arg(i + 1));
  }
}

void AddToolButtons(QMainWindow& window) {
  QToolBar* tools = window.addToolBar(QStringLiteral("Инструменты"));
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (int i = 0; i < kToolButtons; ++i) {
    auto* button = new QToolButton(tools);
    button->setText(QStringLiteral("Кнопка %1").arg(i + 1));
    tools->addWidget(button);
  }
}

void AddStatusPanels(QMainWindow& window) {
  for (int i = 0; i < kStatusPanels; ++i) {
    auto* panel = new QLabel(QStringLiteral("Панель %1").arg(i + 1));
    panel->setFrameShape(QFrame::StyledPanel);
    window.statusBar()->addWidget(panel, i == kStatusPanels - 1 ? 1 : 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setStyleSheet(StyleSheet());
  QMainWindow window;
  window.resize(1000, 700);
  AddMenus(window);
  AddToolButtons(window);
  AddStatusPanels(window);
  window.setCentralWidget(new PictureView);
  platform::FirstPaintProbe::InstallWhenAsked(window);
  window.show();
  return QApplication::exec();
}
