#include "kernel/view/dialog/layer_properties_dialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "kernel/view/dialog/layer_properties_grid.h"
#include "kernel/view/map_view.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

constexpr int kLeft = 261, kTop = 281, kWidth = 679, kHeight = 247;
constexpr int kFontPixels = 11;  // 8 points at 96 pixels per inch

QPointer<TLayerPropertiesDialog>& Instance() {
  static QPointer<TLayerPropertiesDialog> dialog;
  return dialog;
}

void DestroyDialog() { delete Instance().data(); }

}  // namespace

TLayerPropertiesDialog::TLayerPropertiesDialog(QWidget* parent) : QDialog(parent), grid_(new TLayerPropertiesGrid(this)) {
  setWindowTitle(QStringLiteral("LayProperties"));
  setWindowModality(Qt::ApplicationModal);
  QFont font = this->font();
  font.setPixelSize(kFontPixels);
  setFont(font);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setGeometry(kLeft, kTop, kWidth, kHeight);
  grid_->setGeometry(rect());
}

void TLayerPropertiesDialog::ShowFor(TMapView& view) {
  grid_->SetView(&view);
  grid_->Reset();
  firstActivationSeen_ = false;
  if (platform::ModalWindowsAnsweredByTest()) {
    platform::LogModalWindow(windowTitle(), QString::number(view.LayerCount()));
    // Closes once the events queued before the showing have run.
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
  }
  exec();
  grid_->DropTyping();
  grid_->SetView(nullptr);
}

void TLayerPropertiesDialog::keyPressEvent(QKeyEvent* event) {
  // While a label field number is typed, Esc ends the typing only (the grid
  // takes it on release); otherwise it closes the dialog as a cancel.
  if (event->key() == Qt::Key_Escape && grid_->IsTyping()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TLayerPropertiesDialog::changeEvent(QEvent* event) {
  // Every later activation (the user coming back from another window) rebuilds the grid.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (firstActivationSeen_) grid_->Reset();
    firstActivationSeen_ = true;
  }
  QDialog::changeEvent(event);
}

void TLayerPropertiesDialog::resizeEvent(QResizeEvent* event) {
  grid_->setGeometry(rect());
  QDialog::resizeEvent(event);
}

void ChangeParamLaysByVisual(TMapView& view, QWidget* host) {
  if (view.LayerCount() == 0) return;
  QPointer<TLayerPropertiesDialog>& dialog = Instance();
  if (!dialog) {
    dialog = new TLayerPropertiesDialog(host);
    static const bool cleanupRegistered = (qAddPostRoutine(DestroyDialog), true);
    (void)cleanupRegistered;
  } else if (dialog->parentWidget() != host) {
    dialog->setParent(host, dialog->windowFlags());
  }
  dialog->ShowFor(view);
}

TLayerPropertiesDialog* LayerPropertiesDialog() { return Instance().data(); }

}  // namespace polvex
