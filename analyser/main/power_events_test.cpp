// Suspend and resume from a stand-in for logind on a private dbus-daemon: the log lines, the
// engine asked to close and re-open its devices, and the delay inhibitor released only once the
// devices are closed.
#include "analyser/main/power_events.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/error_history.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/window_proc.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "event_wait.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::testing::RunEventsFor;
using platform::testing::RunEventsUntil;

std::string TestData(const std::string& name) {
  return STATION_SOURCE_DIR "/analyser/main/testdata/" + name;
}

// A program started with its output in a file, killed at the end.
struct Child {
  Child(const std::vector<std::string>& argv, const std::string& out) {
    pid = fork();
    if (pid == 0) {
      freopen(out.c_str(), "w", stdout);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid;
};

// How long a step may take before it counts as never: a loaded machine can be slow.
constexpr int kPatience_ms = 20000;

// The first whole line a child wrote to its output file (which it may not have created yet).
std::string WaitForLine(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find('\n') != std::string::npos) return text.substr(0, text.find('\n'));
    usleep(25000);
  }
  return "";
}

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.emplace_back(entry.text);
  return lines;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

std::vector<int> suspendCalls;

TEST(PowerEvents, SuspendWaitsForTheDevicesAndResumeReopensThem) {
  EnsureWidgetApplication();  // the main window tests of this program need a QApplication
  platform::files::TempFolder folder;
  const std::string socket = folder.file("bus");
  Child daemon({"/usr/bin/dbus-daemon", "--config-file=" + TestData("system_bus.conf"),
                "--address=unix:path=" + socket, "--nofork", "--print-address"},
               folder.file("daemon.out"));
  const std::string address = WaitForLine(folder.file("daemon.out"));
  ASSERT_FALSE(address.empty());
  Child login({"/usr/bin/python3", TestData("fake_login1.py"), address}, folder.file("login.out"));
  ASSERT_EQ(WaitForLine(folder.file("login.out")), "ready");

  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), "power");
  ASSERT_TRUE(bus.isConnected());
  auto control = [&](const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "test.login1.Control", method);
    return bus.call(call);
  };
  auto released = [&] { return QDBusReply<bool>(control("Released")).value(); };

  LogLines();
  SoundDev = new CSound();
  SoundDev->SetInputOpen(true);
  SoundDev->SetOutputOpen(true);
  SPECMAIN_Peers.SuspendAudioDevices = [](int suspend) { suspendCalls.push_back(suspend); };
  TPowerEvents power(bus);
  ASSERT_TRUE(power.connected());
  EXPECT_TRUE(power.holdsInhibitor());
  EXPECT_EQ(QDBusReply<int>(control("Inhibits")).value(), 1);

  // Suspend twice (as a query and the suspend itself would): asked once, held while open.
  control("Suspend");
  control("Suspend");
  ASSERT_TRUE(RunEventsUntil([] { return !suspendCalls.empty(); }, kPatience_ms));
  RunEventsFor(300);
  EXPECT_EQ(suspendCalls, std::vector<int>{1});
  EXPECT_EQ(WindowProcState.fSuspendRequested.load(), 1);
  EXPECT_FALSE(released()) << "the devices are still open";

  SoundDev->SetInputOpen(false);
  RunEventsFor(200);
  EXPECT_FALSE(released()) << "the output is still open";
  SoundDev->SetOutputOpen(false);
  EXPECT_TRUE(RunEventsUntil([&] { return released(); }, kPatience_ms));

  control("Resume");
  ASSERT_TRUE(RunEventsUntil([] { return suspendCalls.size() == 2; }, kPatience_ms));
  EXPECT_EQ(suspendCalls, (std::vector<int>{1, 0}));
  EXPECT_EQ(WindowProcState.fSuspendRequested.load(), 0);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 1);
  EXPECT_TRUE(power.holdsInhibitor()) << "a new inhibitor for the next suspend";
  EXPECT_EQ(QDBusReply<int>(control("Inhibits")).value(), 2);

  // A resume without a suspend before it changes nothing.
  control("Resume");
  RunEventsFor(200);
  EXPECT_EQ(suspendCalls.size(), 2u);

  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(CountContaining(lines, "received WM_POWERBROADCAST(0x04) .."), 2);
  EXPECT_EQ(CountContaining(lines, "Asking audio thread to close devices before suspend."), 1);
  EXPECT_EQ(CountContaining(lines, "received WM_POWERBROADCAST(0x07) .."), 2);
  EXPECT_EQ(CountContaining(lines, "Asking audio thread to re-open devices after suspend."), 1);
  delete SoundDev;
  SoundDev = nullptr;
  SPECMAIN_Peers = T_SpecMainPeers();
}

}  // namespace
