/*
 * Maps tty names to port numbers and back through one table, lists the numbered ttys that have a
 * device, and tells whether a device is in use. The listing reads sysfs and never opens a port;
 * the occupancy check scans /proc and then briefly opens and locks the device itself. Nothing is
 * kept between calls, so each answer holds just for the moment it was taken.
 */
#include "platform/serial/serial_port_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace platform::serial {
namespace {

struct TtyKind {
  std::string_view prefix;
  int first_number;  // port number of the kind's device 0
};
// No prefix here begins another, so a tty name matches at most one row. With kDevicesPerKind
// numbers to a row the ranges adjoin without overlapping; a new row must keep both properties.
constexpr std::array<TtyKind, 3> kKinds{{{"ttyS", 1}, {"ttyUSB", 101}, {"ttyACM", 201}}};
constexpr int kDevicesPerKind = 100;

using DirHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

std::string first_line_of(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  // A file that is missing or unreadable leaves `line` empty, which callers take as "no such
  // attribute".
  std::getline(file, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// The maker and product of the USB device above the tty's device, empty when it is on no USB.
std::string usb_description(const std::string& device_link) {
  char resolved[PATH_MAX];
  if (!::realpath(device_link.c_str(), resolved)) return {};
  std::string folder = resolved;
  // Climbs from the resolved folder towards the root and stops at the nearest ancestor with a
  // product. Resolving first matters: the parents of the link's own path are class folders, not
  // the device's. At "/sys" the resize leaves an empty string, which ends the loop.
  while (folder.size() > 1) {
    std::string product = first_line_of(folder + "/product");
    if (!product.empty()) {
      std::string maker = first_line_of(folder + "/manufacturer");
      return maker.empty() ? product : maker + " " + product;
    }
    folder.resize(folder.rfind('/'));
  }
  return {};
}

std::string resolved_path(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool is_pid(const char* name) {
  // The test of the first character is needed because all_of is true for an empty range.
  return *name && std::all_of(name, name + std::char_traits<char>::length(name),
                              [](unsigned char c) { return std::isdigit(c); });
}

// Serial ports cannot be shared, so a device that any process has open counts as occupied.
bool open_in_some_process(const std::string& target) {
  DirHandle proc(::opendir("/proc"), ::closedir);
  if (!proc) return false;
  while (const dirent* process = ::readdir(proc.get())) {
    if (!is_pid(process->d_name)) continue;
    std::string fd_folder = std::string("/proc/") + process->d_name + "/fd";
    DirHandle fds(::opendir(fd_folder.c_str()), ::closedir);
    if (!fds) continue;  // another user's process, or it ended
    while (const dirent* fd = ::readdir(fds.get())) {
      if (fd->d_name[0] == '.') continue;
      char link[PATH_MAX];
      ssize_t n = ::readlink((fd_folder + "/" + fd->d_name).c_str(), link, sizeof link);
      // readlink adds no terminating zero, so the length comes from n. A result that fills the
      // buffer may be cut short and is not compared.
      if (n > 0 && static_cast<size_t>(n) < sizeof link &&
          std::string_view(link, static_cast<size_t>(n)) == target) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int port_number_of_tty(const std::string& tty_name) {
  for (const TtyKind& kind : kKinds) {
    if (!tty_name.starts_with(kind.prefix)) continue;
    std::string_view digits = std::string_view(tty_name).substr(kind.prefix.size());
    // At most two digits and no leading zero: "ttyS01" would otherwise share number 2 with
    // "ttyS1". The limit also keeps stoi within range.
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
      return 0;
    }
    // For "ttyUSB7": 101 + 7 = 108.
    return kind.first_number + std::stoi(std::string(digits));
  }
  return 0;
}

std::string tty_of_port_number(int number) {
  for (const TtyKind& kind : kKinds) {
    // For 108 the ttyUSB row fits (101 <= 108 < 201), giving "ttyUSB" and 108 - 101 = 7.
    if (number >= kind.first_number && number < kind.first_number + kDevicesPerKind) {
      return std::string(kind.prefix) + std::to_string(number - kind.first_number);
    }
  }
  return {};
}

std::string device_path_of_port(int number, const std::string& dev_folder) {
  std::string tty = tty_of_port_number(number);
  return tty.empty() ? std::string() : dev_folder + "/" + tty;
}

bool device_occupied(const std::string& device_path) {
  // The links in /proc name the real device, so a symlink must be resolved before comparing.
  std::string target = resolved_path(device_path);
  if (target.empty()) return false;
  // This scan has to precede the open below, or it would find our own descriptor and report a free
  // port as occupied.
  if (open_in_some_process(target)) return true;
  int fd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Other errors, such as the device vanishing since it was resolved, count as not occupied.
  if (fd < 0) return errno == EBUSY || errno == EACCES || errno == EPERM;
  // Programs that share ports by convention lock the open device.
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

std::vector<SerialPortInfo> list_serial_ports(const std::string& sys_class_tty,
                                              const std::string& dev_folder) {
  std::vector<SerialPortInfo> ports;
  DirHandle ttys(::opendir(sys_class_tty.c_str()), ::closedir);
  if (!ttys) return ports;
  while (const dirent* entry = ::readdir(ttys.get())) {
    SerialPortInfo port;
    port.tty = entry->d_name;
    port.number = port_number_of_tty(port.tty);
    // Also drops "." and "..", which readdir returns too.
    if (port.number == 0) continue;
    std::string device_link = sys_class_tty + "/" + port.tty + "/device";
    struct stat info;
    if (::stat(device_link.c_str(), &info) != 0) continue;  // a tty without hardware behind it
    port.device_path = dev_folder + "/" + port.tty;
    port.description = usb_description(device_link);
    ports.push_back(std::move(port));
  }
  // readdir promises no order. Numbers cannot tie, since names in a folder are unique and each
  // gives its own number.
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.number < b.number; });
  return ports;
}

}  // namespace platform::serial
