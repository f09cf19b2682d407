// errno and resolver results in the numbering of the sockets interface.
#include "platform/net/socket_error.h"

#include <netdb.h>

#include <cerrno>

namespace platform::net {

namespace {

struct ErrnoNumber {
  int errno_value;
  int number;
};

// errno values whose numbers differ between Linux and the numbering the callers know.
constexpr ErrnoNumber kErrnoNumbers[] = {
    {EAGAIN, 10035},
    {EINPROGRESS, 10036},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    // A send to a peer that has gone: the callers know it as a reset connection.
    {EPIPE, 10054},
    {ENOBUFS, 10055},
    {EISCONN, 10056},
    {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},
    {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},
    {EUSERS, 10068},
    {EDQUOT, 10069},
    {ESTALE, 10070},
    {EREMOTE, 10071},
};

thread_local int thread_last_error = 0;

}  // namespace

int error_from_errno(int errno_value) {
  if (errno_value == 0) return 0;
  if (errno_value == EWOULDBLOCK) return kErrorWouldBlock;
  for (const ErrnoNumber& entry : kErrnoNumbers) {
    if (entry.errno_value == errno_value) return entry.number;
  }
  return errno_value < 35 ? 10000 + errno_value : 20000 + errno_value;
}

int error_from_lookup(int gai_result) {
  switch (gai_result) {
    case 0:
      return 0;
    case EAI_NONAME:
      return kErrorHostNotFound;
    case EAI_AGAIN:
      return kErrorTryAgain;
    case EAI_NODATA:
      return kErrorNoData;
    case EAI_ADDRFAMILY:
      return kErrorNoData;
    case EAI_SYSTEM:
      return error_from_errno(errno);
    default:
      return kErrorNoRecovery;
  }
}

int last_error() { return thread_last_error; }

void set_last_error(int error) { thread_last_error = error; }

}  // namespace platform::net
