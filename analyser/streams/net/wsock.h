// The analyser's small layer over non-blocking TCP sockets whose events arrive as messages at one
// owner window (the main window): one listening socket with 10 server-side connection slots, 10
// client-side connection slots, host names and the machine's own addresses. It moves no
// application data itself but calls the application's hooks. GUI thread only.
//
// The owner routes WSOCK_SERVER_MSG to WSOCK_OnServerEvent and WSOCK_CLIENT_MSG to
// WSOCK_OnClientEvent, with the socket as first and the event word (async_select.h) as second
// message parameter.
#pragma once

#include <cstdint>

#include "analyser/streams/net/wsock_state.h"
#include "platform/net/message_window.h"

inline constexpr unsigned WSOCK_SERVER_MSG = platform::net::kUserMessage + 123;  // 1147
inline constexpr unsigned WSOCK_CLIENT_MSG = platform::net::kUserMessage + 124;  // 1148
inline constexpr unsigned WSOCK_CONNECT_TIMER = 42;  // timer id on the owner window, 3000 ms

// Client slot states.
inline constexpr int WSOCK_SLOT_FREE = 0;
inline constexpr int WSOCK_SLOT_ALLOCATED = 1;
inline constexpr int WSOCK_SLOT_CONNECTING = 2;
inline constexpr int WSOCK_SLOT_CONNECTED = 3;

// The application's hooks; a missing one accepts every connection (acceptConnection) or does
// nothing.
struct T_WsockHooks {
  void (*showError)(const char* message, int errorCode);
  void (*print)(const char* format, ...) __attribute__((format(printf, 1, 2)));
  int (*acceptConnection)(int slot);  // non-zero: keep the connection
  void (*serverRead)(int slot);
  void (*serverWrite)(int slot);
  void (*serverClose)(int slot);
  void (*clientRead)(int slot);
  void (*clientWrite)(int slot);
  void (*clientConnected)(int slot);
  void (*clientErrorOrClose)(int slot, int errorCode);
};

// The hooks of the layer (the table must outlive its use; null removes them).
void WSOCK_SetHooks(const T_WsockHooks* hooks);
// The error and information hooks this system uses: "Winsock: %s (%s)" at level 20 and
// "Winsock: %s " at level 5 in the message log.
void Winsock_ShowError(const char* message, int errorCode);
void Winsock_PrintCallback(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logging switches: every send, receive and connect step; every notification; unusual events
// (rejected connections, bytes during a shutdown, why a client connection ended; on at start).
inline bool& WSOCK_VerboseSteps = WSOCK_State.verboseSteps;
inline bool& WSOCK_VerboseEvents = WSOCK_State.verboseEvents;
inline bool& WSOCK_ReportUnusual = WSOCK_State.reportUnusual;

// Remembers the window and clears the listener and the 20 slots (once). True when ready.
bool WSOCK_Init(platform::net::MessageWindow* owner);
// Closes every socket gracefully; gives 0.
int WSOCK_Exit();

// Host name and addresses (dotted text, NUL-terminated within `size`); false and an empty text
// on failure. GetOwnIPaddress gives the n-th (0-based, of at most the first 10) address of the
// machine's own name.
bool WSOCK_GetOwnHostName(char* buffer, int size);
bool GetOwnIPaddress(int n, char* buffer, int size);
bool WSOCK_GetHostAddress(const char* name, char* buffer, int size);

// Server side.
bool EstablishListener(int* listenSocket, int port);
void WSOCK_AcceptConnection();
void WSOCK_CloseServerSocket(int socket);
void WSOCK_OnServerEvent(int socket, uint32_t eventWord);
int WSOCK_GetServerSocket(int slot);  // -1 when free
int WSOCK_GetListenSocket();

// Client side.
int WSOCK_AllocClientSlot();           // slot, or -1 when none is free
int WSOCK_FindClientSlot(int socket);  // slot, or -1
int WSOCK_GetClientSocket(int slot);
int WSOCK_GetClientState(int slot);
bool ConnectToHost(int slot, const char* host, int port);
void WSOCK_OnClientEvent(int socket, uint32_t eventWord);
void WSOCK_CloseSlot(int slot);
void WSOCK_FreeClientSlot(int slot);

// Data: bytes sent, -2 when the send would block, -1 on another error. WSOCK_Send (a client
// slot) then posts a write notification, so the write hook runs again to go on sending.
int BeginToSend(int socket, const void* data, int length);
int WSOCK_Send(int slot, const void* data, int length);
// Bytes received (0: the peer closed), -3 when nothing waits, -1 on another error.
int WSOCK_Receive(int socket, void* buffer, int size);
// Shuts the sending side, reads what still comes, closes and sets the socket to -1; 1 when the
// peer had closed in order and the close succeeded, else 0.
int WSOCK_CloseGracefully(int* socket);

// The latest socket error, or the remembered one.
int WSOCK_GetLastError();
