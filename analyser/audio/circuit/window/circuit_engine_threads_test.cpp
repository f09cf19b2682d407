// The circuit, filter and hum filter windows beside the running engine: the sound thread reads an
// ALSA file PCM and runs the chain (a DSP block with its limiter, the FFT filter with the filter
// window's spectrum hooks) while the windows' timers repaint them in this thread. Built once more
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>
#include <cstring>

#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/circuit/circuit_script.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread_test_support.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/settings/user_config.h"
#include "platform/audio/testing/alsa_file_pcm.h"
#include "platform/files/temp_folder.h"

namespace {

class CircuitWindowThreads : public SoundThreadTest, public WidgetApplication {
 protected:
  void SetUp() override {
    SoundThreadTest::SetUp();
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    FilterCtrl_Peers.Filters[0] = &SoundModule.FftFilters[0];
    FilterCtrl_Peers.Filters[1] = &SoundModule.FftFilters[1];
    FilterCtrl_Peers.MixerNominalRate = [] { return 48000.0; };
  }
  void TearDown() override {
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    SoundThreadTest::TearDown();
  }
};

TEST_F(CircuitWindowThreads, WindowsPaintWhileTheEngineRuns) {
  platform::files::TempFolder folder;
  const std::vector<int16_t> input =
      SoxSignal(folder.path(), 48000, 2, "synth 8 sine 3000 sine 1000 vol 0.5");
  platform::testing::TAlsaFilePcm alsa(BytesOf(input));
  PlainRunSettings();
  UConfig.SoundThread.StartDigitalFilter = 1;
  UConfig.SoundThread.DigitalFilterBypass = 0;
  T_FftFilterConfig& filter = UConfig.FftFilter[0];
  std::memset(&filter, 0, sizeof filter);
  filter.FilterFftSize = 4096;
  filter.FftFilterType = 3;  // bandpass 2 .. 4 kHz
  filter.FftFilterFC = 3000;
  filter.FftFilterBW = 2000;
  filter.FftFilterSW = 50;
  filter.DecimateOutputSRateBy = 1;
  filter.GraphMinLevel = -120;
  filter.GraphMaxLevel = 0;
  UConfig.FilterDisplayOptions = 3;
  T_BlackboxConfig& box = UConfig.Blackbox[0];
  box.CompType = 0x0200;  // the limiter
  box.Limiter_dB_above_FS = -1.0;
  box.Limiter_dB_above_AVRG = 60.0;
  FilterCtrl_ConfigToCurves();
  FilterCtrl_ApplyToFilter(0);
  UConfig.Circuit.Mixers[1].FreqMixerEnabled = 1;  // the right converter runs
  UConfig.Circuit.Mixers[0].MixerFrequency = 0.0;
  UConfig.Circuit.Mixers[1].MixerFrequency = 0.0;

  TFilterControlForm filterWindow;
  filterWindow.show();
  FilterCtrl_SetDisplayedFilter(0);
  TCircuitForm circuit;
  circuit.show();
  m_OnTick = [&] {
    filterWindow.Timer1Timer();
    circuit.Timer1Timer();
  };
  Start();
  ASSERT_TRUE(RunUntil([&] {
    return FilterCtrl_InputSpectrum.Frames() > 20 && FilterCtrl_OutputSpectrum.Frames() > 20 &&
           SOUND_GetComponentState(55) == 1;
  }));
  const int painted = filterWindow.Repaints();
  ASSERT_TRUE(RunUntil([&] { return filterWindow.Repaints() > painted + 10; }));
  // The info box on tap L1 follows the blocks the chain passes there.
  circuit.ShowNodeInfo(0);
  QPlainTextEdit* info = circuit.findChild<QPlainTextEdit*>("Mem_CircuitNodeInfo");
  ASSERT_TRUE(RunUntil([&] { return info->toPlainText().startsWith("L1: 48000.000 Samp/sec"); }))
      << info->toPlainText().toStdString();
  circuit.Timer1Timer();
  const QImage picture = circuit.grab().toImage();
  const QWidget* block = circuit.findChild<QWidget*>("Pnl_LeftBlackBox1");
  EXPECT_EQ(picture.pixelColor(block->geometry().center().x(), block->geometry().y() + 3),
            QColor(0, 255, 0));

  // A script sets the right converter's LO: it reaches that running converter.
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_EVAL, "ci.osc[1].freq=1000");
  context->cursor += 3;  // behind "ci.", as the dispatcher leaves it
  ASSERT_EQ(Circuit_EvalObject(context, nullptr), 0);
  ASSERT_TRUE(RunUntil([] { return Circuit_RunningLoFrequency(1) == 1000.0f; }));
  EXPECT_EQ(Circuit_RunningLoFrequency(0), 0.0f);

  // The hum filter window's Apply re-initialises the block at its next block.
  box.CompType |= 0x0080;
  box.HumFiltFC = 50.0;
  box.HumFiltStages = 4;
  box.HumFiltTrkCycle = 0.5;
  box.HumFiltEndStop = 5.0;
  box.HumFiltSlewRate = 0.5;
  box.HumFiltTrackAlgo = 0;
  CHumFilter& live = SoundModule.Chain.Boxes[0].Hum;
  ASSERT_TRUE(RunUntil([&] { return std::fabs(live.GetHumFrequency() - 50.0) < 1e-3; }));
  THumCtrlF* hum = ShowHumFilterForm();
  HumFilter_MakeInfoString({&box.HumFiltFC, &box.HumFiltEndStop, &box.HumFiltSlewRate,
                            &box.HumFiltTrkCycle, &box.HumFiltStages, &box.HumFiltTrackAlgo,
                            &box.HumFiltFlags, box.HumFreqExpr, sizeof box.HumFreqExpr},
                           &live, "DSP for left input");
  hum->Timer1Timer();
  hum->findChild<QLineEdit*>("Ed_NomHumFreq")->setText("60");
  hum->Pnl_ApplyClick();
  EXPECT_EQ(box.HumFiltFC, 60.0);
  ASSERT_TRUE(RunUntil([&] {
    hum->Timer1Timer();
    return std::fabs(live.GetHumFrequency() - 60.0) < 1e-3;
  }));
  hum->Timer1Timer();
  EXPECT_EQ(hum->findChild<QLineEdit*>("Ed_CurrHumFreq")->text(), "60.0000");
  delete hum;
  m_OnTick = nullptr;
  Stop();
}

// What the window shows of the running chain it copies under the chain lock: the demodulator
// slider's bounds, which the thread sets at every re-initialisation of its block (asked for at
// every tick here), the record of the third input's node, and the input resampler's ratio.
TEST_F(CircuitWindowThreads, TheWindowCopiesTheChainsValuesUnderItsLock) {
  platform::files::TempFolder folder;
  const std::vector<int16_t> input =
      SoxSignal(folder.path(), 48000, 4, "synth 8 sine 3000 sine 1000 sine 500 sine 200 vol 0.5");
  platform::testing::TAlsaFilePcm alsa(BytesOf(input));
  PlainRunSettings();
  UConfig.SoundThread.ADC_Channels = 4;
  UConfig.SrCalibrator.ResampleInputMode = 2;
  T_BlackboxConfig& box = UConfig.Blackbox[0];
  box.CompType = 0x0020;  // the demodulator, complex: its output spans -rate/2 .. rate/2
  box.DeModType = 7;
  TCircuitForm circuit;
  circuit.show();
  constexpr int kCentreFrequency = 66;  // of the block near L1
  m_OnTick = [&] {
    SoundModule.Chain.Boxes[0].ReinitRequested.store(1);
    circuit.ConnectSlider(kCentreFrequency);
    circuit.Timer1Timer();
  };
  Start();
  const T_CircuitParam* row = Circuit_FindParam(kCentreFrequency);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Circuit_ParamMin(row) == -24000.0; }));
  EXPECT_EQ(Circuit_ParamMax(row), 24000.0);
  ASSERT_TRUE(RunUntil([] { return SOUND_GetInputResamplerRatio() > 0.0; }));
  EXPECT_NEAR(SOUND_GetInputResamplerRatio(), 1.0, 1e-3);
  circuit.ShowNodeInfo(18);
  m_OnTick = [&] {
    SoundModule.Chain.Boxes[0].ReinitRequested.store(1);
    circuit.Timer1Timer();
  };
  QPlainTextEdit* info = circuit.findChild<QPlainTextEdit*>("Mem_CircuitNodeInfo");
  ASSERT_TRUE(RunUntil([&] { return info->toPlainText().startsWith("X0: 48000.000 Samp/sec"); }))
      << info->toPlainText().toStdString();
  EXPECT_TRUE(info->toPlainText().contains("4ch")) << info->toPlainText().toStdString();
  // The diagram is painted on the window's ticks; the waits above can all be met before one ran.
  const QLabel* preprocessor = circuit.findChild<QLabel*>("Lab_PreProc2");
  EXPECT_TRUE(RunUntil([&] { return preprocessor->text() == "(resample)"; }))
      << preprocessor->text().toStdString();
  // The input's channel count as the settings update applied it: the right ADC wires shown.
  EXPECT_EQ(SoundModule.Chain.InputChannels, 4);
  EXPECT_TRUE(circuit.findChild<QWidget*>("Shp_AdcToPreprocOrR1")->isVisible());
  m_OnTick = nullptr;
  Stop();
}

}  // namespace
