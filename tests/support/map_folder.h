#pragma once
// A map folder written by a test: its params.txt and its GetUrlScript.txt.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <utility>

namespace pv_test {

// False when the folder or a file could not be written.
inline bool WriteMapFolder(const QString& folder, const QByteArray& params, const QByteArray& script) {
  if (!QDir().mkpath(folder)) return false;
  for (const auto& [name, text] : {std::pair{"/params.txt", params}, std::pair{"/GetUrlScript.txt", script}}) {
    QFile file(folder + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
  }
  return true;
}

}  // namespace pv_test
