// Messages between instances: WM_COPYDATA records (T_IpcMessage) that other instances and
// programs send to this instance's endpoint. A received message waits in a queue of 20 slots until
// the main timer processes it; only audio messages and the count queries are answered at once.
// Windows are named by their endpoint names (platform/ipc); GUI thread only, except
// IPC_SendCopyData, which the sound thread may call for audio.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analyser/main/window_message.h"
#include "platform/ipc/endpoint.h"

inline constexpr int IPC_SLOTS = 20;
inline constexpr int IPC_MAX_DATA = 1024;
inline constexpr int64_t IPC_ERR_NO_TARGET = -26;
inline constexpr int64_t IPC_OVERSIZED = 0x83000001;
inline constexpr int64_t IPC_QUERY_ANSWER = 0x82000000;

// A window: the name of its endpoint, empty for none.
struct T_IpcWindow {
  char name[40];
};

struct T_IpcMessage {
  T_IpcWindow hSender;  // where answers go
  char szType[4];       // four characters, not terminated
  int32_t iLength;      // data bytes, 0 .. 1024
  uint8_t bData[IPC_MAX_DATA];
};

struct T_IpcSlot {
  int32_t fUsed;
  T_IpcMessage msg;
};

struct T_IpcState {
  T_IpcSlot Slots[IPC_SLOTS] = {};
  int iQueueIndex = 0;           // the slot last written
  int iQueuedCount = 0;          // messages queued since start
  int iSlotsInUse = 0;           // slots holding a message (the main timer looks at none without)
  T_IpcWindow OwnerWindow = {};  // this instance's window, the sender of what it sends
  std::unique_ptr<platform::ipc::Endpoint> MessageWindow;
  char szClassName[80] = "";
  int iCopyDataCount = 0;  // WM_COPYDATA messages received
  // Called when a connection to the message window closed (a DDE conversation ends with it).
  void (*OnConnectionClosed)(platform::ipc::ConnectionId connection) = nullptr;
  // The audio-message receiver: the result for a message of a type beginning with 'A'.
  int64_t (*OnAudioMessage)(const T_IpcMessage* header, const uint8_t* data, int size) = nullptr;
};
extern T_IpcState IpcState;

// Opens the endpoint of that name as the message window; its frames go to the procedure (the
// default one, CommWndProc, for null). False when the endpoint cannot be opened.
bool IPC_CreateMessageWindow(const char* className, T_WindowProc procedure);
void IPC_DestroyMessageWindow();
// The message window's procedure: WM_COPYDATA to the audio receiver or IPC_OnCopyData.
int64_t CommWndProc(T_WindowMessage& message);

void IPC_Init(const char* ownerWindow);
const T_IpcWindow& IPC_GetOwnerWindow();
int64_t IPC_OnCopyData(const T_IpcWindow& sender, uint32_t type, int length, const uint8_t* data);
// The next used slot of a matching type ('*' matches any character), oldest first; null when
// there is none. With `take` the slot is freed at once (the record stays readable until the next
// message arrives).
T_IpcMessage* IPC_GetNextMessage(char first, char second, bool take);
void IPC_FreeMessage(const T_IpcMessage* message);
// Sends the record to the window and gives its answer (0 when it gave none).
int64_t IPC_SendCopyData(const T_IpcWindow& target, const T_IpcMessage& message);
// The running window of that class name, else the one of "T" and the name; "TAudalyx" is the
// lowest instance that runs. Empty when there is none.
T_IpcWindow IPC_FindWindowByClass(const char* className);
// Sends the text as a message of the type to the class's window or to the handle (-1: by
// class); the target's answer, or -26 without a target or before IPC_Init.
int64_t IPC_SendMessage(const char* className, intptr_t handle, const char* type, const char* text);
// One word of a message's data (see the main timer's processing); its length.
int IPC_ReadToken(const char** cursor, int* left, char* destination, int size);
// Takes every queued message and acts on it by its type.
void IPC_ProcessReceivedMessages();
void IPC_AnswerInterpreterRequest(const T_IpcMessage* message);
