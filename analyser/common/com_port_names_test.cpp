#include "analyser/common/com_port_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/serial_port_list.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(ComPortNames, ParseComPortNumber) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"COM3", 3},  {" \tCOM3 (USB Serial Port)", 3},
               {"COM3:", 3}, {"COM-12", 12},
               {"COM", 0},   {"COM(x)", 0},
               {"com3", -1}, {"COM3x", -1},
               {"LPT1", -1}, {"", -1},
               {"NONE", -1}, {"COM3 *INVALID*", 3}};
  for (const Case& c : cases) EXPECT_EQ(ParseComPortNumber(c.name), c.number) << c.name;
  EXPECT_EQ(ParseComPortNumber(nullptr), -1);
  EXPECT_EQ(SameComPort("COM3 (occupied)", "COM3"), 3);
  EXPECT_EQ(SameComPort("COM3", "COM4"), -1);
  EXPECT_EQ(SameComPort("LPT1", "NONE"), -1);
}

// The port numbers of the ttys that have a device under /sys/class/tty, found by the shell.
std::set<int> PortsTheShellFinds() {
  CommandResult result = RunCommand(
      "for d in /sys/class/tty/*/device; do [ -e \"$d\" ] && basename \"$(dirname \"$d\")\"; "
      "done");
  std::set<int> numbers;
  size_t start = 0;
  for (size_t end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1) {
    int number = platform::serial::port_number_of_tty(result.output.substr(start, end - start));
    if (number > 0) numbers.insert(number);
  }
  return numbers;
}

TEST(ComPortNames, TheComputersPortsOneByOne) {
  std::set<int> listed;
  char name[80];
  int index = 0;
  while (GetNextComPortName(&index, name, sizeof name)) {
    EXPECT_EQ(index, static_cast<int>(listed.size()) + 1);
    int number = ParseComPortNumber(name);
    ASSERT_GT(number, 0) << name;
    listed.insert(number);
    std::string tty = platform::serial::tty_of_port_number(number);
    EXPECT_NE(std::string(name).find("(" + tty), std::string::npos) << name;
  }
  EXPECT_EQ(listed, PortsTheShellFinds());
  EXPECT_EQ(GetNextComPortName(&index, name, sizeof name), 0);
  index = 0;
  EXPECT_EQ(GetNextComPortName(&index, name, 5), 0);  // too small for any name
  EXPECT_EQ(index, 0);
}

// A tree of one USB port whose device is a pseudo terminal that socat holds.
class HeldUsbPort : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.file("usb/1-1/1-1:1.0"));
    std::ofstream(folder_.file("usb/1-1/product")) << "FT232R USB UART\n";
    std::ofstream(folder_.file("usb/1-1/manufacturer")) << "FTDI\n";
    fs::create_directories(sys_ + "/ttyUSB7");
    fs::create_directory_symlink(folder_.file("usb/1-1/1-1:1.0"), sys_ + "/ttyUSB7/device");
    fs::create_directories(dev_);
    std::string spec = "pty,link=" + dev_ + "/ttyUSB7,raw,echo=0";
    char* argv[] = {const_cast<char*>("socat"), spec.data(), const_cast<char*>("pty,raw,echo=0"),
                    nullptr};
    ASSERT_EQ(posix_spawnp(&socat_, "socat", nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 500 && !fs::exists(dev_ + "/ttyUSB7"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void TearDown() override {
    kill(socat_, SIGTERM);
    waitpid(socat_, nullptr, 0);
  }
  std::string Name(int size) {
    char name[128];
    int index = 0;
    EXPECT_EQ(GetNextComPortNameIn(sys_.c_str(), dev_.c_str(), &index, name, size), 1);
    EXPECT_EQ(GetNextComPortNameIn(sys_.c_str(), dev_.c_str(), &index, name, size), 0);
    return name;
  }

  platform::files::TempFolder folder_;
  std::string sys_ = folder_.file("sys"), dev_ = folder_.file("dev");
  pid_t socat_ = 0;
};

TEST_F(HeldUsbPort, ListedWithItsFriendlyNameAsOccupied) {
  EXPECT_EQ(Name(80), "COM108 (ttyUSB7 FTDI FT232R USB UART) (occupied)");
  EXPECT_EQ(Name(30), "COM108 (ttyUSB7 F) (occupied)");  // the friendly name is cut to fit
  EXPECT_EQ(Name(21), "COM108 (occupied)");              // no room left for a friendly name
  EXPECT_EQ(Name(20), "COM108 (ttyUSB7 FT)");            // too small for the occupied mark
  EXPECT_EQ(Name(10), "COM108");
}

}  // namespace
