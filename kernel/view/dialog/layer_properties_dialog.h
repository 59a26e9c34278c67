#pragma once
// The kernel's layer-properties dialog: a table of a view's layers in which
// the user switches the most used layer parameters with a click, types a
// layer's label field number and reorders the layers by dragging their names.
// One dialog serves the whole process: made at the first showing, shown again
// later, destroyed with the application.
#include <QDialog>

class QWidget;

namespace polvex {

class TMapView;
class TLayerPropertiesGrid;

class TLayerPropertiesDialog : public QDialog {
 public:
  explicit TLayerPropertiesDialog(QWidget* parent);
  // Shows the layers of the view application-modally; returns when closed.
  void ShowFor(TMapView& view);
  TLayerPropertiesGrid& Grid() { return *grid_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TLayerPropertiesGrid* grid_;
  bool firstActivationSeen_ = false;
};

// Nothing for a view without layers. host: the window that parents the dialog, or null.
void ChangeParamLaysByVisual(TMapView& view, QWidget* host);
// The process's dialog once made (null before the first showing).
TLayerPropertiesDialog* LayerPropertiesDialog();

}  // namespace polvex
