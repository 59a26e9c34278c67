// A settings file as the program finds it on disk: read, queried, changed
// and written back.
#include "platform/ini_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::IniFile ini(pv::fuzz::WriteScratchFile("config.ini", data, size));
  for (const std::string& section : ini.ReadSections())
    for (const std::string& key : ini.ReadSection(section)) {
      ini.ReadString(section, key, QString());
      ini.ReadInteger(section, key, 0);
    }
  try {
    ini.WriteRaw("Program", "AdminSwitch", "1");
    ini.DeleteKey("Program", "Version");
    ini.EraseSection("Server");
  } catch (const platform::IniFileError&) {
    // A file that could not be read is never written over.
  }
  ini.Text();
  return 0;
}
