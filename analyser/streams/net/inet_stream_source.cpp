// The stream client as the opener of the audio file facade's network sources.
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/inet_url.h"
#include "analyser/streams/net/stream_byte_source.h"

namespace {

// Errors of a source's client reach the message log; progress lines are not kept.
int LogClientLine(void* /*userData*/, T_InetClient* /*client*/, int kind, const char* text,
                  int /*value*/) {
  // The progress flag is masked out first, so an error line is logged with or without it.
  if ((kind & ~INET_LINE_PROGRESS) == INET_LINE_ERROR) {
    ErrorHistory_AddMessage(10, 0, -1.0, "Stream client: %s", text);
  }
  return 0;
}

int ReadSource(void* context, uint8_t* buffer, int length, int timeoutMs, int flags,
               int* waitedMs) {
  auto* client = static_cast<T_InetClient*>(context);
  // Only the fill flag is translated; other bits of the source's flags do not reach the client.
  const int readFlags = (flags & STREAM_READ_FILL) ? INET_READ_FILL : 0;
  return INET_ReadFromClient(client, timeoutMs, readFlags, buffer, length, waitedMs);
}

void CloseSource(void* context, const char* reason) {
  auto* client = static_cast<T_InetClient*>(context);
  // The client must be closed before its memory is freed. The source's context dangles afterwards,
  // so this may run only once for each source.
  INET_CloseClient(client, reason);
  UTL_free(client);
}

int OpenSource(const char* url, int timeoutMs, T_StreamByteSource* source) {
  // The client outlives this call: on success the source owns it until CloseSource frees it.
  auto* client = static_cast<T_InetClient*>(UTL_NamedMalloc("InetClnt", sizeof(T_InetClient)));
  if (client == nullptr) return -INET_ERR_OTHER;
  INET_InitClient(client, LogClientLine, nullptr);
  int result = OpenAndRead(client, url, timeoutMs, INET_OPEN_HEADER_ONLY, nullptr, 0);
  // Success without a socket is turned into an error, because later reads would have nothing to
  // read from.
  if (result >= 0 && client->socket < 0) result = -INET_ERR_SOCKET_NOT_OPEN;
  // Other kinds, such as plain TCP, skip the status check. The integer division accepts 200 to
  // 299: 206 gives 2, 404 gives 4.
  if (result >= 0 && client->kind == INET_KIND_HTTP) {
    // A server that answers with an error page has no stream to give.
    if (client->state != INET_STATE_STREAMING || client->httpStatus / 100 != 2) {
      ErrorHistory_AddMessage(10, 0, -1.0, "Stream client: no stream at %s (HTTP status %u)", url,
                              client->httpStatus);
      result = -INET_ERR_CANNOT_CONNECT;
    }
  }
  // Every failure after the client's set-up ends here, so it is closed and freed in one place and
  // the caller's source stays unfilled.
  if (result < 0) {
    CloseSource(client, "after a failed open");
    return result;
  }
  source->context = client;
  source->read = ReadSource;
  source->close = CloseSource;
  source->connectionLost = 0;
  SafeStrCopy(source->contentType, client->contentType, sizeof source->contentType);
  return 0;
}

}  // namespace

// This only stores the opener; no connection is made until a source is opened.
void INET_RegisterStreamClient() { StreamSource_SetUrlOpener(OpenSource); }
