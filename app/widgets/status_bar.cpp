/*
 * Paints six cells side by side, each drawn from a Panel record. A cell's left edge is the sum of
 * the widths before it, and the last cell stretches to the bar's right edge. Text too wide for a
 * cell is cut by FitWithKeptTail and offered whole as a tooltip through event(). The server lamp
 * and the update-mode label lie over cells 2 and 4; PlaceIndicators moves them whenever the widths
 * or the bar's size change.
 */
#include "app/widgets/status_bar.h"

#include "platform/number_format.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

namespace pv {

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent), serverLed_(new QWidget(this)), updateModeHint_(new QLabel(this)) {
  for (int i = 0; i < kPanelCount; ++i) panels_[i] = {kPanelWidths[i], Qt::AlignLeft | Qt::AlignVCenter, {}, 0, {}, 0};
  panels_[4].alignment = Qt::AlignCenter;
  panels_[4].text = QStringLiteral("заголовок");
  panels_[5].alignment = Qt::AlignRight | Qt::AlignVCenter;
  QFont cellFont = font();
  cellFont.setPixelSize(11);  // the cells' widths are made for it
  setFont(cellFont);

  serverLed_->setObjectName(QStringLiteral("pServerLed"));
  serverLed_->setFixedSize(kLedSize, kLedSize);
  serverLed_->setAttribute(Qt::WA_TranslucentBackground);
  updateModeHint_->setObjectName(QStringLiteral("lUpdateModeHint"));
  updateModeHint_->setToolTip(QStringLiteral("Режим обновления тайлов"));
  updateModeHint_->setAttribute(Qt::WA_TranslucentBackground);
  // The height comes from the font set above, so the font must be set first: the font's height
  // plus 8.
  setFixedHeight(sizeHint().height());
  PlaceIndicators();
}

void TStatusBar::SetPanelWidth(int panel, int width) {
  panels_.at(panel).width = width;
  PlaceIndicators();
  update();
}

int TStatusBar::PanelLeft(int panel) const {
  int left = 0;
  for (int i = 0; i < panel; ++i) left += panels_.at(i).width;
  return left;
}

QRect TStatusBar::PanelRect(int panel) const {
  const int left = PanelLeft(panel);
  // Only the last cell stretches, and never below its own width: the default widths add up to 656,
  // so in a bar 800 wide cell 5 starts at 556 and is 244 wide.
  const int width = panel == kPanelCount - 1 ? std::max(panels_[panel].width, this->width() - left)
                                             : panels_[panel].width;
  return QRect(left, 0, width, height());
}

// Takes off the edge lines and 3 pixels of padding on each side: cell 0, 45 wide, gives a text
// area 37 wide starting at x 3.
QRect TStatusBar::TextArea(int panel) const {
  // Inside the cell's sunken edges.
  return PanelRect(panel).adjusted(0, 1, -2, -1).adjusted(3, 1, -3, -1);
}

QString TStatusBar::PanelShownText(int panel) const {
  const Panel& cell = panels_.at(panel);
  return cell.notice.isEmpty() ? cell.text : cell.notice;
}

QString TStatusBar::PanelPaintedText(int panel) const {
  const Panel& cell = panels_.at(panel);
  // A notice brings its own kept tail; the text's kept tail counts only while no notice stands.
  const int keptTail = cell.notice.isEmpty() ? cell.keptTail : cell.noticeKeptTail;
  return FitWithKeptTail(fontMetrics(), PanelShownText(panel), keptTail, TextArea(panel).width());
}

QString TStatusBar::PanelToolTip(int panel) const {
  const QString text = PanelShownText(panel);
  // Measured against the same area PanelPaintedText fits to, so a hint appears exactly when the
  // painted text is cut.
  return fontMetrics().horizontalAdvance(text) > TextArea(panel).width() ? text : QString();
}

namespace {

// The end of a text in at most `room`: whole when it fits; a path keeps its
// file's name whole where it can, its folders giving way in their middle.
QString FitTail(const QFontMetrics& metrics, const QString& tail, int room) {
  if (metrics.horizontalAdvance(tail) <= room) return tail;
  // With no slash, lastIndexOf gives -1, so nameStart is 0 and the whole tail counts as the name.
  const qsizetype nameStart = tail.lastIndexOf('/') + 1;
  const QString name = tail.mid(nameStart);
  const int folderRoom = room - metrics.horizontalAdvance(name);
  // Folders are cut only when there are some and more room is left for them than an ellipsis
  // takes; otherwise the tail loses its start.
  if (nameStart > 0 && folderRoom > metrics.horizontalAdvance(QChar(0x2026)))
    return metrics.elidedText(tail.left(nameStart), Qt::ElideMiddle, folderRoom) + name;
  return metrics.elidedText(tail, Qt::ElideLeft, room);
}

}  // namespace

QString FitWithKeptTail(const QFontMetrics& metrics, const QString& text, int keptTail, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // An out-of-range keptTail is clamped; 0 means an ordinary cut at the right end.
  keptTail = std::clamp(keptTail, 0, static_cast<int>(text.size()));
  if (keptTail == 0) return metrics.elidedText(text, Qt::ElideRight, width);
  const QString head = text.left(text.size() - keptTail);
  const QString tail = text.right(keptTail);
  const QString tailShown =
      FitTail(metrics, tail, std::max(width - metrics.horizontalAdvance(head), width * 2 / 3));
  const int headRoom = width - metrics.horizontalAdvance(tailShown);
  const QString headShown = headRoom > 0 ? metrics.elidedText(head, Qt::ElideRight, headRoom) : QString();
  return headShown + tailShown;
}

bool TStatusBar::event(QEvent* event) {
  // A tooltip request over a cell is answered here and not passed on; an empty hint hides any
  // tooltip still showing.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    for (int i = 0; i < kPanelCount; ++i)
      if (PanelRect(i).contains(help->pos())) {
        const QString hint = PanelToolTip(i);
        if (hint.isEmpty())
          QToolTip::hideText();
        else
          QToolTip::showText(help->globalPos(), hint, this, PanelRect(i));
        return true;
      }
  }
  return QWidget::event(event);
}

void TStatusBar::SetPanelText(int panel, const QString& text, int keptTail) {
  panels_.at(panel).text = text;
  panels_.at(panel).keptTail = keptTail;
  update(PanelRect(panel));
}

void TStatusBar::SetPanelNotice(int panel, const QString& notice, int keptTail) {
  panels_.at(panel).notice = notice;
  panels_.at(panel).noticeKeptTail = keptTail;
  update(PanelRect(panel));
}

void TStatusBar::SetServerColour(const QColor& colour) {
  serverColour_ = colour;
  update(PanelRect(2));
}

void TStatusBar::AdjustForDpi(double logicalDpi, double devicePixelRatio) {
  // Nothing changes at 96 dpi or below, or when Qt scales by itself; otherwise 45 becomes 56.25,
  // rounded to 56, and 70 becomes 87.5, rounded to 88.
  if (logicalDpi <= 96 || devicePixelRatio != 1.0) return;
  for (Panel& panel : panels_) panel.width = static_cast<int>(platform::RoundHalfEven(panel.width * 1.25));
  PlaceIndicators();
  update();
}

void TStatusBar::PlaceIndicators() {
  // The lamp sits 2 pixels into cell 2, centred vertically; the label covers cell 4 whole, so its
  // tooltip shows anywhere over that cell.
  serverLed_->move(PanelLeft(2) + 2, (height() - kLedSize) / 2);
  updateModeHint_->setGeometry(PanelRect(4));
}

QSize TStatusBar::sizeHint() const {
  // The preferred width is the sum of all six widths, 656 by default.
  return QSize(PanelLeft(kPanelCount), fontMetrics().height() + 8);
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceIndicators();
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  for (int i = 0; i < kPanelCount; ++i) {
    const QRect cell = PanelRect(i).adjusted(0, 1, -2, -1);
    // A sunken cell: dark upper-left edge, light lower-right edge.
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
    // Drawn after the edges and over them, at the cell's set width, so the palette does not change
    // the colour.
    if (i == 2) painter.fillRect(QRect(cell.left(), cell.top(), PanelWidth(2), cell.height()), serverColour_);
    const QRect textArea = TextArea(i);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(textArea, static_cast<int>(panels_[i].alignment), PanelPaintedText(i));
  }
}

}  // namespace pv
