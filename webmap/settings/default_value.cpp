/*
 * Each load or save opens the store, runs the step and closes it again.
 */
#include "webmap/settings/default_value.h"

#include <QFile>

namespace pv {

void TDefaultValue::LoadValues() {
  Open();
  Load();
  Close();
}

void TDefaultValue::SaveValues() {
  Open();
  Save();
  Close();
}

void TDefaultIniValue::Open() {
  // The name is converted to the local 8-bit file-name encoding.
  FIniFile = std::make_unique<platform::IniFile>(QFile::encodeName(FFileName).toStdString());
}

void TDefaultIniValue::Close() { FIniFile.reset(); }

}  // namespace pv
