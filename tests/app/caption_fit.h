#pragma once
// Whether a window's captions can be read whole, measured rather than seen:
// every visible control lies inside the window and inside each of its
// parents, no two controls cover each other, and each caption, measured with
// the control's own font, fits the room the control gives it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace pv_test {

inline std::string NameOf(const QWidget* widget) {
  const QString name = widget->objectName();
  return std::string(widget->metaObject()->className()) + " \"" +
         (name.isEmpty() ? QStringLiteral("?") : name).toStdString() + "\"";
}

inline QString CaptionOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  return {};
}

// The controls a user reads or uses; the inner parts of scroll areas and
// drop-downs belong to them.
inline std::vector<QWidget*> ControlsOf(QWidget& root) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 0 || widget->height() <= 0) continue;
    bool inner = false;
    for (QWidget* up = widget->parentWidget(); up && up != &root; up = up->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QComboBox*>(up)) inner = true;
    if (inner) continue;
    const bool readable = !CaptionOf(widget).isEmpty() || qobject_cast<QLineEdit*>(widget) ||
                          qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QComboBox*>(widget);
    if (readable) controls.push_back(widget);
  }
  return controls;
}

// The room the drop-down gives its current text.
inline int ComboTextRoom(const QComboBox& combo) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.currentText = combo.currentText();
  option.frame = combo.hasFrame();
  option.subControls = QStyle::SC_All;
  return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).width();
}

// Problems of one control's caption against its own size; none when it fits.
inline std::vector<std::string> CaptionProblems(const QWidget& widget) {
  std::vector<std::string> problems;
  const QString caption = CaptionOf(&widget);
  const QFontMetrics metrics(widget.font());
  const std::string name = NameOf(&widget) + " (" + caption.toStdString() + ")";
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    const int room = label->contentsRect().width() - 2 * label->margin();
    if (label->wordWrap()) {
      for (const QString& word : caption.split(' ', Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > room) problems.push_back(name + ": a word is wider than the label");
      if (label->heightForWidth(label->width()) > label->height())
        problems.push_back(name + ": the wrapped lines are taller than the label");
    } else if (metrics.horizontalAdvance(caption) > room) {
      problems.push_back(name + ": " + std::to_string(metrics.horizontalAdvance(caption)) + " px of text in " +
                         std::to_string(room) + " px");
    }
    if (metrics.height() > label->contentsRect().height()) problems.push_back(name + ": lower than a line of text");
  } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
    const int room = ComboTextRoom(*combo);
    if (metrics.horizontalAdvance(caption) > room)
      problems.push_back(name + ": " + std::to_string(metrics.horizontalAdvance(caption)) + " px of text in " +
                         std::to_string(room) + " px");
  } else if (qobject_cast<const QAbstractButton*>(&widget)) {
    // The style's own size for the caption (text, margins, box, arrow) must
    // fit; a push button's hint has a least width of its own, beyond its text.
    QSize needed = widget.sizeHint();
    if (qobject_cast<const QPushButton*>(&widget)) {
      const int margins = 2 * (widget.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &widget) +
                               widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget));
      needed.setWidth(metrics.horizontalAdvance(caption) + margins);
    }
    if (widget.width() < needed.width() || widget.height() < needed.height())
      problems.push_back(name + ": " + std::to_string(widget.width()) + "x" + std::to_string(widget.height()) +
                         " px where the caption needs " + std::to_string(needed.width()) + "x" +
                         std::to_string(needed.height()));
    if (metrics.horizontalAdvance(caption) > widget.width())
      problems.push_back(name + ": the text alone is wider than the button");
  }
  return problems;
}

// Every problem of the window's captions; none when all can be read whole.
inline std::vector<std::string> CutCaptions(QWidget& root) {
  std::vector<std::string> problems;
  const std::vector<QWidget*> controls = ControlsOf(root);
  for (QWidget* widget : controls) {
    // Inside every parent up to the window: nothing of it is clipped away.
    for (QWidget* child = widget; child != &root; child = child->parentWidget()) {
      QWidget* parent = child->parentWidget();
      if (!parent->rect().contains(child->geometry()))
        problems.push_back(NameOf(widget) + ": reaches out of " + NameOf(parent));
    }
    for (const std::string& problem : CaptionProblems(*widget)) problems.push_back(problem);
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QRect a(controls[i]->mapTo(&root, QPoint(0, 0)), controls[i]->size());
      const QRect b(controls[j]->mapTo(&root, QPoint(0, 0)), controls[j]->size());
      if (a.intersects(b)) problems.push_back(NameOf(controls[i]) + " and " + NameOf(controls[j]) + " overlap");
    }
  if (const auto* menus = root.findChild<QMenuBar*>()) {
    const QFontMetrics metrics(menus->font());
    for (QAction* action : menus->actions()) {
      if (!action->isVisible()) continue;
      const QRect item = menus->actionGeometry(action);
      const QString text = QString(action->text()).remove('&');
      if (item.right() >= menus->width() || metrics.horizontalAdvance(text) > item.width())
        problems.push_back("menu " + text.toStdString() + ": cut");
    }
  }
  return problems;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

}  // namespace pv_test
