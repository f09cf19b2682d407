// The analysis road without the window: a sox-made linear sweep analysed straight from its WAV
// and Ogg files (file-input mode 1) into a 1920-pixel waterfall, checked line by line against
// numpy's spectrum of the same file at the same time; blocks written into the big buffers as
// the sound thread would, analysed live, and the live waterfall compared with the one rebuilt
// from the spectrum buffer; the RMS line average and the read-back of a two-channel group.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/units.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/fft_timing.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/reassigned_spectrogram.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/main/analyser_fft.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_peers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/waterfall_redraw.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_from_fft.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFft = 4096;
constexpr int kWidth = 1920;
constexpr double kFmax = 24000;

std::string ModelScript() {
  return std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/sweep_peaks.py";
}

// The first analyser as the check asks: 4096-point Hann FFT, channel 0 over 0..24 kHz on
// 1920 pixels, a scrolling waterfall of 0.1 s lines, a palette whose red tells the index.
void SetUpAnalyser(T_DisplayForm* form, int height) {
  ResetDisplayTestState();
  TIM_Init();
  FillTestPalettes();
  UConfig.SampleRate = kRate;
  UConfig.SampleRateDivisor = 1;
  T_FftParams& set = UConfig.Fft[0].Params[0];
  set.NrOfSamples = kFft;
  set.WindowFunc = 2;
  set.PhysicalUnit = UNIT_dBfs;
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.SpectrumActive = 1;
  d.WaterScrollEnabled = 1;
  d.WaterScrollInterval = 0.1;
  d.SpectrumStyleNPos = 0;
  d.FreqScaleFixedSize = 20;
  d.Channels[0].FreqMax = kFmax;
  d.Channels[0].AmplMin = -100;
  d.Channels[0].AmplMax = 0;
  Analysis_Reset();
  Analysis_RegisterPeers();
  MainObjects.SpectrumBuffer.Allocate(64 << 20, nullptr, 1, 8192, 0, 0);
  form->GrpSpectraWidth = kWidth + 2;
  form->GrpSpectraHeight = height;
  ArrangeDisplayImages(form, ARRANGE_CLEAR_WATERFALL);
  ASSERT_EQ(form->Img_Waterfall.Bitmap.width(), kWidth);
}

void TearDownAnalyser() {
  CloseAudioInputFile();
  Analysis_Free();
  MainObjects.SpectrumBuffer.Free();
  for (T_BigBufferRef& buffer : SoundModule.BigBuffers) BigBuf_Delete(&buffer);
  SoundModule.InputKind = SOUND_IN_NONE;
}

// Column of the reddest pixel of waterfall row y.
int BrightestColumn(const T_Bitmap& bitmap, int y) {
  const QRgb* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
  int best = 0;
  for (int x = 1; x < bitmap.width(); ++x)
    if (qRed(row[x]) > qRed(row[best])) best = x;
  return best;
}

// Each painted line's brightest column and numpy's column for that line's time; the first
// spectrum's centre is sample kFft / 2.
void ExpectSweepFollowed(const T_DisplayForm& form, const std::string& file, int expectedLines) {
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  const int64_t lines = buffer.GetLatestIndex() + 1;
  ASSERT_NEAR(lines, expectedLines, 1);
  T_SPECTRUM* spectrum = NewDefaultSpectrum();
  ASSERT_TRUE(buffer.GetSpectrum(0, &spectrum));
  const double first = spectrum->dblUnixTime;
  // A sine of half full scale stands at -6 dBfs, less at most 1.42 dB between two Hann bins.
  const float* bins = SpectrumFloats(spectrum);
  EXPECT_NEAR(*std::max_element(bins, bins + spectrum->iNrOfBins), -6.02 - 0.71, 0.75);
  std::ostringstream centres;
  std::vector<int> measured;
  const int rows = std::min<int64_t>(lines, form.Img_Waterfall.Bitmap.height());
  for (int y = 0; y < rows; ++y) {
    ASSERT_TRUE(buffer.GetSpectrum(lines - 1 - y, &spectrum));
    centres << std::llround((spectrum->dblUnixTime - first) * kRate) + kFft / 2 << "\n";
    measured.push_back(BrightestColumn(form.Img_Waterfall.Bitmap, y));
  }
  DeleteSpectrum(&spectrum);
  WriteWholeFile(file + ".centres", centres.str());
  const CommandResult model =
      RunCommand("/usr/bin/python3 " + ShellQuote(ModelScript()) + " " + ShellQuote(file) + " " +
                 std::to_string(kFft) + " " + std::to_string(kWidth) + " 24000 < " +
                 ShellQuote(file + ".centres"));
  ASSERT_EQ(model.exitCode, 0) << model.output;
  const std::vector<double> expected = ParseNumbers(model.output);
  ASSERT_EQ(expected.size(), measured.size());
  int checked = 0;
  for (size_t y = 0; y < measured.size(); ++y) {
    if (expected[y] < 0) continue;
    EXPECT_NEAR(measured[y], expected[y], 2) << "line " << y;
    ++checked;
  }
  EXPECT_GE(checked, expectedLines - 2);
}

class AnalysisRoad : public ::testing::Test {
 protected:
  void TearDown() override { TearDownAnalyser(); }
  platform::files::TempFolder folder;
  T_DisplayForm form;
};

TEST_F(AnalysisRoad, SweepFilesAnalysedDirectlyFollowNumpyInEveryLine) {
  const std::string wav = folder.file("sweep.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 30 sine 200:3000 vol 0.5")
          .exitCode,
      0);
  const std::string ogg = folder.file("sweep.ogg");
  ASSERT_EQ(RunCommand("oggenc -Q -o " + ShellQuote(ogg) + " " + ShellQuote(wav)).exitCode, 0);
  for (const std::string& file : {wav, ogg}) {
    SCOPED_TRACE(file);
    SetUpAnalyser(&form, 360);
    std::strcpy(AudioPlaylist.Entries[0], file.c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
    int ticks = 0;
    while (AnalyseAudioFileTick(&form) && ++ticks < 20000) {
    }
    EXPECT_EQ(Analysis.iFileInputMode, FILE_INPUT_NONE);
    // 30 s of 0.1 s lines, the last FFT ending inside the file.
    ExpectSweepFollowed(form, file, (30 * kRate - kFft) / (kRate / 10) + 1);
    TearDownAnalyser();
  }
}

// The record of block `block` of `size` samples, as the sound thread stamps it: rate and time
// valid, the time counted from `startTime` at sample 0.
T_ChunkInfo BlockRecord(double startTime, int block, size_t size) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = static_cast<uint32_t>(size);
  info.PrecSamplingRate = kRate;
  info.SampleIndex = static_cast<int64_t>(block) * static_cast<int64_t>(size);
  info.UnixDateAndTime = startTime + info.SampleIndex / static_cast<long double>(kRate);
  info.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
  return info;
}

// Writes `seconds` of the sweep into big buffer 0 in blocks of 100 ms, as the sound thread does.
void WriteSweepBlocks(double startTime, int firstBlock, int blocks) {
  std::vector<float> values(kRate / 10);
  for (int b = firstBlock; b < firstBlock + blocks; ++b) {
    for (size_t i = 0; i < values.size(); ++i) {
      const double t = (b * values.size() + i) / static_cast<double>(kRate);
      values[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (200 * t + 2800 / 60.0 * t * t)));
    }
    const T_ChunkInfo info = BlockRecord(startTime, b, values.size());
    ASSERT_EQ(BigBuf_WriteSamples(AnalyserInputBuffer(0), BIGBUF_PART_FIRST, values.data(),
                                  static_cast<int>(values.size()), &info),
              1);
  }
}

TEST_F(AnalysisRoad, LiveBlocksMakeTheWaterfallThatTheBufferRebuildsPixelForPixel) {
  SetUpAnalyser(&form, 300);
  UpdateFftInputBuffers(1);
  ASSERT_NE(AnalyserInputBuffer(0), nullptr);
  const double start = 1.7e9;
  // One block per tick, as the sound thread delivers them (the buffer holds about 0.6 s).
  for (int block = 0; block < 200; ++block) {
    WriteSweepBlocks(start, block, 1);
    MainClock = start + (block + 1) * 0.1;
    UpdateSpectrumDisplays(&form, 9999, PUMP_LIVE);
  }
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  // 20 s of input, the acquisition waits for the first block, the last FFT must be complete.
  EXPECT_NEAR(lines, (20 * kRate - kFft) / (kRate / 10) + 1, 2);
  EXPECT_EQ(Analysis.iAcquisitionPercent, -1);
  const T_Bitmap live = form.Img_Waterfall.Bitmap.copy();
  // Consecutive lines are 0.1 s apart: no block was lost or doubled.
  T_SPECTRUM* a = NewDefaultSpectrum();
  T_SPECTRUM* b = NewDefaultSpectrum();
  for (int64_t i = 1; i < lines; ++i) {
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i - 1, &a));
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i, &b));
    ASSERT_NEAR(b->dblUnixTime - a->dblUnixTime, 0.1, 1e-6) << i;
  }
  DeleteSpectrum(&a);
  DeleteSpectrum(&b);

  form.Img_Waterfall.Bitmap.fill(Qt::black);
  for (T_Bitmap& back : form.WaterfallBackBuffers)
    if (!back.isNull()) back.fill(Qt::black);
  ResetDisplayHistory(&SpecDispState.Analysers[0]);
  int ticks = 0;
  while (SpecDispState.Analysers[0].iRedrawLine >= 0 && ++ticks < 1000)
    RedrawWaterfallFromBuffer(&form);
  ASSERT_LT(ticks, 1000);
  const int rows = std::min<int64_t>(lines, live.height());
  EXPECT_EQ(form.Img_Waterfall.Bitmap.copy(0, 0, kWidth, rows), live.copy(0, 0, kWidth, rows));
}

// The counter of a test clock, in nanoseconds, that the test moves on itself.
std::atomic<int64_t> TestCounter_ns{0};

const T_ClockSource kTestCounter = {
    [] { return int64_t{1700000000} * 1000000000; },
    [] { return TestCounter_ns.load(); },
    [] { return int64_t{1000000000}; },
    [](int64_t) { return 0; },
};

// Smooth scrolling spreads the lines over the main timer's ticks; ticks that do not fall on the
// line rate must not make the analysis fall behind until the ring has overwritten what was due.
// The ticks come every 70 ms (0.7 lines) and the lines' blocks arrive in real time for 12 s,
// twice the time the catch-up term needs to add a line per tick.
TEST_F(AnalysisRoad, SmoothScrollingAtTicksOffTheLineRateLosesNoBlock) {
  TestCounter_ns = 0;
  TIM_SetClockSource(&kTestCounter);
  SetUpAnalyser(&form, 300);
  UConfig.Display[0].SmoothScroll = 1;
  UpdateFftInputBuffers(1);
  ASSERT_NE(AnalyserInputBuffer(0), nullptr);
  const double start = 1.7e9;
  int written = 0;
  for (int tick = 1; tick <= 12000 / 70; ++tick) {
    TestCounter_ns = tick * int64_t{70000000};
    for (; (written + 1) * 100 <= tick * 70; ++written) WriteSweepBlocks(start, written, 1);
    MainClock = start + tick * 0.07;
    UpdateLiveAnalysis(&form);
  }
  TIM_SetClockSource(nullptr);
  TIM_Init();
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  T_SPECTRUM* a = NewDefaultSpectrum();
  T_SPECTRUM* b = NewDefaultSpectrum();
  int wrong = 0;
  for (int64_t i = 1; i < lines; ++i) {
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i - 1, &a));
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i, &b));
    if (std::fabs(b->dblUnixTime - a->dblUnixTime - 0.1) > 1e-6) {
      ADD_FAILURE() << "line " << i << " " << b->dblUnixTime - a->dblUnixTime
                    << " s after the one before";
      ++wrong;
    }
  }
  DeleteSpectrum(&a);
  DeleteSpectrum(&b);
  EXPECT_EQ(wrong, 0);
  // The lines of the blocks written, less the half second a line may wait for its tick.
  EXPECT_GE(lines, (written * (kRate / 10) - kFft) / (kRate / 10) + 1 - 5);
}

// One sweep per trigger on a waterfall that does not scroll: a trigger time stamp (pushed with
// the block it lies in, as the chain does) starts a capture that fills the waterfall once and
// then waits for the next stamp.
TEST_F(AnalysisRoad, ATriggeredSweepFillsTheWaterfallOnceAndWaitsForTheNextTrigger) {
  SetUpAnalyser(&form, 120);
  UConfig.Display[0].WaterScrollEnabled = 0;
  UConfig.Fft[0].TrigOptions = 3;
  UpdateFftInputBuffers(1);
  ASSERT_NE(AnalyserInputBuffer(0), nullptr);
  const double start = 1.7e9;
  ClearSampleTimestamps();
  const T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  const auto run = [&](int firstBlock, int blocks, int triggerBlock) {
    for (int block = firstBlock; block < firstBlock + blocks; ++block) {
      WriteSweepBlocks(start, block, 1);
      if (block == triggerBlock) PushSampleTimestamp(start + block * 0.1 + 0.02);
      MainClock = start + (block + 1) * 0.1;
      UpdateSpectrumDisplays(&form, 9999, PUMP_LIVE);
    }
  };
  run(0, 200, 20);
  const int capacity = w.iLineCapacity;
  ASSERT_GT(capacity, 10);
  ASSERT_LT(capacity, 150) << "the sweep must end inside the 18 s after the trigger";
  EXPECT_EQ(MainObjects.SpectrumBuffer.GetLatestIndex() + 1, capacity);
  EXPECT_EQ(w.iTriggerState, 1) << "waiting for the next trigger";
  EXPECT_EQ(w.iLinesLeft, 0);
  T_SPECTRUM* first = NewDefaultSpectrum();
  ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(0, &first));
  EXPECT_NEAR(first->dblUnixTime, start + 2.02 + kFft / 2.0 / kRate, 0.01);
  // A second stamp: another sweep of the same length.
  run(200, 200, 210);
  EXPECT_EQ(MainObjects.SpectrumBuffer.GetLatestIndex() + 1, 2 * capacity);
  ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(capacity, &first));
  EXPECT_NEAR(first->dblUnixTime, start + 21.02 + kFft / 2.0 / kRate, 0.01);
  DeleteSpectrum(&first);
  ClearSampleTimestamps();
  UConfig.Fft[0].TrigOptions = 0;
}

// Sweeps averaged over the triggers with two channels fed alike: the count runs once a sweep and
// past it both channels' older sweeps weigh half, so the channels' lines stay equal while the
// tone's level changes from sweep to sweep.
TEST_F(AnalysisRoad, TriggeredAveragesOfTwoChannelsFedAlikeStayAlike) {
  SetUpAnalyser(&form, 60);
  UConfig.Display[0].WaterScrollEnabled = 0;
  T_FftConfig& fft = UConfig.Fft[0];
  fft.TrigOptions = 3;
  fft.TriggeredAverages = 2;
  fft.ConnectSpectrumTo = 1;
  fft.ConnectSpectrumCh2To = 2;
  fft.Params[1] = fft.Params[0];
  UpdateFftInputBuffers(1);
  ASSERT_NE(AnalyserInputBuffer(1), nullptr);
  ClearSampleTimestamps();
  const double start = 1.7e9;
  const int capacity = GetWaterfallLineCapacity(form.Img_Waterfall.Bitmap, 0);
  ASSERT_GT(capacity, 5);
  const int perSweep = capacity + 10;  // blocks from one trigger to the next
  std::vector<float> values(kRate / 10);
  for (int block = 0; block < 5 * perSweep; ++block) {
    const double amplitude = (block / perSweep) % 2 ? 0.05 : 0.5;
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = static_cast<float>(
          amplitude * std::sin(2 * M_PI * 1000.0 * (block * values.size() + i) / kRate));
    const T_ChunkInfo info = BlockRecord(start, block, values.size());
    for (int c = 0; c < 2; ++c)
      ASSERT_EQ(BigBuf_WriteSamples(AnalyserInputBuffer(c), BIGBUF_PART_FIRST, values.data(),
                                    static_cast<int>(values.size()), &info),
                1);
    if (block % perSweep == 1) PushSampleTimestamp(start + block * 0.1 + 0.02);
    MainClock = start + (block + 1) * 0.1;
    UpdateSpectrumDisplays(&form, 9999, PUMP_LIVE);
  }
  const int64_t stored = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  ASSERT_EQ(stored, 2 * 5 * capacity) << "five sweeps of both channels";
  T_SPECTRUM* first = NewDefaultSpectrum();
  T_SPECTRUM* second = NewDefaultSpectrum();
  const int peak = static_cast<int>(std::lround(1000.0 / (double(kRate) / kFft)));
  for (int64_t i = 0; i + 1 < stored; i += 2) {
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i, &first));
    ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i + 1, &second));
    ASSERT_EQ(first->iChannel, 0);
    ASSERT_EQ(second->iChannel, 1);
    ASSERT_NEAR(SpectrumFloats(second)[peak], SpectrumFloats(first)[peak], 0.01) << "line " << i;
  }
  DeleteSpectrum(&first);
  DeleteSpectrum(&second);
  ClearSampleTimestamps();
  fft.TrigOptions = 0;
  fft.TriggeredAverages = 0;
  fft.ConnectSpectrumTo = fft.ConnectSpectrumCh2To = 0;
}

// A channel's FFT object stays while its settings do; another window re-makes it, the sample
// buffers (which fill anew) and the averaging; a length above 2097152 is set back in the
// settings. The waterfall interval follows the FFT's with AutoScrollSpeed on every call, also
// one without input.
TEST_F(AnalysisRoad, AnotherWindowRemakesTheFftAndALengthAboveTheLimitIsSetBack) {
  SetUpAnalyser(&form, 100);
  UpdateFftInputBuffers(1);
  T_AnalysisState& a = Analysis;
  EnsureAnalyserFft(0, kFft, 2);
  ASSERT_NE(a.Channels[0].Fft, nullptr);
  const Cfft* made = a.Channels[0].Fft.get();
  a.fRestartAveraging = 0;
  a.iAcquisitionPercent = -1;
  a.Channels[0].Average.iCount = 3;
  EnsureAnalyserFft(0, kFft, 2);
  EXPECT_EQ(a.Channels[0].Fft.get(), made) << "kept";
  EXPECT_EQ(a.fRestartAveraging, 0);
  EXPECT_EQ(a.iAcquisitionPercent, -1);
  EnsureAnalyserFft(0, kFft, 1);
  ASSERT_NE(a.Channels[0].Fft, nullptr);
  EXPECT_EQ(a.Channels[0].Fft->GetWindowType(), 1);
  EXPECT_EQ(a.fRestartAveraging, 1);
  EXPECT_EQ(a.iAcquisitionPercent, 0) << "the sample buffers were made anew";
  EXPECT_EQ(a.Channels[0].Average.iCount, 0);
  UConfig.Fft[0].Params[0].NrOfSamples = 4194304;
  EnsureAnalyserFft(0, kFft, 1);
  EXPECT_EQ(UConfig.Fft[0].Params[0].NrOfSamples, 2097152);
  UConfig.Fft[0].Params[0].NrOfSamples = kFft;
  for (T_BigBufferRef& buffer : SoundModule.BigBuffers) BigBuf_Delete(&buffer);
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.AutoScrollSpeed = 1;
  d.WaterScrollInterval = 7;
  EXPECT_FALSE(UpdateSpectrumDisplays(&form, 10, PUMP_LIVE));
  EXPECT_DOUBLE_EQ(d.WaterScrollInterval, GetFftLineInterval(0));
  EXPECT_LT(d.WaterScrollInterval, 1);
  d.AutoScrollSpeed = 0;
}

TEST(LineAverage, TheRmsOfThreeFftsAndARestartAfterAReallocation) {
  T_LineAverage average;
  const float ones[] = {1, 0, 3}, twos[] = {2, 0, 4};
  LineAverage_Accumulate(ones, &average, 3);
  LineAverage_Accumulate(twos, &average, 3);
  LineAverage_Accumulate(twos, &average, 3);
  float out[3] = {-1, -1, -1};
  LineAverage_Finish(&average, out, 3);
  EXPECT_FLOAT_EQ(out[0], std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  EXPECT_FLOAT_EQ(out[2], std::sqrt((9 + 16 + 16) / 3.0f));
  EXPECT_EQ(average.iCount, 0);
  // A longer line re-allocates: the sum restarts with that line instead of mixing old bins.
  LineAverage_Accumulate(ones, &average, 3);
  const float longer[] = {5, 5, 5, 5};
  LineAverage_Accumulate(longer, &average, 4);
  EXPECT_EQ(average.iCount, 1);
  float four[4] = {};
  LineAverage_Finish(&average, four, 4);
  EXPECT_FLOAT_EQ(four[0], 5.0f);
  LineAverage_Free(&average);
}

// With several FFTs averaged into a line, every finished line restarts the count the graph
// remembers, also when the graph was not painted in that pass: its next paint measures the new
// line's progress, not the old one's.
TEST_F(AnalysisRoad, EachAveragedLineRestartsTheGraphsRememberedCount) {
  SetUpAnalyser(&form, 300);
  UConfig.Display[0].WaterfallAveraging = 1;
  UConfig.Display[0].WaterScrollInterval = 0.2;  // four FFTs a line, two a block
  UConfig.Display[0].SpectrumStyleNPos = 1;
  UpdateFftInputBuffers(1);
  ASSERT_NE(AnalyserInputBuffer(0), nullptr);
  const double start = 1.7e9;
  int finished = 0;
  for (int block = 0; block < 40; ++block) {
    WriteSweepBlocks(start, block, 1);
    MainClock = start + (block + 1) * 0.1;
    Analysis.dblLastGraphPaint = MainClock;  // painted just now: no paint in this pass
    Analysis.iLastGraphAverageCount = 99;
    const int64_t before = MainObjects.SpectrumBuffer.GetLatestIndex();
    UpdateSpectrumDisplays(&form, 9999, PUMP_LIVE);
    if (MainObjects.SpectrumBuffer.GetLatestIndex() == before) {
      EXPECT_EQ(Analysis.iLastGraphAverageCount, 99) << "block " << block;
      continue;
    }
    ++finished;
    EXPECT_EQ(Analysis.iLastGraphAverageCount, 0) << "block " << block;
  }
  EXPECT_GT(finished, 10);
  EXPECT_LT(finished, 25) << "lines of several FFTs";
}

TEST_F(AnalysisRoad, ATwoChannelGroupBeginningOneIndexEarlierIsReadBackFromThere) {
  SetUpAnalyser(&form, 100);
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  for (int channel : {1, 0, 1, 0}) {
    T_SPECTRUM* s = MakeValueSpectrum({static_cast<float>(channel)}, 10);
    s->iChannel = channel;
    StoreNewSpectrum(s);
    DeleteSpectrum(&s);
  }
  // Stored: 0 channel 1, 1 channel 0, 2 channel 1, 3 channel 0; a line read at 2 starts at 1.
  int64_t index = 2;
  T_SPECTRUM* out[4] = {};
  ASSERT_EQ(GatherLineSpectra(&index, out, 4), 2);
  EXPECT_EQ(out[0]->iChannel, 0);
  EXPECT_EQ(out[0]->llRunningIndex, 1);
  EXPECT_EQ(out[1]->iChannel, 1);
  EXPECT_EQ(out[1]->llRunningIndex, 2);
  // A spectrum of channel 7 has no display slot and is stored itself.
  EXPECT_EQ(GetDisplaySpectrumSlot(0, 2), 2);
  EXPECT_EQ(GetDisplaySpectrumSlot(0, 7), -1);
}

// The conditional actions see an opened file as "replay_started" and every new line as
// "new_spectrum", each in the one run after it happened.
TEST_F(AnalysisRoad, AnOpenedFileAndEachNewLineAreEventsOfTheConditionalActions) {
  const std::string wav = folder.file("events.wav");
  ASSERT_EQ(RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 1 sine 1000 vol 0.5")
                .exitCode,
            0);
  SetUpAnalyser(&form, 200);
  CondActions = T_CondActionsState();
  std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
  std::strcpy(UConfig.ConditionalActions.If[0], "replay_started");
  std::strcpy(UConfig.ConditionalActions.Then[0], "opened=1");
  std::strcpy(UConfig.ConditionalActions.If[1], "new_spectrum");
  std::strcpy(UConfig.ConditionalActions.Then[1], "line=1");
  const auto truth = [] {
    RunConditionalActions();
    return std::to_string(CondActions.Flags[0] & 1) + std::to_string(CondActions.Flags[1] & 1);
  };
  EXPECT_EQ(truth(), "00");
  std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  EXPECT_EQ(truth(), "10");
  EXPECT_EQ(truth(), "00") << "seen in one run only";
  const int64_t before = MainObjects.SpectrumBuffer.GetLatestIndex();
  AnalyseAudioFileTick(&form);
  ASSERT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), before);
  EXPECT_EQ(truth(), "01");
  EXPECT_EQ(truth(), "00");
  std::memset(&UConfig.ConditionalActions, 0, sizeof UConfig.ConditionalActions);
}

// At the end of an analysed file the command window is told, with the time, when the
// interpreter's messages ask for it.
TEST_F(AnalysisRoad, TheEndOfAFileAnalysisIsReportedInTheCommandWindow) {
  const std::string wav = folder.file("short.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 0.5 sine 1000").exitCode, 0);
  static std::vector<std::string> lines;
  lines.clear();
  CLI_Peers.AddMessageLine = [](const char* text) { lines.emplace_back(text); };
  const int options = UConfig.Interpreter.MsgDisplay;
  for (const int bit : {0, 0x8}) {
    SCOPED_TRACE(bit);
    SetUpAnalyser(&form, 200);
    UConfig.Interpreter.MsgDisplay = bit;
    lines.clear();
    std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
    int ticks = 0;
    while (AnalyseAudioFileTick(&form) && ++ticks < 1000) {
    }
    EXPECT_STREQ(SpecDispState.StatusTexts[4], "File analysis done");
    if (bit) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].size(), std::string("hh:mm:ss Closed audio input file.").size());
      EXPECT_EQ(lines[0].substr(8), " Closed audio input file.");
    } else {
      EXPECT_TRUE(lines.empty());
    }
    TearDownAnalyser();
  }
  UConfig.Interpreter.MsgDisplay = options;
  CLI_Peers.AddMessageLine = nullptr;
}

// Analyses the file straight into the FFT inputs until it ends.
void AnalyseWholeFile(T_DisplayForm* form, const std::string& file) {
  std::strcpy(AudioPlaylist.Entries[0], file.c_str());
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  int ticks = 0;
  while (AnalyseAudioFileTick(form) && ++ticks < 20000) {
  }
}

// A sox stereo tone of 1 kHz with one channel 0.25 ms late (a phase step of a quarter turn):
// every direction-finder line, one FFT a line or four summed into one, points the tone's bins a
// quarter turn round, the same in both ways of making the line. The FFT of real samples gives
// the cosine and sine sums (the conjugate of the usual forward transform), so with the second
// channel late the phase of a times b* is -90 degrees, and azimuths that count against the phase
// read 90 degrees; with the first channel late, 270.
TEST_F(AnalysisRoad, DirectionFinderLinesFromADelayedStereoToneShowItsPhaseStep) {
  const struct {
    int averaging;
    double interval;
    int fftsPerLine;
  } cases[] = {{0, 0.1, 1}, {1, 0.2, 4}};
  const int peak = static_cast<int>(std::lround(1000.0 / (double(kRate) / kFft)));
  int azimuths[2][2] = {};  // [case][late channel]
  for (int late = 0; late < 2; ++late) {
    const std::string wav = folder.file("stereo" + std::to_string(late) + ".wav");
    ASSERT_EQ(RunCommand("sox -n -r 48000 -c 2 -b 16 " + ShellQuote(wav) +
                         " synth 2 sine 1000 channels 2 delay " +
                         (late ? "0 0.00025" : "0.00025 0") + " vol 0.5")
                  .exitCode,
              0);
    for (int k = 0; k < 2; ++k) {
      const auto& c = cases[k];
      SCOPED_TRACE(std::to_string(c.fftsPerLine) + " FFTs a line, late channel " +
                   std::to_string(late));
      SetUpAnalyser(&form, 200);
      RDF_Init();
      RDF_RegisterWithPeers();
      UConfig.Fft[0].ConnectSpectrumTo = 1;
      UConfig.Fft[0].ConnectSpectrumCh2To = 2;
      UConfig.Fft[0].Params[1] = UConfig.Fft[0].Params[0];
      for (T_FftParams& set : UConfig.Fft[0].Params) set.NeedPhaseInfo = 1;
      UConfig.Display[0].WaterfallAveraging = c.averaging;
      UConfig.Display[0].WaterScrollInterval = c.interval;
      AnalyseWholeFile(&form, wav);
      const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
      EXPECT_NEAR(lines, (2 * kRate - kFft) / (c.interval * kRate) + 1, 2);
      T_SPECTRUM* s = NewDefaultSpectrum();
      ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(1, &s));
      azimuths[k][late] = SpectrumRdfBins(s)[peak].i16Azimuth;
      EXPECT_NEAR(azimuths[k][late], late ? 900 : 2700, 10);
      for (int64_t i = 1; i < lines; ++i) {
        ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(i, &s));
        ASSERT_EQ(s->iDataType, SPEC_DT_RDF_SPECTRUM) << "line " << i;
        EXPECT_EQ(s->iChannel, 0);
        EXPECT_EQ(s->iAvrgCount, c.fftsPerLine > 1 ? -1 : 1);
        for (int b = peak - 1; b <= peak + 1; ++b)
          EXPECT_NEAR(SpectrumRdfBins(s)[b].i16Azimuth, azimuths[k][late], 10)
              << "line " << i << " bin " << b;
      }
      DeleteSpectrum(&s);
      TearDownAnalyser();
      RDF_Free();
    }
  }
  EXPECT_NEAR(azimuths[0][0], azimuths[1][0], 10) << "summed lines point where single ones do";
}

// With the reassigned spectrogram on, its records are the stored lines and the FFT's output is
// left as it was; a read-out cursor that follows the mouse is updated with the graph.
TEST_F(AnalysisRoad, TheReassignedSpectrogramTakesTheBlocksAndTheCursorFollowsTheGraph) {
  const std::string wav = folder.file("tone.wav");
  ASSERT_EQ(RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 1 sine 1500 vol 0.5")
                .exitCode,
            0);
  SetUpAnalyser(&form, 200);
  RASp_Init();
  UConfig.Display[0].ReassignmentFlags = 1;
  UConfig.Display[0].SpectrumStyleNPos = 1;
  UConfig.ReadCursorMode = 2;
  static int cursorUpdates = 0;
  cursorUpdates = 0;
  PumpHooks.UpdateCursorReadout = [] { ++cursorUpdates; };
  T_FloatArray& output = Analysis.Channels[0].Output;
  ASSERT_TRUE(FloatArray_SetSize(&output, 2 * kFft));
  std::fill(output.data, output.data + 2 * kFft, 12345.0f);
  AnalyseWholeFile(&form, wav);
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  EXPECT_GT(lines, 5);
  T_SPECTRUM* s = NewDefaultSpectrum();
  ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(lines - 1, &s));
  EXPECT_EQ(s->iDataType, SPEC_DT_REASSIGNED_SPECTRUM);
  DeleteSpectrum(&s);
  EXPECT_TRUE(std::all_of(output.data, output.data + 2 * kFft, [](float v) {
    return v == 12345.0f;
  })) << "the FFT output was written";
  EXPECT_GT(cursorUpdates, 0);
  PumpHooks.UpdateCursorReadout = nullptr;
  UConfig.ReadCursorMode = 0;
  RASp_Exit();
}

// The receivers' passband ripple: magnitudes of separate I/Q inputs from a Perseus or an SDR-IQ
// are multiplied by that receiver's table (here a flat +6.02 dB for the Perseus only); other
// devices, other FFT kinds and the option off leave them.
TEST_F(AnalysisRoad, RippleCorrectionAppliesToTheInputDevicesTableOnly) {
  constexpr int n = 256;
  const std::string fcf = folder.file("flat.fcf");
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += "6.0206\n";
  WriteWholeFile(fcf, lines);
  const struct {
    const char* device;
    int complexFft;
    int options;
    double factor;
  } cases[] = {{"Perseus", 2, 0x8, 2.0},
               {"SDR-IQ / SDR-14", 2, 0x8, 1.0},
               {"default", 2, 0x8, 1.0},
               {"Perseus", 2, 0, 1.0},
               {"Perseus", 1, 0x8, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.complexFft) + " " +
                 std::to_string(c.options));
    SetUpAnalyser(&form, 200);
    Perseus_LoadFftCompensationFile(fcf.c_str());
    SdrIq_LoadFftCompensationFile("");
    T_FftParams& set = UConfig.Fft[0].Params[0];
    set.NrOfSamples = n;
    set.ComplexFFT = c.complexFft;
    set.WindowFunc = 0;
    std::strcpy(MConfig.AudioInputDeviceOrDriver, c.device);
    T_AnalysisChannel& ch = Analysis.Channels[0];
    ASSERT_TRUE(FloatArray_SetSize(&ch.Input, 2 * n));
    // The transform works in place: the block is written anew before each one.
    const auto fill = [&ch] {
      for (int i = 0; i < n; ++i) {
        ch.Input.data[2 * i] = static_cast<float>(0.3 * std::cos(2 * M_PI * 17 * i / n));
        ch.Input.data[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * 17 * i / n) + 0.01);
      }
    };
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    chunk.PrecSamplingRate = kRate;
    chunk.FullScaleValue = 1.0;
    float range[2];
    UConfig.Sdr.Options = 0;
    fill();
    ComputeAnalyserFft(0, 0, n, n, 0, &chunk, range);
    ASSERT_GE(FloatArray_GetSize(&ch.Output), n);
    const std::vector<float> plain(ch.Output.data, ch.Output.data + n);
    UConfig.Sdr.Options = c.options;
    fill();
    ComputeAnalyserFft(0, 0, n, n, 0, &chunk, range);
    for (int i : {0, 17, 100, n - 1})
      EXPECT_NEAR(ch.Output.data[i], c.factor * plain[i], 1e-4 * (1 + plain[i])) << i;
    TearDownAnalyser();
  }
  UConfig.Sdr.Options = 0;
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "");
  Perseus_LoadFftCompensationFile("");
}

// In the 3D style the new lines go into the 3D view, which is painted with its axes into the
// waterfall's picture in place of flat lines.
TEST_F(AnalysisRoad, TheThreeDimensionalStyleDrawsTheLinesIntoItsView) {
  EnsureWidgetApplication();  // the axes' texts need the font database
  const std::string wav = folder.file("sweep3d.wav");
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 3 sine 200:3000 vol 0.5")
          .exitCode,
      0);
  SetUpAnalyser(&form, 1100);  // the 3D axes need a picture about half as high as wide
  UConfig.Display[0].SpectrumStyleNPos = 4;
  T_Bitmap& picture = form.Img_Waterfall.Bitmap;
  picture.fill(Qt::black);
  AnalyseWholeFile(&form, wav);
  const int64_t lines = MainObjects.SpectrumBuffer.GetLatestIndex() + 1;
  ASSERT_GT(lines, 20);
  T_SPECTRUM* newest = NewDefaultSpectrum();
  ASSERT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(lines - 1, &newest));
  EXPECT_DOUBLE_EQ(Analysis.Spectrum3D.NewestTime, newest->dblUnixTime);
  DeleteSpectrum(&newest);
  ASSERT_FALSE(Analysis.Spectrum3D.Picture.isNull());
  const T_Bitmap& shown = form.Img_Waterfall.Bitmap;
  std::set<QRgb> colours;
  for (int y = 0; y < shown.height(); y += 3)
    for (int x = 0; x < shown.width(); x += 3) colours.insert(shown.pixel(x, y));
  EXPECT_GT(colours.size(), 10u) << "bars of the palette's colours and the axes";
  SavePicture(shown, "waterfall_3d");  // for a look
}

}  // namespace
