#include "analyser/common/com_port_names.h"

#include <cstdio>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "platform/serial/serial_port_list.h"

namespace {

constexpr int kMinimumSize = 6;
constexpr int kFriendlyNameSize = 10;  // sizes above it get the friendly name
constexpr int kOccupiedSize = 20;      // sizes above it get " (occupied)"
constexpr char kOccupied[] = " (occupied)";

int ParseDigits(const char** cursor) {
  int number = 0;
  while (**cursor >= '0' && **cursor <= '9') {
    if (number < 100000000) number = number * 10 + (**cursor - '0');
    ++*cursor;
  }
  return number;
}

}  // namespace

int ParseComPortNumber(const char* name) {
  if (!name) return -1;
  while (*name == ' ' || *name == '\t') ++name;
  if (name[0] != 'C' || name[1] != 'O' || name[2] != 'M') return -1;
  const char* cursor = name + 3;
  if (*cursor == '-') ++cursor;
  int number = ParseDigits(&cursor);
  char end = *cursor;
  return end == '\0' || end == ' ' || end == '(' || end == ':' ? number : -1;
}

int SameComPort(const char* name1, const char* name2) {
  int number = ParseComPortNumber(name1);
  return number == ParseComPortNumber(name2) ? number : -1;
}

int GetNextComPortNameIn(const char* sysClassTty, const char* devFolder, int* index, char* buffer,
                         int size) {
  if (!index || !buffer || size < kMinimumSize || *index < 0) return 0;
  std::vector<platform::serial::SerialPortInfo> ports =
      platform::serial::list_serial_ports(sysClassTty, devFolder);
  if (*index >= static_cast<int>(ports.size())) return 0;
  const platform::serial::SerialPortInfo& port = ports[static_cast<size_t>(*index)];
  ++*index;

  char name[16];
  std::snprintf(name, sizeof name, "COM%d", port.number);
  SafeStrCopy(buffer, name, size);
  bool occupied = size > kOccupiedSize && platform::serial::device_occupied(port.device_path);
  if (size > kFriendlyNameSize) {
    std::string friendly = port.tty;
    if (!port.description.empty()) friendly += " " + port.description;
    int room = size - 1 - StrLenMax(buffer, size) - 3 -
               (occupied ? static_cast<int>(sizeof kOccupied) - 1 : 0);
    if (room > 0 && static_cast<int>(friendly.size()) > room) {
      friendly.resize(static_cast<size_t>(room));
    }
    if (room > 0 && friendly.size() > 3) SafeStrCat(buffer, (" (" + friendly + ")").c_str(), size);
  }
  if (occupied) SafeStrCat(buffer, kOccupied, size);
  return 1;
}

int GetNextComPortName(int* index, char* buffer, int size) {
  return GetNextComPortNameIn("/sys/class/tty", "/dev", index, buffer, size);
}
