// Socket error numbers (the numbering of platform/net, socket_error.h): their English texts and
// the program's error codes 2180 .. 2192 they map to (texts by ErrorCodeToText).
#pragma once

// Program codes of the network functions (the client functions return them negated).
inline constexpr int INET_ERR_ILLEGAL_PARAMETER = 2164;
inline constexpr int INET_ERR_SOCKET_NOT_OPEN = 2180;
inline constexpr int INET_ERR_CANNOT_CONNECT = 2181;
inline constexpr int INET_ERR_BAD_URL = 2182;
inline constexpr int INET_ERR_CONNECTION_RESET = 2183;
inline constexpr int INET_ERR_CONNECTION_ABORTED = 2184;
inline constexpr int INET_ERR_CANNOT_SEND = 2185;
inline constexpr int INET_ERR_WOULD_BLOCK = 2186;
inline constexpr int INET_ERR_UNREACHABLE = 2187;
inline constexpr int INET_ERR_BIND_FAILED = 2188;
inline constexpr int INET_ERR_ADDRESS_IN_USE = 2189;
inline constexpr int INET_ERR_OTHER = 2190;
inline constexpr int INET_ERR_NOT_AVAILABLE = 2191;
inline constexpr int INET_ERR_INVALID_ARGUMENT = 2192;

// The program code of a socket error number.
int INET_MapWinsockError(int number);

// The English text of a socket error number; "Other WINSOCK error, code %d" for others (0
// included), in a buffer of the calling thread that its next such call overwrites.
const char* INET_WinsockErrorText(int number);

// As INET_WinsockErrorText, with "no error" for 0.
const char* WSOCK_ErrorText(int code);
