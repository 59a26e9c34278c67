// GDAL's registration, the library's last error, encodings and colours.
#include <cpl_error.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "mitab_cdecl.h"
#include "mitab_state.h"
#include "platform/cp1251.h"

namespace mitab {

namespace {

int lastErrorNo = 0;
std::string lastErrorMsg;

void CPL_STDCALL KeepQuiet(CPLErr category, CPLErrorNum number, const char* message) {
  if (category < CE_Failure) return;
  lastErrorNo = number ? number : 1;
  lastErrorMsg = message ? message : "";
}

// GDAL's handler from before this library set its own, given back when the
// library is unloaded: a process that links GDAL itself keeps GDAL loaded,
// and its next error must not call into unloaded code.
struct PreviousErrorHandler {
  CPLErrorHandler handler = nullptr;
  bool replaced = false;
  ~PreviousErrorHandler() {
    if (replaced) CPLSetErrorHandler(handler);
  }
} previousErrorHandler;

}  // namespace

void EnsureGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    previousErrorHandler.handler = CPLSetErrorHandler(KeepQuiet);
    previousErrorHandler.replaced = true;
    GDALAllRegister();
  });
}

void ClearError() {
  lastErrorNo = 0;
  lastErrorMsg.clear();
}

void SetError(int number, const std::string& message) {
  lastErrorNo = number;
  lastErrorMsg = message;
}

std::string ToUtf8(const std::string& cp1251) { return platform::Cp1251ToUtf8(cp1251); }
std::string ToCp1251(const std::string& utf8) { return platform::Utf8ToCp1251(utf8); }

int ParseColor(const char* text) {
  if (!text || text[0] != '#') return 0;
  char* end = nullptr;
  const long value = std::strtol(text + 1, &end, 16);
  return end && end - text >= 7 ? static_cast<int>(value & 0xFFFFFF) : 0;
}

std::string ColorText(int color) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", color & 0xFFFFFF);
  return buffer;
}

}  // namespace mitab

extern "C" {

int mitab_c_getlasterrorno(void) { return mitab::lastErrorNo; }
const char* mitab_c_getlasterrormsg(void) { return mitab::lastErrorMsg.c_str(); }

}  // extern "C"
