#include "tests/fuzz/fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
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

std::vector<std::span<const uint8_t>> SplitInput(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::span<const uint8_t>> pieces;
  std::span<const uint8_t> rest(data, size);
  for (size_t i = 0; i + 1 < count; ++i) {
    uint32_t length = 0;
    for (size_t b = 0; b < 4 && b < rest.size(); ++b) length |= uint32_t{rest[b]} << (8 * b);
    rest = rest.subspan(std::min<size_t>(4, rest.size()));
    const size_t n = std::min<size_t>(length, rest.size());
    pieces.push_back(rest.first(n));
    rest = rest.subspan(n);
  }
  pieces.push_back(rest);
  return pieces;
}

std::filesystem::path WriteScratchSet(std::string_view base, const std::vector<std::span<const uint8_t>>& pieces,
                                      const std::vector<std::string_view>& extensions) {
  std::filesystem::path first;
  for (size_t i = 0; i < pieces.size() && i < extensions.size(); ++i) {
    const std::string name = std::string(base) + std::string(extensions[i]);
    const std::filesystem::path path = WriteScratchFile(name, pieces[i].data(), pieces[i].size());
    if (i == 0) first = path;
  }
  return first;
}

}  // namespace pv::fuzz
