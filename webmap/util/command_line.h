#pragma once
// The program's command line as one text.
#include <QString>
#include <QStringList>

namespace pv {

// The parameters after the program's own name, joined by single blanks;
// empty without parameters.
QString JoinCommandLineParams(const QStringList& arguments);
// The same for the running program's command line.
QString JoinCommandLineParams();

}  // namespace pv
