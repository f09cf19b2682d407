// The start-up module's record, which the rest of the program reads: the splash window's texts,
// the instance number's lock, the program's flags of its run. The data-files folder, the desktop
// rectangle and the instance number itself are the settings store's DataFilesFolder,
// DesktopRect and InstanceNumber (analyser/settings/shell_values.h), which the start-up fills.
#pragma once

#include <string>

#include "platform/ipc/instance_lock.h"

class QWidget;
class TSplashWindow;

inline constexpr int STARTUP_MAX_INSTANCES = 40;

struct T_StartupState {
  TSplashWindow* hSplashWnd = nullptr;             // the splash window, null until made
  int fSplashVisible = 0;                          // 1 while it is shown
  char szSplashTitle[81] = "Starting Audalyx...";  // first line, at most 79 characters
  char szSplashInfo[256] = "please wait..";        // second line, at most 255 characters
  int iSplashTime_ms = -1;                     // time left of a timed text; -1 shown without limit
  platform::ipc::InstanceLock hInstanceMutex;  // holds the instance number
  int iInstanceNr = 0;                         // 0 .. 39; 40 when no number was free
  int fMainFormCreated = 0;                    // the command-line processor acts only while it is 1
  int fTerminating = 0;                        // set by the shutdown sequence
  char szStartupDir[256] = "";                 // the current folder at start
  int fUseASIO = 1;                            // 0 after "/noasio"
  int fFirstCall = 1;                          // 1 until the first start-up call finished
  QWidget* hMainWnd = nullptr;                 // the main form, set by its constructor
  int iWinMajorVersion = 0;                    // major version of the operating system's kernel
  std::string szIpcFolder;                     // the folder of endpoints and locks; empty: refused
  std::string szProgramPath;                   // the executable (from /proc/self/exe)
  int iExitCode = 0;                           // the process's exit status
};
extern T_StartupState StartupState;

// The folder part of the file name with its trailing "/"; for a name without one, the
// data-files folder with a trailing "/".
std::string GetPathOfFileOrDataDir(const char* fileName);
