#include "analyser/main/splash_screen.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/main/instance_number.h"
#include "analyser/main/startup_switches.h"
#include "analyser/main/startup_state.h"
#include "analyser/common/window_text.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "platform/fonts/font_substitute.h"
#include "platform/ipc/endpoint_folder.h"

namespace {

constexpr int kSplashWidth = 240;
constexpr int kSplashHeight = 64;

int KernelMajorVersion() {
  utsname name;
  return uname(&name) == 0 ? std::atoi(name.release) : 0;
}

// The desktop over all monitors, right and bottom inclusive.
void ReadDesktopBounds() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  QRect desktop = primary->geometry();
  for (const QScreen* screen : QGuiApplication::screens())
    desktop = desktop.united(screen->geometry());
  DesktopRect = {desktop.left(), desktop.right(), desktop.top(), desktop.bottom()};
}

QFont SplashFont(int pixels, bool bold) {
  QFont font(platform::fonts::substitute_family("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void MakeSplashWindow() {
  ReadDesktopBounds();
  auto* window = new TSplashWindow();
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect home = primary ? primary->geometry() : QRect(0, 0, 1280, 768);
  window->move((home.right() - kSplashWidth) / 2, (home.bottom() - kSplashHeight) / 2);
  StartupState.hSplashWnd = window;
}

// The program's folder, from /proc/self/exe.
std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  StartupState.szProgramPath = path;
  const std::string text(path);
  return text.substr(0, text.find_last_of('/'));
}

bool FirstCall() {
  StartupState.iWinMajorVersion = KernelMajorVersion();
  if (StartupState.szStartupDir[0] == '\0' &&
      getcwd(StartupState.szStartupDir, sizeof StartupState.szStartupDir) == nullptr) {
    StartupState.szStartupDir[0] = '\0';
  }
  UTL_Init();
  if (StartupState.hSplashWnd == nullptr) MakeSplashWindow();
  SplashScreen_SetTexts(nullptr, "creating instance-mutex");
  const int wanted = StartupSwitches_InstanceNumber();
  if (!TakeInstanceNumber(wanted)) return false;
  SplashScreen_SetTexts(nullptr, "Reading data_file_paths.txt");
  CFG_InitDataFilesFolder(ProgramFolder().c_str());
  if (StartupSwitches_Has("debug")) SplashScreen_StartDebugRunLog();
  if (StartupSwitches_Has("noasio")) StartupState.fUseASIO = 0;
  SplashScreen_Show();
  StartupState.fFirstCall = 0;
  return true;
}

}  // namespace

TSplashWindow::TSplashWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
  setObjectName("SplashScreen");
  setWindowTitle("Loading Application");
  setFixedSize(kSplashWidth, kSplashHeight);
  setCursor(Qt::ArrowCursor);
}

void TSplashWindow::paintEvent(QPaintEvent*) {
  const QColor lightGrey(192, 192, 192);
  QPainter painter(this);
  painter.fillRect(rect(), lightGrey);
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(lightGrey);
  painter.setPen(Qt::black);
  if (StartupState.szSplashTitle[0] != '\0') {
    painter.setFont(SplashFont(18, true));
    painter.drawText(QRect(4, 0, width() - 4, height()), Qt::AlignLeft | Qt::AlignTop,
                     AnalyserTextToQString(StartupState.szSplashTitle));
  }
  if (StartupState.szSplashInfo[0] != '\0') {
    painter.setFont(SplashFont(16, false));
    painter.drawText(rect(), Qt::AlignCenter, AnalyserTextToQString(StartupState.szSplashInfo));
  }
}

void TSplashWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  SplashScreen_Hide();
}

bool SplashScreen_OpenAndInitInstance(bool startUp) {
  if (startUp && StartupState.fFirstCall) return FirstCall();
  if (StartupState.hSplashWnd == nullptr) MakeSplashWindow();
  SplashScreen_Show();
  return true;
}

void SplashScreen_SetTexts(const char* title, const char* info) {
  if (title) SafeStrCopy(StartupState.szSplashTitle, title, 80);
  if (info) {
    SafeStrCopy(StartupState.szSplashInfo, info, sizeof StartupState.szSplashInfo);
    if (DEBUG_IsLogfileActive()) DEBUG_Printf("%s", StartupState.szSplashInfo);
  }
  PumpMessages();
}

void SplashScreen_Printf(int seconds, const char* title, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(StartupState.szSplashInfo, sizeof StartupState.szSplashInfo, format, arguments);
  va_end(arguments);
  if (title) SafeStrCopy(StartupState.szSplashTitle, title, 80);
  StartupState.iSplashTime_ms = seconds * 1000;
  SplashScreen_Show();
  PumpMessages();
}

void SplashScreen_Show() {
  TSplashWindow* window = StartupState.hSplashWnd;
  if (window == nullptr) return;
  if (!window->isVisible()) window->show();
  StartupState.fSplashVisible = 1;
  PumpMessages();
}

void SplashScreen_Hide() {
  if (StartupState.hSplashWnd) StartupState.hSplashWnd->hide();
  StartupState.fSplashVisible = 0;
}

void SplashScreen_SetCaption(const char* text) {
  if (StartupState.hSplashWnd) StartupState.hSplashWnd->setWindowTitle(AnalyserTextToQString(text));
}

void SplashScreen_ReleaseInstanceMutex() { StartupState.hInstanceMutex.release(); }

void SplashScreen_StartDebugRunLog() {
  const std::string path = std::string(CFG_GetSubdirPath(nullptr)) + "debug_run_log.txt";
  DEBUG_StartLogfile(path.c_str());
}

void PumpMessages() {
  TSplashWindow* window = StartupState.hSplashWnd;
  if (window != nullptr && window->isVisible()) window->repaint();
}
