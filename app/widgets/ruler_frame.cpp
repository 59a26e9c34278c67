/*
 * Builds the ruler frame: a fixed-size white frame holding one label. The frame watches that label
 * itself, so a mouse button released over it emits RedrawRequested.
 */
#include "app/widgets/ruler_frame.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace pv {

TfrRule::TfrRule(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("frRule"));
  setFixedSize(220, 74);
  // The white needs both steps: auto-filling paints the palette's Window role, which is then set
  // to white.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  iRule = new QLabel(this);
  iRule->setObjectName(QStringLiteral("iRule"));
  iRule->installEventFilter(this);
  layout->addWidget(iRule);
}

bool TfrRule::eventFilter(QObject* watched, QEvent* event) {
  if (watched == iRule && event->type() == QEvent::MouseButtonRelease) emit RedrawRequested();
  return QFrame::eventFilter(watched, event);
}

}  // namespace pv
