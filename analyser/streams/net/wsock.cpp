// The owner-window socket layer.
#include "analyser/streams/net/wsock.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/net/inet_errors.h"
#include "platform/net/async_select.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

// The one state record that all functions here share, initialised at compile time and so usable
// from the constructors of other static objects. No function here locks it.
constinit T_WsockState WSOCK_State;

namespace {

// Limits the addresses fetched for the own host, so GetOwnIPaddress can reach the indices 0 to 9
// at most.
constexpr int kAddressLimit = 10;
constexpr int kConnectTimeoutMs = 3000;

constexpr T_WsockState& wsock = WSOCK_State;

// The error is stored even when no hook is set, so WSOCK_GetLastError can still deliver it.
void ShowError(const char* message, int error) {
  wsock.lastError = error;
  if (wsock.hooks != nullptr && wsock.hooks->showError != nullptr) {
    wsock.hooks->showError(message, error);
  }
}

template <typename... Arguments>
void Print(const char* format, Arguments... arguments) {
  if (wsock.hooks != nullptr && wsock.hooks->print != nullptr)
    wsock.hooks->print(format, arguments...);
}

// The member pointer selects the hook to call; without a hook table, or with a null entry in it,
// the event is dropped silently. Events can therefore be handled in part by leaving entries null.
template <typename Hook, typename... Arguments>
void Call(Hook T_WsockHooks::*hook, Arguments... arguments) {
  if (wsock.hooks != nullptr && wsock.hooks->*hook != nullptr) (wsock.hooks->*hook)(arguments...);
}

// Remembers the failed call's error and reports it.
void ReportFailure(const char* message) { ShowError(message, net::last_error()); }

bool ValidSlot(int slot) { return slot >= 0 && slot < WSOCK_SLOTS; }

// Free slots hold -1, so without the test for a negative socket a search for -1 would find the
// first free slot.
int FindServerSlot(int socket) {
  for (int i = 0; i < WSOCK_SLOTS; ++i) {
    if (socket >= 0 && wsock.server[i].socket == socket) return i;
  }
  return -1;
}

// Callers must use the returned pointer and not the buffer, which stays unwritten when the peer is
// unknown. The socket must still be open.
const char* PeerText(int socket, char* buffer, int size) {
  net::Ipv4Address peer{};
  if (!net::peer_address(socket, &peer, nullptr)) return "?";
  return IP_FormatAddress(peer.data(), buffer, size);
}

// Null for other codes lets the callers leave out the trace line; their default branch prints the
// number instead.
const char* EventName(unsigned event) {
  switch (event) {
    case net::kEventRead:
      return "FD_READ";
    case net::kEventWrite:
      return "FD_WRITE";
    case net::kEventAccept:
      return "FD_ACCEPT";
    case net::kEventConnect:
      return "FD_CONNECT";
    case net::kEventClose:
      return "FD_CLOSE";
    default:
      return nullptr;
  }
}

bool WriteAddress(const net::Ipv4Address& address, char* buffer, int size) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  SafeStrCopy(buffer, text, size);
  return true;
}

void ClearText(char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

}  // namespace

void WSOCK_SetHooks(const T_WsockHooks* hooks) { wsock.hooks = hooks; }

void Winsock_ShowError(const char* message, int errorCode) {
  ErrorHistory_AddMessage(20, 0, -1.0, "Winsock: %s (%s)", message, WSOCK_ErrorText(errorCode));
}

// The text is formatted here first and then handed on as an argument for "%s", so a '%' in it is
// not interpreted a second time. Texts beyond 255 characters are cut.
void Winsock_PrintCallback(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  ErrorHistory_AddMessage(5, 0, -1.0, "Winsock: %s ", text);
}

bool WSOCK_Init(net::MessageWindow* owner) {
  // The owner is replaced on every call, while the slots are reset only on the first one after
  // start or WSOCK_Exit, so a repeated call does not forget open sockets.
  wsock.owner = owner;
  if (wsock.started) return true;
  // Descriptor 0 is a valid socket, so the zeros of the static record would not do as "none"; each
  // entry has to be set to -1 before use.
  wsock.listenSocket = -1;
  for (int i = 0; i < WSOCK_SLOTS; ++i) wsock.server[i] = wsock.client[i] = T_WsockSlot{-1, 0};
  wsock.started = true;
  return true;
}

// Closes the accepted connections first, then withdraws the notifications of the listener so that
// no further accept is announced, then closes the clients. The listener itself goes last, after a
// pause of 50 ms. Sockets that are already -1 are passed over by WSOCK_CloseGracefully.
int WSOCK_Exit() {
  if (wsock.owner != nullptr) {
    for (T_WsockSlot& slot : wsock.server) WSOCK_CloseGracefully(&slot.socket);
    if (wsock.listenSocket >= 0) net::async_select(wsock.listenSocket, nullptr, 0, 0);
    for (T_WsockSlot& slot : wsock.client) WSOCK_CloseGracefully(&slot.socket);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  WSOCK_CloseGracefully(&wsock.listenSocket);
  // Lets the next WSOCK_Init set up all slots anew; the slot states are not reset here.
  wsock.started = false;
  return 0;
}

bool WSOCK_GetOwnHostName(char* buffer, int size) {
  const std::string name = net::own_host_name();
  if (name.empty()) {
    // Only remembered, not shown through the hook, so GetOwnIPaddress also fails without a message
    // in this case.
    wsock.lastError = net::last_error();
    ClearText(buffer, size);
    return false;
  }
  SafeStrCopy(buffer, name.c_str(), size);
  return true;
}

bool GetOwnIPaddress(int n, char* buffer, int size) {
  ClearText(buffer, size);
  char name[80];
  if (!WSOCK_GetOwnHostName(name, sizeof name)) return false;
  const auto addresses = net::resolve_host(name, kAddressLimit);
  if (addresses.empty()) {
    ReportFailure("GetOwnIPaddress failed");
    return false;
  }
  // The index counts from 0: with two addresses, 0 and 1 succeed, while 2 gives false and an empty
  // text, with no error reported since the lookup itself worked.
  if (n < 0 || n >= static_cast<int>(addresses.size())) return false;
  return WriteAddress(addresses[static_cast<size_t>(n)], buffer, size);
}

bool WSOCK_GetHostAddress(const char* name, char* buffer, int size) {
  ClearText(buffer, size);
  const auto addresses = net::resolve_host(name != nullptr ? name : "", 1);
  if (addresses.empty()) {
    ReportFailure("gethostbyname failed");
    return false;
  }
  return WriteAddress(addresses[0], buffer, size);
}

// Opens the listening socket and has its events sent to the owner window, so WSOCK_Init must have
// set the owner. The output is -1 on each failure path, and a socket created before the failure is
// closed again.
bool EstablishListener(int* listenSocket, int port) {
  *listenSocket = -1;
  // The own name is resolved only for its address family; the socket takes any local address.
  if (net::resolve_host(net::own_host_name(), 1).empty()) {
    ReportFailure("EstablishListener: GetHostByName failed");
    return false;
  }
  const int socket = net::create_socket(net::SocketType::stream);
  if (socket == net::kInvalidSocket) {
    ReportFailure("EstablishListener: Creation of socket failed");
    return false;
  }
  // Has to come before the bind: connections of an earlier run that still linger on the port could
  // otherwise make it fail.
  net::set_reuse_address(socket);
  const char* failure = nullptr;
  // The null address stands for any local address; up to about 3 connections may queue until they
  // are accepted.
  if (!net::bind_socket(socket, nullptr, static_cast<uint16_t>(port)) ||
      !net::listen_socket(socket, 3)) {
    failure = "EstablishListener: bind() failed";
  } else if (!net::async_select(socket, wsock.owner, WSOCK_SERVER_MSG,
                                net::kEventRead | net::kEventWrite | net::kEventAccept |
                                    net::kEventConnect | net::kEventClose)) {
    failure = "EstablishListener: AsyncSelect failed";
  }
  if (failure != nullptr) {
    // Reported before the close, because ReportFailure reads the error of the last socket call and
    // closing could change it.
    ReportFailure(failure);
    net::close_socket(socket);
    return false;
  }
  // Kept in the shared state as well, since WSOCK_AcceptConnection takes its connections from
  // there.
  wsock.listenSocket = socket;
  *listenSocket = socket;
  return true;
}

void WSOCK_AcceptConnection() {
  const int socket = net::accept_connection(wsock.listenSocket, nullptr, nullptr);
  if (socket == net::kInvalidSocket) {
    // Nothing to accept is no error: the peer may have gone between the notification and this
    // call.
    if (net::last_error() != net::kErrorWouldBlock) ReportFailure("accept() error");
    return;
  }
  // The accepted socket gets its own set of events, without accept and connect, which make no
  // sense for it.
  if (!net::async_select(socket, wsock.owner, WSOCK_SERVER_MSG,
                         net::kEventRead | net::kEventWrite | net::kEventClose)) {
    ReportFailure("accept() error");
    net::close_socket(socket);
    return;
  }
  int free = -1;
  for (int i = 0; i < WSOCK_SLOTS && free < 0; ++i) {
    if (wsock.server[i].socket == -1) free = i;
  }
  if (free < 0) {
    net::close_socket(socket);  // every slot is taken
    return;
  }
  // Entered before the hook is asked, so that the hook can already look up the socket with
  // WSOCK_GetServerSocket. A hook result of 0 rejects the connection; without a hook every
  // connection is accepted.
  wsock.server[free].socket = socket;
  const bool accepted = wsock.hooks == nullptr || wsock.hooks->acceptConnection == nullptr ||
                        wsock.hooks->acceptConnection(free) != 0;
  char peer[32];
  if (accepted) {
    if (wsock.verboseSteps) {
      Print("Server accepted connection on socket %d from: %s", socket,
            PeerText(socket, peer, sizeof peer));
    }
    return;
  }
  // Printed while the socket is still open, as its peer address can no longer be asked for after
  // the close.
  if (wsock.verboseSteps || wsock.reportUnusual) {
    Print("Application rejected connection on socket %d from: %s", socket,
          PeerText(socket, peer, sizeof peer));
  }
  net::close_socket(socket);
  wsock.server[free] = T_WsockSlot{-1, 0};
}

// Serves accepted connections and the listener alike. The serverClose hook runs while the slot
// still holds the socket, so the application can tell which connection ends; only then is the slot
// emptied. A negative socket does nothing.
void WSOCK_CloseServerSocket(int socket) {
  for (int i = 0; i < WSOCK_SLOTS; ++i) {
    if (socket < 0 || wsock.server[i].socket != socket) continue;
    Call(&T_WsockHooks::serverClose, i);
    net::close_socket(socket);
    wsock.server[i] = T_WsockSlot{-1, 0};
  }
  if (socket >= 0 && socket == wsock.listenSocket) {
    net::close_socket(socket);
    wsock.listenSocket = -1;
  }
}

// Read and write events without a slot are ignored, as messages may still be queued for a socket
// that was closed meanwhile. An accept event names the listening socket, which has no slot, and is
// therefore handled without that test.
void WSOCK_OnServerEvent(int socket, uint32_t eventWord) {
  const int slot = FindServerSlot(socket);
  const unsigned event = net::event_of(eventWord);
  if (wsock.verboseEvents && EventName(event) != nullptr) {
    Print("Server received %s msg, socket %d ", EventName(event), socket);
  }
  switch (event) {
    case net::kEventRead:
      if (slot >= 0) Call(&T_WsockHooks::serverRead, slot);
      break;
    case net::kEventWrite:
      if (slot >= 0) Call(&T_WsockHooks::serverWrite, slot);
      break;
    case net::kEventAccept:
      WSOCK_AcceptConnection();
      break;
    case net::kEventConnect:
      break;
    case net::kEventClose:
      WSOCK_CloseServerSocket(socket);
      break;
    default:
      Print("Server received 'other' event (code %d)", static_cast<int>(event));
      break;
  }
}

// A result of -1 means an invalid index as well as an empty slot.
int WSOCK_GetServerSocket(int slot) { return ValidSlot(slot) ? wsock.server[slot].socket : -1; }
int WSOCK_GetListenSocket() { return wsock.listenSocket; }

// Reserves the slot without a socket; ConnectToHost supplies that later. A closed connection
// leaves the slot reserved, so it must be given back with WSOCK_FreeClientSlot.
int WSOCK_AllocClientSlot() {
  for (int i = 0; i < WSOCK_SLOTS; ++i) {
    if (wsock.client[i].state == WSOCK_SLOT_FREE) {
      wsock.client[i] = T_WsockSlot{-1, WSOCK_SLOT_ALLOCATED};
      return i;
    }
  }
  return -1;
}

int WSOCK_FindClientSlot(int socket) {
  for (int i = 0; i < WSOCK_SLOTS; ++i) {
    if (socket >= 0 && wsock.client[i].socket == socket) return i;
  }
  return -1;
}

int WSOCK_GetClientSocket(int slot) { return ValidSlot(slot) ? wsock.client[slot].socket : -1; }
int WSOCK_GetClientState(int slot) { return ValidSlot(slot) ? wsock.client[slot].state : 0; }

// True means only that the attempt has begun. Success is announced later through the
// clientConnected hook and failure through clientErrorOrClose, both called by WSOCK_OnClientEvent.
bool ConnectToHost(int slot, const char* host, int port) {
  if (!ValidSlot(slot) || host == nullptr) return false;
  T_WsockSlot& entry = wsock.client[slot];
  entry = T_WsockSlot{-1, WSOCK_SLOT_ALLOCATED};
  net::Ipv4Address address{};
  const char* digits = host;
  while (*digits >= '0' && *digits <= '9') ++digits;
  if (digits > host && *digits == '.') {
    const char* cursor = host;
    if (IP_ParseAddress(&cursor, address.data()) != 4) {
      wsock.lastError = net::kErrorInvalidArgument;
      return false;
    }
  } else {
    const auto found = net::resolve_host(host, 1);
    if (found.empty()) {
      // A failed lookup is stored for WSOCK_GetLastError but, unlike the failures below, not shown
      // through the hook.
      wsock.lastError = net::last_error();
      return false;
    }
    address = found[0];
  }
  const int socket = net::create_socket(net::SocketType::stream);
  if (socket == net::kInvalidSocket) {
    ReportFailure("ConnectToHost: Failed to create socket");
    return false;
  }
  // The events are requested before the connect, so its completion cannot slip by between the two
  // calls.
  if (!net::async_select(
          socket, wsock.owner, WSOCK_CLIENT_MSG,
          net::kEventRead | net::kEventWrite | net::kEventConnect | net::kEventClose)) {
    ReportFailure("ConnectToHost: WSAAsyncSelect failed");
    net::close_socket(socket);
    return false;
  }
  switch (net::connect_socket(socket, address, static_cast<uint16_t>(port))) {
    case net::ConnectResult::connected:
      if (wsock.verboseSteps) Print("Wonder of wonders!  Asynch connect completed immediately!");
      // The slot is filled before the event is posted, because WSOCK_OnClientEvent finds the slot
      // by its socket. The posted connect event sends an immediate success down the same path as a
      // delayed one, so the clientConnected hook runs either way.
      entry = T_WsockSlot{socket, WSOCK_SLOT_CONNECTED};
      wsock.owner->post(WSOCK_CLIENT_MSG, static_cast<uintptr_t>(socket),
                        net::make_event_word(net::kEventConnect, 0));
      return true;
    case net::ConnectResult::in_progress:
      if (wsock.verboseSteps) Print("Asynchronous connection attempt started.");
      // Allows 3000 ms for the connect; WSOCK_OnClientEvent stops the timer when a client event
      // arrives.
      wsock.owner->set_timer(WSOCK_CONNECT_TIMER, kConnectTimeoutMs);
      entry = T_WsockSlot{socket, WSOCK_SLOT_CONNECTING};
      return true;
    case net::ConnectResult::failed:
      break;
  }
  ReportFailure("ConnectToHost: Async connect failed");
  net::close_socket(socket);
  return false;
}

// The event word carries an event code and an error code. The error is handled first and ends the
// call, so a failed connect never reaches the branch that marks the slot as connected.
void WSOCK_OnClientEvent(int socket, uint32_t eventWord) {
  const int slot = WSOCK_FindClientSlot(socket);
  if (wsock.owner != nullptr) wsock.owner->kill_timer(WSOCK_CONNECT_TIMER);
  const unsigned event = net::event_of(eventWord);
  const int error = net::error_of(eventWord);
  if (error != 0) {
    ShowError("Client: Error notification", error);
    if (wsock.verboseEvents || wsock.reportUnusual) {
      switch (error) {
        case net::kErrorConnectionReset:
          Print("Client closed socket %d due to 'connection reset'", socket);
          break;
        case net::kErrorConnectionRefused:
          Print("Client closed socket %d due to 'connection refused'", socket);
          break;
        case net::kErrorTimedOut:
          Print("Client closed socket %d due to 'timeout'", socket);
          break;
        default:
          Print("Unexpected error, Client closes socket %d ", socket);
          break;
      }
    }
    if (slot >= 0 && wsock.client[slot].socket >= 0) {
      // Called before the close, while the slot still names its socket; the nonzero error tells
      // the application that this is no orderly end.
      Call(&T_WsockHooks::clientErrorOrClose, slot, error);
      net::close_socket(wsock.client[slot].socket);
      // The slot stays reserved for its user, who can call ConnectToHost on it again or free it.
      wsock.client[slot].socket = -1;
      // A connect that failed leaves no connection behind either.
      wsock.client[slot].state = WSOCK_SLOT_ALLOCATED;
    }
    return;
  }
  if (wsock.verboseEvents && EventName(event) != nullptr) {
    Print("Client received %s msg, socket %d ", EventName(event), socket);
  }
  // Late events of a socket that no slot holds any more end here.
  if (slot < 0) return;
  switch (event) {
    case net::kEventRead:
      Call(&T_WsockHooks::clientRead, slot);
      break;
    case net::kEventWrite:
      Call(&T_WsockHooks::clientWrite, slot);
      break;
    case net::kEventAccept:
      break;
    case net::kEventConnect:
      // Set before the hook runs, so WSOCK_GetClientState already answers "connected" inside it.
      wsock.client[slot].state = WSOCK_SLOT_CONNECTED;
      Call(&T_WsockHooks::clientConnected, slot);
      break;
    case net::kEventClose:
      // The error 0 tells the hook that the peer closed the connection in order.
      Call(&T_WsockHooks::clientErrorOrClose, slot, 0);
      net::close_socket(wsock.client[slot].socket);
      wsock.client[slot] = T_WsockSlot{-1, WSOCK_SLOT_ALLOCATED};
      break;
    default:
      Print("Client received 'other' event (code %d)", static_cast<int>(event));
      break;
  }
}

// Closes the socket but keeps the slot reserved; WSOCK_FreeClientSlot also gives the slot back.
void WSOCK_CloseSlot(int slot) {
  if (ValidSlot(slot)) WSOCK_CloseGracefully(&wsock.client[slot].socket);
}

void WSOCK_FreeClientSlot(int slot) {
  if (!ValidSlot(slot)) return;
  WSOCK_CloseGracefully(&wsock.client[slot].socket);
  wsock.client[slot] = T_WsockSlot{-1, WSOCK_SLOT_FREE};
}

// The result may be smaller than `length`, and the caller then has to send the rest from data +
// result. -2 means that the socket takes nothing at the moment and is not reported; -1 is a real,
// reported error. A negative length counts as 0.
int BeginToSend(int socket, const void* data, int length) {
  const long sent = net::send_bytes(socket, data, static_cast<size_t>(std::max(length, 0)));
  if (sent < 0) {
    if (net::last_error() == net::kErrorWouldBlock) return -2;
    ReportFailure("BeginToSend: TX error");
    return -1;
  }
  if (wsock.verboseSteps)
    Print("WSOCK sending %d bytes to socket %d .", static_cast<int>(sent), socket);
  return static_cast<int>(sent);
}

int WSOCK_Send(int slot, const void* data, int length) {
  if (!ValidSlot(slot) || data == nullptr || length < 0) return -1;
  const int socket = wsock.client[slot].socket;
  const int sent = BeginToSend(socket, data, length);
  // The system announces writability again only after a send that would have blocked, so a write
  // event is posted here to keep the transfer going. If 3000 of 5000 bytes went out, the
  // clientWrite hook can send the other 2000. Each successful call posts one more event, so the
  // hook must stop sending when it has nothing left.
  if (sent >= 0 && wsock.owner != nullptr) {
    wsock.owner->post(WSOCK_CLIENT_MSG, static_cast<uintptr_t>(socket),
                      net::make_event_word(net::kEventWrite, 0));
  }
  return sent;
}

// Nothing there yet gives -3, not the -2 of BeginToSend; -1 is a reported error. With a positive
// size, 0 means that the peer has ended its sending.
int WSOCK_Receive(int socket, void* buffer, int size) {
  const long received = net::receive_bytes(socket, buffer, static_cast<size_t>(std::max(size, 0)));
  if (received < 0) {
    if (net::last_error() == net::kErrorWouldBlock) {
      if (wsock.verboseSteps) Print("WSOCK received nothing ");
      return -3;
    }
    ReportFailure("WSOCK Receive Error");
    return -1;
  }
  if (wsock.verboseSteps)
    Print("WSOCK rcvd %d bytes from socket %d ", static_cast<int>(received), socket);
  return static_cast<int>(received);
}

// Ends the sending side first, then reads away what still arrives, since closing TCP with unread
// data can reset the connection. On a non-blocking socket the loop does not wait: it stops as soon
// as nothing is there. The result is 1 only when the peer's end was read and the close worked;
// with 0 the socket is closed and set to -1 all the same, unless there was none.
int WSOCK_CloseGracefully(int* socket) {
  if (socket == nullptr || *socket < 0) return 0;
  net::shutdown_sending(*socket);
  char buffer[2048];
  long received;
  while ((received = net::receive_bytes(*socket, buffer, sizeof buffer)) > 0) {
    if (wsock.verboseSteps || wsock.reportUnusual) {
      Print("Received %d unexpected bytes during shutdown.", static_cast<int>(received));
    }
  }
  const bool closed = net::close_socket(*socket);
  *socket = -1;
  return received == 0 && closed ? 1 : 0;
}

// The error of the latest socket call comes first; the stored one helps out when that reads 0.
int WSOCK_GetLastError() {
  const int error = net::last_error();
  return error != 0 ? error : wsock.lastError;
}
