// The socket error table.
#include "analyser/streams/net/inet_errors.h"

#include <cstdio>

namespace {

// Translates socket error numbers in two separate ways: a scan of a constant table gives an
// English text, and a switch gives one of the program's codes. The two are not linked, so a number
// added to the table still maps to INET_ERR_OTHER until it gets a case as well. Neither way can
// fail: unknown numbers end in a general code or in a text formatted per thread.
struct T_ErrorText {
  int number;
  const char* text;
};

// The lookup scans from the top and takes the first match, so the order of the rows is free, but a
// second row with the same number would never be reached.
constexpr T_ErrorText kErrorTexts[] = {
    {10004, "Interrupted function call"},
    {10009, "Invalid socket descriptor"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files or sockets"},
    {10035, "Call of a WINSOCK function would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Socket type not supported"},
    {10044, "Socket not supported"},
    {10045, "Operation not supported"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Cannot assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "socket already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cannot send after socket shutdown"},
    {10059, "too many refs"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "loop detected"},
    {10063, "name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "not empty"},
    {10067, "Too many processes"},
    {10068, "users"},
    {10069, "quot"},
    {10070, "stale"},
    {10071, "remote"},
    {10091, "Network subsystem is unavailable"},
    {10092, "WINSOCK.DLL version out of range"},
    {10093, "WSAStartup not yet performed"},
    {10101, "Graceful shutdown in progress"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "non-recoverable error"},
    {11004, "valid name but no data"},
};

}  // namespace

// Several numbers share one code, so the number can't be recovered from the result: 10060 and
// 10061 both give 2183. 0 gives INET_ERR_OTHER, not success, so call this after a failure.
int INET_MapWinsockError(int number) {
  switch (number) {
    case 10009:
    case 10038:
    case 10057:
    case 10058:
      return INET_ERR_SOCKET_NOT_OPEN;
    case 10022:
      return INET_ERR_INVALID_ARGUMENT;
    case 10035:
      return INET_ERR_WOULD_BLOCK;
    case 10039:
    case 10047:
    case 10063:
      return INET_ERR_BAD_URL;
    case 10048:
      return INET_ERR_ADDRESS_IN_USE;
    case 10052:
    case 10054:
    case 10060:
    case 10061:
      return INET_ERR_CONNECTION_RESET;
    case 10053:
      return INET_ERR_CONNECTION_ABORTED;
    case 10062:
    case 10064:
    case 10065:
    case 11001:
    case 11002:
      return INET_ERR_UNREACHABLE;
    default:
      return INET_ERR_OTHER;
  }
}

const char* INET_WinsockErrorText(int number) {
  for (const T_ErrorText& entry : kErrorTexts) {
    if (entry.number == number) return entry.text;
  }
  // The longest result, with -2147483648, takes 37 characters and the terminator, so 48 bytes are
  // enough. Two unknown numbers formatted for one message would show the same text.
  thread_local char other[48];
  std::snprintf(other, sizeof other, "Other WINSOCK error, code %d", number);
  return other;
}

const char* WSOCK_ErrorText(int code) {
  return code == 0 ? "no error" : INET_WinsockErrorText(code);
}
