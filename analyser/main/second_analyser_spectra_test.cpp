// The second analyser's lines, made by its window from big buffer 4, reach the display copy and
// the interpreter's reference of their slot on the main timer's next pass: "#21" reads the
// newest one.
#include <QWidget>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/display/windows/second_spectrogram.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Fixture that configures the second analyser for short, plain FFTs and feeds it known tones
// through big buffer 4. The tone's rate and running sample count live in the fixture, so one
// WriteTone call continues where the last one stopped.
class SecondAnalyserSpectra : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // UConfig is global, so both records are copied before the lines below change them, and
    // TearDown puts them back for later tests.
    keptFft_ = UConfig.Fft[1];
    keptDisplay_ = UConfig.Display[1];
    T_FftParams& p = UConfig.Fft[1].Params[0];
    p.NrOfSamples = 1024;
    p.ComplexFFT = 0;
    p.WindowFunc = 1;
    p.Average = 1;
    UConfig.Display[1].SpectrumActive = 1;
    UConfig.Display[1].WaterScrollEnabled = 1;
    InitBigBuffers(2);                                 // big buffer 4 for these settings
    for (int i = 0; i < 20; ++i) form->Timer1Timer();  // the start-up countdown
    ASSERT_EQ(form->iStartupCountdown, 0);
  }
  void TearDown() override {
    // The window goes first, while the settings it was opened with and the main window it was
    // shown for still exist.
    CloseSecondSpectrogram();
    UConfig.Fft[1] = keptFft_;
    UConfig.Display[1] = keptDisplay_;
    MainWindowTest::TearDown();
  }
  // Writes a second of a sine of that frequency into big buffer 4, in blocks as the chain does.
  void WriteTone(double hz) {
    T_BigBuffer* buffer = SoundModule.BigBuffers[4].load();
    ASSERT_NE(buffer, nullptr);
    T_BigBufStatus status{};
    ASSERT_EQ(BigBuf_GetStatus(buffer, &status), 1);
    rate_ = status.DecimatedSampleRate;
    ASSERT_GT(rate_, 1000);
    const int block = 512;
    std::vector<float> samples(block);
    // The loop writes whole blocks, so it rounds the second up: at 11025 samples per second it
    // writes 22 blocks, 11264 samples.
    for (int written = 0; written < rate_; written += block) {
      for (int i = 0; i < block; ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * (sample_ + i) / rate_));
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.PrecSamplingRate = rate_;
      ci.NrSamplePoints = block;
      // Index and time both come from the running count. At a rate of 8000 a first call writes
      // 8192 samples, so the next call starts 1.024 s later, and a later line gets a later time.
      ci.SampleIndex = sample_;
      ci.UnixDateAndTime = 1.7e9 + sample_ / rate_;
      ASSERT_EQ(BigBuf_WriteSamples(buffer, 0, samples.data(), block, &ci), 1);
      sample_ += block;
    }
  }
  // One line of the window, then the main timer's pass.
  void PaintLineAndTick(TSecondSpectrogram* window) {
    // A moved read index is the sign that the window took samples for a line. Without it the main
    // timer is not run, as there would be nothing new to hand on.
    const int64_t before = ScndGram.readIndex;
    window->Timer1Timer();
    ASSERT_NE(ScndGram.readIndex, before) << "no line painted";
    form->Timer1Timer();
  }
  // Both tones, 1500 and 3000, lie between the bounds 100 and 10000 of the expression.
  static double PeakOf(const char* reference) {
    const std::string expression = std::string("peak_f(") + reference + ",100,10000)";
    return CLI_EvalExpressionString(8, expression.c_str(), -1.0);
  }

  double rate_ = 0;
  int64_t sample_ = 0;

 private:
  T_FftConfig keptFft_;
  T_SpectrumDisplayConfig keptDisplay_;
};

TEST_F(SecondAnalyserSpectra, TheNewestLineOfTheSecondAnalyserIsReadAsHashTwentyOne) {
  // The pointer is kept to show at the end of the first pass that slot 0 was not replaced.
  const T_SPECTRUM* mainLine = Analysis.DisplayCopies[0];
  EXPECT_EQ(Analysis.DisplayCopies[4], nullptr);
  TSecondSpectrogram* window = ShowSecondSpectrogram(form);
  window->resize(420, 200);
  window->findChild<QWidget*>("Image1")->resize(320, 150);
  ASSERT_TRUE(window->ResizeImage());
  // Reading starts where the tone is about to be written, so the first line holds none of the
  // buffer's earlier content.
  ScndGram.readIndex = SoundModule.BigBuffers[4].load()->WriteIndex.load();
  WriteTone(1500);
  // The peak may be off by one bin of the 1024-point FFT, for instance 7.8 Hz at a rate of 8000.
  const double bin = rate_ / 1024;
  PaintLineAndTick(window);
  ASSERT_TRUE(SpectrumIsValid(Analysis.DisplayCopies[4]));
  EXPECT_EQ(Analysis.DisplayCopies[4]->iChannel, 0);
  EXPECT_NEAR(PeakOf("#21"), 1500, bin);
  ASSERT_TRUE(SpectrumIsValid(MainObjects.Spectra.Interpreter[4]));
  EXPECT_EQ(MainObjects.Spectra.Interpreter[4]->iNrOfBins, Analysis.DisplayCopies[4]->iNrOfBins);
  for (int slot = 5; slot < 8; ++slot) EXPECT_EQ(Analysis.DisplayCopies[slot], nullptr) << slot;
  EXPECT_EQ(Analysis.DisplayCopies[0], mainLine) << "the first analyser's slot is its own";

  // A tick without a new line keeps the copy; the next line replaces it.
  const double time = Analysis.DisplayCopies[4]->dblUnixTime;
  form->Timer1Timer();
  EXPECT_EQ(Analysis.DisplayCopies[4]->dblUnixTime, time);
  WriteTone(3000);
  // The last 2048 samples are two FFT lengths, all from the new tone: a 3000 Hz tone needs a rate
  // above 6000, so the second just written is longer than that. The rest of the first tone is
  // skipped.
  ScndGram.readIndex = SoundModule.BigBuffers[4].load()->WriteIndex.load() - 2048;
  PaintLineAndTick(window);
  EXPECT_GT(Analysis.DisplayCopies[4]->dblUnixTime, time);
  EXPECT_NEAR(PeakOf("#21"), 3000, bin);
}

}  // namespace
