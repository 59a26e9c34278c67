#include "tests/fuzz/fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <fstream>

namespace pv::fuzz {

void StartQtApplication() {
  if (QCoreApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Message boxes go to a log and take their default button: a box shown on
  // the offscreen screen would wait for a click that never comes.
  setenv("PV_MESSAGES", "/dev/null", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: the targets' views and servers are never
  // torn down, and Qt must not go before them.
  new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
}

const std::filesystem::path& ScratchFolder() {
  static QTemporaryDir folder(QDir::tempPath() + "/pv-fuzz-XXXXXX");
  static const std::filesystem::path path = folder.path().toStdString();
  if (!folder.isValid()) std::abort();
  return path;
}

std::filesystem::path WriteScratchFile(std::string_view name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = ScratchFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::abort();
  return path;
}

}  // namespace pv::fuzz
