// The layer-properties dialog driven the way a user drives it: events queued
// for its grid before it opens run inside its modal loop, then it closes itself.
#include "kernel/model/layer.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/dialog/layer_properties_dialog.h"
#include "kernel/view/dialog/layer_properties_grid.h"
#include "kernel/view/map_view.h"
#include "kernel_model/layer_fixture.h"
#include "kernel_view/square_map_fixture.h"
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>

#include <limits>

#include <string>
#include <vector>

namespace polvex {
namespace {

using testing::SquareMap;

// Drives the layer-properties dialog through its grid as a user would. Each helper posts mouse,
// wheel or key events to the grid or its viewport, and the next Show() opens the modal dialog,
// which handles them before it returns. Grid() opens the dialog first if none exists, so CellRect
// positions are known before events are queued. Tests then read layer parameters, the edit and
// current layers, repaint counts and grid geometry. Some use a zero QTimer to check state from
// inside the modal loop while the dialog is visible.
const TRectD kBox{0, 0, 100, 50};

// Inside this fixture the bare name LayerPropertiesDialog means the fixture class, so the dialog
// accessor is always called as polvex::LayerPropertiesDialog().
class LayerPropertiesDialog : public ::testing::Test {
 protected:
  // Layers named "<name>.tab" with `fields` integer fields each; their indices in order.
  void AddLayers(const std::vector<std::string>& names, int fields = 0) {
    std::vector<field_DB_struct> specs;
    for (int i = 0; i < fields; ++i) specs.push_back({"F" + std::to_string(i), 2, 10, 0});
    // ASSERT_GE in a void helper returns only from the helper on failure, so the remaining names
    // are skipped but the calling test carries on.
    for (const std::string& name : names) ASSERT_GE(CreateLay(*map.view, name, kBox, 2, 0, 0, specs), 0);
  }
  // Layer indices start at 0, while grid row 0 is the header, so layer i sits on grid row i + 1,
  // as in Layer(c.row - 1) below.
  TLayer& Layer(int index) { return *map.view->LayerAt(index); }
  // Opens the dialog once so that its grid exists for events queued later.
  TLayerPropertiesGrid& Grid() {
    // The dialog is shown at most once from here, and only when none exists; events queued
    // afterwards wait for the test's next Show().
    if (!polvex::LayerPropertiesDialog()) Show();
    return polvex::LayerPropertiesDialog()->Grid();
  }
  QPoint Centre(int column, int row) {
    const TRectI r = Grid().CellRect(column, row);
    // Integer midpoint of the cell rectangle, in viewport coordinates as CellRect gives them.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Mouse events go to the grid's viewport, in its coordinates.
  void PostMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* viewport = Grid().viewport();
    // The global position is derived from the same viewport point, so both coordinates in the
    // event agree.
    QCoreApplication::postEvent(viewport,
                                new QMouseEvent(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier));
  }
  void PostWheelDown(int notches) {
    QWidget* viewport = Grid().viewport();
    const QPoint at(200, 100);
    // Each notch is an angle delta of -120, and a negative y delta scrolls down, so
    // PostWheelDown(5) sends -600 at a fixed point inside the rows.
    QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  }
  void PostClickAt(QPoint at) {
    PostMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    PostMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  void PostClick(int column, int row) { PostClickAt(Centre(column, row)); }
  // Press at one point, move with the button held, release at another.
  void PostPressMoveRelease(QPoint from, QPoint to) {
    PostMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move names no changed button but keeps LeftButton in the held set, as a real drag does.
    PostMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    PostMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // Press on one cell, move past the drag threshold to another, release there.
  void PostDrag(int fromColumn, int fromRow, int toColumn, int toRow) {
    const QPoint from = Centre(fromColumn, fromRow), to = Centre(toColumn, toRow);
    PostMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The first move goes one pixel past startDragDistance() straight down, so the grid sees a
    // drag starting before the pointer reaches the target cell.
    PostMouse(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
              Qt::LeftButton);
    PostMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    PostMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void PostKeys(const std::vector<int>& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TLayerPropertiesGrid& grid = Grid();
    for (int key : keys) {
      // Key events go to the grid widget itself, not its viewport, each as a press followed by a
      // release.
      QCoreApplication::postEvent(&grid, new QKeyEvent(QEvent::KeyPress, key, modifiers));
      QCoreApplication::postEvent(&grid, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
    }
  }
  // Returns only after the modal dialog has run every queued event and closed.
  void Show() { ChangeParamLaysByVisual(*map.view, nullptr); }
  // Tests compare this count before and after Show() to tell whether the map was drawn again.
  int Repaints() const { return map.host.paints; }

  SquareMap map;
};

TEST_F(LayerPropertiesDialog, CaptionGeometryColumnsAndRows) {
  AddLayers({"roads", "rivers", "towns"});
  Show();
  TLayerPropertiesDialog* dialog = polvex::LayerPropertiesDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "LayProperties");
  EXPECT_EQ(dialog->geometry(), QRect(261, 281, 679, 247));
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  // Opening logs the caption with the layer count, here 3.
  EXPECT_EQ(polvex::testing::LastMessage(), "LayProperties | 3");
  const char* headers[] = {"№", "Название", "Показ", "Выбор", "Редак.", "Прозр.", "50%", "Инд.метки",
                           "Обр.", "ВизВыб.", "ScMin", "ScMax"};
  const int widths[] = {20, 120, 40, 50, 40, 40, 40, 80, 40, 50, 40, 40};
  for (int c = 0; c < kLayerColumnCount; ++c) {
    EXPECT_STREQ(LayerColumns()[c].header, headers[c]);
    EXPECT_EQ(LayerColumns()[c].width, widths[c]);
  }
  // The header row plus one row for each of the three layers.
  EXPECT_EQ(Grid().RowCount(), 4);
  // Column 0 is 20 wide and column 1 is 120 wide, and each is followed by a 1-pixel line, so
  // column 2 starts at 142.
  EXPECT_EQ(Grid().CellRect(2, 1).left, 20 + 1 + 120 + 1);
  // Row 1 starts below the 20-pixel header and its 1-pixel line.
  EXPECT_EQ(Grid().CellRect(2, 1).top, 21);
  // The same dialog serves every later call.
  Show();
  EXPECT_EQ(polvex::LayerPropertiesDialog(), dialog);
}

TEST_F(LayerPropertiesDialog, EveryColumnStartsWideEnoughForItsCaption) {
  AddLayers({"roads"});
  Show();
  QFont font(QApplication::font().family());
  font.setPixelSize(11);
  const QFontMetrics metrics(font);
  // Three pixels of margin on each side of the caption text.
  constexpr int kMargins = 2 * 3;
  for (int c = 0; c < kLayerColumnCount; ++c) {
    const auto r = Grid().CellRect(c, 0);
    EXPECT_GE(r.right - r.left, metrics.horizontalAdvance(QString::fromUtf8(LayerColumns()[c].header)) + kMargins)
        << LayerColumns()[c].header;
  }
}

TEST_F(LayerPropertiesDialog, ViewWithoutLayersShowsNothing) {
  const std::string before = polvex::testing::LastMessage();
  Show();
  // No message is logged, which shows the dialog never opened.
  EXPECT_EQ(polvex::testing::LastMessage(), before);
}

TEST_F(LayerPropertiesDialog, BoxColumnsSwitchParameters) {
  AddLayers({"roads"});
  // 200 is neither value the 50% column writes: the first click gives 255, with the box unticked,
  // and the second gives 128.
  Layer(0).Param().opacity = 200;
  const int paints = Repaints();
  PostClick(COL_HALF, 1);
  Show();
  EXPECT_EQ(Layer(0).Param().opacity, 255);
  EXPECT_FALSE(BoxTicked(COL_HALF, Layer(0).Param(), false));
  EXPECT_GT(Repaints(), paints);  // the map was drawn again
  PostClick(COL_HALF, 1);
  // The remaining boxes each flip their flag between 0 and 1; all these clicks run in the same
  // Show().
  PostClick(COL_VISIBLE, 1);
  PostClick(COL_TRANSPARENT, 1);
  PostClick(COL_REVERSE, 1);
  PostClick(COL_SELECTION_STYLED, 1);
  // Taken after the first Show() but before the queued clicks run, so each flag below is compared
  // with its value before that Show().
  const TLayerViewParam before = Layer(0).Param();
  Show();
  EXPECT_EQ(Layer(0).Param().opacity, 128);
  EXPECT_EQ(Layer(0).Param().visible, before.visible ? 0 : 1);
  EXPECT_EQ(Layer(0).Param().transparentLayer, before.transparentLayer ? 0 : 1);
  EXPECT_EQ(Layer(0).Param().reverseOrder, before.reverseOrder ? 0 : 1);
  EXPECT_EQ(Layer(0).Param().selectionStyled, before.selectionStyled ? 0 : 1);
}

TEST_F(LayerPropertiesDialog, SelectColumnCycles) {
  AddLayers({"roads"});
  // 9 also reads as AllSel, and the first click from it gives 0.
  Layer(0).Param().interaction = 9;
  EXPECT_EQ(SelectModeText(9), "AllSel");
  const struct {
    uint32_t value;
    const char* shown;
  } cycle[] = {{0, "NoneSel"}, {1, "PointSel"}, {2, "RectSel"}, {0xFFFFFFFFu, "AllSel"}, {0, "NoneSel"}};
  for (const auto& step : cycle) {
    PostClick(COL_SELECT, 1);
    Show();
    EXPECT_EQ(Layer(0).Param().interaction, step.value);
    EXPECT_EQ(SelectModeText(Layer(0).Param().interaction), step.shown);
  }
}

TEST_F(LayerPropertiesDialog, EditColumnSetsAndClearsTheEditLayer) {
  AddLayers({"roads", "rivers"});
  map.view->SetEditLay(1);
  // Row 2 is layer 1, the current edit layer, so clicking its cell leaves no edit layer.
  PostClick(COL_EDIT, 2);
  Show();
  EXPECT_EQ(map.view->EditLayerIndex(), -1);
  // Clicking another row's cell makes that layer the edit layer.
  PostClick(COL_EDIT, 1);
  Show();
  EXPECT_EQ(map.view->EditLayerIndex(), 0);
}

TEST_F(LayerPropertiesDialog, LabelFieldIsTyped) {
  // 514 fields let row 1 accept index 513, while row 2 has only 14 fields and keeps 5 in place of
  // 513.
  AddLayers({"wide"}, 514);
  AddLayers({"narrow"}, 14);
  struct Case {
    const char* what;
    int row;
    int32_t start;
    std::vector<int> keys;
    Qt::KeyboardModifiers modifiers;
    int32_t expected;
    bool redrawn;
  };
  // 1, 2, Backspace, 3 gives 13 from 0. From 5 it continues the number: 51, 512, back to 51, then
  // 513.
  const std::vector<int> typed = {Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_3};
  auto with = [&](std::vector<int> keys, int last) {
    keys.push_back(last);
    return keys;
  };
  const Case cases[] = {
      {"from 0, Enter", 2, 0, with(typed, Qt::Key_Return), Qt::NoModifier, 13, true},
      {"keypad Enter", 2, 0, with(typed, Qt::Key_Enter), Qt::NoModifier, 13, true},
      {"Escape", 2, 0, with(typed, Qt::Key_Escape), Qt::NoModifier, 0, false},
      {"from 5 continues the number", 1, 5, with(typed, Qt::Key_Return), Qt::NoModifier, 513, true},
      {"a field the layer lacks keeps the index", 2, 5, with(typed, Qt::Key_Return), Qt::NoModifier, 5, true},
      {"keypad digits do not count", 2, 0, {Qt::Key_4, Qt::Key_Return}, Qt::KeypadModifier, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each sets its own starting index before typing.
    Layer(c.row - 1).Param().labelField = c.start;
    const int paints = Repaints();
    PostClick(COL_LABEL_FIELD, c.row);
    PostKeys(c.keys, c.modifiers);
    Show();
    EXPECT_EQ(Layer(c.row - 1).Param().labelField, c.expected);
    // Escape leaves the map undrawn, while Return redraws even when the index stays the same.
    EXPECT_EQ(Repaints() > paints, c.redrawn);
  }
}

TEST_F(LayerPropertiesDialog, EscapeEndsTypingButKeepsTheDialogOpen) {
  AddLayers({"roads"}, 20);
  TLayerPropertiesGrid& grid = Grid();
  PostClick(COL_LABEL_FIELD, 1);
  PostKeys({Qt::Key_7});
  bool typingBeforeEscape = false, typingAfterEscape = true, visibleAfterEscape = false;
  // This fires inside the modal loop; by then the queued click and key 7 have put the grid into
  // typing with value 7.
  QTimer::singleShot(0, [&] {
    typingBeforeEscape = grid.IsTyping() && grid.TypedValue() == 7;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The press goes to the dialog and the release to the grid: typing ends, the dialog stays
    // open, and nothing is committed.
    QApplication::sendEvent(polvex::LayerPropertiesDialog(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
    typingAfterEscape = grid.IsTyping();
    visibleAfterEscape = polvex::LayerPropertiesDialog()->isVisible();
  });
  Show();
  EXPECT_TRUE(typingBeforeEscape);
  EXPECT_FALSE(typingAfterEscape);
  EXPECT_TRUE(visibleAfterEscape);
  EXPECT_EQ(Layer(0).Param().labelField, 0);
}

// Without typing, Esc pressed anywhere in the dialog closes it as a cancel
// and changes nothing.
TEST_F(LayerPropertiesDialog, EscapeWithoutTypingClosesTheDialogAsCancel) {
  AddLayers({"roads"}, 20);
  TLayerPropertiesGrid& grid = Grid();
  bool visibleBefore = false, visibleAfter = true;
  int result = -1;
  QTimer::singleShot(0, [&] {
    TLayerPropertiesDialog* dialog = polvex::LayerPropertiesDialog();
    visibleBefore = dialog->isVisible() && !grid.IsTyping();
    // Setting Accepted first means the Rejected read below can only have come from the Escape.
    dialog->setResult(QDialog::Accepted);
    // To the grid, which has the focus; a key it does not use goes on to the dialog.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    visibleAfter = dialog->isVisible();
    result = dialog->result();
  });
  Show();
  EXPECT_TRUE(visibleBefore);
  EXPECT_FALSE(visibleAfter);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(Layer(0).Param().labelField, 0);
}

TEST(LayerPropertiesTyping, NumbersWrapAsThirtyTwoBits) {
  // 214748364 × 10 + 8 = 2147483648, one above INT32_MAX, which wraps to INT32_MIN.
  EXPECT_EQ(AppendDigit(214748364, 8), std::numeric_limits<int32_t>::min());
  // -1 × 10 + 5 = -5: the digit is added to the signed value.
  EXPECT_EQ(AppendDigit(-1, 5), -5);
  // -15 / 10 truncates toward zero to -1.
  EXPECT_EQ(DropDigit(-15), -1);
}

TEST_F(LayerPropertiesDialog, DraggingANameMovesItsLayer) {
  AddLayers({"roads"});
  // One layer: the press starts no drag, so the release is a click where it ends.
  const int32_t visible = Layer(0).Param().visible;
  // With nothing to reorder, the release on the visible cell counts as a click there, so the flag
  // flips.
  PostDrag(COL_NAME, 1, COL_VISIBLE, 1);
  Show();
  EXPECT_NE(Layer(0).Param().visible, visible);

  AddLayers({"rivers"});
  map.view->SetCurrentLay(1);
  const int32_t current = Layer(1).GetLayId(), other = Layer(0).GetLayId();
  // Row 2 is layer 1, which is current. Dropping it on row 1 swaps the two ids, and the current
  // layer follows it to index 0.
  PostDrag(COL_NAME, 2, COL_NAME, 1);
  Show();
  EXPECT_EQ(Layer(0).GetLayId(), current);
  EXPECT_EQ(Layer(1).GetLayId(), other);
  EXPECT_EQ(map.view->GetCurrentLay(), 0);

  // A drop outside the name column moves nothing.
  const int32_t visibleBefore = Layer(0).Param().visible;
  PostDrag(COL_NAME, 1, COL_VISIBLE, 2);
  Show();
  EXPECT_EQ(Layer(0).GetLayId(), current);
  EXPECT_EQ(Layer(0).Param().visible, visibleBefore);
}

TEST_F(LayerPropertiesDialog, RowsBelowTheWindowScrollIntoReach) {
  std::vector<std::string> names;
  for (int i = 0; i < 14; ++i) names.push_back("layer" + std::to_string(i));
  AddLayers(names);
  // Data rows are 20 pixels high with a 1-pixel line, below the header row.
  const int fitting = (Grid().viewport()->height() - 20) / 21;
  ASSERT_LT(fitting, 14);
  std::vector<int32_t> visible;
  for (int i = 0; i < 14; ++i) visible.push_back(Layer(i).Param().visible);
  // Scrolled to the end, the lowest row on screen is the last layer's.
  PostWheelDown(5);
  // x 162 is the middle of the Показ column (142 + 20); y falls in the middle of the lowest data
  // slot that fits.
  PostClickAt({20 + 1 + 120 + 1 + 20, 21 * fitting + 10});
  Show();
  // Data rows 1 to 14 with `fitting` of them on screen put the top row at 14 - fitting + 1.
  EXPECT_EQ(Grid().TopRow(), 15 - fitting);
  EXPECT_NE(Layer(13).Param().visible, visible[13]);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Layer(i).Param().visible, visible[i]) << i;
  // The header row stays in place.
  EXPECT_EQ(Grid().CellAt({30, 10}).row, 0);
  // y 30 lies in the first data slot, which now shows the top row.
  EXPECT_EQ(Grid().CellAt({30, 30}).row, 15 - fitting);
  // The next showing starts from the top again.
  Show();
  EXPECT_EQ(Grid().TopRow(), 1);
}

TEST_F(LayerPropertiesDialog, DraggingAColumnLineResizesTheColumn) {
  AddLayers({"roads"});
  const int32_t visible = Layer(0).Param().visible;
  const uint32_t interaction = Layer(0).Param().interaction;
  // The name column's line lies at 20 + 1 + 120 in the header row; widened by 40,
  // "Показ" starts at 182 and its centre at 202, where "Выбор" lay before.
  PostPressMoveRelease({141, 10}, {181, 10});
  // y 31 is the middle of row 1. The click now lands on Показ, so visible flips and Выбор's
  // interaction stays.
  PostClickAt({202, 31});
  Show();
  EXPECT_EQ(Grid().CellRect(COL_NAME, 1).right - Grid().CellRect(COL_NAME, 1).left, 160);
  EXPECT_EQ(Grid().CellRect(COL_VISIBLE, 1).left, 182);
  EXPECT_NE(Layer(0).Param().visible, visible);
  EXPECT_EQ(Layer(0).Param().interaction, interaction);
  // The widened columns still fit the window, so there is nothing to scroll sideways.
  EXPECT_EQ(Grid().horizontalScrollBar()->maximum(), 0);

  // Wider than the window: the columns scroll sideways.
  PostPressMoveRelease({141, 10}, {641, 10});
  Show();
  EXPECT_GT(Grid().horizontalScrollBar()->maximum(), 0);
  // The next showing has the designed widths again.
  Show();
  // 142 is the designed start again: 20 + 1 + 120 + 1.
  EXPECT_EQ(Grid().CellRect(COL_VISIBLE, 1).left, 142);
  EXPECT_EQ(Grid().horizontalScrollBar()->maximum(), 0);
}

TEST(LayerPropertiesCells, NamesAndScaleLimits) {
  // Folder parts up to a backslash, a slash or a drive colon are dropped, along with everything
  // from the first dot.
  EXPECT_EQ(ShortLayerName("C:\\maps\\roads.main.tab"), "roads");
  EXPECT_EQ(ShortLayerName("/data/maps/rivers.shp"), "rivers");
  EXPECT_EQ(ShortLayerName("D:towns"), "towns");
  EXPECT_EQ(ShortLayerName("plain"), "plain");
  // Sets the decimal separator while the object lives.
  platform::ScopedDecimalSeparator point('.');
  EXPECT_EQ(ScaleLimitText(1e14), "Max");
  EXPECT_EQ(ScaleLimitText(2500), "2500.00");
  // Shown with two decimals, so 0.125 becomes 0.13.
  EXPECT_EQ(ScaleLimitText(0.125), "0.13");
  // This one is made later in the same scope, so while both live the comma is used.
  platform::ScopedDecimalSeparator comma(',');
  EXPECT_EQ(ScaleLimitText(2500), "2500,00");
}

TEST_F(LayerPropertiesDialog, ScreenshotOfThreeLayers) {
  AddLayers({"roads", "rivers", "towns"}, 3);
  // Layers with a half-opacity cell, a scale limit and the edit mark give the picture varied
  // cells.
  Layer(1).Param().opacity = 128;
  Layer(2).Param().scaleMax = 2500;
  map.view->SetEditLay(2);
  QImage shot;
  // Grabbed inside the modal loop, while the dialog is on screen.
  QTimer::singleShot(0, [&] { shot = polvex::LayerPropertiesDialog()->grab().toImage(); });
  Show();
  ASSERT_FALSE(shot.isNull());
  // The grab has the dialog's own size, 679 × 247.
  EXPECT_EQ(shot.size(), QSize(679, 247));
  const QString folder = QString::fromLocal8Bit(TEST_OUTPUT_DIR) + "/kernel_view";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(shot.save(folder + "/layer_properties_dialog.png"));
}

}  // namespace
}  // namespace polvex
