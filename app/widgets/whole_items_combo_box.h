#pragma once
// A drop-down whose opened list is always wide enough for its longest entry:
// Qt sizes the list from the drop-down's own width and font, and a style's
// check mark and margins can then cut the end off a longer entry.
#include <QComboBox>

namespace pv {

class TWholeItemsComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

  void showPopup() override;
};

}  // namespace pv
