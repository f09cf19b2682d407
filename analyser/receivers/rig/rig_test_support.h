// Test support: a rig control whose slots write into byte queues instead of ports, and helpers
// to feed frames and run sequencer ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analyser/receivers/rig/rig_control.h"

using Bytes = std::vector<uint8_t>;

// "FE FE 94 E0 03 FD" into bytes.
Bytes HexBytes(const std::string& text);
std::string HexText(const Bytes& bytes);

struct T_CapturedWrites {
  std::vector<Bytes> frames[RIG_PORT_SLOTS];  // what each slot was sent
};
extern T_CapturedWrites CapturedWrites;

// RigControl initialised for CI-V with the IC-7300's address and the capture as its writer.
void ResetCapturingRig(int clientOptions1 = 0, int clientOptions2 = 0);
// Settings cleared, then an IC-7300 (0x94) on CI-V with the controller address 0xE0.
void ClearSettingsForIcom7300();
// Feeds bytes as received on a slot.
void Receive(int slot, const std::string& hex);
// Runs sequencer ticks of the serial worker.
void Tick(int count = 1);

// Waits up to `seconds` for the condition, polling every 20 ms; the condition's last value.
bool WaitFor(const std::function<bool()>& condition, double seconds);

// A python3 script of this folder's testdata/ running in the background with the arguments
// given (one shell word each, already quoted where needed), its output going to `output`; ended
// when the object goes.
class CBackgroundScript {
 public:
  CBackgroundScript(const std::string& script, const std::string& arguments,
                    const std::string& output = "/dev/null");
  ~CBackgroundScript();
  CBackgroundScript(const CBackgroundScript&) = delete;
  CBackgroundScript& operator=(const CBackgroundScript&) = delete;

 private:
  int pid_ = 0;
};

// The emulated radio (testdata/emulated_radio.py) on the far side of a pseudo-terminal pair. It
// writes "ready" once it has the device open and raw (setting it raw drops what came before),
// then a line "tuned <Hz>" for each frequency it takes.
class CEmulatedRadio {
 public:
  // Returns once the radio is ready or 20 s have passed.
  CEmulatedRadio(const std::string& device, const std::string& options);
  bool ready() const { return ready_; }
  // What the radio has written so far.
  std::string output() const;

 private:
  std::string output_;  // beside the device, in the test's folder
  CBackgroundScript script_;
  bool ready_ = false;
};
