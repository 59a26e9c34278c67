/*
 * A window that stays above the others, with a read-only memo that does not wrap lines and a panel
 * label below it; releasing the mouse on the label clears the memo.
 */
#include "app/tool_windows/log_window.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pv {

TfrmLog::TfrmLog(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmLog"));
  setWindowTitle(QStringLiteral("Информация"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo1, 1);
  pClear = new QLabel(QStringLiteral("ОЧИСТИТЬ"), this);
  pClear->setObjectName(QStringLiteral("pClear"));
  pClear->setAlignment(Qt::AlignCenter);
  pClear->setFrameShape(QFrame::Panel);
  pClear->setMinimumHeight(24);
  pClear->installEventFilter(this);
  layout->addWidget(pClear);
  resize(400, 300);
}

bool TfrmLog::eventFilter(QObject* watched, QEvent* event) {
  // The event is still passed on, so the label handles it as usual after the memo is cleared.
  if (watched == pClear && event->type() == QEvent::MouseButtonRelease) Memo1->clear();
  return QWidget::eventFilter(watched, event);
}

}  // namespace pv
