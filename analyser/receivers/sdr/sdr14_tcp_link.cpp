// CSDR14Ctrl: the TCP link of an SDR-IP (or of a server relaying a receiver) with its start-up
// handshake, and the UDP worker that takes the receiver's sample datagrams.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/streams/net/inet_errors.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

constexpr int kUdpItem = 1027;  // header 03 84 and 256 I/Q pairs

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A dotted IPv4 address: digits, then a '.'.
bool LooksDotted(const char* host) {
  const char* p = host;
  while (*p >= '0' && *p <= '9') ++p;
  return p > host && *p == '.';
}

bool ParseDotted(const char* host, net::Ipv4Address* address) {
  int parts[4];
  char tail;
  if (std::sscanf(host, "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
    return false;
  for (int k = 0; k < 4; ++k) {
    if (parts[k] < 0 || parts[k] > 255) return false;
    (*address)[k] = static_cast<uint8_t>(parts[k]);
  }
  return true;
}

}  // namespace

bool SDR14_ParseHostAddress(const char* text, net::Ipv4Address* address, int* family, int* port) {
  char host[80];
  SafeStrCopy(host, text != nullptr ? text : "", sizeof host);
  *port = SDR14_DEFAULT_PORT;
  if (char* colon = std::strchr(host, ':')) {
    *port = std::atoi(colon + 1);
    *colon = '\0';
  }
  *family = 2;  // IPv4
  if (LooksDotted(host)) return ParseDotted(host, address);
  const std::vector<net::Ipv4Address> found = net::resolve_host(host, 1);
  if (found.empty()) return false;
  *address = found[0];
  return true;
}

// On success the caller owns the socket and must close it. On failure *socket is kInvalidSocket
// and nothing is left open.
bool SDR14_ConnectTcp(const char* text, int* socket, int timeoutMs) {
  *socket = net::kInvalidSocket;
  net::Ipv4Address address{};
  int family = 0, port = 0;
  if (!SDR14_ParseHostAddress(text, &address, &family, &port) || port <= 0 || port > 65535)
    return false;
  const int s = net::create_socket(net::SocketType::stream);
  if (s == net::kInvalidSocket) return false;
  // Not blocking while it connects, so a receiver that does not answer costs at most the time.
  net::set_non_blocking(s, true);
  net::ConnectResult r = net::connect_socket(s, address, static_cast<uint16_t>(port));
  // A socket also turns writable when its connection was refused, so the pending error has to be
  // read before the connection counts as made.
  if (r == net::ConnectResult::in_progress && net::wait_socket(s, false, true, timeoutMs) == 1 &&
      net::pending_error(s) == 0) {
    r = net::ConnectResult::connected;
  }
  if (r != net::ConnectResult::connected) {
    net::close_socket(s);
    return false;
  }
  // Blocking again for the sends and reads that follow; TcpReceive waits for data before it reads.
  net::set_non_blocking(s, false);
  *socket = s;
  return true;
}

void CSDR14Ctrl::TcpDisconnect() {
  int s;
  {
    std::lock_guard<std::mutex> guard(sendLock_);  // no send is under way on the old socket
    handshake_ = 0;
    // The exchange hands the socket to one caller alone, so a second call finds kInvalidSocket and
    // closes nothing twice.
    s = tcpSocket_.exchange(net::kInvalidSocket);
  }
  if (s != net::kInvalidSocket) {
    net::shutdown_sending(s);
    net::close_socket(s);
  }
}

// Moves the link on by at most one step per call. State 0 connects, state 1 sends the first
// request, states 2 to 5 each send the next one once a reply was seen, state 6 waits for the last
// reply and 7 is the finished handshake. One request is out at a time, and TcpDisconnect goes back
// to 0.
void CSDR14Ctrl::TcpHandshakeStep() {
  static const int kNext[] = {
      0, 0, ASCP_VERSIONS, ASCP_TARGET_NAME, ASCP_SERIAL_NUMBER, ASCP_INTERFACE_VERSION};
  const int state = handshake_.load();
  if (state == 0) {
    char host[80];
    {
      // The name is copied so that hostLock_ is not held during a lookup and connect that can take
      // long.
      std::lock_guard<std::mutex> guard(hostLock_);
      SafeStrCopy(host, host_, sizeof host);
    }
    int s = net::kInvalidSocket;
    if (!SDR14_ConnectTcp(host, &s)) {
      running_ = false;
      Sleep(200);
      return;
    }
    tcpSocket_ = s;
    // Makes the next LoadAd6620Preset write all registers to the newly connected receiver.
    loadedPreset_ = -1;
    RequestFifoFlush();
    // fetch_add gives the count before this opening, so the first connection reads 0 and is not
    // reported or resumed as a re-opened one.
    if (linkOpens_.fetch_add(1) > 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : TCP link re-opened .");
      resumePending_ = true;
    }
    handshake_ = 1;
  } else if (state == 1) {
    // Cleared before the request goes out, so an earlier reply cannot be taken for the answer to
    // this one.
    replySeen_ = false;
    SendASCP(Ascp_RequestVersion(1));
    // The exchange uses up the reply, so each one moves the handshake on by a single step.
    handshake_ = 2;
  } else if (state >= 2 && state <= 5 && replySeen_.exchange(false)) {
    if (kNext[state] == ASCP_VERSIONS)
      SendASCP(Ascp_RequestVersion(0));
    else
      SendASCP(Ascp_RequestItem(kNext[state]));
    if (state == 5) RequestFifoFlush();
    handshake_ = state + 1;
  } else if (state == 6 && replySeen_.load()) {
    handshake_ = 7;
  }
}

// Waits up to 200 ms for data and passes what arrives to the byte FIFO. The caller's count grows
// with every empty round and returns to 0 with data. The 21st empty round in a row asks for a
// reconnect, after about 4.2 s of silence.
void CSDR14Ctrl::TcpReceive(int* failures) {
  uint8_t buffer[8192];
  const auto before = std::chrono::steady_clock::now();
  const int s = tcpSocket_.load();
  const int ready = net::wait_socket(s, true, false, 200);
  if (ready != 1) {
    const auto waited = std::chrono::steady_clock::now() - before;
    // A wait that fails returns at once; the pause keeps the worker from spinning through its
    // retries.
    if (waited < std::chrono::milliseconds(50)) Sleep(50);
    if (++*failures > 20) reconnectRequest_ = true;
    return;
  }
  const long n = net::receive_bytes(s, buffer, sizeof buffer);
  if (n > 0) {
    *failures = 0;
    if (!FifoPut(buffer, static_cast<int>(n))) FifoOverflow(__LINE__);
    return;
  }
  // The socket was ready but gave no bytes: the other end closed it or the read failed. Such
  // rounds take about 50 ms, so the limit is reached after roughly one second.
  Sleep(50);
  if (++*failures > 20) {
    reconnectRequest_ = true;
    StopIfRunning();
  }
}

// Runs until the mode changes or runFlag_ clears. Each round deals with a requested reconnect
// first, then takes one handshake step, then receives. That order gives each handshake request a
// receive round in which its reply can arrive.
void CSDR14Ctrl::TcpWorker() {
  T_Sdr14Module& module = Sdr14Module;
  module.tcpLine = __LINE__;
  reconnectRequest_ = false;
  handshake_ = 0;
  for (int t = 0; t < 600 && runFlag_.load(); t += 50) Sleep(50);
  RequestFifoFlush();
  int failures = 0;
  while (tcpMode_.load() && runFlag_.load()) {
    module.tcpLine = __LINE__;
    if (reconnectRequest_.load()) {
      // State 0 means that no connection had been made, so there is no lost link to report.
      if (handshake_.load() != 0)
        ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                                "SDR : TCP link lost, reconnecting .");
      TcpDisconnect();
      RequestFifoFlush();
      reconnectRequest_ = false;
      failures = 0;
      Sleep(500);
    }
    module.tcpLine = __LINE__;
    TcpHandshakeStep();
    if (handshake_.load() != 0) TcpReceive(&failures);
  }
  TcpDisconnect();
  SignalFifo();
}

// Looks up the receiver's address for the sender check in UdpWorker and opens the socket the
// samples arrive on. On success the caller owns the socket; each failure after its creation closes
// it here.
bool CSDR14Ctrl::OpenUdpSocket(int* socket, net::Ipv4Address* receiver) {
  char host[80];
  {
    std::lock_guard<std::mutex> guard(hostLock_);
    SafeStrCopy(host, host_, sizeof host);
  }
  int family = 0, port = 0;
  if (!SDR14_ParseHostAddress(host, receiver, &family, &port)) return false;
  const int s = net::create_socket(net::SocketType::datagram);
  if (s == net::kInvalidSocket) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "SDR: Failed to create a UDP socket .");
    return false;
  }
  // Samples are expected on the port after the TCP one: 50000 for the link means 50001 here.
  if (!net::bind_socket(s, nullptr, static_cast<uint16_t>(port + 1))) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "SDR: Failed to 'bind' UDP socket: %s.",
                            WSOCK_ErrorText(net::last_error()));
    net::close_socket(s);
    return false;
  }
  if (!net::set_non_blocking(s, true)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "SDR: Failed to make the UDP socket non-blocking.");
    net::close_socket(s);
    return false;
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "SDR: Created UDP socket to receive samples from the radio .");
  *socket = s;
  return true;
}

// The receiver's address is looked up once, before the loop, and holds for the life of the worker.
// If the socket cannot be opened, the worker ends without trying again.
void CSDR14Ctrl::UdpWorker() {
  for (int t = 0; t < 500 && runFlag_.load(); t += 50) Sleep(50);
  int s = net::kInvalidSocket;
  net::Ipv4Address receiver{};
  if (!OpenUdpSocket(&s, &receiver)) return;
  uint8_t datagram[8195];
  while (tcpMode_.load() && runFlag_.load()) {
    // The wait is kept to 100 ms so that a cleared runFlag_ or a change of mode is noticed soon.
    if (net::wait_socket(s, true, false, 100) != 1) continue;
    net::Ipv4Address from{};
    const long n = net::receive_from(s, datagram, sizeof datagram, &from, nullptr);
    if (n < 0 || from != receiver) continue;  // nothing there, or not the receiver's
    if (n != kUdpItem) {
      ++wrongSizeDatagrams_;
      continue;
    }
    if (datagram[0] != 0x03 || datagram[1] != 0x84 || !ringValid_.load()) continue;
    AppendSamples(datagram + 2, (kUdpItem - 2) / 4);
  }
  net::close_socket(s);
}
