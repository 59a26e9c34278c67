#pragma once
// A drop-down whose opened list is always wide enough for its longest entry
// as drawn: Qt sizes the list from the drop-down's own width and its texts'
// width, and a style's check column and margins then cut the end off the
// longest entry.
#include <QComboBox>

namespace pv {

class TWholeItemsComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

  void showPopup() override;
  // The width the widest entry of the opened list takes, text, check column
  // and margins together.
  int WidestEntry() const;
};

}  // namespace pv
