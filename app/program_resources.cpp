/*
 * Registers the compiled-in resources when first needed and loads the program's picture and icon
 * from them.
 */
#include "app/program_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitProgramResourcesOnce() { Q_INIT_RESOURCE(program_resources); }

namespace pv {

void InitProgramResources() {
  // A function-local static initialiser runs the registration exactly once, on the first call.
  static const bool done = (InitProgramResourcesOnce(), true);
  (void)done;
}

QPixmap ProgramPicture() {
  InitProgramResources();
  return QPixmap(QStringLiteral(":/tavrix/imTavrix.png"));
}

QIcon ProgramIcon() {
  InitProgramResources();
  return QIcon(QStringLiteral(":/tavrix/tavrix_icon.png"));
}

}  // namespace pv
