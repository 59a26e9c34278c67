/*
 * Keeps at most one debug window, held in a guarded static pointer that turns null when the window
 * is deleted. UseDebugWindowForDebugLines registers a listener. When debug mode turns on,
 * ShowDebugWindow makes, places and shows the window and points the debug sink at it.
 * FreeDebugWindow removes the sink before it deletes the window. Each memo gets a group with Clear
 * and Copy buttons and a line count, and the window's event filter takes each memo's Ctrl+A and
 * Ctrl+C.
 */
#include "app/tool_windows/debug_window.h"

#include "webmap/util/debug_print.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pv {

namespace {

QString LinesText(const QPlainTextEdit* memo) {
  // An empty document still has one block, so empty text is counted as 0 lines; two appended lines
  // give 2.
  const int count = memo->toPlainText().isEmpty() ? 0 : memo->document()->blockCount();
  return QStringLiteral("Lines: ") + QString::number(count);
}

QPointer<TDebugWindow>& ShownWindow() {
  static QPointer<TDebugWindow> window;
  return window;
}

void ShowDebugWindow(bool showTranslation) {
  // A window that already exists is kept, so turning debug mode on again makes no second one.
  if (ShownWindow()) return;
  auto* window = new TDebugWindow(showTranslation);
  ShownWindow() = window;
  if (const QScreen* screen = window->screen()) window->move(screen->availableGeometry().topLeft());
  window->ClearMemos();
  window->show();
  SetDebugSink([](const QString& line) {
    // The sink checks the pointer on every line, so lines sent after the window is deleted are
    // dropped.
    if (TDebugWindow* shown = ShownWindow()) shown->AddDebugLine(line);
  });
}

}  // namespace

void UseDebugWindowForDebugLines() {
  SetDebugModeListener([](bool on, bool showTranslation) {
    if (on) ShowDebugWindow(showTranslation);
  });
}

TDebugWindow* DebugWindow() { return ShownWindow().data(); }

void FreeDebugWindow() {
  // The sink is removed before the window goes, so no line is sent during or after the delete.
  SetDebugSink(nullptr);
  delete ShownWindow().data();
}

void CopyMemo(QPlainTextEdit* memo) {
  // Qt separates the paragraphs of a selection with U+2029; they become newlines for the
  // clipboard.
  const QString selected = memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  QApplication::clipboard()->setText(selected.isEmpty() ? memo->toPlainText() : selected);
}

TDebugWindow::TDebugWindow(bool showTranslation) {
  setObjectName(QStringLiteral("DebugWindow"));
  setWindowTitle(QStringLiteral("DebugWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeGroup(QStringLiteral("Debugging "), mmoDebug, lDebugLines), 1);
  QWidget* translation = MakeGroup(QStringLiteral("Translation "), mmoXlation, lXlationLines);
  layout->addWidget(translation);
  translation->setVisible(showTranslation);
  mmoDebug->setObjectName(QStringLiteral("mmoDebug"));
  mmoXlation->setObjectName(QStringLiteral("mmoXlation"));
  resize(500, 400);
}

QWidget* TDebugWindow::MakeGroup(const QString& title, QPlainTextEdit*& memo, QLabel*& lines) {
  auto* group = new QGroupBox(title, this);
  auto* layout = new QVBoxLayout(group);
  memo = new QPlainTextEdit(group);
  memo->setReadOnly(true);
  // The filter lets the window take Ctrl+A and Ctrl+C before the memo handles them.
  memo->installEventFilter(this);
  layout->addWidget(memo, 1);
  auto* buttons = new QHBoxLayout;
  auto* clear = new QPushButton(QStringLiteral("Clear"), group);
  auto* copy = new QPushButton(QStringLiteral("Copy"), group);
  lines = new QLabel(QStringLiteral("Lines: 0"), group);
  buttons->addWidget(clear);
  buttons->addWidget(copy);
  buttons->addWidget(lines, 1);
  layout->addLayout(buttons);
  QPlainTextEdit* target = memo;
  QLabel* count = lines;
  connect(clear, &QPushButton::clicked, this, [target, count] {
    target->clear();
    count->setText(LinesText(target));
  });
  // Unlike Ctrl+C, the Copy button always puts the whole text on the clipboard and leaves all of
  // it selected.
  connect(copy, &QPushButton::clicked, this, [target] {
    target->selectAll();
    QApplication::clipboard()->setText(target->toPlainText());
  });
  return group;
}

void TDebugWindow::AddDebugLine(const QString& text) {
  mmoDebug->appendPlainText(text);
  lDebugLines->setText(LinesText(mmoDebug));
}

void TDebugWindow::ClearMemos() {
  mmoDebug->clear();
  mmoXlation->clear();
  lDebugLines->setText(LinesText(mmoDebug));
  lXlationLines->setText(LinesText(mmoXlation));
}

QPlainTextEdit* TDebugWindow::ActiveMemo() const { return mmoXlation->hasFocus() ? mmoXlation : mmoDebug; }

bool TDebugWindow::HandleMemoKey(QPlainTextEdit* memo, const QKeyEvent* event) {
  // Only Ctrl on its own counts: Ctrl+Shift+C is left to the memo.
  if (event->modifiers() != Qt::ControlModifier) return false;
  if (event->key() == Qt::Key_A) {
    memo->selectAll();
    return true;
  }
  if (event->key() == Qt::Key_C) {
    CopyMemo(memo);
    return true;
  }
  return false;
}

bool TDebugWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == mmoDebug || watched == mmoXlation))
    return HandleMemoKey(static_cast<QPlainTextEdit*>(watched), static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void TDebugWindow::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window itself act on the focused memo, or on the debugging one.
  if (!HandleMemoKey(ActiveMemo(), event)) QWidget::keyPressEvent(event);
}

}  // namespace pv
