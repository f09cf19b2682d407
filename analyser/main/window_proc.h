// The main window's message handling: the procedure of its endpoint and of its socket
// notifications (MyWindowProc, installed by the start-up countdown), the power notifications,
// the keyboard hook of the application (Esc, macro-button hot keys).
#pragma once

#include <QObject>
#include <atomic>

#include "analyser/main/window_message.h"

class TAudalyx;
namespace platform::net {
class MessageWindow;
}

struct T_WindowProcState {
  std::atomic<int> fSuspendRequested{0};  // the audio devices close while the computer sleeps
  int fInTray = 0;                        // the tray icon is shown, the main window hidden
  int fFirstCallOfMyWindowProc = 1;
  int fInstalled = 0;  // MyWindowProc serves the main window's messages
  int iLastMacroButton = -1;
};
extern T_WindowProcState WindowProcState;

// The main window's socket notifications arrive here (made by the main window's constructor).
extern platform::net::MessageWindow* MainMessageWindow;

int64_t MyWindowProc(T_WindowMessage& message);
// The procedure of the instance's endpoint: copy-data always to the message window's procedure,
// everything else to MyWindowProc once it is installed.
int64_t MainEndpointProc(T_WindowMessage& message);
// A power notification (WM_POWERBROADCAST's wParam): 4 suspend, 7 resume ...; gives TRUE.
int64_t OnPowerBroadcast(uint64_t code);
// Runs the commands of the macro buttons whose hot key is the key; 1 when one matched.
int CheckMacroButtonHotkeys(TAudalyx* form, int keyCode, int flag);

// The application's keyboard hook while the main window is active.
class TAppMessageHook : public QObject {
 public:
  explicit TAppMessageHook(TAudalyx* form);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TAudalyx* form_;
};
