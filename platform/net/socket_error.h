// The error numbers of the socket layer. Callers of the analyser name socket failures by the
// numbers of the sockets interface they were written for (10035 "would block", 10054 "connection
// reset", 11001 "host not found" ...), so this layer reports Linux failures in that numbering:
// errno values that have a counterpart get its number; other errno values e are 10000 + e when e
// is below 35 (where the two numberings agree) and 20000 + e above; resolver failures get the
// numbers 11001 .. 11004.
#pragma once

namespace platform::net {

inline constexpr int kErrorInterrupted = 10004;
inline constexpr int kErrorBadSocket = 10009;
inline constexpr int kErrorInvalidArgument = 10022;
inline constexpr int kErrorWouldBlock = 10035;
inline constexpr int kErrorInProgress = 10036;
inline constexpr int kErrorNotSocket = 10038;
inline constexpr int kErrorAddressInUse = 10048;
inline constexpr int kErrorConnectionAborted = 10053;
inline constexpr int kErrorConnectionReset = 10054;
inline constexpr int kErrorNotConnected = 10057;
inline constexpr int kErrorTimedOut = 10060;
inline constexpr int kErrorConnectionRefused = 10061;
inline constexpr int kErrorHostNotFound = 11001;
inline constexpr int kErrorTryAgain = 11002;
inline constexpr int kErrorNoRecovery = 11003;
inline constexpr int kErrorNoData = 11004;

// The layer's number of an errno value (0 for 0).
int error_from_errno(int errno_value);

// The layer's number of a getaddrinfo() result (0 for 0).
int error_from_lookup(int gai_result);

// The number of the calling thread's latest failed call of this layer; set_last_error stores one
// (the layer does it for every failure it reports).
int last_error();
void set_last_error(int error);

}  // namespace platform::net
