#pragma once
// The splash window shown while the program starts: the program's picture,
// borderless, with the start-up status at its bottom right.
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace pv {

// The font of the start-up status.
QFont SplashStatusFont();

class TfrmStart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 773;
  static constexpr int kHeight = 168;

  explicit TfrmStart(QWidget* parent = nullptr);
  void SetStatus(const QString& text);
  QString Status() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* im1_;
  QLabel* lShadow_;
  QLabel* lStatus_;
};

}  // namespace pv
