// The second spectrogram: the moves of its frequency range, the FFT size it holds, the smallest
// image it lays out, and off-screen a sox 1500 Hz tone that a writer thread feeds into the big
// buffer: every line peaks at the tone's column, the lines scroll down, and without scrolling
// they climb from the bottom and start there again after a whole run of the time scale.
#include "analyser/display/windows/second_spectrogram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 8000;
constexpr int kFftSize = 256;

T_SpectrumChannelDisplay& Channel0() { return UConfig.Display[1].Channels[0]; }

void SetUpSecondAnalyser() {
  ResetDisplayTestState();
  UConfig.SampleRate = static_cast<int>(kRate);
  T_FftParams& p = UConfig.Fft[1].Params[0];
  p.NrOfSamples = kFftSize;
  p.WindowFunc = 1;
  p.Average = 1;
  p.PhysicalUnit = 8;  // dB
  T_SpectrumDisplayConfig& d = UConfig.Display[1];
  d.SpectrumActive = 1;
  d.WaterScrollEnabled = 1;
  d.WaterScrollInterval = 0.1;
  d.SpectrumBgColor = 0x808080;
  d.ScaleFontSize = 8;
  for (T_SpectrumChannelDisplay& c : d.Channels) {
    c.ColorPalBrightness = 127;
    c.ColorPalContrast = 127;
  }
  InitDefaultPalette(6);  // analyser 2, channel 1
  ScndGram_FreeBlocks(true);
  ScndGram = T_ScndGramState{};
}

TEST(SecondSpectrogram, TheRangeMoves) {
  SetUpSecondAnalyser();
  Channel0().FreqMin = 100;
  Channel0().FreqMax = 1100;
  ScndGram_ScrollLeft();  // half a span down, but not below 0 Hz
  EXPECT_DOUBLE_EQ(Channel0().FreqMin, 0);
  EXPECT_DOUBLE_EQ(Channel0().FreqMax, 1000);
  ScndGram_ScrollRight();
  EXPECT_DOUBLE_EQ(Channel0().FreqMin, 500);
  EXPECT_DOUBLE_EQ(Channel0().FreqMax, 1500);
  double lo = 0;
  double hi = 0;
  GetDisplayFreqRange(1, 0, &lo, &hi, 1);
  ASSERT_GT(hi, 1500);
  Channel0().FreqMin = hi - 600;
  Channel0().FreqMax = hi - 100;
  ScndGram_ScrollRight();  // only up to the top of the range
  EXPECT_DOUBLE_EQ(Channel0().FreqMax, hi);

  const double bin = CFG_GetFftBinWidth(CFG_GetFftInputSampleRate(1), &UConfig.Fft[1], 0);
  ASSERT_GT(bin, 0);
  Channel0().FreqMin = 1000;
  Channel0().FreqMax = 1000 + 12 * bin;
  ScndGram_ZoomIn();  // 6 bin widths would be too narrow: 10 around the centre
  EXPECT_NEAR(Channel0().FreqMax - Channel0().FreqMin, 10 * bin, 1e-9);
  EXPECT_NEAR((Channel0().FreqMin + Channel0().FreqMax) / 2, 1000 + 6 * bin, 1e-9);
  Channel0().FreqMin = 1000;
  Channel0().FreqMax = 3000;
  ScndGram_ZoomIn();
  EXPECT_DOUBLE_EQ(Channel0().FreqMin, 1500);
  EXPECT_DOUBLE_EQ(Channel0().FreqMax, 2500);
  ScndGram_ZoomOut();
  EXPECT_DOUBLE_EQ(Channel0().FreqMin, 1000);
  EXPECT_DOUBLE_EQ(Channel0().FreqMax, 3000);
  Channel0().FreqMin = 100;
  ScndGram_ZoomOut();  // held to the range
  EXPECT_DOUBLE_EQ(Channel0().FreqMin, lo);
}

TEST(SecondSpectrogram, TheFftFollowsTheSettings) {
  SetUpSecondAnalyser();
  T_FftParams& p = UConfig.Fft[1].Params[0];
  int recreated = 0;
  static int* count = &recreated;
  ScndGram.peers.InitBigBuffers = [](int groups) { *count += groups == 2 ? 1 : 100; };
  EXPECT_TRUE(ScndGram_EnsureFft());
  EXPECT_FALSE(ScndGram_EnsureFft());  // nothing changed: the object stays
  EXPECT_EQ(ScndGram.fft->GetSize(), kFftSize);
  p.ComplexFFT = 1;
  p.NrOfSamples = 65536;
  T_BigBufferRef ref{nullptr};
  BigBuf_Setup(&ref, 1, -1, kRate, 1, 0, 0, BIGBUF_REAL, 1, 8192);
  ScndGram.peers.BigBuffer = [] { return static_cast<T_BigBuffer*>(nullptr); };
  EXPECT_TRUE(ScndGram_EnsureFft());
  EXPECT_EQ(p.NrOfSamples, 32768);
  EXPECT_EQ(ScndGram.fft->GetSize(), 32768);
  EXPECT_TRUE(ScndGram.fft->IsComplexInput());
  static T_BigBufferRef* real = &ref;
  ScndGram.peers.BigBuffer = [] { return real->load(); };
  ScndGram_EnsureFft();  // a real buffer for a complex FFT is made anew
  EXPECT_EQ(recreated, 1);
  BigBuf_Delete(&ref);
  ScndGram_FreeBlocks(true);
  ScndGram.peers = T_ScndGramPeers{};
}

class SecondSpectrogramWindow : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    SetUpSecondAnalyser();
    InitNcoCosineTable();
    BigBuf_Setup(&Ring, 1, -1, kRate, 1, 0, 0, BIGBUF_REAL, 1, 65536);
    ScndGram.peers.BigBuffer = [] { return Ring.load(); };
  }
  void TearDown() override {
    CloseSecondSpectrogram();
    ScndGram.peers = T_ScndGramPeers{};
    BigBuf_Delete(&Ring);
  }
  static T_BigBufferRef Ring;
};
T_BigBufferRef SecondSpectrogramWindow::Ring{nullptr};

// The brightest column of row y in the area (R + G + B of the default palette's top end).
int BrightestColumn(const T_Bitmap& picture, const T_PlotRect& area, int y) {
  int best = -1;
  int bestSum = -1;
  for (int x = area.left; x <= area.right; ++x) {
    const QRgb c = picture.pixel(x, y);
    const int sum = qRed(c) + qGreen(c) + qBlue(c);
    if (sum > bestSum) {
      bestSum = sum;
      best = x;
    }
  }
  return best;
}

TEST_F(SecondSpectrogramWindow, TheStartUpWindowHearsOfTheWindow) {
  static std::vector<std::string> lines;
  lines.clear();
  SPECDISP_Peers.ShowStartupText = [](const char* text) { lines.push_back(text); };
  ShowSecondSpectrogram(nullptr);
  SPECDISP_Peers.ShowStartupText = nullptr;
  EXPECT_EQ(lines,
            (std::vector<std::string>{"creating 2nd spectrogram", "created 2nd spectrogram"}));
}

TEST_F(SecondSpectrogramWindow, AnImageTooSmallIsNotLaidOut) {
  TSecondSpectrogram* w = ShowSecondSpectrogram(nullptr);
  w->findChild<QWidget*>("Image1")->resize(20, 200);
  EXPECT_FALSE(w->ResizeImage());
  w->findChild<QWidget*>("Image1")->resize(21, 21);
  EXPECT_TRUE(w->ResizeImage());
}

TEST_F(SecondSpectrogramWindow, ThePaletteMenuListsPaletteFilesOfAnyCaseSorted) {
  platform::files::TempFolder data;
  const std::string saved = DataFilesFolder;
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", data.path().c_str());
  mkdir(data.file("palettes").c_str(), 0700);
  for (const char* name : {"sunset.PAL", "Arctic.pal", "notes.txt", "blue.Pal"})
    WriteWholeFile(data.file(std::string("palettes/") + name), "");
  TSecondSpectrogram* w = ShowSecondSpectrogram(nullptr);
  QStringList captions;
  for (QAction* a : w->PalettePopup()->actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"Arctic", "blue", "sunset"}));
  w->PM_SpPaletteClick("sunset");
  EXPECT_EQ(std::string(Channel0().WaterColorPalette), data.file("palettes/sunset.PAL"));
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", saved.c_str());
}

// Writes `n` samples of a 1500 Hz tone into the ring, as the sound thread would.
void WriteTone(T_BigBuffer* ring, int n) {
  std::vector<float> tone(n);
  for (int i = 0; i < n; ++i)
    tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1500 * i / kRate));
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = kRate;
  ci.NrSamplePoints = n;
  ci.UnixDateAndTime = 1.7e9;
  BigBuf_WriteSamples(ring, 0, tone.data(), n, &ci);
}

// When nothing comes to draw (the second analyser off; a source that delivers no samples, as the
// right input of a mono input) the picture says so; the first line that comes afterwards starts
// from a fresh picture of the scales and the waterfall, without the notice.
TEST_F(SecondSpectrogramWindow, WhenNothingComesToDrawThePictureSaysSoUntilALineComes) {
  ScndGram.peers.SourceName = [] { return "R1=Right Input"; };
  UConfig.Display[1].SpectrumActive = 0;
  TSecondSpectrogram* w = ShowSecondSpectrogram(nullptr);
  w->resize(420, 200);
  w->findChild<QWidget*>("Image1")->resize(320, 180);
  ASSERT_TRUE(w->ResizeImage());
  w->LayoutAxes();
  // White pixels of the notice's text (the newest line at the waterfall's top row is not counted:
  // the palette's top end is white too).
  const auto whitePixels = [w] {
    int n = 0;
    const T_Bitmap& p = w->Picture();
    for (int y = 0; y < p.height(); ++y) {
      if (y == ScndGram.area.top) continue;
      for (int x = 0; x < p.width(); ++x) n += p.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(whitePixels(), 0) << "a picture without white at first";
  w->Timer1Timer();
  EXPECT_GT(whitePixels(), 20) << "the analyser is off: the notice is written into the picture";
  w->resize(460, 220);
  QCoreApplication::processEvents();
  EXPECT_GT(whitePixels(), 20) << "the picture at its new size says it again";

  UConfig.Display[1].SpectrumActive = 1;
  w->Timer1Timer();
  const T_Bitmap firstEmpty = w->Picture();
  w->Timer1Timer();
  EXPECT_GT(whitePixels(), 20);
  EXPECT_FALSE(w->Picture() == firstEmpty) << "the second empty tick tells of the source";
  const T_Bitmap notice = w->Picture();
  w->Timer1Timer();
  EXPECT_TRUE(w->Picture() == notice) << "the notice stands as it was drawn";

  WriteTone(Ring.load(), 4 * kFftSize);
  w->Timer1Timer();
  EXPECT_EQ(whitePixels(), 0) << "the notice went with the first line";
  const T_PlotRect area = ScndGram.area;
  const int toneColumn =
      area.left + static_cast<int>(std::lround(1500.0 / 4000.0 * (area.right - area.left + 1)));
  EXPECT_NEAR(BrightestColumn(w->Picture(), area, area.top), toneColumn, 3);
  EXPECT_EQ(w->Picture().pixel(area.left, area.bottom), qRgb(0, 0, 255)) << "blue below the line";
}

TEST_F(SecondSpectrogramWindow, ASoxToneScrollsAndClimbs) {
  platform::files::TempFolder folder;
  const std::string raw = folder.file("tone.f32");
  ASSERT_EQ(RunCommand("sox -n -r 8000 -e floating-point -b 32 -c 1 -t raw " + ShellQuote(raw) +
                       " synth 4 sine 1500 vol 0.5")
                .exitCode,
            0);
  const std::string bytes = ReadWholeFile(raw);
  std::vector<float> tone(bytes.size() / sizeof(float));
  std::memcpy(tone.data(), bytes.data(), tone.size() * sizeof(float));
  ASSERT_GE(tone.size(), 30000u);

  // The sound thread's stand-in writes the tone in blocks of 200 samples.
  std::thread writer([&tone] {
    for (size_t i = 0; i + 200 <= tone.size(); i += 200) {
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.PrecSamplingRate = kRate;
      ci.NrSamplePoints = 200;
      ci.SampleIndex = static_cast<int64_t>(i);
      ci.UnixDateAndTime = 1.7e9 + i / kRate;
      BigBuf_WriteSamples(Ring.load(), 0, tone.data() + i, 200, &ci);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  TSecondSpectrogram* w = ShowSecondSpectrogram(nullptr);
  w->resize(420, 170);
  w->findChild<QWidget*>("Image1")->resize(320, 150);
  ASSERT_TRUE(w->ResizeImage());
  w->LayoutAxes();
  const T_PlotRect area = ScndGram.area;
  ASSERT_GT(area.right - area.left, 100);
  const int toneColumn =
      area.left + static_cast<int>(std::lround(1500.0 / 4000.0 * (area.right - area.left + 1)));

  // Paints until `lines` more lines were drawn (a tick without enough samples paints nothing).
  auto paint = [&](int lines, const std::function<void(int)>& afterLine) {
    int painted = 0;
    for (int tick = 0; painted < lines && tick < 200000; ++tick) {
      const int64_t before = ScndGram.readIndex;
      w->Timer1Timer();
      if (ScndGram.readIndex == before) {
        std::this_thread::yield();
        continue;
      }
      afterLine(painted++);
    }
    return painted;
  };
  std::vector<uint32_t> previousTop;
  const int scrolled = paint(8, [&](int line) {
    const T_Bitmap& p = w->Picture();
    EXPECT_NEAR(BrightestColumn(p, area, area.top), toneColumn, 3) << "line " << line;
    if (line > 0) {
      // the line before moved one row down
      EXPECT_EQ(BitmapRun(p, area.top + 1, area.left, area.right - area.left + 1), previousTop);
    }
    previousTop = BitmapRun(p, area.top, area.left, area.right - area.left + 1);
  });
  EXPECT_EQ(scrolled, 8);

  UConfig.Display[1].WaterScrollEnabled = 0;
  ScndGram.lineCounter = 0;
  const int run = ScndGram.axisA.pixelEnd - ScndGram.axisA.pixelStart;
  ASSERT_GT(run, 10);
  const int climbed = paint(run + 1, [&](int line) {
    const int row = line < run ? area.bottom - line : area.bottom;  // the counter starts again
    EXPECT_NEAR(BrightestColumn(w->Picture(), area, std::max(row, area.top)), toneColumn, 3)
        << "line " << line;
  });
  EXPECT_EQ(climbed, run + 1);
  EXPECT_EQ(ScndGram.lineCounter, 1);
  SavePicture(w->Picture(), "second_spectrogram");
  writer.join();
}

}  // namespace
