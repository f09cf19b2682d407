#include "analyser/common/debug_run_log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>

#include "analyser/common/calendar.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/debugger_output.h"
#include "analyser/common/floor_division.h"
#include "analyser/common/tracked_heap.h"
#include "platform/files/shared_file.h"

constinit T_DebugRunLogState DEBUG_RunLogState;

namespace {

constexpr int kLineBufferSize = 1024;
constexpr int kPrefixLength = 11;  // "hh:mm:ss.t "
constexpr int kLastCountedLine = 2000;
constexpr int64_t kSecondsPerDay = 86400;

constexpr T_DebugRunLogState& runLog = DEBUG_RunLogState;

// Appends the line as every writer of shared text files does; a file that cannot be written
// loses the line, the program goes on.
bool AppendLine(const char* path, const char* line, size_t length) {
  try {
    return platform::files::append_locked(path, std::string_view(line, length), true);
  } catch (const std::exception&) {
    return false;
  }
}

void HeapReportLine(const char* text) { DEBUG_Printf("%s", text); }

void HeapExitReportEnded() {
  if (DEBUG_IsLogfileActive()) DEBUG_Printf("Reached last termination step; closing logfile.");
}

// The heap cannot include this module (it stands below it), so the run log hands it the place for
// its lines before main runs; the heap's own state is constant-initialised and already there.
constexpr T_UtlReportHooks kHeapReports = {HeapReportLine, HeapExitReportEnded};
[[maybe_unused]] const bool kHeapReportsHooked = (UTL_SetReportHooks(&kHeapReports), true);

}  // namespace

void DEBUG_StartLogfile(const char* path) {
  if (!path || !*path) return;
  size_t length = std::strlen(path);
  {
    std::lock_guard<std::mutex> lock(runLog.lock);
    if (length >= sizeof(runLog.fileName)) {
      // A cut path would name another file; rather no log than a stray one.
      runLog.fileName[0] = '\0';
      runLog.active.store(false);
      return;
    }
    unlink(path);
    std::memcpy(runLog.fileName, path, length + 1);
    runLog.lineCount = 0;
    runLog.active.store(static_cast<unsigned char>(runLog.fileName[0]) > ' ');
  }
  int64_t seconds = FloorDiv(TIM_GetClockSource().readSystemTime_ns(), 1000000000);
  int64_t day = FloorDiv(seconds, kSecondsPerDay);
  int secondOfDay = static_cast<int>(seconds - day * kSecondsPerDay);
  int year = 0, month = 0, dayOfMonth = 0;
  UTL_DayNumberToDate(day, &year, &month, &dayOfMonth);
  DEBUG_Printf("Logfile created on %04d-%02d-%02d %02d:%02d:%02d UTC", year, month, dayOfMonth,
               secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

bool DEBUG_IsLogfileActive() { return runLog.active.load(); }

void DEBUG_Printf(const char* format, ...) {
  if (!UTL_IsInitialised()) return;
  // The cap is tested under the lock, so that racing writers cannot pass it together.
  std::lock_guard<std::mutex> lock(runLog.lock);
  if (runLog.lineCount > kLastCountedLine) return;

  int64_t tenths = FloorDiv(TIM_GetClockSource().readSystemTime_ns(), 100000000);
  int tenthOfDay = static_cast<int>(FloorMod(tenths, kSecondsPerDay * 10));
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

  if (runLog.useOutputDebugString.load()) DEBUG_OutputDebugString(line);
  if (static_cast<unsigned char>(runLog.fileName[0]) > ' ') {
    line[length++] = '\r';
    line[length++] = '\n';
    if (AppendLine(runLog.fileName, line, length)) ++runLog.lineCount;
  }
}
