#pragma once
// What the program's web-map units and windows share: the program folder,
// the user's data folders, the administrator flag and the windows that
// receive the tile engine's status messages.
#include "platform/window_messages.h"

#include <QString>

#include <atomic>

namespace pv {

// The folder of the program file, with a trailing '/'. Program-relative
// paths ("data/config.ini", "skins", "Maps") are this folder plus the path.
extern QString ProgramDir;
// The folder of the running executable, with a trailing '/'.
QString ExecutableDir();

// The user's own data folder, with a trailing '/': $TAVRIX_HOME when set,
// else $XDG_DATA_HOME/Tavrix (by default ~/.local/share/Tavrix). The settings
// file is this folder plus "data/config.ini".
QString UserDataDir();
// The folder the program shares between its parts (the tile cache); per
// user as well: UserDataDir() plus "common/".
QString CommonDataDir();

// A path read from a file, with Windows '\\' separators turned into '/'.
QString LocalPath(QString path);

// Set by the start-up from the command line.
extern bool AdminMode;

// Receivers of the engine's window messages; None until the start-up sets them.
extern std::atomic<platform::WindowHandle> StatusWnd;    // WM_USER+75, while NotifyStatus
extern std::atomic<bool> NotifyStatus;
extern std::atomic<platform::WindowHandle> LevelWnd;     // WM_USER+75 with wParam -2
extern std::atomic<platform::WindowHandle> ProgressWnd;  // WM_USER+77
extern std::atomic<platform::WindowHandle> MainWnd;      // WM_USER+70

}  // namespace pv
