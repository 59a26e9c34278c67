#pragma once
// The owner-drawn grid of the layer-properties dialog: one header row, one row
// per layer of the view; clicks switch layer parameters, a label field number
// is typed into its cell, and dragging a name moves its layer.
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

#include "kernel/model/geometry_types.h"
#include "kernel/view/layer_properties_columns.h"

namespace platform {
class Canvas;
}

namespace polvex {

class TMapView;

class TLayerPropertiesGrid : public QWidget {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kLineWidth = 1;

  explicit TLayerPropertiesGrid(QWidget* parent);

  void SetView(TMapView* view) { view_ = view; }
  // Column widths, rows and selection as designed; a pending typing is dropped.
  void Reset();
  void DropTyping() { editing_ = false; }

  struct TCell {
    int column = -1;
    int row = -1;
  };
  // The cell under a point of the grid; -1 parts outside the cells.
  TCell CellAt(QPoint point) const;
  TRectI CellRect(int column, int row) const;
  int RowCount() const { return rowCount_; }
  TCell Selection() const { return selection_; }
  bool IsTyping() const { return editing_; }
  int32_t TypedValue() const { return editValue_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  bool IsDataRow(int row) const { return row >= 1 && row < rowCount_; }
  bool IsNameCell(const TCell& cell) const { return cell.column == COL_NAME && IsDataRow(cell.row); }
  void DrawCell(platform::Canvas& canvas, int column, int row);
  void ClickCell(const TCell& cell);
  void DropOn(const TCell& cell);
  void FinishTyping();

  TMapView* view_ = nullptr;
  std::array<int, kLayerColumnCount> widths_{};
  int rowCount_ = 1;
  TCell selection_{COL_NAME, 1};
  // Dragging a name: the row it started from, where the press was, whether the
  // pointer has moved far enough for the drag to have begun.
  int dragRow_ = -1;
  QPoint pressPoint_;
  bool dragging_ = false;
  // Typing a label field number.
  bool editing_ = false;
  int editRow_ = 0;
  int32_t editValue_ = 0;
};

}  // namespace polvex
