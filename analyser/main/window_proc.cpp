#include "analyser/main/window_proc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QPushButton>

#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/main/dde_server.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/hotkey_codes.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/svc_control.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/net/wsock.h"

T_WindowProcState WindowProcState;
platform::net::MessageWindow* MainMessageWindow = nullptr;

namespace {

constexpr int kMacroSlot = 1;

bool IsSuspendCode(uint64_t code) { return code <= 1 || (code >= 4 && code <= 6); }
bool IsResumeCode(uint64_t code) { return code == 7 || code == 8 || code == 18; }

int64_t OnDde(const T_WindowMessage& message) {
  int64_t result = 0;
  if (DdeClient_OnMessage(&DdeClient, message, &result)) return result;
  if (DdeServer_OnMessage(&DdeServer, message, &result)) return result;
  return 0;
}

}  // namespace

int64_t OnPowerBroadcast(uint64_t code) {
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "received WM_POWERBROADCAST(0x%02X) ..",
                          static_cast<unsigned>(code));
  if (IsSuspendCode(code) && WindowProcState.fSuspendRequested == 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1,
                            "Asking audio thread to close devices before suspend.");
    WindowProcState.fSuspendRequested = 1;
    if (SPECMAIN_Peers.SuspendAudioDevices) SPECMAIN_Peers.SuspendAudioDevices(1);
  } else if (IsResumeCode(code) && WindowProcState.fSuspendRequested != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1,
                            "Asking audio thread to re-open devices after suspend.");
    WindowProcState.fSuspendRequested = 0;
    if (SPECMAIN_Peers.SuspendAudioDevices) SPECMAIN_Peers.SuspendAudioDevices(0);
    RequestAudioDeviceReinit();
  }
  return 1;
}

int64_t MyWindowProc(T_WindowMessage& message) {
  if (StartupState.fTerminating) return 0;  // nothing reaches the form during shutdown
  if (WindowProcState.fFirstCallOfMyWindowProc) DEBUG_Printf("First call of 'MyWindowProc'");
  int64_t result = 0;
  const uint32_t m = message.message;
  if (m == WM_COPYDATA) {
    result = CommWndProc(message);
  } else if (m == WM_POWERBROADCAST) {
    result = OnPowerBroadcast(message.wParam);
  } else if (m >= WM_DDE_FIRST && m <= WM_DDE_LAST) {
    if (UConfig.EnableDDE) result = OnDde(message);
  } else if (m == WM_HTTP_SERVER) {
    HttpSrv_OnSocketMessage(static_cast<int>(message.wParam),
                            static_cast<uint32_t>(message.lParam));
    result = 1;
  } else if (m == WM_AUDIO_VIA_TCP) {
    AudioViaTCP_OnSocketEvent(static_cast<int>(message.wParam),
                              static_cast<uint32_t>(message.lParam));
    result = 1;
  } else if (m == WM_AUDIO_VIA_TCP_2) {
    AudioViaTCP_OnSocketEvent2(message.wParam, message.lParam);
    result = 1;
  } else if (m == WSOCK_SERVER_MSG) {
    WSOCK_OnServerEvent(static_cast<int>(message.wParam), static_cast<uint32_t>(message.lParam));
  } else if (m == WSOCK_CLIENT_MSG) {
    WSOCK_OnClientEvent(static_cast<int>(message.wParam), static_cast<uint32_t>(message.lParam));
  } else if (SvcState.uiMsg != 0 && m == SvcState.uiMsg) {
    result = SVC_OnMessage(message.wParam, message.lParam);
  }
  if (WindowProcState.fFirstCallOfMyWindowProc) {
    DEBUG_Printf("Survived 1st call of 'MyWindowProc'");
    WindowProcState.fFirstCallOfMyWindowProc = 0;
  }
  return result;
}

int64_t MainEndpointProc(T_WindowMessage& message) {
  if (message.message == WM_COPYDATA) return CommWndProc(message);
  return WindowProcState.fInstalled ? MyWindowProc(message) : 0;
}

int CheckMacroButtonHotkeys(TAudalyx* form, int keyCode, int) {
  int matched = 0;
  for (int i = 0; i < CFG_MACRO_BUTTONS && i < MAIN_MACRO_BUTTONS; ++i) {
    const T_MacroButton& button = MacroButtons[i];
    if (button.Hotkey != keyCode || static_cast<unsigned char>(button.Commands[0]) <= ' ') continue;
    matched = 1;
    WindowProcState.iLastMacroButton = i;
    if (form && form->Pnl_Controls->isVisible()) form->Btn_Macro[i]->setFocus();
    T_CLI_Context* context = CLI_GetContext(kMacroSlot, button.Commands);
    CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
  }
  return matched;
}

TAppMessageHook::TAppMessageHook(TAudalyx* form) : QObject(form), form_(form) {}

bool TAppMessageHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || QApplication::activeWindow() != form_) return false;
  if (watched != static_cast<QObject*>(form_->windowHandle())) return false;  // once per key
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    const bool borderless = form_->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (borderless) {
      form_->ShowMenusAndBorder(true);
      UConfig.HideBorderAndMenus = 0;
    }
    Watch_RestoreBorders();  // in either look
    return borderless;
  }
  const int code = HotkeyCodeFromQtKey(key->key(), key->modifiers());
  if (code != 0) CheckMacroButtonHotkeys(form_, code, 1);  // 0 is "no hot key"
  return false;
}
