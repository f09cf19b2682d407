/*
 * Runs the detector in a temporary folder with a fake capture and a clock that the test owns. The
 * controller starts without a window; OpenWindow exchanges it for one inside a form. Keys set
 * before the start are read by it, and Feed then delivers sound and moves the clock on with it.
 */
#include "detector_scenario.h"

#include <sys/stat.h>

#include <algorithm>

#include "echo_recording.h"
#include "event_wait.h"
#include "platform/files/shared_file.h"

namespace qvt::testing {

TDetectorScenario::TDetectorScenario(TDateTime Start)
    : Root(Folder.path() + "/"), Now(Start), Capture(nullptr), View(Root) {
  platform::testing::EnsureApplication();  // the controller's timers need one
  auto capture = std::make_unique<TFakeCapture>();
  // The raw pointer is taken before the move, because the controller owns the capture afterwards.
  Capture = capture.get();
  // The clock reads Now at each call through this, so the scenario must stay at its address.
  Headless = std::make_unique<TDetectorController>(Root, Root + "qvt.ini", std::move(capture),
                                                   [this] { return Now; });
  Controller = Headless.get();
  Controller->SetView(View);
  Controller->OnLog = [this](const std::string& Text) { Log.push_back(Text); };
}

TForm1& TDetectorScenario::OpenWindow() {
  // The old controller goes first, and its capture with it; pointers a test took from Controller
  // or Capture before this call are dead.
  Headless.reset();
  auto capture = std::make_unique<TFakeCapture>();
  Capture = capture.get();
  Window =
      std::make_unique<TForm1>(Root, Root + "qvt.ini", std::move(capture), [this] { return Now; });
  Controller = &Window->Controller();
  Controller->OnLog = [this](const std::string& Text) { Log.push_back(Text); };
  return *Window;
}

void TDetectorScenario::Set(TSettingKey Key, const std::string& Value) {
  platform::ini::TIniFile(Root + "qvt.ini").WriteString(Key.Section, Key.Key, Value);
}

void TDetectorScenario::Feed(const std::vector<uint8_t>& Recording) {
  // A rest shorter than one buffer is not delivered.
  for (size_t at = 0; at + BufferBytes <= Recording.size(); at += BufferBytes) {
    Capture->Deliver(
        std::vector<uint8_t>(Recording.begin() + static_cast<std::ptrdiff_t>(at),
                             Recording.begin() + static_cast<std::ptrdiff_t>(at + BufferBytes)));
    // Now counts days, and moves on only after the delivery, so a buffer is handled at its
    // starting time.
    Now += BufferSeconds / 86400;
  }
}

void TDetectorScenario::FeedNoise(int Buffers) {
  // Made once and shared by later calls; longer requests repeat it from its beginning.
  static const std::vector<uint8_t> noise = EchoRecording(60, {});
  while (Buffers > 0) {
    const int now = std::min(Buffers, static_cast<int>(noise.size() / BufferBytes));
    Feed(std::vector<uint8_t>(noise.begin(), noise.begin() + now * BufferBytes));
    Buffers -= now;
  }
}

std::string TDetectorScenario::Read(const std::string& Relative) const {
  return platform::files::read_whole_file(Path(Relative));
}

bool TDetectorScenario::Exists(const std::string& Relative) const {
  struct stat info {};
  return ::stat(Path(Relative).c_str(), &info) == 0;
}

std::string GoldenFile(const std::string& Name) {
  return platform::files::read_whole_file(std::string(STATION_SOURCE_DIR) + "/detector/testdata/" +
                                          Name);
}

}  // namespace qvt::testing
