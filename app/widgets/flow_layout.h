#pragma once
// A layout that sets its widgets in rows, left to right, and starts a new row
// where the next one would not fit: each keeps the width of its size hint
// (up to the whole row), so no caption is cut when the window is narrow.
// Widgets that may grow horizontally share what is left of their row.
#include <QLayout>
#include <QList>

namespace pv {

class TFlowLayout : public QLayout {
  Q_OBJECT
 public:
  explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 4);
  ~TFlowLayout() override;
  TFlowLayout(const TFlowLayout&) = delete;
  TFlowLayout& operator=(const TFlowLayout&) = delete;

  // Puts the widget before the item at `index` (at the end when out of range).
  void insertWidget(int index, QWidget* widget);

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // One row of everything.
  QSize sizeHint() const override;
  // The widest widget: narrower than that, a row cuts it.
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in the rectangle (only measures with apply false);
  // returns the height the rows take.
  int Arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
};

}  // namespace pv
