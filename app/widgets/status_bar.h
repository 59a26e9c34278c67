#pragma once
// The main window's status bar: six cells of fixed widths, the last one
// reaching to the right edge. Cell 2 is painted whole in the server's colour;
// the server lamp over it carries the server's hint, the label over cell 4
// the update mode's. A cell too narrow for its text shows it cut, and the
// whole text as its hint; a text whose end is its point (a path, a host)
// keeps that end in view, cut in its middle if need be, and gives up its
// beginning first. A notice may stand in a cell for a while over its text.
#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class QFontMetrics;
class QLabel;

namespace pv {

class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPanelCount = 6;
  static constexpr std::array<int, kPanelCount> kPanelWidths = {45, 200, 21, 220, 70, 100};
  static constexpr int kLedSize = 13;

  explicit TStatusBar(QWidget* parent = nullptr);

  int PanelWidth(int panel) const { return panels_.at(panel).width; }
  void SetPanelWidth(int panel, int width);
  // Left edge of the cell: the sum of the widths before it.
  int PanelLeft(int panel) const;
  QString PanelText(int panel) const { return panels_.at(panel).text; }
  // keptTail: how many characters at the text's end stay in view.
  void SetPanelText(int panel, const QString& text, int keptTail = 0);
  // A text shown in the cell over its own until the notice is cleared (empty).
  void SetPanelNotice(int panel, const QString& notice, int keptTail = 0);
  // What the cell shows: its notice, else its text.
  QString PanelShownText(int panel) const;
  // The characters the cell paints for its width.
  QString PanelPaintedText(int panel) const;
  Qt::Alignment PanelAlignment(int panel) const { return panels_.at(panel).alignment; }
  // The hint of a cell: its whole text when the cell shows it cut, else empty.
  QString PanelToolTip(int panel) const;

  // The server lamp and the label that gives cell 4 its hint.
  QWidget* ServerLed() const { return serverLed_; }
  QLabel* UpdateModeHint() const { return updateModeHint_; }
  // The colour of cell 2, kept by the bar itself so that skins cannot change it.
  void SetServerColour(const QColor& colour);
  QColor ServerLedColour() const { return serverColour_; }

  // Widths times 1.25, halves to even, when the screen is denser than 96
  // pixels per inch and Qt does not scale by itself (device pixel ratio 1).
  void AdjustForDpi(double logicalDpi, double devicePixelRatio);

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Panel {
    int width;
    Qt::Alignment alignment;
    QString text;
    int keptTail = 0;
    QString notice;
    int noticeKeptTail = 0;
  };
  QRect PanelRect(int panel) const;
  // Where a cell writes its text.
  QRect TextArea(int panel) const;
  void PlaceIndicators();

  std::array<Panel, kPanelCount> panels_;
  QWidget* serverLed_;
  QLabel* updateModeHint_;
  QColor serverColour_{255, 0, 0};
};

// The text as it fits `width`: whole when it fits; else its last `keptTail`
// characters get the room they need (up to two thirds of the width; beyond
// that a path's folders are cut in their middle, its file's name kept whole)
// and the rest is cut at its end.
QString FitWithKeptTail(const QFontMetrics& metrics, const QString& text, int keptTail, int width);

}  // namespace pv
