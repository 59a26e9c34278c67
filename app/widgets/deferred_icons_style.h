#pragma once
// The program's style: the platform's own, except that its standard icons
// are made when first drawn or measured rather than when asked for. Widgets
// ask for them while they are built (a menu bar for the arrow of its hidden
// overflow button), and making one reads its pictures, which makes Qt load
// every image-format plugin with its libraries before the first window shows.
#include <QProxyStyle>

namespace pv {

class TDeferredIconsStyle final : public QProxyStyle {
 public:
  TDeferredIconsStyle();

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Sets the program's style; before any widget is made, so that none is polished twice.
void UseDeferredIconsStyle();

}  // namespace pv
