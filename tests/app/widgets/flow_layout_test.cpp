// The top panel's layout: widgets keep their own widths and wrap onto new
// rows when the width runs out, a widget that may grow takes the rest of its
// row, and the height asked for follows the number of rows.
#include "app/widgets/flow_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

namespace {

// A widget of a fixed wish: 100 x 20, or growing from that.
class Box : public QWidget {
 public:
  Box(QWidget* parent, bool grows) : QWidget(parent) {
    setSizePolicy(grows ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {100, 20}; }
};

TEST(FlowLayout, RowsWrapAndTheGrowingWidgetTakesTheRestOfItsRow) {
  struct Case {
    int width;
    std::vector<QRect> boxes;  // three fixed boxes, then the growing one
    int height;
  };
  // Spacing 4, no margins.
  const Case cases[] = {
      {500, {{0, 0, 100, 20}, {104, 0, 100, 20}, {208, 0, 100, 20}, {312, 0, 188, 20}}, 20},
      {320, {{0, 0, 100, 20}, {104, 0, 100, 20}, {208, 0, 100, 20}, {0, 24, 320, 20}}, 44},
      {210, {{0, 0, 100, 20}, {104, 0, 100, 20}, {0, 24, 100, 20}, {104, 24, 106, 20}}, 44},
      // Narrower than one box: each on its own row, cut to the row.
      {80, {{0, 0, 80, 20}, {0, 24, 80, 20}, {0, 48, 80, 20}, {0, 72, 80, 20}}, 92},
  };
  for (const Case& c : cases) {
    QWidget panel;
    auto* layout = new pv::TFlowLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<Box*> boxes;
    for (int i = 0; i < 4; ++i) {
      boxes.push_back(new Box(&panel, i == 3));
      layout->addWidget(boxes.back());
    }
    EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.width;
    layout->setGeometry(QRect(0, 0, c.width, c.height));
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->geometry(), c.boxes[i]) << c.width << " box " << i;
  }
}

TEST(FlowLayout, HiddenWidgetsTakeNoRoomAndInsertingKeepsTheOrder) {
  QWidget panel;
  auto* layout = new pv::TFlowLayout(&panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* first = new Box(&panel, false);
  auto* hidden = new Box(&panel, false);
  auto* last = new Box(&panel, false);
  layout->addWidget(first);
  layout->addWidget(last);
  layout->insertWidget(layout->indexOf(last), hidden);
  hidden->hide();
  EXPECT_EQ(layout->indexOf(hidden), 1);
  EXPECT_EQ(layout->sizeHint(), QSize(204, 20));  // one row of what is shown
  layout->setGeometry(QRect(0, 0, 300, 20));
  EXPECT_EQ(last->geometry(), QRect(104, 0, 100, 20));
}

}  // namespace
