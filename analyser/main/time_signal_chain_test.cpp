// With the main window's peers, the chain's tap delivery feeds the time-signal decoder from the
// first digital-mode channel's source while the decoder's setting is on: four minutes of numpy
// DCF77 audio decode to the true time; with the setting off the decoder hears nothing.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/common/calendar.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 8000;

class TimeSignalChain : public MainWindowTest {
 protected:
  TimeSignalChain() { showWindow = false; }
  void TearDown() override {
    DigimodeConfig[0] = saved_;
    RestoreClock();
    ClearDcf77();
    MainWindowTest::TearDown();
  }
  T_DigimodeConfig saved_ = DigimodeConfig[0];
};

TEST_F(TimeSignalChain, TheDecoderHearsTheFirstDecodersSourceWhileItsSettingIsOn) {
  platform::files::TempFolder folder;
  const std::vector<float> audio =
      MakeTimeSignal({"dcf77", 2031, 3, 9, 7, 5, 4, 0.2}, folder.file("signal.f32"));
  ASSERT_EQ(audio.size(), static_cast<size_t>(4 * 60 * kRate));
  const double start = UTL_CalendarToUnixSeconds(2031, 3, 9, 7, 5, 0);
  DigimodeConfig[0].DemodSource1 = TAP_L1;
  DigimodeConfig[0].Active = 0;  // the decoder alone, not the digital-mode channel
  UConfig.Dcf77.F_center = 650.0;
  for (int on : {0, 1}) {
    ClearDcf77();
    UConfig.Dcf77.Active = on;
    const int block = 800;
    std::vector<float> samples(block);
    for (size_t at = 0; at + block <= audio.size(); at += block) {
      std::copy(audio.begin() + at, audio.begin() + at + block, samples.begin());
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.NrSamplePoints = block;
      ci.PrecSamplingRate = kRate;
      ci.UnixDateAndTime = static_cast<long double>(start + at / kRate);
      Chain_DeliverToTap(TAP_L1, samples.data(), 0, nullptr, &ci, &ci);
    }
    const double end = start + audio.size() / kRate;
    const std::optional<double> decoded = DecodedTimeAt(end);
    if (on) {
      ASSERT_TRUE(decoded);
      EXPECT_NEAR(*decoded, end, 0.15);
    } else {
      EXPECT_FALSE(decoded) << "the decoder is off";
    }
  }
}

}  // namespace
