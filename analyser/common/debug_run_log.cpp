#include "analyser/common/debug_run_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "analyser/common/calendar.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/debugger_output.h"
#include "analyser/common/tracked_heap.h"

std::atomic<int> UseOutputDebugString{0};

namespace {

constexpr int kLineBufferSize = 1024;
constexpr int kPrefixLength = 11;  // "hh:mm:ss.t "
constexpr int kLastCountedLine = 2000;
constexpr int64_t kSecondsPerDay = 86400;

// Guarded by g_lock.
char g_fileName[256] = "";
int g_lineCount = 0;
std::mutex g_lock;

std::atomic<bool> g_active{false};

int64_t FloorDiv(int64_t a, int64_t b)
{
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Appends whole bytes under an exclusive lock, as every writer of shared text files does.
bool AppendToFile(const char* path, const char* bytes, size_t length)
{
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  flock(fd, LOCK_EX);
  bool complete = true;
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written <= 0) {
      complete = false;
      break;
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  close(fd);
  return complete;
}

}  // namespace

void DEBUG_StartLogfile(const char* path)
{
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (length >= sizeof(g_fileName)) {
      // A cut path would name another file; rather no log than a stray one.
      g_fileName[0] = '\0';
      g_active.store(false);
      return;
    }
    unlink(path);
    std::memcpy(g_fileName, path, length + 1);
    g_lineCount = 0;
    g_active.store(static_cast<unsigned char>(g_fileName[0]) > ' ');
  }
  int64_t seconds = FloorDiv(TIM_GetClockSource().readSystemTime_ns(), 1000000000);
  int64_t day = FloorDiv(seconds, kSecondsPerDay);
  int secondOfDay = static_cast<int>(seconds - day * kSecondsPerDay);
  int year = 0, month = 0, dayOfMonth = 0;
  UTL_DayNumberToDate(day, &year, &month, &dayOfMonth);
  DEBUG_Printf("Logfile created on %04d-%02d-%02d %02d:%02d:%02d UTC", year, month, dayOfMonth,
               secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

bool DEBUG_IsLogfileActive()
{
  return g_active.load();
}

void DEBUG_Printf(const char* format, ...)
{
  if (!UTL_IsInitialised()) return;
  // The cap is tested under the lock, so that racing writers cannot pass it together.
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_lineCount > kLastCountedLine) return;

  int64_t tenths = FloorDiv(TIM_GetClockSource().readSystemTime_ns(), 100000000);
  int tenthOfDay = static_cast<int>(tenths - FloorDiv(tenths, kSecondsPerDay * 10) * kSecondsPerDay * 10);
  int secondOfDay = tenthOfDay / 10;
  char line[kLineBufferSize];
  std::snprintf(line, sizeof(line), "%02d:%02d:%02d.%01d ", secondOfDay / 3600,
                secondOfDay / 60 % 60, secondOfDay % 60, tenthOfDay % 10);
  va_list arguments;
  va_start(arguments, format);
  // Room for the text behind the prefix, leaving CR, LF and the NUL.
  std::vsnprintf(line + kPrefixLength, kLineBufferSize - kPrefixLength - 2, format, arguments);
  va_end(arguments);
  size_t length = std::strlen(line);

  if (UseOutputDebugString.load()) DEBUG_OutputDebugString(line);
  if (static_cast<unsigned char>(g_fileName[0]) > ' ') {
    line[length++] = '\r';
    line[length++] = '\n';
    if (AppendToFile(g_fileName, line, length)) ++g_lineCount;
  }
}
