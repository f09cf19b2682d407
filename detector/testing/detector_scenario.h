// Test support: the detector's controller in a program folder of its own, with the fake capture
// component, a recording window stand-in and a clock the test sets; or, once the window is
// opened, the real main window on the same folder, clock and a fake capture. Feeding audio moves
// the clock on by one buffer (1.024 s) per buffer, as the real capture would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "detector_controller.h"
#include "fake_capture.h"
#include "main_window.h"
#include "platform/files/temp_folder.h"
#include "recording_view.h"

namespace qvt::testing {

class TDetectorScenario {
 public:
  static constexpr int32_t BufferBytes = 8192;
  static constexpr double BufferSeconds = 1.024;

  // The controller made (not started) with the clock at Start.
  explicit TDetectorScenario(TDateTime Start);

  // Writes a key of the settings file before the start.
  void Set(TSettingKey Key, const std::string& Value);

  // The main window in place of the controller alone: made (its start-up run) with a fake
  // capture of its own; Controller and Capture are then the window's.
  TForm1& OpenWindow();

  // Hands Recording to the controller buffer by buffer (a last partial buffer is left out).
  void Feed(const std::vector<uint8_t>& Recording);
  // Buffers of plain receiver noise.
  void FeedNoise(int Buffers);

  // Paths and contents below the program folder.
  std::string Path(const std::string& Relative) const { return Root + Relative; }
  std::string Read(const std::string& Relative) const;
  bool Exists(const std::string& Relative) const;

  platform::files::TempFolder Folder;
  const std::string Root;        // the program folder, ending in "/"
  TDateTime Now;                 // the detector's clock
  TFakeCapture* Capture;         // owned by the controller
  TRecordingView View;           // the controller's view until the window is opened
  std::vector<std::string> Log;  // what the controller reported
  TDetectorController* Controller;

 private:
  std::unique_ptr<TDetectorController> Headless;

 public:
  std::unique_ptr<TForm1> Window;
};

// The contents of a file in detector/testdata.
std::string GoldenFile(const std::string& Name);

// UTC date-time from its parts, with milliseconds.
inline TDateTime At(int Year, int Month, int Day, int Hour, int Minute, int Second = 0,
                    int MilliSecond = 0) {
  return EncodeDateTime(Year, Month, Day, Hour, Minute, Second, MilliSecond);
}

}  // namespace qvt::testing
