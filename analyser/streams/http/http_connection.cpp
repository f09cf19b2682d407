// The connection list and the RAM files.
#include "analyser/streams/http/http_connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "analyser/common/tracked_heap.h"
#include "analyser/streams/http/http_server_state.h"

namespace {

// Slack added whenever an append outgrows the buffer: 24 bytes behind 1000 in a full buffer give
// 1024 + 262144 = 263168, so many small appends follow without another copy.
constexpr int kRamGrowth = 262144;

constexpr T_HttpSrvState& srv = HttpSrv_State;

// The steady clock is not moved by changes of the system time; its values serve for differences,
// not as dates.
int64_t TickCountMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Does not touch the list: the caller must unlink the connection or save its next pointer first.
// The RAM file goes first because its pointer lives inside the connection.
void Free(T_HttpConnection* connection) {
  HttpConn_RamFileFree(connection);
  UTL_free(connection);
  --srv.connectionCount;
}

// A buffer of `size` bytes holding the first `keep` bytes of the old one (which is freed).
bool Reallocate(T_HttpConnection* connection, int size, int keep) {
  // The new buffer is obtained before the old one is given up, so a failure leaves data and size
  // as they were.
  auto* buffer = static_cast<uint8_t*>(UTL_NamedMalloc("HttpFileData", size));
  if (buffer == nullptr) return false;
  if (keep > 0) std::memcpy(buffer, connection->ramBuffer, static_cast<size_t>(keep));
  UTL_free(connection->ramBuffer);
  connection->ramBuffer = buffer;
  connection->ramSize = size;
  return true;
}

}  // namespace

T_HttpConnection* HttpConn_Create(int socket, const platform::net::Ipv4Address& peer,
                                  uint16_t peerPort) {
  if (srv.connectionCount >= HTTP_MAX_CONNECTIONS) return nullptr;
  auto* connection =
      static_cast<T_HttpConnection*>(UTL_NamedMalloc("HttpSrv", sizeof(T_HttpConnection)));
  if (connection == nullptr) return nullptr;
  // Zeroing also makes next null, which ends the list once this connection is linked in, and
  // leaves the RAM file empty with no refill callback.
  std::memset(connection, 0, sizeof *connection);
  T_HttpConnection** link = &srv.head;
  while (*link != nullptr) link = &(*link)->next;
  *link = connection;
  connection->number = srv.nextNumber;
  srv.nextNumber = (srv.nextNumber + 1) % 1000;
  connection->acceptTicks = TickCountMs();
  connection->socket = socket;
  // 0 could be a real descriptor, so "no file" needs -1.
  connection->file = -1;
  connection->requestContentLength = -1;
  connection->notifyWebReceiverOnClose = 1;
  connection->peerAddress = peer;
  connection->peerPort = peerPort;
  std::memcpy(&connection->clientAddress, peer.data(), 4);
  // The count is raised inside the comparison, so the peak includes the new connection.
  srv.peakConnections = std::max(srv.peakConnections, ++srv.connectionCount);
  return connection;
}

T_HttpConnection* HttpConn_FindBySocket(int socket) {
  for (T_HttpConnection* c = srv.head; c != nullptr; c = c->next) {
    if (c->socket == socket) return c;
  }
  return nullptr;
}

T_HttpConnection* HttpConn_First() { return srv.head; }

// A loop that may delete the current connection must fetch the next one beforehand.
T_HttpConnection* HttpConn_Next(const T_HttpConnection* connection) {
  return connection != nullptr ? connection->next : nullptr;
}

int HttpConn_Count() { return srv.connectionCount; }
int HttpConn_Peak() { return srv.peakConnections; }

bool HttpConn_IsValid(const T_HttpConnection* connection) { return connection != nullptr; }

void HttpConn_Delete(T_HttpConnection* connection) {
  // Walks the links rather than the nodes, so the head needs no special case. A connection that is
  // not in the list is not freed.
  for (T_HttpConnection** link = &srv.head; *link != nullptr; link = &(*link)->next) {
    if (*link == connection) {
      *link = connection->next;
      Free(connection);
      return;
    }
  }
}

void HttpConn_DeleteAll() {
  while (srv.head != nullptr) {
    T_HttpConnection* next = srv.head->next;
    Free(srv.head);
    srv.head = next;
  }
  srv.connectionCount = 0;
}

bool HttpConn_RamFileAlloc(T_HttpConnection* connection, int size) {
  // Reuses a buffer that is large enough but at most four times the request: 1000 bytes serve
  // requests of 250 to 1000, while one for 200 gets a new buffer.
  const bool reusable = connection->ramBuffer != nullptr && connection->ramSize >= size &&
                        connection->ramSize <= 4 * size;
  if (!reusable) {
    // No content is kept here, so the old buffer can go before the new one is requested; on
    // failure the RAM file is left empty.
    UTL_free(connection->ramBuffer);
    connection->ramBuffer = nullptr;
    connection->ramSize = 0;
    if (size > 0) Reallocate(connection, size, 0);
  }
  connection->ramLength = connection->ramReadPosition = 0;
  return connection->ramBuffer != nullptr;
}

bool HttpConn_RamFileAppend(T_HttpConnection* connection, const void* data, int n) {
  if (n <= 0) return true;
  const int needed = connection->ramLength + n;
  // Growing frees the old buffer, so data must not point into it.
  if (needed > connection->ramSize &&
      !Reallocate(connection, needed + kRamGrowth, connection->ramLength)) {
    return false;
  }
  std::memcpy(connection->ramBuffer + connection->ramLength, data, static_cast<size_t>(n));
  connection->ramLength = needed;
  return true;
}

bool HttpConn_RamFileAppendText(T_HttpConnection* connection, const char* text) {
  return text == nullptr ||
         HttpConn_RamFileAppend(connection, text, static_cast<int>(std::strlen(text)));
}

uint8_t* HttpConn_RamFileGetWriteSpace(T_HttpConnection* connection, int* size) {
  const int room =
      connection->ramBuffer != nullptr ? connection->ramSize - connection->ramLength : 0;
  *size = room;
  return room > 0 ? connection->ramBuffer + connection->ramLength : nullptr;
}

void HttpConn_RamFileCommit(T_HttpConnection* connection, int n) {
  // A count beyond the room is ignored as a whole, not clipped: with size 100 and length 90,
  // committing 20 leaves 90.
  if (n > 0 && connection->ramLength + n <= connection->ramSize) connection->ramLength += n;
}

void HttpConn_RamFileCompact(T_HttpConnection* connection) {
  const int unread = connection->ramLength - connection->ramReadPosition;
  if (unread > 0 && connection->ramReadPosition > 0) {
    // Source and target may overlap, hence memmove. With length 1000 and read position 600, the
    // last 400 bytes move to the front and the length becomes 400.
    std::memmove(connection->ramBuffer, connection->ramBuffer + connection->ramReadPosition,
                 static_cast<size_t>(unread));
  }
  connection->ramLength = std::max(unread, 0);
  connection->ramReadPosition = 0;
}

bool HttpConn_RamFileRead(T_HttpConnection* connection, void* destination, int n, int* got) {
  *got = 0;
  if (!connection->ramResponse || connection->ramBuffer == nullptr) return false;
  // The refill runs before the unread bytes are counted, so what it appends can go out in this
  // same read. When it returns false, bytes still buffered are delivered all the same.
  if (connection->refill != nullptr && !connection->refill(connection)) connection->openEnded = 0;
  const int take = std::min(n, connection->ramLength - connection->ramReadPosition);
  if (take > 0) {
    std::memcpy(destination, connection->ramBuffer + connection->ramReadPosition,
                static_cast<size_t>(take));
    connection->ramReadPosition += take;
    *got = take;
  }
  // True with *got at 0 means that nothing is unread at present.
  return true;
}

void HttpConn_RamFileFree(T_HttpConnection* connection) {
  UTL_free(connection->ramBuffer);
  // Clearing pointer and sizes lets a later append start again with a fresh buffer.
  connection->ramBuffer = nullptr;
  connection->ramSize = connection->ramLength = connection->ramReadPosition = 0;
}
