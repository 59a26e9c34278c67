/*
 * Small window effects: a fade-in that does not block, run by a property animation owned by the
 * window; a check of the platform's name for opacity support; and a font switch for labels. Smooth
 * list scrolling has no setting.
 */
#include "app/widgets/window_effects.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace pv {

void FadeInForm(QWidget* form, int millisecondsPerStep) {
  if (!form) return;
  auto* animation = new QPropertyAnimation(form, "windowOpacity", form);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // 255 steps at the given milliseconds each: 4 ms per step gives 1020 ms, and zero or less gives
  // a duration of 0.
  animation->setDuration(255 * (millisecondsPerStep > 0 ? millisecondsPerStep : 0));
  form->setWindowOpacity(0.0);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool WindowOpacitySupported() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void SetLabelFontNonAntialiased(QLabel* label) {
  if (!label) return;
  QFont font = label->font();
  font.setStyleStrategy(QFont::NoAntialias);
  label->setFont(font);
}

bool GetListBoxSmoothScrolling() { return false; }

void SetListBoxSmoothScrolling(bool /*on*/) {}

}  // namespace pv
