// Audio over UDP and TCP: the transport of device kinds -7 and -8.
//   - An input named "udp://host:port" binds a datagram socket to the port on every local address
//     (joining the group when the host is a multicast address) and takes datagrams from anyone;
//     "tcp://host:port" connects to the host and reads its byte stream, connecting again when the
//     peer goes away. A receiver thread cuts the bytes into frames of the input FIFO, re-aligning
//     at sync patterns; packet boundaries mean nothing to it.
//   - An output names up to four destinations, "udp://" or "tcp://" and host:port, separated by
//     commas; each gets the same packets (at most 1460 bytes, at least 8 frames), which a sender
//     thread, paced by a 2-ms timer, makes from the output FIFO at the output sample rate.
// The driver parameter text gives the sample format (with ",SYNC"); the frame conversion and the
// pacing are those of the serial transport (stream_fifo_bytes.h).
//
// Threads: opens and closes run in the GUI thread; the receiver and sender stop cooperatively and
// are joined before their sockets close.
#pragma once

#include <cstdint>

class CSound;

inline constexpr int SOUND_NET_MAX_DESTINATIONS = 4;
inline constexpr int SOUND_NET_PACKET_BYTES = 1460;  // one Ethernet payload
inline constexpr int SOUND_NET_MIN_FRAMES = 8;       // fewer frames due are not worth a packet
inline constexpr int SOUND_NET_PACING_MS = 2;

// Installs the transport in CSound (once at start-up, before CSound is made).
void CSound_RegisterNetTransport();

// What the transport counts for one CSound (zero without an open of that direction).
struct T_NetAudioCounters {
  int receiverState;  // 0 none, 1 starting, 2 running, 3 stop requested, -1 ended
  int senderState;
  int packetsReceived;      // receives that brought bytes
  int packetsSent;          // packets sent on a destination
  int averageReceivedSize;  // bytes, (average x 15 + n) / 16
  int averageSentSize;
  int droppedBytes;     // received bytes given up because they could not be converted in time
  int activeSenders;    // destinations with a socket
  bool inputConnected;  // a TCP input is connected (a UDP input always counts as connected)
};
T_NetAudioCounters CSound_GetNetAudioCounters(const CSound* sound);
