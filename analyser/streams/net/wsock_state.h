// The socket layer's whole state (wsock.h). GUI thread only.
#pragma once

#include "platform/net/message_window.h"

struct T_WsockHooks;

inline constexpr int WSOCK_SLOTS = 10;  // server slots, and client slots

struct T_WsockSlot {
  int socket;  // -1: none
  int state;   // WSOCK_SLOT_... (client slots)
};

struct T_WsockState {
  platform::net::MessageWindow* owner = nullptr;  // receives the socket notifications
  bool started = false;
  int listenSocket = -1;
  T_WsockSlot server[WSOCK_SLOTS] = {};
  T_WsockSlot client[WSOCK_SLOTS] = {};
  int lastError = 0;                    // of the last error shown
  const T_WsockHooks* hooks = nullptr;  // the application's
  // Logging switches (WSOCK_VerboseSteps ... of wsock.h).
  bool verboseSteps = false;
  bool verboseEvents = false;
  bool reportUnusual = true;
};

extern T_WsockState WSOCK_State;
