// The main window's costs on the off-screen platform, with a 4096-point FFT, 0.1 s lines and a
// 1920-pixel waterfall:
// - BM_PassWithNewLineAndGraph: one pass of the main timer in which the pump makes a new line
//   from 0.1 s of samples in the first analyser's buffer and the graph is painted again (goal:
//   under 2 ms);
// - BM_WholeRoadPerAudioSecond: 48 kS/s mono through the whole road, the processing chain into
//   the big buffers, the pump, the FFT, the store and the paintings, with as many 10-ms passes of
//   the main timer per block as the program makes while it comes in; cpu_s_per_audio_s is the CPU
//   time per second of audio (goal: at most 0.1 s, a tenth of a core);
// - BM_PassWithoutNewSamples: one pass of the main timer while no samples came in, in steps of
//   10 ms of wall time as the program makes them: its bookkeeping alone, with the default macro
//   buttons (a clock among them) and frequency markers (goal: 30 us, 0.3 % of a core at 100
//   passes a second);
// - BM_WaterfallMouseMove: one pointer move over a waterfall of 65536-bin spectra: the line's
//   spectra read from the buffer, the peak near the pointed bin, the cursor group's three lines
//   and the label beside the pointer (goal: under 1 ms).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/safe_string.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kRate = 48000;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "analyser_main_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

// The main window made and through its start-up, without a sound thread (the benchmark drives
// the chain itself).
struct T_Window {
  platform::files::TempFolder data;
  TAudalyx* form = nullptr;

  T_Window() {
    Application();
    std::strcpy(DataFilesFolder, data.path().c_str());
    StartupState.szIpcFolder = data.file("ipc");
    mkdir(StartupState.szIpcFolder.c_str(), 0700);
    StartupState.iInstanceNr = 0;
    StartupState.hInstanceMutex.take(StartupState.szIpcFolder, "Audalyx", 0);
    form = new TAudalyx();
    form->FormCreate();
    SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "none", sizeof MConfig.AudioInputDeviceOrDriver);
    MConfig.AudioChunkSize_ms = 50;
    UConfig.SampleRate = kRate;
    UConfig.SampleRateDivisor = 1;
    UConfig.SoundThread.StartSoundThread = 0;
    UConfig.SoundThread.ADC_Channels = 1;
    UConfig.SoundThread.StartSoundOutput = 0;
    T_FftParams& set = UConfig.Fft[0].Params[0];
    set.NrOfSamples = 4096;
    set.WindowFunc = 2;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.SpectrumStyleNPos = 1;
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = 0.1;
    d.AutoScrollSpeed = 0;
    d.SmoothScroll = 0;  // lines as soon as their samples are in (the benchmark runs ahead)
    d.WaterLineWidth = 1;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 24000;
    d.Channels[0].AmplMin = -100;
    d.Channels[0].AmplMax = 0;
    form->resize(2060, 900);
    form->show();
    for (int i = 0; i < 30; ++i) form->Timer1Timer();
    for (int i = 0; i < 4 && MainObjects.Display.Img_Waterfall.Bitmap.width() != 1920; ++i) {
      form->resize(form->width() + 1920 - MainObjects.Display.Img_Waterfall.Bitmap.width(), 900);
      QCoreApplication::processEvents();
      for (int k = 0; k < 3; ++k) form->Timer1Timer();
    }
  }
  ~T_Window() {
    form->close();
    delete form;
    StartupState.hInstanceMutex.release();
  }
};

// A tone of n samples from sample `index` on.
void Tone(float* out, int n, int64_t index) {
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1234.5 * (index + i) / kRate));
}

T_ChunkInfo Block(int n, int64_t index) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = static_cast<uint32_t>(n);
  info.NrChannels = 1;
  info.PrecSamplingRate = kRate;
  info.SampleIndex = index;
  info.UnixDateAndTime = 1.7e9L + index / static_cast<long double>(kRate);
  info.ValidityFlags = CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
  return info;
}

void BM_PassWithNewLineAndGraph(benchmark::State& state) {
  T_Window window;
  UpdateFftInputBuffers(1);
  std::vector<float> samples(kRate / 10);
  int64_t index = 0;
  const int64_t linesBefore = Analysis.llLinesMade;
  for (auto _ : state) {
    state.PauseTiming();
    Tone(samples.data(), static_cast<int>(samples.size()), index);
    T_ChunkInfo info = Block(static_cast<int>(samples.size()), index);
    BigBuf_WriteSamples(AnalyserInputBuffer(0), BIGBUF_PART_FIRST, samples.data(),
                        static_cast<int>(samples.size()), &info);
    index += static_cast<int64_t>(samples.size());
    Analysis.dblLastGraphPaint = -1;  // the graph is painted again in this pass
    state.ResumeTiming();
    window.form->Timer1Timer();
  }
  state.counters["lines_per_pass"] =
      static_cast<double>(Analysis.llLinesMade - linesBefore) / state.iterations();
  state.counters["waterfall_px"] = MainObjects.Display.Img_Waterfall.Bitmap.width();
}

void BM_PassWithoutNewSamples(benchmark::State& state) {
  T_Window window;
  for (auto _ : state) {
    state.PauseTiming();
    // The clock and the frame pacing move on as between two ticks of the timer.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state.ResumeTiming();
    window.form->Timer1Timer();
  }
}

void BM_WholeRoadPerAudioSecond(benchmark::State& state) {
  T_Window window;
  UConfig.Fft[0].ConnectSpectrumTo = TAP_L1;
  SOUND_ApplyConfig();
  RequestAudioSettingsUpdate();
  UpdateAudioSettings();
  const int n = SoundModule.NominalChunkSize;
  float* left = SoundModule.Chunks.Channel[CHUNK_L1];
  // The passes of the 10-ms timer while the block's samples come in.
  const int passes = std::max(1, static_cast<int>(std::lround(100.0 * n / kRate)));
  int64_t index = 0;
  const int64_t linesBefore = Analysis.llLinesMade;
  for (auto _ : state) {
    Tone(left, n, index);
    T_ChunkInfo info = Block(n, index);
    info.MaxSamplePoints = SoundModule.ChunkSize.load();
    SoundLock();
    benchmark::DoNotOptimize(SOUND_RunProcessingChain(n, &info));
    SoundUnlock();
    index += n;
    for (int pass = 0; pass < passes; ++pass) window.form->Timer1Timer();
  }
  const double audio = static_cast<double>(state.iterations()) * n / kRate;
  // CPU seconds per second of audio (the benchmark's time is its thread's CPU time).
  state.counters["cpu_s_per_audio_s"] =
      benchmark::Counter(audio, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["block_points"] = n;
  state.counters["passes_per_block"] = passes;
  state.counters["lines_per_audio_s"] = (Analysis.llLinesMade - linesBefore) / audio;
}

void BM_WaterfallMouseMove(benchmark::State& state) {
  T_Window window;
  constexpr int kBins = 65536;
  CSpectrumBuffer& buffer = MainObjects.SpectrumBuffer;
  buffer.Free();
  buffer.Allocate(int64_t{256} << 20, nullptr, 1, kBins, 0, 0);
  T_SPECTRUM* s = NewSpectrum(1, 1, kBins);
  s->dblBinWidth_Hz = 24000.0 / kBins;
  s->iScaleUnit = UConfig.Fft[0].Params[0].PhysicalUnit;
  float* values = SpectrumFloats(s);
  for (int line = 0; line < 400; ++line) {
    for (int b = 0; b < kBins; ++b) values[b] = -100.0f + 80.0f * (b % 997 == line % 997);
    s->dblUnixTime = 1.7e9 + 0.1 * line;
    buffer.AddSpectrum(s);
  }
  DeleteSpectrum(&s);
  UConfig.ReadCursorOpts = 0x08;  // the read-out runs on every move
  UConfig.ReadCursorMode = 1;
  TAudalyx* form = window.form;
  const int width = form->Img_Waterfall->width(), height = form->Img_Waterfall->height();
  int k = 0;
  for (auto _ : state) {
    form->Img_WaterfallMouseMove(Qt::NoButton, (37 * k) % width, (11 * k) % std::min(height, 400));
    ++k;
  }
  // The bins of the spectrum the moves read (65536 when they read the buffer's lines).
  state.counters["bins_read"] = MainObjects.Spectra.UnderCursor[0]->iNrOfBins;
  state.counters["waterfall_px"] = width;
}

}  // namespace

BENCHMARK(BM_WaterfallMouseMove)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassWithNewLineAndGraph)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassWithoutNewSamples)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_WholeRoadPerAudioSecond)->Unit(benchmark::kMillisecond)->MinTime(3.0);
