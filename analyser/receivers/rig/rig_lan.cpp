// The radio's LAN protocol: the receive threads of the three UDP ports, the decoding of the
// datagrams the radio sends and the handshake and keep-alive of each port.
#include "analyser/receivers/rig/rig_lan.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_lan_packets.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace {

using platform::net::Ipv4Address;

// Bounds two separate counts of each port: its error reports and its ordinary received packets in
// the log.
constexpr int kMaxReports = 10;
// Values of connState; 0 is a port that is off.
constexpr int kConnecting = 1, kConnected = 2, kErrorStop = 3;
// RIG_TRAFFIC_UDP and RIG_TRAFFIC_TEXT_ENTRY together.
constexpr int kTextFlags = 0x3000;
constexpr const char* kPortNames[3] = {"CONTROL", "SERIAL", "AUDIO"};

// The receive threads, one per port, beside the record.
struct T_RigLanThreads {
  // Indexed by port like rig->lan. The stop flags are atomic because the receive loop reads them
  // without the record's lock.
  std::thread thread[RIG_PORT_SLOTS];
  std::atomic<bool> stop[RIG_PORT_SLOTS] = {};
};
T_RigLanThreads LanThreads;

// Gives 17, 18 and 19 for the three ports; it is the low byte of a traffic entry's flags and the
// key by which the log hides a port.
int Category(int port) { return 17 + port; }

// The format must take exactly one %s, the detail. After ten reports a port falls silent in both
// the error history and the traffic log, so a repeating fault cannot flood them.
void Report(T_RigControl* rig, int port, const char* format, const char* detail) {
  T_RigLanPort& p = rig->lan[port];
  if (p.errorReports >= kMaxReports) return;
  ++p.errorReports;
  char text[200];
  std::snprintf(text, sizeof text, format, detail);
  // The finished text goes through "%s", so a percent sign in it is not read as a format.
  ErrorHistory_AddMessage(20, 0, -1, "%s", text);
  RigControl_LogText(rig, port, port, 0, "%s", text);
}

void LogSent(T_RigControl* rig, int port, const uint8_t* packet, int length, const char* text) {
  if (RigTraffic_Hidden(Category(port)) || !text) return;
  // Works on a copy, so blanking the log-in leaves the caller's packet as it was. The length
  // passed on stays that of the whole packet, even when only the first 80 bytes were copied.
  uint8_t copy[RIG_TRAFFIC_BYTES];
  const int stored = length < RIG_TRAFFIC_BYTES ? length : RIG_TRAFFIC_BYTES;
  std::memcpy(copy, packet, stored);
  if (length == RIG_LAN_LOGIN) {  // the credentials never reach the log
    std::memset(copy + RIG_LAN_CREDENTIAL, 0, RIG_TRAFFIC_BYTES - RIG_LAN_CREDENTIAL);
  }
  // 0x1100 is RIG_TRAFFIC_UDP with RIG_TRAFFIC_SENT.
  RigControl_LogTraffic(rig, port, port, copy, length, Category(port) | 0x1100, text);
}

// Sends a packet on a port, stamped with the send sequence when asked; null text: not logged.
bool Send(T_RigControl* rig, int port, uint8_t* packet, int length, bool stamped,
          const char* text) {
  T_RigLanPort& p = rig->lan[port];
  if (p.socket < 0) return false;
  // The number is used up even if the send then fails, and it wraps from 65535 to 0.
  if (stamped) PutLe16(packet, 6, p.sendSequence++);
  // The ids are written here for every packet, so a retry carries the receiver id learnt since the
  // packet's step was first tried.
  PutLe32(packet, 8, p.senderId);
  PutLe32(packet, 12, p.receiverId);
  // A datagram sent short counts as failed, like an error.
  if (platform::net::send_bytes(p.socket, packet, length) != length) {
    char error[32];
    std::snprintf(error, sizeof error, "%d", platform::net::last_error());
    Report(rig, port, "RigCtrl: sendto failed (%s).", error);
    return false;
  }
  ++p.packetsSent;
  // Anything sent on the control port puts off the next idle packet; KeepAlive fills only the
  // silences.
  if (port == RIG_LAN_CONTROL) TIM_StartStopwatch(&rig->idleStopwatch);
  LogSent(rig, port, packet, length, text);
  return true;
}

// Sends a bare header. With `stamped` set, Send writes the running number at offset 6, so
// `sequence` matters only for unstamped packets.
bool SendControl(T_RigControl* rig, int port, int type, int sequence, bool stamped,
                 const char* text) {
  uint8_t packet[RIG_LAN_HEADER];
  RigLanPacket_Control(packet, type, sequence);
  return Send(rig, port, packet, RIG_LAN_HEADER, stamped, text);
}

// ---- Receiving -------------------------------------------------------------------------------

const char* ControlTypeName(int type, char* buffer, int size) {
  switch (type) {
    case 0:
      return "Idle";
    case 1:
      return "Control:RESEND";
    case 3:
      return "Control:CONNECT";
    case 4:
      return "Control:CONNECTED";
    case 5:
      return "Control:DISCONNECT";
    case 6:
      return "Control:I-AM-READY";
    // Only an unknown type uses the buffer; the caller must keep it alive as long as it uses the
    // returned text.
    default:
      std::snprintf(buffer, size, "Control:type=0x%04X", type);
      return buffer;
  }
}

// Falls back to 65000 instead of wrapping: 65533, 65534, 65000. Restarting at 0 would let the
// first few repeats into the log again.
uint16_t CountOn(uint16_t count) { return count >= 65534 ? 65000 : count + 1; }

bool Omitting(const T_RigControl*) { return RigTraffic_Options() & RIG_TRAFFIC_OPT_OMIT_REPEATS; }

// Carries a packet's description and logging wishes from the decoders to RigLan_OnDatagram, which
// makes the entry.
struct T_Received {
  char text[RIG_TRAFFIC_TEXT] = "";
  bool log = true;       // false: the packet's own rule keeps it out of the log
  bool ownRule = false;  // the packet set its own logging rule
};

void OnControlPacket(T_RigControl* rig, int port, const uint8_t* d, int type, T_Received& r) {
  char name[32];
  SafeStrCopy(r.text, ControlTypeName(type, name, sizeof name), sizeof r.text);
  T_RigLanPort& p = rig->lan[port];
  if (type == 0) {
    r.ownRule = true;
    p.idleReceived = CountOn(p.idleReceived);
    // Bit 20 of the suppress mask hides idle packets whether or not repeats are omitted.
    r.log = !(RigTraffic_Flags().suppress.load() & (1u << 20));
    if (Omitting(rig)) {
      // Idles 1 to 6 are logged, the sixth with the note; from the seventh on they are only
      // counted.
      if (p.idleReceived == 6) SafeStrCopy(r.text, "Idle (more of these OMITTED)", sizeof r.text);
      r.log = r.log && p.idleReceived <= 6;
    }
  } else if (type == 4 && p.connState == kConnecting && p.step == 1) {
    // Offset 8 is where a sender puts its own id, so the radio's becomes the receiver of what is
    // sent from now on. The test for step 1 keeps a late duplicate from throwing the handshake
    // back.
    p.receiverId = Le32(d, 8);
    p.step = 2;
    SafeStrCat(r.text,
               port == 0   ? " to CONTROL port"
               : port == 1 ? " to SERIAL port"
                           : " to AUDIO port",
               sizeof r.text);
  } else if (type == 6 && p.connState == kConnecting && p.step == 3) {
    p.receiverId = Le32(d, 8);
    // The control port still has to log in; for the serial and audio ports the handshake ends
    // here.
    if (port == RIG_LAN_CONTROL)
      p.step = 4;
    else
      p.connState = kConnected;
  }
}

void OnPing(T_RigControl* rig, int port, const uint8_t* d, T_Received& r) {
  T_RigLanPort& p = rig->lan[port];
  r.ownRule = true;
  p.pingsReceived = CountOn(p.pingsReceived);
  std::snprintf(r.text, sizeof r.text, "PING #%d", p.pingsReceived);
  if (Omitting(rig)) {
    if (p.pingsReceived == 5) SafeStrCat(r.text, " (more of these OMITTED)", sizeof r.text);
    r.log = p.pingsReceived <= 5;
  }
  // A 1 at offset 0x10 marks the answer to a ping. Clearing the outstanding flag keeps a second
  // answer from being measured again.
  if (d[0x10] == 1 && rig->pingOutstanding) {
    rig->pingRoundTrip_ms = static_cast<int>(TIM_ReadStopwatch_ms(&rig->pingStopwatch));
    rig->pingOutstanding = 0;
  }
}

void OnTokenRenewal(T_RigControl* rig, int port, const uint8_t* d, int type, T_Received& r) {
  T_RigLanPort& p = rig->lan[port];
  if (d[0x15] != 5 || type == 1) {
    std::snprintf(r.text, sizeof r.text, "TokenRenewal:magic=0x%02X, type=0x%02X ??", d[0x15],
                  type);
    return;
  }
  // 0 accepts the renewal and 0xFFFFFFFF rejects it; another value is only named in the log.
  const uint32_t response = Le32(d, 0x30);
  if (response == 0) {
    SafeStrCopy(r.text, "TokenRenewal:Ok", sizeof r.text);
    TIM_StartStopwatch(&p.renewalStopwatch);
    p.renewalOk = 1;
  } else if (response == 0xFFFFFFFF) {
    SafeStrCopy(r.text, "TokenRenewal:Rejected", sizeof r.text);
    // A rejection brings a new radio id, request id and token; they replace the old ones for the
    // packets built later.
    p.receiverId = Le32(d, 8);
    p.tokenRequestId = static_cast<uint16_t>(Le16(d, 0x1A));
    p.token = Le32(d, 0x1C);
  } else {
    std::snprintf(r.text, sizeof r.text, "TokenRenewal:response=0x%04X ??", response);
  }
}

void OnLoginResponse(T_RigControl* rig, int port, const uint8_t* d, int type, T_Received& r) {
  T_RigLanPort& p = rig->lan[port];
  SafeStrCopy(r.text, "LoginResp", sizeof r.text);
  // The answer counts only while step 5 waits for it on the control port; otherwise it is logged
  // and changes nothing.
  if (port != RIG_LAN_CONTROL || p.connState != kConnecting || p.step != 5 || type == 1) return;
  if (Le32(d, 0x30) == 0xFEFFFFFF) {
    SafeStrCat(r.text, ":Invalid user/password", sizeof r.text);
    // Step has no case 7, so the handshake rests there and wrong credentials are not sent over and
    // over.
    p.step = 7;
  } else if (!rig->loginAccepted) {
    // SendLogin drew this id at random and the radio returns it. An answer with another id leaves
    // step 5 as it is, so the time-out leads to a new log-in.
    if (Le16(d, 0x1A) == p.tokenRequestId) {
      SafeStrCat(r.text, ":OK!", sizeof r.text);
      rig->loginAccepted = 1;
      p.token = Le32(d, 0x1C);
      p.step = 6;
    } else {
      SafeStrCat(r.text, ": Token response did not match", sizeof r.text);
    }
  }
}

// The field in the packet need not end in a zero. The destination needs n + 1 bytes, as
// radioName[17] has for 16 and capabilityText[33] for 32.
void CopyName(char* destination, const uint8_t* source, int n) {
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

// A packet of a fixed size whose length field must say so.
bool LengthFieldFits(const uint8_t* d, int length, T_Received& r) {
  // A mismatch is added to the text and the caller skips the contents, yet the datagram still
  // counts as recognised.
  if (static_cast<int>(Le32(d, 0)) == length) return true;
  char bad[32];
  std::snprintf(bad, sizeof bad, ":Bad 'len' (%d)", static_cast<int>(Le32(d, 0)));
  SafeStrCat(r.text, bad, sizeof r.text);
  return false;
}

bool OnSerialData(T_RigControl* rig, int port, const uint8_t* d, int length, int type,
                  T_Received& r) {
  if (port != RIG_LAN_SERIAL || type != 0 || length < RIG_LAN_CIV_HEADER) {
    SafeStrCopy(r.text, "Empty CI-V DATA packet ?!", sizeof r.text);
    return true;
  }
  const int count = static_cast<int>(Le16(d, 0x11));
  // The count comes from the packet and must be checked before use: 30 bytes announced in a
  // 40-byte datagram would need 51. This is the one case in which decoding fails.
  if (RIG_LAN_CIV_HEADER + count > length) {
    SafeStrCopy(r.text, "corrupted UDP packet (bad size)", sizeof r.text);
    return false;
  }
  // CI-V packets follow the payload option and do not use up the port's ten ordinary log entries.
  r.ownRule = true;
  r.log = RigTraffic_Options() & RIG_TRAFFIC_OPT_SHOW_UDP_PAYLOAD;
  SafeStrCopy(r.text, "CI-V via UDP", sizeof r.text);
  // The bytes enter as slot 0, the radio's own. This runs under the record's lock, which is
  // recursive, so the functions called may take it again.
  RigControl_OnReceivedBytes(rig, 0, RIG_SOURCE_SERIAL, d + RIG_LAN_CIV_HEADER, count);
  return true;
}

// A CI-V datagram on the serial port, told by its marker and its count whatever its length:
// frames of 43, 59, 75, 107, 123 or 147 bytes give datagrams of the control packets' lengths.
bool IsCivData(int port, const uint8_t* d, int length, int type) {
  // The length test must come before the reads at 0x10 and 0x11, since only 16 bytes are certain
  // here. A 43-byte frame makes 64 bytes, and 43 == 64 - 21 keeps it from being read as a token
  // renewal.
  return port == RIG_LAN_SERIAL && type == 0 && length > RIG_LAN_CIV_HEADER && d[0x10] == 0xC1 &&
         static_cast<int>(Le16(d, 0x11)) == length - RIG_LAN_CIV_HEADER;
}

bool Decode(T_RigControl* rig, int port, const uint8_t* d, int length, T_Received& r) {
  const int type = static_cast<int>(Le16(d, 4));
  T_RigLanPort& p = rig->lan[port];
  // Must come before the switch, which goes by length alone.
  if (IsCivData(port, d, length, type)) return OnSerialData(rig, port, d, length, type, r);
  switch (length) {
    case 16:
      OnControlPacket(rig, port, d, type, r);
      return true;
    case 20:
      SafeStrCopy(r.text, "Watchdog", sizeof r.text);
      r.ownRule = true;
      // Stops at 65535 instead of wrapping, so the omitted entries stay omitted.
      if (rig->watchdogReceived < 65535) ++rig->watchdogReceived;
      if (Omitting(rig)) {
        if (rig->watchdogReceived == 5)
          SafeStrCopy(r.text, "Watchdog (more of these OMITTED)", sizeof r.text);
        r.log = rig->watchdogReceived <= 5;
      }
      return true;
    case 21:
      if (type == 7)
        OnPing(rig, port, d, r);
      else
        SafeStrCopy(r.text, "Empty CI-V DATA packet ?!", sizeof r.text);
      return true;
    case 22:
      SafeStrCopy(r.text, d[0x15] == 4 ? "Open" : "Close", sizeof r.text);
      return true;
    case 24:
      // Accepted without a trace: neither an entry nor an error report.
      r.log = false;
      r.ownRule = true;
      return true;
    case 64:
      OnTokenRenewal(rig, port, d, type, r);
      return true;
    case 80:
      SafeStrCopy(r.text, "Status", sizeof r.text);
      if (!LengthFieldFits(d, length, r) || port != RIG_LAN_CONTROL || type == 1) return true;
      p.statusReceived = 1;
      // The ports are taken only from a status without an error. They are big-endian, unlike the
      // packet's other numbers, and step 9 needs them to open the two sockets.
      if (Le32(d, 0x30) == 0) {
        rig->lan[RIG_LAN_SERIAL].remotePort = static_cast<uint16_t>(Be16(d, 0x42));
        rig->lan[RIG_LAN_AUDIO].remotePort = static_cast<uint16_t>(Be16(d, 0x46));
      }
      return true;
    case 96:
      SafeStrCopy(r.text, "LoginResp", sizeof r.text);
      if (LengthFieldFits(d, length, r)) OnLoginResponse(rig, port, d, type, r);
      return true;
    case 128:
      SafeStrCopy(r.text, "Login", sizeof r.text);
      return true;
    case 144:
      SafeStrCopy(r.text, "ConnInfo", sizeof r.text);
      if (!LengthFieldFits(d, length, r) || type == 1) return true;
      CopyName(rig->radioName, d + 0x40, 16);
      CopyName(rig->secondName, d + 0x64, 16);
      p.connectionByte = d[0x2B];
      p.connectionWord = Le32(d, 0x2C);
      // Steps 8 and 9 both wait for this flag; step 8 clears it in between, so each needs a packet
      // of its own.
      p.connInfoReceived = 1;
      return true;
    case 168:
      SafeStrCopy(r.text, "Capabilities", sizeof r.text);
      if (!LengthFieldFits(d, length, r) || type == 1) return true;
      CopyName(rig->capabilityText, d + 0x72, 32);
      CopyName(rig->radioName, d + 0x52, 16);
      rig->capByte = d[0x94];
      rig->capWord1 = static_cast<uint16_t>(Le16(d, 0x95));
      rig->capWord2 = static_cast<uint16_t>(Le16(d, 0x97));
      // Step 8 sends the connection request only once this and the ConnInfo flag are set.
      p.capabilitiesReceived = 1;
      return true;
    default:
      // Other lengths can only be serial data. On another port they end as an odd but accepted
      // packet.
      return OnSerialData(rig, port, d, length, type, r);
  }
}

// ---- The receive thread ----------------------------------------------------------------------

void ReceiveLoop(T_RigControl* rig, int port, int socket) {
  uint8_t datagram[RIG_LAN_MAX_DATAGRAM];
  while (!LanThreads.stop[port].load()) {
    // The short wait serves two ends: it paces the ticks, and it lets the loop see its stop flag
    // soon, so that a join does not hang on a silent radio.
    const int ready = platform::net::wait_socket(socket, true, false, RIG_TICK_MS);
    if (ready == 1) {
      const long n = platform::net::receive_bytes(socket, datagram, sizeof datagram);
      if (n > 0) {
        // Held for the decoding only. Waiting and receiving go on without it, so the other threads
        // can use the record meanwhile.
        std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
        ++rig->lan[port].packetsReceived;
        if (!RigLan_OnDatagram(rig, port, datagram, static_cast<int>(n))) {
          // RigLan_OnDatagram has already reported the reason, so a rejected datagram takes two of
          // the port's ten reports.
          Report(rig, port, "%s", "unrecognized packet");
        }
      } else {
        // A socket in error can return at once each time; without the pause the loop would spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(RIG_TICK_MS));
      }
    } else if (ready < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(RIG_TICK_MS));
    }
    // Runs after every datagram as well as after every wait, so calls can come closer together
    // than RIG_TICK_MS. Time limits must therefore rest on stopwatches and not on counted calls.
    RigControl_Handler(rig, port);
  }
}

// ---- Handshake -------------------------------------------------------------------------------

bool TimedOut(const T_RigControl* rig, const T_RigLanPort& p) {
  return TIM_ReadStopwatch_ms(&p.handshakeStopwatch) > rig->replyTimeout_ms;
}

// A time-out at the port's step: error stop when no retry is left, else the message and a retry
// from `back`.
void OnTimeout(T_RigControl* rig, int port, int back, const char* message) {
  T_RigLanPort& p = rig->lan[port];
  // The retries are one budget for the whole handshake: progress does not refill it, only opening
  // the port does.
  if (p.retriesLeft <= 0) {
    p.connState = kErrorStop;
    RigControl_LogText(rig, port, port, kTextFlags, "%s port: too many errors, stopped",
                       kPortNames[port]);
    return;
  }
  RigControl_LogText(rig, port, port, kTextFlags, "%s", message);
  --p.retriesLeft;
  // `back` is the step that sends again, as 0 is for the wait in step 1. The stopwatch is
  // restarted so that the new try gets its full time.
  p.step = back;
  TIM_StartStopwatch(&p.handshakeStopwatch);
}

void SendLogin(T_RigControl* rig, T_RigLanPort& p) {
  uint8_t packet[RIG_LAN_LOGIN];
  ++p.innerSequence;
  // The low 16 bits of a random number; OnLoginResponse uses them to tell the answer to this
  // log-in from an older one.
  p.tokenRequestId = static_cast<uint16_t>(std::random_device{}());
  if (!RigLanPacket_Login(packet, rig, p)) {
    RigControl_LogText(rig, 0, 0, kTextFlags,
                       "Log-In refused: user name and password may only hold characters 32..126");
    ErrorHistory_AddMessage(20, 0, -1,
                            "RigCtrl: the radio's user name or password holds a character "
                            "outside 32..126; no log-in is sent.");
    // Sending the same text again could not help, so the handshake rests in step 7 until the port
    // is opened anew.
    p.step = 7;
    return;
  }
  // After a failed send the step stays 4, and the next call tries again without using a retry.
  if (Send(rig, RIG_LAN_CONTROL, packet, RIG_LAN_LOGIN, true, "Log-In")) {
    p.step = 5;
    TIM_StartStopwatch(&p.handshakeStopwatch);
  } else {
    RigControl_LogText(rig, 0, 0, kTextFlags, "Couldn't send Log-In packet");
  }
}

// Does at most one step per call and never waits: a sending step starts the stopwatch, and the
// following step watches for the answer that the decoders record. The control port runs from 0 to
// 10; the serial and audio ports are finished by the answer to step 3.
void Step(T_RigControl* rig, int port) {
  T_RigLanPort& p = rig->lan[port];
  char text[120];
  switch (p.step) {
    case 0:
      std::snprintf(text, sizeof text, "'Connect' from port %u to %u", p.localPort, p.remotePort);
      RigControl_LogText(rig, port, port, kTextFlags, "%s", text);
      if (SendControl(rig, port, 3, 0, false, nullptr)) {
        p.step = 1;
        TIM_StartStopwatch(&p.handshakeStopwatch);
      } else {
        RigControl_LogText(rig, port, port, kTextFlags, "Couldn't send 'Connect' packet");
        rig->replyCountdown_ms = 500;
      }
      break;
    case 1:
      if (TimedOut(rig, p)) {
        std::snprintf(text, sizeof text,
                      "Timeout waiting for 'Connect'-response on %s port, %d retries remaining..",
                      kPortNames[port], p.retriesLeft);
        OnTimeout(rig, port, 0, text);
      }
      break;
    case 2:
      // Sent with the fixed sequence 1. If it cannot be sent, the step stays 2 and the next call
      // repeats it.
      if (SendControl(rig, port, 6, 1, false, "are you ready ?")) {
        p.step = 3;
        TIM_StartStopwatch(&p.handshakeStopwatch);
      }
      break;
    case 3:
      if (TimedOut(rig, p)) {
        std::snprintf(
            text, sizeof text,
            "Timeout waiting for 'I-Am-Ready'-response on %s port, %d retries remaining..",
            kPortNames[port], p.retriesLeft);
        OnTimeout(rig, port, 2, text);
      }
      break;
    case 4:
      // Cleared before the log-in, so that step 8 cannot go on with packets from an earlier try.
      p.capabilitiesReceived = p.connInfoReceived = p.statusReceived = 0;
      SendLogin(rig, p);
      break;
    case 5:
      if (TimedOut(rig, p)) {
        std::snprintf(text, sizeof text,
                      "Timeout waiting for 'Log-In'-response, %d retries remaining..",
                      p.retriesLeft);
        OnTimeout(rig, port, 4, text);
      }
      break;
    case 6: {
      // Pings start only after an accepted log-in; KeepAlive sends idles from step 4 on.
      rig->pingEnabled = 1;
      rig->pingOutstanding = 0;
      p.pingSequence = 0;
      TIM_StartStopwatch(&rig->pingStopwatch);
      TIM_StartStopwatch(&rig->idleStopwatch);
      uint8_t packet[RIG_LAN_TOKEN];
      ++p.innerSequence;
      RigLanPacket_Token(packet, p);
      Send(rig, port, packet, RIG_LAN_TOKEN, true, "Token");
      // Moves on even if the send failed: step 8 then times out and returns to 6, which builds a
      // fresh packet.
      p.step = 8;
      TIM_StartStopwatch(&p.handshakeStopwatch);
      break;
    }
    case 8:
      if (p.capabilitiesReceived && p.connInfoReceived) {
        uint8_t packet[RIG_LAN_CONNINFO];
        ++p.innerSequence;
        RigLanPacket_ConnInfo(packet, rig, p);
        Send(rig, port, packet, RIG_LAN_CONNINFO, true, "ConnInfo");
        // Both must arrive again after this request. The lock is held throughout, so no answer can
        // come between sending and clearing.
        p.connInfoReceived = p.statusReceived = 0;
        p.step = 9;
        TIM_StartStopwatch(&p.handshakeStopwatch);
      } else if (TimedOut(rig, p)) {
        std::snprintf(text, sizeof text,
                      "Timeout waiting for 'Capabilities' and 'ConnInfo', %d retries remaining..",
                      p.retriesLeft);
        OnTimeout(rig, port, 6, text);
      }
      break;
    case 9:
      if (p.statusReceived && p.connInfoReceived) {
        // Opened here and not earlier because their remote ports come with the Status packet. CI-V
        // travels on the serial port, so failing to open it ends the connection.
        if (!RigCtrl_OpenUdpPort(rig, RIG_LAN_SERIAL)) {
          RigControl_LogText(rig, 0, 0, kTextFlags, "Couldn't open the 'SERIAL' UDP port.");
          p.connState = kErrorStop;
          break;
        }
        if (!RigCtrl_OpenUdpPort(rig, RIG_LAN_AUDIO)) {
          RigControl_LogText(rig, 0, 0, kTextFlags, "Couldn't open the 'AUDIO' UDP port.");
        }
        p.step = 10;
      } else if (TimedOut(rig, p)) {
        OnTimeout(rig, port, 8, "Timeout waiting for 'Status'+'ConnInfo'");
      }
      break;
    case 10:
      // There is no time-out of its own here: the other two ports run their handshakes in their
      // own threads, with their own retries.
      if (rig->lan[RIG_LAN_SERIAL].connState == kConnected &&
          rig->lan[RIG_LAN_AUDIO].connState == kConnected) {
        p.connState = kConnected;
        RigControl_LogText(rig, 0, 0, kTextFlags, "All 3 UDP ports 'connected'");
        rig->protocol = RIG_PROTOCOL_CIV;
        // The reading of the radio starts only now, because its commands leave through the serial
        // port, which has just been confirmed.
        rig->seqState = RIG_SEQ_START_READING;
        rig->scopeStep = 0;
      }
      break;
    default:
      break;
  }
}

void KeepAlive(T_RigControl* rig) {
  T_RigLanPort& p = rig->lan[RIG_LAN_CONTROL];
  const bool omit = Omitting(rig);
  char text[64];
  // One stopwatch gives both the half-second interval and the round trip. An answer later than the
  // next ping is therefore measured from that newer ping.
  if (rig->pingEnabled && TIM_ReadStopwatch_ms(&rig->pingStopwatch) > 499) {
    // Drops back to 32000, still above 4, so that the omission of repeats holds.
    rig->pingsSent = rig->pingsSent >= 32767 ? 32000 : rig->pingsSent + 1;
    std::snprintf(text, sizeof text, "PING #%d%s", rig->pingsSent,
                  omit && rig->pingsSent == 4 ? " (more of these OMITTED)" : "");
    uint8_t packet[RIG_LAN_PING];
    RigLanPacket_Ping(packet, rig, p);
    // A null text sends the ping without logging it.
    if (Send(rig, RIG_LAN_CONTROL, packet, RIG_LAN_PING, false,
             omit && rig->pingsSent > 4 ? nullptr : text)) {
      rig->pingOutstanding = 1;
    }
    TIM_StartStopwatch(&rig->pingStopwatch);
  }
  // Due after more than 100 ms without a packet on the control port; a ping sent just above has
  // restarted the stopwatch and puts it off.
  if (TIM_ReadStopwatch_ms(&rig->idleStopwatch) > 100) {
    std::snprintf(text, sizeof text, "IDLE #%d%s", rig->idleSent,
                  omit && rig->idleSent == 5 ? " (more of these OMITTED)" : "");
    // The count starts at 0, so six idles, 0 to 5, are logged when repeats are omitted. It stays
    // at 32767 once there.
    if (SendControl(rig, RIG_LAN_CONTROL, 0, 0, true, omit && rig->idleSent > 5 ? nullptr : text) &&
        rig->idleSent < 32767) {
      ++rig->idleSent;
    }
  }
}

bool ResolveHost(T_RigControl* rig, int port, uint8_t address[4]) {
  const char* host = rig->host;
  // Digits followed by a dot are taken as a dotted address and are not looked up; a name such as
  // "9radio" has a letter after its digits and goes to the resolver.
  if (host[0] >= '0' && host[0] <= '9') {
    const char* p = host;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      const char* cursor = host;
      return IP_ParseAddress(&cursor, address) > 0;
    }
  }
  const std::vector<Ipv4Address> found = platform::net::resolve_host(host, 1);
  if (found.empty()) return false;
  std::memcpy(address, found[0].data(), 4);
  RigControl_LogText(rig, port, port, 0,
                     "Opening '%s' port: Hostname '%s' resolved into IP %d.%d.%d.%d",
                     kPortNames[port], host, address[0], address[1], address[2], address[3]);
  return true;
}

bool OpenSocket(T_RigControl* rig, int port) {
  T_RigLanPort& p = rig->lan[port];
  const int s = platform::net::create_socket(platform::net::SocketType::datagram);
  if (s < 0) {
    ErrorHistory_AddMessage(20, 0, -1, "RigCtrl: Failed to create a UDP socket .");
    return false;
  }
  Ipv4Address remote;
  std::memcpy(remote.data(), p.remoteAddress, 4);
  Ipv4Address local{};
  uint16_t localPort = 0;
  // Port 0 lets the system choose a free port. Connecting a UDP socket sends nothing; it fixes the
  // peer, which Send relies on because it passes no address, and lets the local address be read.
  if (!platform::net::bind_socket(s, nullptr, 0)) {
    ErrorHistory_AddMessage(20, 0, -1,
                            "RigCtrl: Failed to 'bind' to UDP port ZERO to force "
                            "allocation of an ephemeral port.");
  } else if (platform::net::connect_socket(s, remote, p.remotePort) ==
                 platform::net::ConnectResult::failed ||
             !platform::net::local_address(s, &local, &localPort) || localPort == 0) {
    ErrorHistory_AddMessage(20, 0, -1,
                            "RigCtrl: getsockname() failed to retrieve the local "
                            "'ephemeral' UDP port number.");
  } else {
    p.socket = s;
    p.localPort = localPort;
    std::memcpy(p.localAddress, local.data(), 4);
    // Joins the first two address bytes and the local port into an id: bytes 10 and 1 with port
    // 50000 (0xC350) give 0x010AC350.
    p.senderId = (static_cast<uint32_t>(local[0] | (local[1] << 8)) << 16) | localPort;
    // A close leaves the flag set, so it must be cleared before the thread starts or the loop
    // would end at once.
    LanThreads.stop[port] = false;
    // The old thread must have been joined: assigning to a std::thread that is still joinable ends
    // the program. The new one waits for the lock until the opening is done.
    LanThreads.thread[port] = std::thread(ReceiveLoop, rig, port, s);
    return true;
  }
  // Each failure after the socket was created ends here, so its descriptor is not lost.
  platform::net::close_socket(s);
  return false;
}

}  // namespace

bool RigLan_OnDatagram(T_RigControl* rig, int port, const uint8_t* data, int length) {
  // Guarantees the 16 header bytes that Decode reads without checking. The length field may be
  // smaller than the datagram but not larger.
  if (length < RIG_LAN_HEADER || static_cast<int>(Le32(data, 0)) > length) {
    Report(rig, port, "%s", "corrupted UDP packet (bad size)");
    return false;
  }
  T_Received r;
  const bool ok = Decode(rig, port, data, length, r);
  if (!ok) {
    Report(rig, port, "%s", r.text);
    return false;
  }
  T_RigLanPort& p = rig->lan[port];
  bool log = r.log && !RigTraffic_Hidden(Category(port));
  // Packets without a rule of their own share ten entries per port; pings, idles and CI-V data do
  // not count towards them.
  if (!r.ownRule) {
    log = log && p.loggedPackets < kMaxReports;
    if (log) ++p.loggedPackets;
  }
  if (log) {
    RigControl_LogTraffic(rig, port, port, data, length, Category(port) | 0x1200, r.text);
  }
  return true;
}

void RigLan_Handler(T_RigControl* rig, int port) {
  if (port < 0 || port >= RIG_PORT_SLOTS) return;
  T_RigLanPort& p = rig->lan[port];
  if (p.socket < 0) return;
  if (p.connState == kConnecting) Step(rig, port);
  // Step may just have changed the state, so it is tested afresh here. From step 4 on the link has
  // to be kept alive even while the log-in is unfinished.
  if (port == RIG_LAN_CONTROL &&
      (p.connState == kConnected || (p.connState == kConnecting && p.step > 3))) {
    KeepAlive(rig);
  }
}

int RigCtrl_OpenUdpPort(T_RigControl* rig, int port) {
  if (port < 0 || port >= RIG_PORT_SLOTS || rig->host[0] == '\0') return 0;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  T_RigLanPort& p = rig->lan[port];
  if (!ResolveHost(rig, port, p.remoteAddress)) {
    p.connState = kErrorStop;
    ErrorHistory_AddMessage(20, 0, -1, "RigCtrl: cannot resolve '%s'", rig->host);
    return 0;
  }
  // Only the control port is configured; the other two keep what the Status packet gave, and 0 is
  // refused below if none came.
  if (port == RIG_LAN_CONTROL) p.remotePort = static_cast<uint16_t>(rig->udpPort);
  if (p.remotePort == 0) {
    ErrorHistory_AddMessage(20, 0, -1, "RigCtrl: Illegal UDP port number (0).");
    return 0;
  }
  // An open socket and its thread are kept; only the handshake then starts again, with all its
  // retries.
  if (p.socket < 0 && !OpenSocket(rig, port)) return 0;
  p.connState = kConnecting;
  p.step = 0;
  p.retriesLeft = RIG_LAN_RETRIES;
  TIM_StartStopwatch(&p.handshakeStopwatch);
  return 1;
}

void RigCtrl_CloseUdpPort(T_RigControl* rig, int port) {
  if (port < 0 || port >= RIG_PORT_SLOTS) return;
  {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    // Switched off first, so that a tick still running in some thread takes no further handshake
    // step.
    rig->lan[port].connState = 0;
  }
  LanThreads.stop[port] = true;
  // The lock must be free here: the receive thread takes it in each round, and joining while
  // holding it would block both for good. For the same reason a port cannot be closed from its own
  // receive thread.
  if (LanThreads.thread[port].joinable()) LanThreads.thread[port].join();
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  T_RigLanPort& p = rig->lan[port];
  // Closed only after the join, so the thread never waits on a descriptor that the system may have
  // given to another socket. The -1 makes a second close harmless.
  if (p.socket >= 0) platform::net::close_socket(p.socket);
  p.socket = -1;
}

void RigLan_CloseAll(T_RigControl* rig) {
  // The control port goes first: its step 9 opens the other two, and once it is off they cannot be
  // opened again behind this loop.
  for (int port = 0; port < RIG_PORT_SLOTS; ++port) RigCtrl_CloseUdpPort(rig, port);
}

int RigLan_WriteCallback(T_RigControl* rig, int slot, const uint8_t* bytes, int count, int,
                         int* error, int* elapsed_ms) {
  if (elapsed_ms) *elapsed_ms = 0;
  if (error) *error = 0;
  // The upper limit keeps the frame within the packet buffer below. The slot is checked, but every
  // valid one goes out through the LAN's serial port.
  if (slot < 0 || slot >= RIG_PORT_SLOTS || count < 1 || count > RIG_FRAME_BYTES) return -1;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  T_RigLanPort& serial = rig->lan[RIG_LAN_SERIAL];
  uint8_t packet[RIG_LAN_CIV_HEADER + RIG_FRAME_BYTES];
  // CI-V packets have a numbering of their own beside the send sequence that Send stamps into the
  // header.
  const int length = RigLanPacket_Civ(packet, bytes, count, serial.serialSequence++);
  const bool show = RigTraffic_Options() & RIG_TRAFFIC_OPT_SHOW_UDP_PAYLOAD;
  if (!Send(rig, RIG_LAN_SERIAL, packet, length, true, show ? rig->lastCivText : nullptr)) {
    if (error) *error = platform::net::last_error();
    return -1;
  }
  // Returns the CI-V bytes without the LAN header, as a serial write would count them.
  return count;
}

// The parameters into the record (under the lock).
void StoreLanParams(T_RigControl* rig, int kind, int port, const char* host, const char* user,
                    const char* password) {
  const int state = rig->seqState;
  if (state != RIG_SEQ_PASSIVE && state != RIG_SEQ_START_READING && state != RIG_SEQ_RUNNING) {
    // Only a notice; the parameters are stored all the same.
    RigCtrl_Print("RigControl_SetLANParams() called after ..StartReading() !");
  }
  rig->connectionKind = kind;
  // Decides how commands to the radio leave from now on; a kind that is neither UDP nor COM keeps
  // the callback set before.
  if (kind == RIG_CONN_UDP)
    rig->write[0] = RigLan_WriteCallback;
  else if (kind == RIG_CONN_COM)
    rig->write[0] = RadioPort_Write;
  else
    RigCtrl_Print("RigControl_SetLANParams() called after ..StartReading() !");
  rig->udpPort = port;
  SafeStrCopy(rig->host, host, sizeof rig->host);
  SafeStrCopy(rig->user, user, sizeof rig->user);
  SafeStrCopy(rig->password, password, sizeof rig->password);
}

bool RigControl_SetLANParams(T_RigControl* rig, int kind, int port, const char* host,
                             const char* user, const char* password) {
  bool changed, wasActive;
  {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    // Compares only as many characters as the record holds, 40 and 16. A longer text would
    // otherwise differ from its stored, shortened copy at every call and restart the link each
    // time.
    changed = kind != rig->connectionKind || port != rig->udpPort ||
              std::strncmp(host, rig->host, 40) != 0 || std::strncmp(user, rig->user, 16) != 0 ||
              std::strncmp(password, rig->password, 16) != 0;
    // Noted before the stop, which changes these states; the reconnect below depends on it.
    wasActive = rig->lan[RIG_LAN_CONTROL].connState == kConnecting ||
                rig->lan[RIG_LAN_CONTROL].connState == kConnected;
  }
  // Only a running link has threads to stop; stopping an idle one would leave it disabled.
  if (changed && wasActive) RigControl_Stop(rig);
  {
    // The lock is taken again for the storing alone, since stopping and reconnecting join threads
    // that need it.
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    StoreLanParams(rig, kind, port, host, user, password);
  }
  // An idle link only gets its new parameters, and kind OFF leaves a stopped one stopped. The
  // result tells of a change in either case.
  if (changed && wasActive && kind != RIG_CONN_OFF) RigControl_Reconnect(rig);
  return changed;
}
