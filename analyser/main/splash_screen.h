// The splash window: a small status window that shows start-up steps, long operations and the
// shutdown sequence, from the first moment of the run to its end, and the start-up sequence that
// opens it (instance number, data-files folder, start-up switches).
#pragma once

#include <QWidget>

class TSplashWindow : public QWidget {
 public:
  TSplashWindow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Closing only hides the window; it lives for the whole run.
  void closeEvent(QCloseEvent* event) override;
};

// With `startUp`, on its first call, the whole start-up sequence (may end the program: see
// program_entry.h); otherwise (the shutdown, long operations) only makes the window when needed
// and shows it. False when the start must end.
bool SplashScreen_OpenAndInitInstance(bool startUp);
// Copies the title (at most 79 characters) and the info line (at most 255) that are not null;
// the info line also goes into the debug run log. Repaints a shown window.
void SplashScreen_SetTexts(const char* title, const char* info);
// Formats the info line, sets the title when given, shows the window for `seconds`.
void SplashScreen_Printf(int seconds, const char* title, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void SplashScreen_Show();
void SplashScreen_Hide();
// The window's caption: the process's state as task lists show it.
void SplashScreen_SetCaption(const char* text);
void SplashScreen_ReleaseInstanceMutex();
// "debug_run_log.txt" in the data-files folder, begun anew.
void SplashScreen_StartDebugRunLog();
// Repaints the splash window now. It runs no event loop: handlers never pump messages here.
void PumpMessages();
