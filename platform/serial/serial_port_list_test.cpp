/*
 * Checks the numbering rule in both directions, then the listing twice: against what the shell
 * finds on the real machine, and against a made-up sysfs and dev tree whose expected result is
 * fixed. In that tree the device paths are symlinks to pseudo terminals, so occupancy can be
 * tested without serial hardware.
 */
#include "platform/serial/serial_port_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"

namespace platform::serial {
namespace {

namespace fs = std::filesystem;

TEST(SerialPortNumbers, OneRuleBetweenPortNumberAndDevice) {
  struct Case {
    const char* tty;
    int number;
  };
  for (const Case& c :
       {Case{"ttyS0", 1}, Case{"ttyS99", 100}, Case{"ttyUSB0", 101}, Case{"ttyUSB7", 108},
        Case{"ttyUSB99", 200}, Case{"ttyACM0", 201}, Case{"ttyACM99", 300}}) {
    EXPECT_EQ(port_number_of_tty(c.tty), c.number) << c.tty;
    EXPECT_EQ(tty_of_port_number(c.number), c.tty) << c.number;
  }
  // Each name breaks the rule in its own way: three digits, a leading zero, no digits, unknown
  // prefixes, or a letter in place of the number.
  for (const char* none : {"ttyS100", "ttyS01", "ttyS", "tty1", "ttyAMA0", "ttyUSBx", "ptmx"}) {
    EXPECT_EQ(port_number_of_tty(none), 0) << none;
  }
  EXPECT_EQ(tty_of_port_number(0), "");
  EXPECT_EQ(tty_of_port_number(301), "");
  EXPECT_EQ(device_path_of_port(3), "/dev/ttyS2");
  EXPECT_EQ(device_path_of_port(-1), "");
}

// The ports under /sys/class/tty that have a device, found by the shell's own globbing.
std::set<std::string> ports_the_shell_finds() {
  std::set<std::string> ttys;
  // When nothing matches, the shell leaves the pattern as it stands, and the -e test drops it.
  // That test follows links, as the stat in list_serial_ports does.
  FILE* pipe = ::popen(
      "for d in /sys/class/tty/*/device; do [ -e \"$d\" ] && "
      "basename \"$(dirname \"$d\")\"; done",
      "r");
  char line[256];
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::string tty(line);
    // fgets keeps the newline that basename prints, and it must go before the name is looked up.
    tty.pop_back();
    if (port_number_of_tty(tty) > 0) ttys.insert(tty);
  }
  if (pipe) ::pclose(pipe);
  return ttys;
}

TEST(SerialPortList, ListsThePortsOfThisMachine) {
  std::set<std::string> listed;
  // Starting from 0 also requires the first number to be positive, and the strict comparison rules
  // out duplicates.
  int previous = 0;
  for (const SerialPortInfo& port : list_serial_ports()) {
    listed.insert(port.tty);
    EXPECT_GT(port.number, previous);  // rising by number
    previous = port.number;
    EXPECT_EQ(port.device_path, "/dev/" + port.tty);
    EXPECT_EQ(port.number, port_number_of_tty(port.tty));
  }
  // On a machine without serial ports both sets are empty and the test still passes.
  EXPECT_EQ(listed, ports_the_shell_finds());
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path) << text << "\n";
}

TEST(SerialPortList, DescriptionsAndOccupiedPortsFromAGivenTree) {
  platform::files::TempFolder folder;
  const std::string sys = folder.file("sys"), dev = folder.file("dev");
  // A USB adapter: the product sits two levels above the tty's device.
  fs::create_directories(folder.file("devices/usb1/1-1/1-1:1.0/ttyUSB7"));
  write_file(folder.file("devices/usb1/1-1/product"), "FT232R USB UART");
  write_file(folder.file("devices/usb1/1-1/manufacturer"), "FTDI");
  fs::create_directories(folder.file("devices/pnp0/00:05"));
  // Two of the four must be left out: ttyAMA0 has a device but no port number, ttyS1 has number 2
  // but no device.
  for (const char* tty : {"ttyUSB7", "ttyACM0", "ttyS1", "ttyAMA0"}) {
    fs::create_directories(sys + "/" + tty);
  }
  fs::create_directory_symlink(folder.file("devices/usb1/1-1/1-1:1.0/ttyUSB7"),
                               sys + "/ttyUSB7/device");
  // No folder above this one holds a product file, so the description of ttyACM0 comes out empty.
  fs::create_directory_symlink(folder.file("devices/pnp0/00:05"), sys + "/ttyACM0/device");
  fs::create_directory_symlink(folder.file("devices/pnp0/00:05"), sys + "/ttyAMA0/device");
  // ttyS1 has no device: a tty the kernel offers without hardware behind it.
  fs::create_directories(dev);

  testing::PtyPair held(folder.file("held-pty"), folder.file("other-pty"));
  ASSERT_TRUE(held.ready());
  fs::create_symlink(folder.file("held-pty"), dev + "/ttyUSB7");
  // A pseudo terminal whose other side nobody has opened.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  // Holding the master does not make the port occupied: its link in /proc names the ptmx device,
  // not the slave path that is searched for. The slave can be opened once it has been granted and
  // unlocked.
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  fs::create_symlink(::ptsname(master), dev + "/ttyACM0");

  std::vector<SerialPortInfo> ports = list_serial_ports(sys, dev);
  ASSERT_EQ(ports.size(), 2u);
  // ttyUSB7 is 101 + 7 = 108 and comes before ttyACM0 at 201, whatever order the folder was read
  // in.
  EXPECT_EQ(ports[0].number, 108);
  EXPECT_EQ(ports[0].device_path, dev + "/ttyUSB7");
  EXPECT_EQ(ports[0].description, "FTDI FT232R USB UART");
  EXPECT_TRUE(device_occupied(ports[0].device_path));
  EXPECT_EQ(ports[1].number, 201);
  EXPECT_EQ(ports[1].description, "");
  // Here the whole check runs through: no process has the slave open, the trial open succeeds and
  // the lock is granted. The trial descriptor is closed again, so it does not affect the next
  // check.
  EXPECT_FALSE(device_occupied(ports[1].device_path));

  // Once this process holds the free one too, it is occupied as well.
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Asked through the symlink, while /proc shows the slave's real path, so this also covers the
  // resolving of links.
  EXPECT_TRUE(device_occupied(dev + "/ttyACM0"));
  ::close(slave);
  ::close(master);
  EXPECT_FALSE(device_occupied(dev + "/ttyS1"));  // no such device
}

}  // namespace
}  // namespace platform::serial
