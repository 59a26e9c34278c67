/*
 * Joins the arguments after the first (the program's name) with single blanks.
 */
#include "webmap/util/command_line.h"

#include <QCoreApplication>

namespace pv {

QString JoinCommandLineParams(const QStringList& arguments) {
  // Fewer than two arguments means there are no parameters.
  if (arguments.size() < 2) return QString();
  return arguments.mid(1).join(QLatin1Char(' '));
}

QString JoinCommandLineParams() { return JoinCommandLineParams(QCoreApplication::arguments()); }

}  // namespace pv
