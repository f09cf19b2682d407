// The socket functions of the network module: start-up with the module's self test, host names,
// sockets for the audio-over-network layer, multicast groups and readiness polls. Addresses are
// 4 bytes, first octet first. Results are 0 or the program's codes (inet_errors.h) unless said.
#pragma once

#include <cstdint>

inline constexpr int INET_SOCKET_STREAM = 1;
inline constexpr int INET_SOCKET_DATAGRAM = 2;

// Once at start-up: makes sure sockets can be made, runs the self tests of the codecs and
// installs the stream client as the opener of "http://" and "tcp://" sources
// (stream_byte_source.h). 1 when all is well, 2190 when no socket can be made, -1 .. -19 for the
// first self test that failed.
int INET_Init();

// A dotted IPv4 address or "localhost" as it stands, else the first IPv4 address of the name.
// 1, or 0 when there is none.
int INET_ResolveHost(const char* name, uint8_t address[4]);

// A socket of the type with SO_REUSEADDR on; -1 with the program's code in *errorCode.
int INET_CreateSocket(int type, int* errorCode);
// As INET_CreateSocket, non-blocking: the form whose connects run in the background
// (INET_ConnectEx) and whose completion INET_WaitForConnect sees.
int INET_CreateOverlappedSocket(int type, int* errorCode);

// The bound port, or the negated program code.
int INET_GetLocalPort(int socket);
// Binds to any local address and the port.
int INET_BindToPort(int socket, int port);
int INET_Connect(int socket, const uint8_t address[4], int port);
// Starts a connect without waiting for it (at most two tries): 0 when connected at once, 2186
// while it runs on (INET_WaitForConnect tells when it ended), else the program code.
int INET_ConnectEx(int socket, const uint8_t address[4], int port);

// 0 no multicast address, 1 a group that may be joined, -1 .. -6 a reserved group.
int INET_IsMulticastAddress(const uint8_t address[4]);
// 0, or the negated program code.
int INET_JoinMulticastGroup(int socket, const uint8_t group[4]);

// Polls (no waiting) whether a connect ended (the socket can send) or data waits: 1 ready, 0 not
// yet, or the negated program code of the socket's error.
int INET_WaitForConnect(int socket);
int INET_WaitForReadable(int socket);
