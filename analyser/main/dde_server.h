// The DDE server (and the client record the program keeps): conversations that other programs
// open with this instance through its endpoint. Names travel as strings in place of atoms; a
// conversation is the connection that carried its WM_DDE_INITIATE, and it ends with
// WM_DDE_TERMINATE or when that connection closes. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/main/window_message.h"

inline constexpr int DDE_SERVICES = 3;
inline constexpr int DDE_TOPICS = 3;
inline constexpr int DDE_ITEMS = 200;
inline constexpr int DDE_CONVERSATIONS = 10;
inline constexpr int DDE_DATA_SIZE = 1024;
inline constexpr int CF_TEXT = 1;

struct T_DdeServer;
// kind 0: a client asks to connect (a result above 0 accepts); kind 1: a request or advise for
// an item, the result is the data length put into `buffer` (negative refuses).
using T_DdeCallback = int (*)(T_DdeServer* server, void* userData, int kind, const char* service,
                              const char* topic, const char* item, int format, int maxLength,
                              uint8_t* buffer);
// Posts a message back to the client of a connection; false when it is gone.
using T_DdePost = bool (*)(platform::ipc::ConnectionId client, const platform::ipc::Message& m);

struct T_DdeName {
  char name[80];  // empty: a free record
};

struct T_DdeItem {
  int32_t state;  // 0 free, 2 in use
  int32_t service, topic;
  char name[256];
  uint8_t data[DDE_DATA_SIZE];
  int32_t dataLength;
  int32_t format;  // clipboard format, CF_TEXT at first
  int32_t adviseFormat;
  int32_t links[10];
};

struct T_DdeConversation {
  int32_t used;
  platform::ipc::ConnectionId client;
  int32_t service, topic;  // -1 not set
  int32_t adviseMode;      // 1 hot link, 2 warm link, 3 hot link with acknowledgement
};

struct T_DdeServer {
  T_DdePost post;
  T_DdeCallback pfnCallback;
  void* pUserData;
  uint8_t bData[DDE_DATA_SIZE];
  int32_t iDataLength;
  int32_t iDataFormat;
  T_DdeName Services[DDE_SERVICES];
  T_DdeName Topics[DDE_TOPICS];
  T_DdeItem Items[DDE_ITEMS];
  T_DdeConversation Conversations[DDE_CONVERSATIONS];
};

struct T_DdeClient {
  char service[81];
  char topic[81];
  int32_t pendingRequest;
  T_DdeCallback pfnCallback;
};

extern T_DdeServer DdeServer;
extern T_DdeClient DdeClient;

void DdeServer_Init(T_DdeServer* server, T_DdePost post, T_DdeCallback callback);
void DdeClient_Init(T_DdeClient* client, T_DdeCallback callback);
// 1 when the server handled the message (INITIATE, REQUEST, ADVISE, ACK, TERMINATE), with its
// result in *result.
int DdeServer_OnMessage(T_DdeServer* server, const T_WindowMessage& message, int64_t* result);
// The client record takes no message: 0.
int DdeClient_OnMessage(T_DdeClient* client, const T_WindowMessage& message, int64_t* result);
// A connection closed: its conversation ends.
void DdeServer_OnConnectionClosed(T_DdeServer* server, platform::ipc::ConnectionId client);
// Looks the names up among the services and topics, adding them to free records; false unless
// both have a record (the indices are -1 else).
bool DdeServer_FindOrAddNames(T_DdeServer* server, const char* service, const char* topic,
                              int* serviceIndex, int* topicIndex);

// The program's callbacks: conversations for services beginning with "Audalyx" (letter case
// ignored), no item data.
int DdeServer_Callback(T_DdeServer* server, void* userData, int kind, const char* service,
                       const char* topic, const char* item, int format, int maxLength,
                       uint8_t* buffer);
int DdeClient_Callback(T_DdeServer* server, void* userData, int kind, const char* service,
                       const char* topic, const char* item, int format, int maxLength,
                       uint8_t* buffer);
