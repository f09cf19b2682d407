/*
 * Lets tests drive the one global rig control without a port, and runs helper scripts where a real
 * device is needed. After a reset, frames are fed in and ticks run on the test's own thread, while
 * what the rig control writes collects per slot for comparison. The script classes start a python3
 * process, poll its output file and end the process in the destructor.
 */
#include "analyser/receivers/rig/rig_test_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

T_CapturedWrites CapturedWrites;

namespace {

// Stands in for a port that takes everything at once: full count, no error, no time spent. The
// bytes are copied, so the caller's buffer may change afterwards.
int CaptureWrite(T_RigControl*, int slot, const uint8_t* bytes, int count, int, int* error,
                 int* elapsed) {
  CapturedWrites.frames[slot].emplace_back(bytes, bytes + count);
  *error = 0;
  *elapsed = 0;
  return count;
}

}  // namespace

// A word that is not hex makes std::stoi throw; a value above FF keeps its low byte.
Bytes HexBytes(const std::string& text) {
  Bytes bytes;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(word, nullptr, 16)));
  }
  return bytes;
}

std::string HexText(const Bytes& bytes) {
  std::string text;
  // Room for a space, two digits and the terminator.
  char field[4];
  for (uint8_t b : bytes) {
    std::snprintf(field, sizeof field, text.empty() ? "%02X" : " %02X", b);
    text += field;
  }
  return text;
}

void ResetCapturingRig(int clientOptions1, int clientOptions2) {
  const int options[2] = {clientOptions1, clientOptions2};
  RigControl_Init(&RigControl, CaptureWrite, 2, options);
  RigControl_SetAddresses(&RigControl, 0x94, 0xE0, RIG_PROTOCOL_CIV);
  RigControl.connectionKind = RIG_CONN_COM;
  // These flags live outside the rig record, so they are set here one by one; a pause left by an
  // earlier test would keep the log empty.
  RigTraffic_Flags().paused = 0;
  RigTraffic_Flags().options = 0;
  RigTraffic_Flags().suppress = 0;
  // 39 is 0x27: time, direction, length and comments.
  RigTraffic_Flags().columns = 39;
  for (auto& slot : CapturedWrites.frames) slot.clear();
}

void ClearSettingsForIcom7300() {
  std::memset(&MConfig, 0, sizeof MConfig);
  std::memset(&UConfig, 0, sizeof UConfig);
  MConfig.RadioAddress = 0x94;
  MConfig.MasterAddress = 0xE0;
  MConfig.CtrlProtocol = RIG_PROTOCOL_CIV;
}

void Receive(int slot, const std::string& hex) {
  const Bytes bytes = HexBytes(hex);
  RigControl_OnReceivedBytes(&RigControl, slot, RIG_SOURCE_COM, bytes.data(),
                             static_cast<int>(bytes.size()));
}

// Ticks follow each other without a delay, so reply countdowns and the scope watchdog run by
// ticks, not by the clock.
void Tick(int count) {
  for (int i = 0; i < count; ++i) RigControl_Handler(&RigControl, -2);
}

bool WaitFor(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A last look, for a condition that came true during the final sleep; with 0 seconds it is the
  // sole one.
  return condition();
}

CBackgroundScript::CBackgroundScript(const std::string& script, const std::string& arguments,
                                     const std::string& output) {
  // The script's own output goes to the file, so the command prints nothing but the process number
  // from "echo $!".
  const std::string command = "python3 " STATION_SOURCE_DIR "/analyser/receivers/rig/testdata/" +
                              script + " " + arguments + " >" + ShellQuote(output) +
                              " 2>&1 & echo $!";
  pid_ = std::atoi(RunCommand(command).output.c_str());
}

CBackgroundScript::~CBackgroundScript() {
  // A failed start leaves 0 here, and "kill 0" would hit the test's own process group.
  if (pid_ > 0) RunCommand("kill " + std::to_string(pid_) + " 2>/dev/null");
}

// The output name must be declared before the script in the class: members are built in that
// order, and the script's constructor uses the name.
CEmulatedRadio::CEmulatedRadio(const std::string& device, const std::string& options)
    : output_(device + ".out"),
      script_("emulated_radio.py", device + " " + options + " --seconds 25", output_) {
  ready_ = WaitFor([this] { return output().find("ready") == 0; }, 20);
}

std::string CEmulatedRadio::output() const {
  // The file may not exist yet while the script is starting.
  return std::filesystem::exists(output_) ? ReadWholeFile(output_) : std::string();
}
