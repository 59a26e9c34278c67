/*
 * Shows a frameless, always-on-top splash window with the program picture and a status line in its
 * lower right corner, and fades it in when shown. The status line is drawn twice. A darker blue
 * copy sits one pixel up and to the left as a shadow, under a lighter copy. SetStatus writes both
 * labels so they always match, and Status reads the upper one. The constructor centres the window
 * in the primary screen's available area.
 */
#include "app/splash_window.h"

#include "app/program_resources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>

namespace pv {
namespace {

constexpr int kFadeInMs = 255;  // 255 steps of 1 ms

// The label is made with `parent` as its parent, so it is deleted together with the window.
QLabel* StatusLabel(QWidget* parent, const QColor& colour) {
  auto* label = new QLabel(parent);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(true);
  // Sharp edges: the text sits on a window whose background is see-through.
  font.setStyleStrategy(QFont::NoAntialias);
  label->setFont(font);
  label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

TfrmStart::TfrmStart(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      im1_(new QLabel(this)),
      lShadow_(StatusLabel(this, QColor(0, 0, 255))),
      lStatus_(StatusLabel(this, QColor(0, 128, 255))) {
  InitProgramResources();
  setObjectName(QStringLiteral("frmStart"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kWidth, kHeight);
  im1_->setGeometry(rect());
  im1_->setPixmap(ProgramPicture());
  // The strip runs from 40 to 16 pixels above the bottom edge and stops 24 pixels short of the
  // right edge, where the right-aligned text ends.
  const QRect statusArea(0, kHeight - 40, kWidth - 24, 24);
  lStatus_->setGeometry(statusArea);
  lShadow_->setGeometry(statusArea.translated(-1, -1));
  // Raising the status label keeps the lighter text above its shadow where the two overlap.
  lStatus_->raise();
  SetStatus(QString());
  // Without a primary screen the window keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmStart::SetStatus(const QString& text) {
  lShadow_->setText(text);
  lStatus_->setText(text);
}

QString TfrmStart::Status() const { return lStatus_->text(); }

void TfrmStart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Platforms without window opacity (off-screen) show the window at once.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  // The animation is parented to the window and deleted when it stops, so each show starts a fresh
  // fade.
  auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
  fadeIn->setStartValue(0.0);
  fadeIn->setEndValue(1.0);
  fadeIn->setDuration(kFadeInMs);
  fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace pv
