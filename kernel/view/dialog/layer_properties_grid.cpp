/*
 * Draws the layer-properties grid cell by cell and turns mouse and key events into changes on the
 * view's layers. TLayerGridLayout maps every column and row to a viewport rectangle and back, and
 * UpdateScrollBars and scrollContentsBy keep its scroll position in step with the scroll bars: bar
 * value 0 means data row 1 sits under the header. A press on a header column line starts sizing; a
 * press on a name cell arms a drag that moves the layer on release. A release without a drag
 * clicks the cell, which switches a parameter or the edit layer, or starts typing a label field
 * number that keyReleaseEvent finishes. Reset must follow any change in the view's layer count,
 * because the row count is fixed there.
 */
#include "kernel/view/dialog/layer_properties_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPainter>

#include "kernel/model/drawing/grid_cells.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/layer/view_param_update.h"
#include "kernel/view/editing/layer_moves.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/system_colors.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// Side in pixels of both tick-box pictures, which DrawCell centres in their cells.
constexpr int kBoxSize = 16;

// Windows system colours by index (resolved from the application palette).
platform::TColorRef SystemColor(unsigned index) { return ResolveColor(0x80000000u | index); }
constexpr unsigned kColorWindow = 5, kColorWindowText = 8, kColorHighlight = 13, kColorHighlightText = 14,
                   kColorButtonFace = 15;

// The two box pictures: a grey square with a black tick (on) and the same box empty (off).
QImage BoxImage(bool ticked) {
  QImage image(kBoxSize, kBoxSize, QImage::Format_ARGB32_Premultiplied);
  // The picture starts fully transparent so only the box covers the cell's fill.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(128, 128, 128));
  p.setBrush(QColor(224, 224, 224));
  p.drawRect(2, 2, 11, 11);
  if (ticked) {
    // Antialiasing is switched on only for the tick, so the square's edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
  }
  return image;
}

const QImage& BoxPicture(bool ticked) {
  // Both pictures are painted once, on first use, and then shared by every grid.
  static const QImage on = BoxImage(true), off = BoxImage(false);
  return ticked ? on : off;
}

// The grid's cells write in the interface's face at 11 pixels.
void UseGridFont(platform::Canvas& canvas) {
  canvas.Font().name = QApplication::font().family();
  canvas.Font().height = -11;
}

// A header's width in the grid's font with the cell's margins on both sides.
int CaptionWidth(const char* header) {
  constexpr int kCellTextMargin = 3;
  // A throwaway 1 x 1 image gives the canvas a painter to measure with outside a paint event.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  platform::Canvas canvas(&painter);
  UseGridFont(canvas);
  // A caption 40 pixels wide in this font gives a width of 46.
  return canvas.TextWidth(QString::fromUtf8(header)) + 2 * kCellTextMargin;
}

}  // namespace

TLayerPropertiesGrid::TLayerPropertiesGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  // Strong focus lets the grid take focus and receive the key releases that typing a label field
  // needs.
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole viewport itself, so Qt need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);  // the sizing cursor over a column line
  // The scroll bars are set once the grid has its size (resizeEvent) and at every Reset.
}

void TLayerPropertiesGrid::Reset() {
  // One row per layer plus the header row; without a view only the header row remains.
  layout_.Reset((view_ ? view_->LayerCount() : 0) + 1);
  // A column starts at least as wide as its caption.
  for (int c = 0; c < kLayerColumnCount; ++c)
    layout_.SetColumnWidth(c, std::max(layout_.ColumnWidth(c), CaptionWidth(LayerColumns()[c].header)));
  // The first layer's name cell is selected again, even when there is no layer row.
  selection_ = {COL_NAME, 1};
  editing_ = false;
  dragRow_ = -1;
  dragging_ = false;
  sizingColumn_ = -1;
  // Both values are zeroed before UpdateScrollBars, so the layout scrolls back to row 1 and column
  // 0.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

void TLayerPropertiesGrid::UpdateScrollBars() {
  // The viewport's size once the bars that the content needs are shown (the
  // viewport itself is laid out later).
  const QSize whole = maximumViewportSize();
  QSize size = whole;
  // Showing one bar shrinks the other direction, which can make the other bar needed too, so the
  // second pass measures again with the first pass's bars. If the rows just fit but the columns
  // overflow, the horizontal bar takes height and the rows then scroll.
  for (int pass = 0; pass < 2; ++pass) {
    // MaxTopRow is at least 1, and 1 means every data row fits, so only a value above 1 needs a
    // bar.
    const bool rowsScroll = layout_.MaxTopRow(size.height()) > 1;
    const bool columnsScroll = layout_.MaxLeftColumn(size.width()) > 0;
    size = {whole.width() - (rowsScroll ? verticalScrollBar()->sizeHint().width() : 0),
            whole.height() - (columnsScroll ? horizontalScrollBar()->sizeHint().height() : 0)};
  }
  // Shifted by one because bar value 0 stands for top row 1. With 10 rows (9 layers) and 5 visible
  // rows, MaxTopRow is 5 and the range is 0 to 4.
  verticalScrollBar()->setRange(0, layout_.MaxTopRow(size.height()) - 1);
  verticalScrollBar()->setPageStep(TLayerGridLayout::VisibleDataRows(size.height()));
  horizontalScrollBar()->setRange(0, layout_.MaxLeftColumn(size.width()));
  // The horizontal bar counts whole columns, because the layout scrolls by column index.
  horizontalScrollBar()->setPageStep(1);
  // The layout takes the bar values, which the new ranges may have clamped.
  layout_.ScrollTo(1 + verticalScrollBar()->value(), horizontalScrollBar()->value());
}

// The deltas are ignored; the position is read back from the bars with the same shift by one.
void TLayerPropertiesGrid::scrollContentsBy(int, int) {
  layout_.ScrollTo(1 + verticalScrollBar()->value(), horizontalScrollBar()->value());
  viewport()->update();
}

void TLayerPropertiesGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The bars are worked out again against the new maximumViewportSize.
  UpdateScrollBars();
}

void TLayerPropertiesGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The whole viewport gets the button-face colour first, so any area past the last row or column
  // shows it.
  painter.fillRect(viewport()->rect(), platform::ColorRefToQColor(SystemColor(kColorButtonFace)));
  platform::Canvas canvas(&painter);
  UseGridFont(canvas);
  // Text is drawn without a background box, leaving the cell's fill visible.
  canvas.SetBackground(platform::TRANSPARENT);
  // The header row last, over the rows scrolled out of sight.
  for (int row = layout_.TopRow(); row < RowCount() && CellRect(0, row).top < viewport()->height(); ++row)
    for (int column = layout_.LeftColumn(); column < kLayerColumnCount; ++column) DrawCell(canvas, column, row);
  for (int column = layout_.LeftColumn(); column < kLayerColumnCount; ++column) DrawCell(canvas, column, 0);
}

void TLayerPropertiesGrid::DrawCell(platform::Canvas& canvas, int column, int row) {
  const TRectI r = CellRect(column, row);
  // Only the single selected cell is highlighted, matched on both column and row.
  const bool selected = selection_.column == column && selection_.row == row;
  FillCellRect(canvas, r, SystemColor(selected ? kColorHighlight : kColorWindow));
  canvas.Font().color = SystemColor(selected ? kColorHighlightText : kColorWindowText);
  // Captions appear only when there are layer rows; otherwise row 0 keeps just its fill and
  // returns below, because no layer is found.
  if (row == 0 && RowCount() > 1) {
    DrawCellFrame(canvas, r);
    DrawCellTextCentered(canvas, r, QString::fromUtf8(LayerColumns()[column].header));
    return;
  }
  // Row r shows the layer at index r - 1.
  TLayer* layer = view_ && RowCount() > 1 ? view_->LayerAt(row - 1) : nullptr;
  if (!layer) return;
  const TLayerViewParam& param = layer->Param();
  switch (column) {
    case COL_INDEX: DrawCellTextCentered(canvas, r, QString::number(row - 1)); return;
    case COL_NAME: DrawCellText(canvas, r, ShortLayerName(GetLayName(*layer))); return;
    case COL_SELECT: DrawCellTextCentered(canvas, r, SelectModeText(param.interaction)); return;
    case COL_LABEL_FIELD: {
      // While this row is being typed into, the cell shows the pending value after "> ": typing 1
      // then 2 shows "> 12" until it is committed.
      const bool typing = editing_ && editRow_ == row;
      DrawCellTextCentered(canvas, r, typing ? "> " + QString::number(editValue_) : QString::number(param.labelField));
      return;
    }
    case COL_SCALE_MIN: DrawCellTextCentered(canvas, r, ScaleLimitText(param.scaleMin)); return;
    case COL_SCALE_MAX: DrawCellTextCentered(canvas, r, ScaleLimitText(param.scaleMax)); return;
    default: break;
  }
  // Columns that are neither text nor box columns stay empty.
  if (!IsBoxColumn(column)) return;
  // BoxTicked is also told whether this row's layer is the view's edit layer.
  const QImage& box = BoxPicture(BoxTicked(column, param, view_->EditLayerIndex() == row - 1));
  // A 40-pixel-wide cell and the 16-pixel picture put the box 12 pixels in from the cell's left
  // edge.
  const int x = r.left + (r.right - r.left - box.width()) / 2;
  const int y = r.top + (r.bottom - r.top - box.height()) / 2;
  canvas.StretchImage(QRect(x, y, box.width(), box.height()), box, box.rect(), true);
}

void TLayerPropertiesGrid::mousePressEvent(QMouseEvent* event) {
  // Only the left button acts, and nothing happens while there are no layer rows.
  if (event->button() != Qt::LeftButton || RowCount() < 2) return;
  const QPoint point = event->position().toPoint();
  // Sizing comes first: a press within reach of a header column line changes neither selection nor
  // drag state.
  sizingColumn_ = layout_.SizingColumnAt(point);
  if (sizingColumn_ >= 0) return;
  const TCell cell = CellAt(point);
  // Only name cells react to the press; other data cells act on release, in ClickCell.
  if (!IsNameCell(cell)) return;
  selection_ = cell;
  // A drag is armed only with at least two layers to reorder, and arming it abandons any typing.
  if (view_ && view_->LayerCount() >= 2) {
    dragRow_ = cell.row;
    pressPoint_ = event->position().toPoint();
    editing_ = false;
  }
  viewport()->update();
}

bool TLayerPropertiesGrid::SizeColumn(QMouseEvent* event) {
  if (sizingColumn_ < 0) return false;
  // The new width is the pointer's x less the column's left edge: with the edge at 100 and the
  // pointer at 160 it is 60. SetColumnWidth keeps it at least kMinColumnWidth.
  layout_.SetColumnWidth(sizingColumn_, event->position().toPoint().x() - CellRect(sizingColumn_, 0).left);
  // A new width changes how far the columns can scroll.
  UpdateScrollBars();
  viewport()->update();
  return true;
}

void TLayerPropertiesGrid::mouseMoveEvent(QMouseEvent* event) {
  // While a column is being sized, the move only resizes it.
  if (SizeColumn(event)) return;
  const QPoint point = event->position().toPoint();
  // With no button held, the move only sets the cursor, showing a grabbable line.
  if (event->buttons() == Qt::NoButton) {
    viewport()->setCursor(layout_.SizingColumnAt(point) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  if (dragRow_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  // The drag begins only once the pointer has moved the platform's drag distance from the press,
  // so a plain click on a name is not a drop.
  if (!dragging_ && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
  if (!dragging_) return;
  const TCell cell = CellAt(point);
  // During a drag the selection follows the pointer over name cells, showing the drop target.
  if (IsNameCell(cell)) {
    selection_ = cell;
    viewport()->update();
  }
}

void TLayerPropertiesGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A release while sizing sets the width one last time and ends sizing.
  if (SizeColumn(event)) {
    sizingColumn_ = -1;
    return;
  }
  const TCell cell = CellAt(event->position().toPoint());
  // The drag flag is cleared before dispatch, so the next press starts afresh whatever DropOn
  // does.
  const bool wasDragging = dragging_;
  dragging_ = false;
  if (wasDragging) {
    DropOn(cell);
  } else if (RowCount() >= 2 && IsDataRow(cell.row) && cell.column >= 0) {
    ClickCell(cell);
  }
  // The armed drag row is cleared on every left release that is not the end of sizing.
  dragRow_ = -1;
  viewport()->update();
}

void TLayerPropertiesGrid::DropOn(const TCell& cell) {
  // A drop counts only on another layer's name cell; a drop on its own row or elsewhere does
  // nothing.
  if (!view_ || !IsNameCell(cell) || cell.row == dragRow_) return;
  // Row numbers become layer indices by subtracting the header row.
  MoveLayer(*view_, dragRow_ - 1, cell.row - 1);
  selection_ = cell;
}

void TLayerPropertiesGrid::ClickCell(const TCell& cell) {
  TLayer* layer = view_ ? view_->LayerAt(cell.row - 1) : nullptr;
  if (!layer) return;
  const int32_t index = cell.row - 1;
  if (cell.column == COL_EDIT) {
    // Clicking the edit column of the edit layer clears it (-1); any other layer becomes the edit
    // layer.
    view_->SetEditLay(view_->EditLayerIndex() == index ? -1 : index);
    return;
  }
  if (cell.column == COL_LABEL_FIELD) {
    // Typing starts from the stored label field; nothing is written until Enter.
    editValue_ = layer->Param().labelField;
    editRow_ = cell.row;
    editing_ = true;
    return;
  }
  // The parameters are changed on a copy and written back only when ClickParam reports an effect;
  // ParamAndMap also redraws the whole map.
  TLayerViewParam param = layer->Param();
  const TClickEffect effect = ClickParam(cell.column, param);
  if (effect == TClickEffect::None) return;
  SetViewParam(*layer, param);
  view_->MarkDirty();
  if (effect == TClickEffect::ParamAndMap) view_->FullReDraw();
}

void TLayerPropertiesGrid::keyReleaseEvent(QKeyEvent* event) {
  // Keys go to the base class unless a label field is being typed, and auto-repeats are dropped so
  // that a held key adds one digit.
  if (!editing_ || event->isAutoRepeat()) return QAbstractScrollArea::keyReleaseEvent(event);
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FinishTyping();
    return;
  }
  // Keypad digits are excluded by the modifier test. The digit keys' codes are consecutive, so
  // Qt::Key_7 gives 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::KeypadModifier)) {
    editValue_ = AppendDigit(editValue_, key - Qt::Key_0);
  } else if (key == Qt::Key_Backspace) {
    editValue_ = DropDigit(editValue_);
  } else if (key == Qt::Key_Escape) {
    // Escape ends typing without writing the typed value.
    editing_ = false;
  }
  viewport()->update();
}

void TLayerPropertiesGrid::FinishTyping() {
  // Typing ends even when the row's layer can no longer be found.
  editing_ = false;
  viewport()->update();
  TLayer* layer = view_ ? view_->LayerAt(editRow_ - 1) : nullptr;
  if (!layer) return;
  TLayerViewParam param = layer->Param();
  // Only the label field changes; the view is then marked dirty and redrawn in full.
  param.labelField = editValue_;
  SetViewParam(*layer, param);
  view_->MarkDirty();
  view_->FullReDraw();
}

}  // namespace polvex
