/*
 * Appends raw receiver bytes to a log file that the first enabled write opens and that stays open
 * until it is closed or renamed. Descriptor and size change together under one mutex. A failed
 * open leaves fd at -1, so the next write tries again.
 */
#include "analyser/receivers/gps/nmea_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/gps/gps_options.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Message option bits ("INTERPRETER" "MsgDisplay").
constexpr int kReportOpening = 0x8;
constexpr int kReportFailures = 0x1 | 0x2 | 0x8;

struct T_NmeaLogModule {
  std::mutex lock;  // the GPS worker writes, the GUI closes and reads the size
  int fd = -1;
  int64_t size = 0;
};
T_NmeaLogModule NmeaLog;

// The caller holds the lock. An empty name counts as no log and is not reported.
bool OpenLog() {
  const char* name = UConfig.Gps.RawLogfile;
  if (name[0] == '\0') return false;
  const std::string path = NmeaLog_PathOf(name);
  const int flags = UConfig.Interpreter.MsgDisplay;
  NmeaLog.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (NmeaLog.fd < 0) {
    if (flags & kReportFailures) {
      ErrorHistory_AddMessage(10, 0, -1, "Could not create GPS log \"%s\"", path.c_str());
    }
    return false;
  }
  struct stat info {};
  // O_APPEND keeps earlier content, so counting starts from the existing length.
  NmeaLog.size = ::fstat(NmeaLog.fd, &info) == 0 ? info.st_size : 0;
  if (flags & kReportOpening) {
    if (NmeaLog.size == 0) {
      ErrorHistory_AddMessage(5, 0, -1, "Created GPS logfile \"%s\"", path.c_str());
    } else {
      ErrorHistory_AddMessage(5, 0, -1, "Opened GPS logfile \"%s\", size=%ld", path.c_str(),
                              static_cast<long>(NmeaLog.size));
    }
  }
  return true;
}

}  // namespace

std::string NmeaLog_PathOf(const char* name) {
  if (name[0] == '/') return name;
  std::string path = DataFilesFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

int NmeaLog_Write(const uint8_t* bytes, int count) {
  if (count <= 0 || !(GpsOptions_Load() & GPS_OPT_NMEA_LOG)) return 0;
  std::lock_guard<std::mutex> guard(NmeaLog.lock);
  if (NmeaLog.fd < 0 && !OpenLog()) return 0;
  int written = 0;
  while (written < count) {
    const ssize_t n = ::write(NmeaLog.fd, bytes + written, count - written);
    // A signal may interrupt the write before any byte is taken; that is no error. Short writes go
    // round the loop for the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<int>(n);
  }
  // Bytes of an incomplete write are in the file too, so they count even when 0 is returned.
  NmeaLog.size += written;
  return written == count ? 1 : 0;
}

namespace {

// The caller holds the lock. std::mutex is not recursive, so NmeaLog_SetFileName must call this
// and not NmeaLog_Close.
void CloseLocked() {
  if (NmeaLog.fd >= 0) ::close(NmeaLog.fd);
  NmeaLog.fd = -1;
  NmeaLog.size = 0;
}

}  // namespace

void NmeaLog_Close() {
  std::lock_guard<std::mutex> guard(NmeaLog.lock);
  CloseLocked();
}

void NmeaLog_SetFileName(const char* name) {
  std::lock_guard<std::mutex> guard(NmeaLog.lock);
  SafeStrCopy(UConfig.Gps.RawLogfile, name, sizeof UConfig.Gps.RawLogfile);
  CloseLocked();
}

int64_t NmeaLog_Size() {
  std::lock_guard<std::mutex> guard(NmeaLog.lock);
  return NmeaLog.size;
}
