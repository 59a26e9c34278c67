/*
 * Base for the search windows. ownSearch_ records whether the client's current search belongs to
 * this window, and a client timeout is routed to SearchEnded and then SearchFailed. Subclasses
 * call SearchStarted once the client accepts a search, and SearchEnded when its answer arrives.
 */
#include "app/search/search_window.h"

#include "app/widgets/window_placement.h"
#include "platform/message_box.h"
#include "webmap/util/program_identity.h"
#include "webmap/web/search_web_tool.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

TSearchWindow::TSearchWindow(TSearchWebTool& tool, const QString& heading, QWidget* parent)
    : QWidget(parent, Qt::Window), tool_(tool) {
  // The window is deleted on close, so the destructor is where a still-running own search gets
  // cancelled.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral(" Сервис поиска"));
  body_ = new QVBoxLayout(this);
  auto* title = new QLabel(heading, this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  body_->addWidget(title);
  lBusy = new QLabel(QStringLiteral("выполняется поиск..."), this);
  lBusy->setObjectName(QStringLiteral("lBusy"));
  lBusy->hide();
}

TSearchWindow::~TSearchWindow() {
  // Only a search this window started is cancelled; another window's running search is left alone.
  if (ownSearch_ && tool_.Running()) tool_.Cancel();
}

void TSearchWindow::SearchStarted(bool busy) {
  ownSearch_ = true;
  if (busy) lBusy->show();
  // Each SearchStarted replaces the client's timeout callback. The QPointer ignores a timeout that
  // comes after this window is gone.
  tool_.OnTimeout = [window = QPointer<TSearchWindow>(this)](TCustomWebTool&) {
    if (!window) return;
    window->SearchEnded();
    window->SearchFailed();
  };
}

void TSearchWindow::SearchEnded() {
  ownSearch_ = false;
  lBusy->hide();
}

QPushButton* TSearchWindow::MakeSearchButton(const char* name) {
  auto* button = new QPushButton(QStringLiteral("Искать"), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setEnabled(false);
  button->setAutoDefault(false);
  return button;
}

QToolButton* TSearchWindow::MakeClearButton(const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("bClear"));
  button->setText(QStringLiteral("X"));
  button->setToolTip(hint);
  return button;
}

void TSearchWindow::ReportAnotherSearch() {
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                           QStringLiteral("Выполняется другой поиск.\r\nПовторите попытку позже."),
                           platform::MB_OK, this);
}

void TSearchWindow::closeEvent(QCloseEvent* event) {
  // While the busy label shows, every close is refused, including the one Esc asks for.
  if (!lBusy->isHidden()) {
    event->ignore();
    return;
  }
  if (ownSearch_ && tool_.Running()) tool_.Cancel();
  ownSearch_ = false;
  QWidget::closeEvent(event);
}

void TSearchWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TSearchWindow::showEvent(QShowEvent* event) {
  // The busy label is hidden on every showing.
  lBusy->hide();
  // The first showing opens over the main window; later ones keep where the user put it.
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    CentreOverParentWindow(*this);
  }
  QWidget::showEvent(event);
}

}  // namespace pv
