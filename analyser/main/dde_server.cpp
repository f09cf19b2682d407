/*
 * Answers DDE messages with fixed tables of services, topics, items and conversations.
 * DdeServer_OnMessage sorts each message by its kind; an INITIATE that the callback accepts takes
 * a conversation slot, and later REQUEST and ADVISE messages find that slot again by their
 * connection. Item data comes from the callback, which writes it straight into the item's record,
 * and replies leave through the `post` function. DdeServer_Init must run first, as it empties the
 * tables and sets both function pointers. A conversation ends on TERMINATE or when its connection
 * closes.
 */
#include "analyser/main/dde_server.h"

#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"

T_DdeServer DdeServer;
T_DdeClient DdeClient;

namespace {

// The strings at the start of a message's data: each ends with its NUL; `rest` is behind them.
std::vector<std::string> Strings(const platform::ipc::Message* frame, int count, size_t* rest) {
  // The result has exactly `count` entries even for a null frame or short data, with empty strings
  // for the missing ones, so callers may index it unchecked. The bytes "ab", NUL, "c" read with
  // count 2 give "ab" and "c", and `rest` is 4.
  std::vector<std::string> strings;
  size_t at = 0;
  const std::vector<uint8_t> empty;
  const std::vector<uint8_t>& data = frame ? frame->data : empty;
  for (int i = 0; i < count; ++i) {
    size_t end = at;
    while (end < data.size() && data[end] != 0) ++end;
    strings.emplace_back(reinterpret_cast<const char*>(data.data()) + at, end - at);
    // Steps over the NUL, or stays at the end when the last string has none, so `at` never passes
    // the end of the data.
    at = end < data.size() ? end + 1 : end;
  }
  if (rest) *rest = at;
  return strings;
}

void AppendString(std::vector<uint8_t>& data, const std::string& text) {
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0);
}

// Low byte first, the order in which OnAdvise also reads its words: 0x3000 is sent as 00 30.
void AppendWord(std::vector<uint8_t>& data, uint16_t word) {
  data.push_back(static_cast<uint8_t>(word));
  data.push_back(static_cast<uint8_t>(word >> 8));
}

int FindOrAdd(T_DdeName* records, int count, const char* name) {
  if (name == nullptr || name[0] == '\0') return -1;  // an empty name is no atom
  // All records are searched for the name before a free one is taken, so a name gets no second
  // record. The comparison is case-sensitive.
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(records[i].name, name) == 0) return i;
  }
  for (int i = 0; i < count; ++i) {
    if (records[i].name[0] == '\0') {
      SafeStrCopy(records[i].name, name, sizeof records[i].name);
      return i;
    }
  }
  return -1;
}

T_DdeConversation* ConversationOf(T_DdeServer* server, platform::ipc::ConnectionId client) {
  for (T_DdeConversation& c : server->Conversations) {
    // `used` has to be tested as well as the indices: after DdeServer_Init a free slot has service
    // and topic 0, which are valid indices.
    if (c.used && c.client == client && c.service >= 0 && c.topic >= 0) return &c;
  }
  return nullptr;
}

T_DdeItem* FindOrCreateItem(T_DdeServer* server, const T_DdeConversation& c,
                            const std::string& name) {
  // An item is identified by service, topic and name together, so the same name under two topics
  // has two records. The conversation is not part of the key, and clients on the same topic share
  // the record and its data.
  for (T_DdeItem& item : server->Items) {
    if (item.state == 2 && item.service == c.service && item.topic == c.topic &&
        name == item.name) {
      return &item;
    }
  }
  for (T_DdeItem& item : server->Items) {
    if (item.state != 0) continue;
    std::memset(&item, 0, sizeof item);
    item.state = 2;
    item.service = c.service;
    item.topic = c.topic;
    SafeStrCopy(item.name, name.c_str(), sizeof item.name);
    item.format = CF_TEXT;
    for (int32_t& link : item.links) link = -1;
    return &item;
  }
  return nullptr;
}

void Post(T_DdeServer* server, platform::ipc::ConnectionId client, uint32_t message, int64_t lparam,
          std::vector<uint8_t> data) {
  // Without a post function replies are dropped, while the tables are still updated.
  if (server->post == nullptr) return;
  platform::ipc::Message m;
  m.message = message;
  m.lparam = lparam;
  m.data = std::move(data);
  server->post(client, m);
}

// Refuses an item with an ACK that has lparam 0 and carries only the item's name, which tells the
// client what was refused.
void NegativeAck(T_DdeServer* server, platform::ipc::ConnectionId client, const std::string& item) {
  std::vector<uint8_t> data;
  AppendString(data, item);
  Post(server, client, platform::ipc::kDdeAck, 0, std::move(data));
}

// The caller's conversation must come from ConversationOf, which guarantees valid indices for the
// two names. A missing callback counts as a refusal. The length offered is one byte less than the
// buffer.
int ItemCallback(T_DdeServer* server, const T_DdeConversation& c, T_DdeItem& item, int format) {
  if (server->pfnCallback == nullptr) return -1;
  return server->pfnCallback(server, server->pUserData, 1, server->Services[c.service].name,
                             server->Topics[c.topic].name, item.name, format, DDE_DATA_SIZE - 1,
                             item.data);
}

int64_t OnInitiate(T_DdeServer* server, const T_WindowMessage& m) {
  T_DdeConversation* free = nullptr;
  for (T_DdeConversation& c : server->Conversations) {
    if (!c.used) {
      free = &c;
      break;
    }
  }
  // A result of 0 sends nothing back, so the client sees no ACK, just as when the callback
  // declines or the name tables are full.
  if (free == nullptr) return 0;  // ten conversations: ignored
  const std::vector<std::string> names = Strings(m.frame, 2, nullptr);
  // Cut to what a record's 80 bytes hold beside the NUL. A longer name would never equal its
  // stored, shortened form and would take a new record each time.
  const std::string service = names[0].substr(0, 79), topic = names[1].substr(0, 79);
  const bool accepted =
      server->pfnCallback != nullptr &&
      server->pfnCallback(server, server->pUserData, 0, service.c_str(), topic.c_str(), "", CF_TEXT,
                          DDE_DATA_SIZE - 1, server->bData) > 0;
  if (!accepted) return 0;
  int s = -1, t = -1;
  // The slot is filled only after this succeeds, so a failed attempt leaves it free. With three
  // service records, a fourth different service name ends here.
  if (!DdeServer_FindOrAddNames(server, service.c_str(), topic.c_str(), &s, &t)) return 0;
  *free = {1, m.connection, s, t, 0};
  std::vector<uint8_t> data;
  AppendString(data, server->Services[s].name);
  AppendString(data, server->Topics[t].name);
  Post(server, m.connection, platform::ipc::kDdeAck, 0, std::move(data));
  return 1;
}

void OnRequest(T_DdeServer* server, const T_WindowMessage& m) {
  const std::string name = Strings(m.frame, 1, nullptr)[0].substr(0, 255);
  T_DdeConversation* c = ConversationOf(server, m.connection);
  T_DdeItem* item = c ? FindOrCreateItem(server, *c, name) : nullptr;
  // The clipboard format is the low 16 bits of lParam. The callback fills item->data, and its
  // result is the length.
  const int length = item ? ItemCallback(server, *c, *item, static_cast<uint16_t>(m.lParam)) : -1;
  if (item == nullptr || length < 0) {
    NegativeAck(server, m.connection, name);
    return;
  }
  item->dataLength = length;
  // The DDEDATA block: flags (fResponse, fRelease), format, the data, in 6 + length bytes.
  std::vector<uint8_t> data;
  AppendString(data, name);
  // Bits 12 and 13 give 0x3000: this is the answer to a request, and the client may release the
  // data.
  AppendWord(data, (1u << 12) | (1u << 13));
  AppendWord(data, static_cast<uint16_t>(item->format));
  data.insert(data.end(), item->data, item->data + length);
  // The closing zero word completes the block: for 5 data bytes it is 2 + 2 + 5 + 2 = 11.
  AppendWord(data, 0);
  Post(server, m.connection, platform::ipc::kDdeData, 0, std::move(data));
}

void OnAdvise(T_DdeServer* server, const T_WindowMessage& m) {
  size_t rest = 0;
  const std::string name = Strings(m.frame, 1, &rest)[0].substr(0, 255);
  // The options and the format need four bytes behind the name. For the name "x" `rest` is 2, so
  // the data must hold at least 6 bytes. Without them `item` stays null, and the block below is
  // not read.
  const bool locked = m.frame != nullptr && m.frame->data.size() >= rest + 4;
  T_DdeConversation* c = locked ? ConversationOf(server, m.connection) : nullptr;
  T_DdeItem* item = c ? FindOrCreateItem(server, *c, name) : nullptr;
  if (item == nullptr) {
    NegativeAck(server, m.connection, name);
    return;
  }
  const uint8_t* block = m.frame->data.data() + rest;
  const uint16_t options = block[0] | block[1] << 8;
  const uint16_t format = block[2] | block[3] << 8;
  // Bit 14 is tested first and wins: 0x4000 and 0xC000 give 2, 0x8000 gives 3, and neither bit
  // gives 1.
  c->adviseMode = (options & (1u << 14)) ? 2 : (options & (1u << 15)) ? 3 : 1;
  const int length = ItemCallback(server, *c, *item, format);
  // A refusal leaves the item's earlier length and formats in place.
  if (length >= 0) {
    item->dataLength = length;
    item->format = format;
    item->adviseFormat = format;
  }
}

}  // namespace

void DdeServer_Init(T_DdeServer* server, T_DdePost post, T_DdeCallback callback) {
  // Zeros mean free for names, items and conversations alike, so this one call empties all the
  // tables. It also clears the pointers, which is why they are set afterwards.
  std::memset(server, 0, sizeof *server);
  server->post = post;
  server->pfnCallback = callback;
}

void DdeClient_Init(T_DdeClient* client, T_DdeCallback callback) {
  std::memset(client, 0, sizeof *client);
  client->pfnCallback = callback;
}

bool DdeServer_FindOrAddNames(T_DdeServer* server, const char* service, const char* topic,
                              int* serviceIndex, int* topicIndex) {
  *serviceIndex = FindOrAdd(server->Services, DDE_SERVICES, service);
  *topicIndex = FindOrAdd(server->Topics, DDE_TOPICS, topic);
  // Both lookups have run by now, so both indices are set even when the first one failed.
  return *serviceIndex >= 0 && *topicIndex >= 0;
}

// The return value says whether the message was one of the server's; *result says how it went. A
// declined INITIATE therefore returns 1 with *result 0.
int DdeServer_OnMessage(T_DdeServer* server, const T_WindowMessage& m, int64_t* result) {
  *result = 0;
  switch (m.message) {
    case platform::ipc::kDdeInitiate:
      *result = OnInitiate(server, m);
      return 1;
    case platform::ipc::kDdeRequest:
      OnRequest(server, m);
      return 1;
    case platform::ipc::kDdeAdvise:
      OnAdvise(server, m);
      return 1;
    case platform::ipc::kDdeAck:
      return 1;
    case platform::ipc::kDdeTerminate:
      DdeServer_OnConnectionClosed(server, m.connection);
      return 1;
    default:
      return 0;
  }
}

int DdeClient_OnMessage(T_DdeClient*, const T_WindowMessage&, int64_t* result) {
  *result = 0;
  return 0;
}

void DdeServer_OnConnectionClosed(T_DdeServer* server, platform::ipc::ConnectionId client) {
  for (T_DdeConversation& c : server->Conversations) {
    // The indices go to -1 and the slot is free for the next INITIATE. Service, topic and item
    // records stay for later conversations.
    if (c.used && c.client == client) c = {0, 0, -1, -1, 0};
  }
}

int DdeServer_Callback(T_DdeServer*, void*, int kind, const char* service, const char*, const char*,
                       int, int, uint8_t*) {
  // Only the first 7 characters count, so "audalyx2" is accepted too. For kind 1 the result 0 is a
  // length, not a refusal: a request is answered with an empty data block.
  return kind == 0 && service != nullptr && StrNICompare(service, "Audalyx", 7) == 0 ? 1 : 0;
}

int DdeClient_Callback(T_DdeServer*, void*, int, const char*, const char*, const char*, int, int,
                       uint8_t*) {
  return 0;
}
