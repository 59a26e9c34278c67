/*
 * Builds the damaged-file report text: a Windows-1251 prefix followed by the file name as given.
 */
#include "kernel/model/layer/damaged_file.h"

#include "platform/cp1251.h"

namespace polvex {

std::string DamagedFileText(std::string_view fileName) {
  return platform::Utf8ToCp1251("Файл повреждён: ") + std::string(fileName);
}

}  // namespace polvex
