#include "app/startup/splash_window.h"

#include "app/startup/program_resources.h"
#include "app/widgets/window_effects.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegion>
#include <QScreen>

#include <vector>

namespace pv {

QFont SplashStatusFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

namespace {

constexpr int kFadeStepMs = 1;

QLabel* StatusLabel(QWidget* parent, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setFont(SplashStatusFont());
  // Sharp edges: the text sits on a window whose background is see-through.
  SetLabelFontNonAntialiased(label);
  label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// The pixels of the image that are not fully transparent. Premultiplying keeps
// alpha as it is: a picture kept premultiplied is read without a copy.
QRegion OpaqueRegion(const QImage& image) {
  const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32);
  const int width = argb.width();
  std::vector<QRect> runs;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < width;) {
      if (qAlpha(line[x]) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && qAlpha(line[x]) != 0) ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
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
  lShadow_->setObjectName(QStringLiteral("lShadow"));
  lStatus_->setObjectName(QStringLiteral("lStatus"));
  im1_->setGeometry(rect());
  const QPixmap picture = ProgramPicture();
  im1_->setPixmap(picture);
  // Displays without compositing show no translucency: the window takes the
  // picture's shape instead. Where they have it the mask changes nothing.
  if (!picture.isNull()) setMask(OpaqueRegion(picture.toImage()));
  const QRect statusArea(0, kHeight - 40, kWidth - 24, 24);
  lStatus_->setGeometry(statusArea);
  lShadow_->setGeometry(statusArea.translated(-1, -1));
  lStatus_->raise();
  SetStatus(QString());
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
  if (WindowOpacitySupported()) FadeInForm(this, kFadeStepMs);
}

}  // namespace pv
