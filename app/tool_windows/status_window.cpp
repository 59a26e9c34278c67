/*
 * A tool window that shows the tile engine's status through four lamps and two read-only boxes. A
 * message receiver passes one message number to OnStatusMessage, where wParam selects what
 * happens: a start code lights a lamp, an end code returns it to grey, and two codes write lParam
 * into a box. Downloads and cache writes are counted, so their lamps stay lit while any of them is
 * still running.
 */
#include "app/tool_windows/status_window.h"

#include "platform/number_format.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>

namespace pv {

namespace {

// Codes arriving in wParam; the two negative ones carry their value in lParam.
constexpr std::intptr_t kDownloadStarted = 1, kDownloadEnded = 2, kReadStarted = 3, kReadEnded = 4,
                        kWriteStarted = 5, kWriteEnded = 6, kEvictStarted = 7, kEvictEnded = 8,
                        kCacheSize = -1, kLevel = -2;

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kLime = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kAqua = qRgb(0, 255, 255);

}  // namespace

// A 20 x 20 round lamp of one colour.
class TStatusLamp : public QWidget {
 public:
  explicit TStatusLamp(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }
  QRgb colour = TfrmStatus::kIdleColour;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(colour));
    // The half-pixel inset puts the 1-pixel pen on whole pixels inside the 20 x 20 widget.
    painter.drawEllipse(QRectF(0.5, 0.5, 19, 19));
  }
};

QString CacheSizeText(std::int64_t bytes) {
  // Tenths of a megabyte: 5242880 bytes / 104857.6 = 50 tenths, shown as "5"; 1572864 bytes give
  // 15 tenths, "1.5".
  const long long tenths = platform::RoundHalfEven(static_cast<double>(bytes) / 104857.6);
  return QString::fromStdString(platform::FloatToStr(static_cast<double>(tenths) / 10.0));
}

TfrmStatus::TfrmStatus(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      receiver_(std::make_unique<platform::MessageReceiver>(
          this, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
            // Every other message is answered with 0.
            return message == platform::WM_USER + 75 ? OnStatusMessage(wParam, lParam) : 0;
          })),
      handle_(receiver_->Handle()) {
  setWindowTitle(QStringLiteral("Статус WMS"));
  auto* form = new QFormLayout(this);
  const char16_t* captions[] = {u"Кэш - чтение", u"Сеть - загрузка", u"Кэш - запись", u"Кэш - очистка"};
  // The captions follow the order of the Lamp enum, which is also the order of the lamps from the
  // top.
  for (size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i] = new TStatusLamp(this);
    form->addRow(lamps_[i], new QLabel(QString::fromUtf16(captions[i]), this));
  }
  eSize = new QLineEdit(this);
  eLevel = new QLineEdit(this);
  for (QLineEdit* box : {eSize, eLevel}) box->setReadOnly(true);
  form->addRow(new QLabel(QStringLiteral("Размер БД (МБ)"), this), eSize);
  form->addRow(new QLabel(QStringLiteral("Последний уровень"), this), eLevel);
  move(kPosition);
}

TfrmStatus::~TfrmStatus() = default;

QRgb TfrmStatus::LampColour(Lamp lamp) const { return lamps_[lamp]->colour; }

QWidget* TfrmStatus::LampWidget(Lamp lamp) const { return lamps_[lamp]; }

void TfrmStatus::Light(Lamp lamp, QRgb colour) {
  lamps_[lamp]->colour = colour;
  // repaint paints at once, so the lamp changes even while the handler keeps the event loop busy.
  lamps_[lamp]->repaint();
}

std::intptr_t TfrmStatus::OnStatusMessage(std::uintptr_t wParam, std::intptr_t lParam) {
  switch (static_cast<std::intptr_t>(wParam)) {
    case kDownloadStarted:
      Light(ledInet, kYellow);
      // Overlapping downloads keep the lamp lit until the count falls to zero or below.
      ++downloads_;
      break;
    case kDownloadEnded:
      if (--downloads_ <= 0) Light(ledInet, kIdleColour);
      break;
    case kReadStarted:
      Light(ledCacheRead, kLime);
      // The lamp stays lit long enough to be seen.
      QThread::msleep(1);
      break;
    // Reads and evictions are not counted: each end turns its lamp off.
    case kReadEnded: Light(ledCacheRead, kIdleColour); break;
    case kWriteStarted:
      Light(ledCacheWrite, kRed);
      ++writes_;
      break;
    case kWriteEnded:
      if (--writes_ <= 0) Light(ledCacheWrite, kIdleColour);
      break;
    case kEvictStarted: Light(ledCacheClear, kAqua); break;
    case kEvictEnded: Light(ledCacheClear, kIdleColour); break;
    case kCacheSize: eSize->setText(CacheSizeText(lParam)); break;
    case kLevel: eLevel->setText(QString::number(lParam)); break;
    default: break;
  }
  return 0;
}

}  // namespace pv
