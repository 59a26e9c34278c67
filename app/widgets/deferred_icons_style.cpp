/*
 * A proxy style whose standardIcon returns an icon engine instead of a finished icon. The engine
 * asks the base style for the real icon only when the icon is first painted, measured or turned
 * into a pixmap, and keeps it for every later call. The layout direction is taken when the icon is
 * asked for, because that is all of the widget the real icon needs.
 */
#include "app/widgets/deferred_icons_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace pv {
namespace {

// A standard icon of `style`, made on first use. The icon depends on the
// widget only through its layout direction, which is kept from the asking.
class TDeferredStandardIcon final : public QIconEngine {
 public:
  TDeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
      : style_(style), which_(which), direction_(direction) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The made icon paints itself centred in the rectangle.
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // Qt's scaledPixmap call maps onto QIcon's pixmap overload that takes the device pixel ratio.
    return Made().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  // Standard icons have pictures: asking whether one is empty makes nothing.
  bool isNull() override { return made_ && made_->isNull(); }
  QString key() const override { return QStringLiteral("TDeferredStandardIcon"); }
  // The copy shares the made icon if there is one, or makes its own later.
  QIconEngine* clone() const override { return new TDeferredStandardIcon(*this); }

 private:
  const QIcon& Made() {
    if (!made_) {
      QStyleOption option;
      option.direction = direction_;
      // The QPointer becomes null when the base style is deleted; the application's style then
      // makes the icon.
      QStyle* style = style_ ? style_.data() : QApplication::style();
      made_ = style->standardIcon(which_, &option);
    }
    return *made_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  Qt::LayoutDirection direction_;
  std::optional<QIcon> made_;
};

}  // namespace

TDeferredIconsStyle::TDeferredIconsStyle() = default;

QIcon TDeferredIconsStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  // The option's direction wins, then the widget's, then the application's.
  const Qt::LayoutDirection direction =
      option ? option->direction : widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  return QIcon(new TDeferredStandardIcon(baseStyle(), which, direction));
}

// QApplication takes ownership of the style.
void UseDeferredIconsStyle() { QApplication::setStyle(new TDeferredIconsStyle); }

}  // namespace pv
