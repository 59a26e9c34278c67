#pragma once
// What a widget really writes when it paints: every text it draws, with the
// font it is drawn in and the area it is clipped to, in the widget's own
// coordinates. A widget is rendered onto a device whose paint engine records
// the texts instead of drawing them, so a test can tell a whole caption from
// one that was cut short ("…") or clipped at the edge of its room.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pv_test {

struct TDrawnText {
  QString text;
  QFont font;
  QRectF extent;  // where the text's advance runs, from its start to its end
  QRectF clip;    // what the painter let through; the whole device when unclipped
  // True when the text is neither cut short nor clipped.
  bool Whole() const { return !text.contains(QChar(0x2026)) && clip.contains(extent); }
};

class TTextRecorder : public QPaintDevice {
 public:
  explicit TTextRecorder(QSize size) : engine_(this), size_(size) {}
  QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }
  const std::vector<TDrawnText>& Texts() const { return texts_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 0x7fffffff;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return 1000;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TTextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      QPainter* p = painter();
      const QTransform toDevice = p->combinedTransform();
      const QRectF extent(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
      QRectF clip(0, 0, owner_->width(), owner_->height());
      if (p->hasClipping()) clip = clip.intersected(toDevice.mapRect(p->clipBoundingRect()));
      owner_->texts_.push_back({item.text(), item.font(), toDevice.mapRect(extent), clip});
    }
    Type type() const override { return User; }

   private:
    TTextRecorder* owner_;
  };

  Engine engine_;
  QSize size_;
  std::vector<TDrawnText> texts_;
};

// The texts drawn inside the area, joined left to right into one line (a
// line of several scripts is drawn in several pieces); its clip is the
// narrowest of theirs, its extent spans them all. Empty when none.
inline TDrawnText LineIn(const std::vector<TDrawnText>& texts, const QRectF& area) {
  std::vector<const TDrawnText*> pieces;
  for (const TDrawnText& text : texts)
    if (area.intersects(text.extent)) pieces.push_back(&text);
  std::sort(pieces.begin(), pieces.end(),
            [](const TDrawnText* a, const TDrawnText* b) { return a->extent.left() < b->extent.left(); });
  TDrawnText line;
  for (const TDrawnText* piece : pieces) {
    if (line.text.isEmpty() && line.extent.isNull()) {
      line = *piece;
      continue;
    }
    line.text += piece->text;
    line.extent = line.extent.united(piece->extent);
    line.clip = line.clip.intersected(piece->clip);
  }
  return line;
}

// The texts the widget draws (its children included).
inline std::vector<TDrawnText> DrawnTexts(QWidget& widget) {
  auto recorder = std::make_unique<TTextRecorder>(widget.size());
  widget.render(recorder.get());
  return recorder->Texts();
}

// Every entry of the drop-down's opened list is drawn with its whole caption,
// neither cut short nor clipped at the list's edge, bold or not.
inline void ExpectEveryEntryDrawnWhole(QComboBox& combo, const std::string& where) {
  QWidget* viewport = combo.view()->viewport();
  const std::vector<TDrawnText> drawn = DrawnTexts(*viewport);
  for (int row = 0; row < combo.count(); ++row) {
    const std::string caption = combo.itemText(row).toStdString();
    const QRect entry = combo.view()->visualRect(combo.model()->index(row, 0));
    const TDrawnText line = LineIn(drawn, entry);
    EXPECT_EQ(line.text.toStdString(), caption) << where << ": not drawn whole";
    EXPECT_TRUE(line.clip.contains(line.extent))
        << where << ": " << caption << " runs to x " << line.extent.right() << ", clipped at " << line.clip.right()
        << (line.font.bold() ? " (bold)" : "");
    EXPECT_LE(line.extent.right(), viewport->width()) << where << ": " << caption;
  }
  const QWidget* popup = combo.view()->window();
  if (const QScreen* screen = popup->screen()) {
    EXPECT_TRUE(screen->availableGeometry().contains(popup->geometry())) << where << ": the list reaches off the screen";
  }
}

}  // namespace pv_test
