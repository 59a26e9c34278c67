#pragma once
// A fresh user of a fresh program for as long as the object lives: its own
// TAVRIX_HOME and the program's globals as at start.
#include "app/startup/program_termination.h"
#include "webmap/settings/globals.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace pv::test {

class FreshProgram {
 public:
  FreshProgram() : previousHome_(qgetenv("TAVRIX_HOME")) {
    qputenv("TAVRIX_HOME", QFile::encodeName(home_.path()));
    AdminMode = false;
    StatusWnd = platform::WindowHandle::None;
    NotifyStatus = false;
    ClearTerminationRequest();
  }
  ~FreshProgram() { qputenv("TAVRIX_HOME", previousHome_); }
  FreshProgram(const FreshProgram&) = delete;
  FreshProgram& operator=(const FreshProgram&) = delete;

 private:
  QTemporaryDir home_;
  QByteArray previousHome_;
};

}  // namespace pv::test
