#include "analyser/common/cpu_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

T_CpuTimes g_previous{0, 0};

// The first lines of /proc/stat; false when it cannot be read.
bool ReadStatHead(char* text, size_t size) {
  int handle = open("/proc/stat", O_RDONLY | O_CLOEXEC);
  if (handle < 0) return false;
  ssize_t count;
  do {
    count = read(handle, text, size - 1);
  } while (count < 0 && errno == EINTR);
  close(handle);
  if (count <= 0) return false;
  text[count] = '\0';
  return true;
}

}  // namespace

bool CpuTimes_Parse(const char* statText, T_CpuTimes* times) {
  if (!statText || !times || std::strncmp(statText, "cpu ", 4) != 0) return false;
  // user nice system idle iowait irq softirq steal (guest time is counted in user already)
  uint64_t fields[8] = {};
  const char* p = statText + 4;
  const char* lineEnd = std::strchr(p, '\n');
  if (!lineEnd) lineEnd = p + std::strlen(p);
  int count = 0;
  while (count < 8) {
    while (*p == ' ') ++p;
    if (p >= lineEnd) break;
    char* end = nullptr;
    unsigned long long value = std::strtoull(p, &end, 10);
    if (end == p) break;
    fields[count++] = value;
    p = end;
  }
  if (count < 4) return false;
  times->idle = fields[3] + fields[4];
  times->total = 0;
  for (uint64_t field : fields) times->total += field;
  return true;
}

float CpuLoad_Between(T_CpuTimes* previous, const T_CpuTimes& current) {
  float load = 1.0f;
  if (current.total > previous->total) {
    // The kernel's input/output wait count may step back a little; the load stays in 0..1.
    double idle = static_cast<double>(current.idle) - static_cast<double>(previous->idle);
    double total = static_cast<double>(current.total - previous->total);
    double busy = 1.0 - idle / total;
    load = static_cast<float>(busy < 0.0 ? 0.0 : busy > 1.0 ? 1.0 : busy);
  }
  *previous = current;
  return load;
}

float UTL_GetCpuLoadSince(T_CpuTimes* previous) {
  char text[1024];
  T_CpuTimes current;
  if (!ReadStatHead(text, sizeof(text)) || !CpuTimes_Parse(text, &current)) return -1.0f;
  return CpuLoad_Between(previous, current);
}

float UTL_GetCpuLoad() { return UTL_GetCpuLoadSince(&g_previous); }
