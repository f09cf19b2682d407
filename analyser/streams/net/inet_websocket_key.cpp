// WebSocket accept value.
#include "analyser/streams/net/inet_websocket_key.h"

#include <cstdint>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/streams/net/inet_base64.h"
#include "analyser/streams/net/inet_sha1.h"

int INET_MakeWebSocketAcceptKey(const char* clientKey, char* outputStart, char* outputEnd) {
  if (clientKey == nullptr || outputStart == nullptr || outputEnd <= outputStart) return 0;
  char joined[256];
  // 216 key characters, the 36 of the GUID and a NUL make 253 bytes, so the joined text always
  // fits into the 256 of the buffer.
  SafeStrNCopy(joined, sizeof joined, clientKey, 216);
  SafeStrCat(joined, "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", sizeof joined);
  T_SHA1_Context context;
  SHA1_Init(&context);
  SHA1_Update(&context, reinterpret_cast<const uint8_t*>(joined),
              static_cast<uint32_t>(std::strlen(joined)));
  // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters including one '=' of
  // padding.
  uint8_t digest[20];
  SHA1_Final(&context, digest);
  char encoded[40];
  const int length = INET_Base64Encode(digest, sizeof digest, encoded, sizeof encoded, 0);
  if (length < 26) return 0;
  const int capacity = static_cast<int>(outputEnd - outputStart);
  SafeStrCopy(outputStart, encoded, capacity);
  // The comparison is strict because the NUL needs a place too: an area of 29 bytes gives 1, one
  // of 28 gives 0.
  return length < capacity ? 1 : 0;
}
