// The program's style gives the standard icons of the platform's style,
// made when first used.
#include "app/widgets/deferred_icons_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

namespace {

TEST(DeferredIconsStyle, StandardIconsDrawAsThePlatformStylesDo) {
  pv::TDeferredIconsStyle style;
  // The reference is a separate style made by the base style's name, so both sides draw the same
  // platform icons.
  const std::unique_ptr<QStyle> platformStyle(QStyleFactory::create(style.baseStyle()->name()));
  ASSERT_TRUE(platformStyle);
  struct Case {
    QStyle::StandardPixmap which;
    Qt::LayoutDirection direction;
  };
  // The right-to-left cases check that the option's direction reaches the deferred icon as it does
  // the direct one.
  for (const Case& c : {Case{QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
                        Case{QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft},
                        Case{QStyle::SP_ArrowBack, Qt::RightToLeft}, Case{QStyle::SP_MessageBoxWarning, Qt::LeftToRight},
                        Case{QStyle::SP_DialogOkButton, Qt::LeftToRight}}) {
    QStyleOption option;
    option.direction = c.direction;
    const QIcon deferred = style.standardIcon(c.which, &option);
    const QIcon direct = platformStyle->standardIcon(c.which, &option);
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(deferred.availableSizes(), direct.availableSizes()) << c.which;
    for (const int side : {8, 16, 32, 48}) {
      EXPECT_EQ(deferred.actualSize(QSize(side, side)), direct.actualSize(QSize(side, side))) << c.which;
      // Comparing images at several sides checks the pixels, not only the sizes reported.
      EXPECT_EQ(deferred.pixmap(side).toImage(), direct.pixmap(side).toImage()) << c.which << ' ' << side;
    }
  }
}

TEST(DeferredIconsStyle, AnIconOutlivesTheStyleThatGaveIt) {
  QIcon icon;
  {
    pv::TDeferredIconsStyle style;
    // The pixmap is asked for only after the style is destroyed, so the icon must draw without it.
    icon = style.standardIcon(QStyle::SP_DialogOkButton);
  }
  EXPECT_FALSE(icon.pixmap(16).isNull());
}

}  // namespace
