// libFuzzer target of the response header that a stream server sends the web-stream client: the
// input (at most the header buffer) is what came in before the header was parsed. The content
// type must stay terminated within its field, and once the header is taken the data behind it
// must be kept unchanged for the stream reader. Built with clang by scripts/fuzz.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "analyser/streams/net/inet_client.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static T_InetClient client;  // half a megabyte of send queue: not on the stack
  INET_InitClient(&client, nullptr, nullptr);
  const int fill = static_cast<int>(std::min<size_t>(size, INET_CLIENT_HEADER_SIZE));
  std::memcpy(client.header, data, static_cast<size_t>(fill));
  client.headerFill = fill;
  client.state = INET_STATE_REQUEST_SENT;
  INET_ParseResponseHeader(&client);
  Require(std::memchr(client.contentType, '\0', sizeof client.contentType) != nullptr);
  Require(client.headerFill >= 0 && client.headerFill <= fill);
  if (client.state == INET_STATE_STREAMING) {
    const size_t kept = static_cast<size_t>(client.headerFill);
    Require(std::memcmp(client.header, data + fill - kept, kept) == 0);
  } else {
    Require(client.headerFill == fill);
  }
  return 0;
}
