#pragma once
// The program's pictures, compiled in.
#include <QIcon>
#include <QPixmap>

namespace pv {

// Makes the compiled-in pictures reachable (needed once per process).
void InitProgramResources();
// "imTavrix": the program's picture, shown by the splash window.
QPixmap ProgramPicture();
QIcon ProgramIcon();

}  // namespace pv
