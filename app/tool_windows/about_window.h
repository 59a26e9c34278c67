#pragma once
// The about box: the program's picture, title, web site, support e-mail and
// version, and the local server's addresses as a list and as a QR code that
// a phone can scan. Choosing or adding an address makes it the one the
// server's clients use.
#include "app/tool_windows/qr_code.h"

#include <QDialog>

#include <utility>

class QComboBox;
class QLabel;
class QToolButton;

namespace pv {

class TParams;

// The paint box of the QR code.
class TQRCodeBox : public QWidget {
 public:
  explicit TQRCodeBox(QWidget* parent);
  void SetCode(TQRCode code);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TQRCode code_;
};

class TfrmAbout : public QDialog {
  Q_OBJECT
 public:
  // The settings give the addresses and take the chosen one; they outlive the box.
  TfrmAbout(TParams& params, QWidget* parent = nullptr);

  // The text the QR code holds.
  const QString& QRText() const { return qrText_; }

  QLabel* lSite = nullptr;
  QLabel* lEmail = nullptr;
  QLabel* lVersion = nullptr;
  TQRCodeBox* pbQRCode = nullptr;
  QComboBox* cbServiceAddress = nullptr;
  QToolButton* bAdd = nullptr;

  void bAddClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void FillAddresses();
  void cbServiceAddressChange(int index);
  void SetQRText(const QString& text);

  TParams& params_;
  QString qrText_;
  bool faded_ = false;
};

}  // namespace pv
