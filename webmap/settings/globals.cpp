/*
 * Works out the program and user folders and defines the process-wide flags and window handles.
 */
#include "webmap/settings/globals.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

namespace pv {
namespace {

QString WithTrailingSlash(QString folder) {
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

}  // namespace

QString ExecutableDir() {
  // Resolves /proc/self/exe through its links; section drops the file name and keeps the folder.
  return WithTrailingSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2));
}

// Set during static initialisation, before main runs.
QString ProgramDir = ExecutableDir();
bool AdminMode = false;

// Atomic, so these can be read and set from different threads without a lock.
std::atomic<platform::WindowHandle> StatusWnd{platform::WindowHandle::None};
std::atomic<bool> NotifyStatus{false};
std::atomic<platform::WindowHandle> LevelWnd{platform::WindowHandle::None};
std::atomic<platform::WindowHandle> ProgressWnd{platform::WindowHandle::None};
std::atomic<platform::WindowHandle> MainWnd{platform::WindowHandle::None};

QString UserDataDir() {
  const QString home = qEnvironmentVariable("TAVRIX_HOME");
  // An unset or empty variable falls back to the standard data location.
  if (!home.isEmpty()) return WithTrailingSlash(QDir::cleanPath(home));
  return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
         QStringLiteral("Tavrix/");
}

// Only backslashes change; drive letters and other parts stay as read.
QString LocalPath(QString path) { return path.replace('\\', '/'); }

QString CommonDataDir() { return UserDataDir() + QStringLiteral("common/"); }

}  // namespace pv
