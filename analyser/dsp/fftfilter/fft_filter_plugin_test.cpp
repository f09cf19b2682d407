/*
 * Loads small shared libraries into a CFftFilter and checks which exports the host calls, with
 * which arguments, and what it does with their results. The libraries record what they receive in
 * one shared log, which the fixture clears before each test and which a test reads after pushing
 * samples through Process or using an FFP_Call function. The fixture readies the filter for real
 * 1024-point frames, so a loaded plug-in has blocks to work on. Settings that FFP_Init is to see,
 * such as stored parameter values, must be made before the load.
 */
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"
#include "analyser/settings/shell_values.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int N = 1024;
// The filter advances by half a frame, 512 samples, so this is also the sample count of one
// in-filter plug-in call.
constexpr int H = N / 2;

std::string PluginPath(const char* kind) {
  return std::string(FFP_TEST_PLUGIN_DIR) + "/ffp_test_" + kind + ".so";
}

// Each test gets a new filter, but the log and the error history outlive the fixture, so SetUp has
// to empty both.
class FftFilterPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    FfpTestLog_Reset();
    filter.SetSampleRate(kRate);
    const std::vector<float> flat = FlatResponse(N, false);
    ASSERT_EQ(filter.SetResponse(flat.data(), static_cast<int>(flat.size())), 1);
    T_ErrorHistoryEntry entry;
    // Drains entries left by earlier tests; FrameOverrunByAPluginIsReported counts the lines it
    // finds.
    while (ErrorHistory_GetNextEntry(&entry)) {
    }
  }
  // Runs `blocks` filter blocks (plus the sample that starts the last one) of a tone.
  std::vector<float> RunBlocks(int blocks) {
    // A full half-frame is transformed when the next sample arrives, so 2 blocks take 1025
    // samples. That extra sample stays in the new half-frame, and a following call with the same
    // formula again runs exactly the requested number of blocks.
    const int n = blocks * H + 1;
    const std::vector<float> x = Tone(n, 32.0 / N, 0.5);
    std::vector<float> y(n);
    T_ChunkInfo ci = TestBlockRecord(kRate, position, n);
    filter.Process(x.data(), nullptr, y.data(), nullptr, &ci);
    // Keeps sample index and time continuous from one RunBlocks call to the next.
    position += n;
    return y;
  }
  std::string Message() const {
    return const_cast<CFftFilter&>(filter).GetPluginContext()->MessageText;
  }

  CFftFilter filter;
  int64_t position = 0;
  // A reference, so a test reads the counters as the plug-in left them after its latest call.
  T_FfpTestLog& log = FfpTestHostLog;
};

TEST_F(FftFilterPlugin, TimeDomainOnlyPluginGetsTheFilterAndTapCalls) {
  ASSERT_EQ(filter.LoadPlugin(PluginPath("td2_only").c_str(), nullptr), 1);
  EXPECT_TRUE(filter.IsPluginLoaded());
  EXPECT_EQ(log.Init, 1);
  RunBlocks(2);
  EXPECT_EQ(log.Where[FFP_WHERE_FILTER_INPUT], 2);
  EXPECT_EQ(log.Where[FFP_WHERE_FILTER_OUTPUT], 2);
  // The count is that of the latest call, not a sum: two calls of 512 samples still give 512.
  EXPECT_EQ(log.WhereCount[FFP_WHERE_FILTER_INPUT], H);
  EXPECT_EQ(log.WhereCount[FFP_WHERE_FILTER_OUTPUT], H);
  EXPECT_EQ(log.WhereRate[FFP_WHERE_FILTER_INPUT], kRate);
  // The second block's newest half-frame starts with sample H.
  EXPECT_EQ(log.WhereTimeSec[FFP_WHERE_FILTER_INPUT], static_cast<int>(kTestStreamStart));
  // 512 / 48000 s is about 10666667 ns; the record holds whole nanoseconds, hence the tolerance of
  // 1.
  EXPECT_NEAR(log.WhereTimeNanosec[FFP_WHERE_FILTER_INPUT], H / kRate * 1e9, 1.0);

  // The chain taps of filter 0, with the tap's own rate and time.
  std::vector<float> samples(300);
  // Sample 42000 at 12000 Hz lies 3.5 s after the stream start, which the record must split into 3
  // s and 5e8 ns. The rate differs from the filter's 48000 Hz, so a host that left its own rate in
  // the record would be noticed.
  T_ChunkInfo tap = TestBlockRecord(12000.0, 12000 * 3 + 6000, 300);
  for (int where = FFP_WHERE_TAP_INPUT; where <= FFP_WHERE_TAP_OUTPUT; ++where)
    FFP_CallProcessTimeDomain2(&filter, where, samples.data(), nullptr, &tap);
  for (int where = FFP_WHERE_TAP_INPUT; where <= FFP_WHERE_TAP_OUTPUT; ++where) {
    EXPECT_EQ(log.Where[where], 1) << where;
    EXPECT_EQ(log.WhereCount[where], 300);
    EXPECT_EQ(log.WhereRate[where], 12000.0);
    EXPECT_EQ(log.WhereTimeSec[where], static_cast<int>(kTestStreamStart) + 3);
    EXPECT_NEAR(log.WhereTimeNanosec[where], 5e8, 1.0);
  }
  // These values of where lie between the defined ones and must stay unused.
  for (int where : {2, 3, 10}) EXPECT_EQ(log.Where[where], 0);
  filter.UnloadPlugin();
  EXPECT_EQ(log.Exit, 1);
  EXPECT_FALSE(filter.IsPluginLoaded());
}

TEST_F(FftFilterPlugin, PluginWithoutExitIsRefusedBeforeItsInit) {
  EXPECT_EQ(filter.LoadPlugin(PluginPath("no_exit").c_str(), nullptr), 0);
  EXPECT_EQ(Message(), "Missing function in filter plugin");
  // The exports are looked up before any plug-in code runs, so a refused library gets neither
  // FFP_Init nor a later call.
  EXPECT_EQ(log.Init, 0);
  EXPECT_FALSE(filter.IsPluginLoaded());
  RunBlocks(2);
  EXPECT_EQ(log.Spectrum, 0);
}

TEST_F(FftFilterPlugin, IncompatiblePluginStaysLoadedButUnused) {
  EXPECT_EQ(filter.LoadPlugin(PluginPath("bad_version").c_str(), nullptr), 0);
  EXPECT_EQ(Message(), "Error: PLUGIN VERSION INCOMPATIBLE !");
  EXPECT_EQ(log.Init, 1);
  EXPECT_EQ(log.LayoutVersion, FFP_LAYOUT_VERSION);
  // Loaded and usable are separate states: a failed FFP_Init keeps the library and its message,
  // while the block calls and the tap calls are held back.
  EXPECT_TRUE(filter.IsPluginLoaded());
  EXPECT_FALSE(filter.IsPluginUsable());
  RunBlocks(3);
  std::vector<float> samples(10);
  T_ChunkInfo tap = TestBlockRecord(kRate, 0, 10);
  FFP_CallProcessTimeDomain2(&filter, FFP_WHERE_TAP_MIXER, samples.data(), nullptr, &tap);
  for (int where = 0; where < FFP_TEST_WHERE_SLOTS; ++where) EXPECT_EQ(log.Where[where], 0);
  filter.UnloadPlugin();
  EXPECT_EQ(log.Exit, 1);  // its FFP_Init was called, so it gets its FFP_Exit

  // A failure result other than -3 is put into the message as a number.
  EXPECT_EQ(filter.LoadPlugin(PluginPath("init_error").c_str(), nullptr), 0);
  EXPECT_EQ(Message(), "Error code 7 in FFP_Init()");
}

TEST_F(FftFilterPlugin, MissingLibraryLeavesNoMessage) {
  EXPECT_EQ(filter.LoadPlugin((std::string(FFP_TEST_PLUGIN_DIR) + "/none.so").c_str(), nullptr), 0);
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(filter.IsPluginLoaded());
  // The chosen name is kept although the library could not be opened.
  EXPECT_STREQ(filter.GetPluginFileName(), (std::string(FFP_TEST_PLUGIN_DIR) + "/none.so").c_str());
}

TEST_F(FftFilterPlugin, RecordSeenByThePlugin) {
  // Must precede the load, because the flag is handed over during FFP_Init.
  filter.SetPluginNoStoredParams(true);
  // Any address will do as the main window, since this test only checks that it arrives in
  // HostWindow unchanged.
  int marker = 0;
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), &marker), 1);
  const T_FFP_Context* ctx = filter.GetPluginContext();
  EXPECT_EQ(log.StructSize, FFP_STRUCT_SIZE);
  EXPECT_EQ(log.HostCode, FFP_HOST_CODE);
  EXPECT_EQ(log.FlagsAtInit & FFP_FLAG_NO_STORED_PARAMS, FFP_FLAG_NO_STORED_PARAMS);
  EXPECT_EQ(ctx->Flags & FFP_FLAG_NO_STORED_PARAMS, 0);  // cleared after FFP_Init
  EXPECT_EQ(log.CosineTableOk, 1);
  EXPECT_EQ(log.OwnModuleOk, 1);
  EXPECT_EQ(ctx->HostWindow, &marker);
  EXPECT_STREQ(ctx->InfoText, "FFT filter test plug-in");
  EXPECT_STREQ(ctx->Params[0].Name, "Gain");
  EXPECT_EQ(ctx->Params[0].Value, 1.0);
  // An empty name marks a parameter that does not exist, so this plug-in has just one.
  EXPECT_EQ(ctx->Params[1].Name[0], '\0');
  EXPECT_EQ(ctx->NumBins, N / 2 + 1);
  EXPECT_EQ(ctx->BinWidth, kRate / N);
  // Gain * N / 4 with gain 1: 256 for a 1024-point frame.
  EXPECT_EQ(ctx->AmplitudeScale, 0.25 * N);
  RunBlocks(3);
  EXPECT_EQ(log.Spectrum, 3);
  EXPECT_EQ(log.TimeDomain, 3);
  EXPECT_EQ(log.SpectrumBins, N / 2 + 1);
  EXPECT_EQ(log.BlockCounter, 3);

  // Parameter values survive a reload when the settings hold them.
  T_FftFilterPluginValues values = filter.GetPluginValues();
  // The value differs from the plug-in's own 1.0, so the check after the reload can tell a kept
  // value from a default.
  values.Params[0] = 2.5;
  values.PanelX = 40;
  filter.SetPluginValues(values);
  // With the flag still set, FFP_Init would be told that the host has no values to offer.
  filter.SetPluginNoStoredParams(false);
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  EXPECT_EQ(filter.GetPluginContext()->Params[0].Value, 2.5);
  EXPECT_EQ(filter.GetPluginValues().PanelX, 40);
}

TEST_F(FftFilterPlugin, CallModeDecidesWhereTheSpectrumCallRuns) {
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  char reply[FFP_REPLY_SIZE] = "";
  EXPECT_EQ(FFP_CallExecCmd(&filter, "gain=0.5", reply), 0);
  EXPECT_STREQ(reply, "gain set to 0.5");
  for (const int mode : {FFP_CALL_FIRST, FFP_CALL_LAST}) {
    filter.SetPluginCallMode(mode);
    const std::vector<float> y = RunBlocks(12);
    // A real tone of amplitude 0.5 measures 0.25 at its positive frequency, and gain 0.5 makes
    // that 0.125. The measurement starts at sample 4096, past the filter's delay and the overlap
    // with frames of the previous mode, and ends at 6144 of the 6145 samples.
    EXPECT_NEAR(std::abs(ToneAt(y, {}, 32.0 / N, 4 * N, 2 * N)), 0.125, 1e-4) << mode;  // halved
  }
  // Clears the counts of the two earlier modes, so that the sum below can be compared with 0.
  FfpTestLog_Reset();
  filter.SetPluginCallMode(FFP_CALL_NEVER);
  const std::vector<float> y = RunBlocks(12);
  EXPECT_NEAR(std::abs(ToneAt(y, {}, 32.0 / N, 4 * N, 2 * N)), 0.25, 1e-4);
  EXPECT_EQ(log.Spectrum + log.TimeDomain + log.Where[0] + log.Where[1], 0);
  // The taps, the timer and the display still reach it.
  std::vector<float> samples(10);
  T_ChunkInfo tap = TestBlockRecord(kRate, 0, 10);
  FFP_CallProcessTimeDomain2(&filter, FFP_WHERE_TAP_FILTER, samples.data(), nullptr, &tap);
  FFP_CallOnTimer(&filter);
  // The plug-in's result, here the bin count it was given, has to come back through the caller.
  EXPECT_EQ(FFP_CallProcessDisplaySpectrum(&filter, samples.data(), 10, 0, 0, 1.0, 0.0), 10);
  EXPECT_EQ(log.Where[FFP_WHERE_TAP_FILTER], 1);
  EXPECT_EQ(log.Timer, 1);
  EXPECT_EQ(log.Display, 1);
}

TEST_F(FftFilterPlugin, DrawingHookPaintsIntoThePixelsOfItsRecord) {
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  // The stride is wider than the picture, so a line step taken from Width instead of BytesPerLine
  // would put pixels in the wrong column.
  constexpr int width = 10, height = 5, stride = 12;  // pixels per line in memory
  std::vector<uint32_t> pixels(stride * height, 0u);
  T_FftFilterDrawInfo info{};
  info.StructSize = 184;
  info.Width = width;
  info.Height = height;
  info.Part = 1;
  info.Left = 6;
  info.Top = 0;
  info.Right = 9;
  info.Bottom = height - 1;
  info.Pixels = pixels.data();
  info.BytesPerLine = stride * 4;
  for (int phase = 0; phase <= 4; ++phase)
    EXPECT_EQ(FFP_CallOnDrawSpectrum(&filter, &info, phase), phase);
  EXPECT_EQ(log.Draw, 5);
  EXPECT_EQ(log.DrawPhases, 0x1F);
  // The log keeps one bit per value: part 1 gives 0x2, and phases 0 to 4 give 0x1F.
  EXPECT_EQ(log.DrawParts, 0x2);
  // The mark of the last phase: the part's left column.
  for (int y = 0; y < height; ++y) EXPECT_EQ(pixels[y * stride + 6], 0xff00ff00u) << y;
  // As many marked pixels as lines: the mark appears nowhere outside that column.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xff00ff00u), height);
}

TEST_F(FftFilterPlugin, CommandsAndCallersWithoutAUsablePlugin) {
  char reply[FFP_REPLY_SIZE] = "";
  EXPECT_EQ(FFP_CallExecCmd(&filter, "gain=1", reply), -6);
  T_FftFilterDrawInfo info{};
  EXPECT_EQ(FFP_CallOnDrawSpectrum(&filter, &info, 0), 0);
  ASSERT_EQ(filter.LoadPlugin(PluginPath("td2_only").c_str(), nullptr), 1);
  EXPECT_EQ(FFP_CallExecCmd(&filter, "gain=1", reply), -6);  // no FFP_ExecCmd
  filter.UnloadPlugin();
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  // A result from the plug-in itself is passed on as it is, and the reply stays empty.
  EXPECT_EQ(FFP_CallExecCmd(&filter, "fail", reply), 5);
  EXPECT_STREQ(reply, "");
}

TEST_F(FftFilterPlugin, PanelLeftOpenIsDestroyedAtUnload) {
  // A lambda without captures is needed for the plain function pointer, and it can reach this
  // variable because it is static.
  static void* destroyed;
  destroyed = nullptr;
  FFP_DestroyPanelWindow = [](void* panel) { destroyed = panel; };
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  char reply[FFP_REPLY_SIZE] = "";
  FFP_CallExecCmd(&filter, "panel", reply);
  // Taken before the unload, which sets the field to null.
  void* panel = filter.GetPluginContext()->PanelWindow;
  ASSERT_NE(panel, nullptr);
  filter.UnloadPlugin();
  EXPECT_EQ(destroyed, panel);
  EXPECT_EQ(filter.GetPluginContext()->PanelWindow, nullptr);
  EXPECT_EQ(filter.GetPluginContext()->PluginModule, nullptr);
  // The hook is global and would otherwise act in later tests too.
  FFP_DestroyPanelWindow = nullptr;
}

TEST_F(FftFilterPlugin, FrameOverrunByAPluginIsReported) {
  filter.SetOptions(FFTFILT_OPT_IQ);  // complex data: the plug-in writes Re[N] and Im[N]
  const std::vector<float> flat = FlatResponse(N, true);
  ASSERT_EQ(filter.SetResponse(flat.data(), N), 1);
  ASSERT_EQ(filter.LoadPlugin(PluginPath("full").c_str(), nullptr), 1);
  char reply[FFP_REPLY_SIZE] = "";
  FFP_CallExecCmd(&filter, "corrupt", reply);
  // 513 samples, just enough to run one block and with it the plug-in's overrun.
  std::vector<float> i(H + 1, 0.1f), q(H + 1, 0.1f), y(H + 1), yq(H + 1);
  T_ChunkInfo ci = TestBlockRecord(kRate, 0, H + 1);
  ASSERT_EQ(filter.Process(i.data(), q.data(), y.data(), yq.data(), &ci), 1);
  // The damage is found when the buffers are released; Process itself has still returned 1.
  filter.KillBuffers();
  std::vector<std::string> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
    EXPECT_EQ(entry.level, ERROR_LEVEL_ERROR);
    lines.emplace_back(entry.text);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("CFftFilter::KillBuffers : Memory corruption [A]"), std::string::npos);
  EXPECT_NE(lines[1].find("CFftFilter::KillBuffers : Memory corruption [B]"), std::string::npos);
}

TEST_F(FftFilterPlugin, RelativePathLiesInTheDataFilesFolder) {
  // The folder is a global array, so its bytes are saved and put back for the tests that follow.
  char saved[sizeof DataFilesFolder];
  std::memcpy(saved, DataFilesFolder, sizeof saved);
  SafeStrCopy(DataFilesFolder, FFP_TEST_PLUGIN_DIR, sizeof DataFilesFolder);
  EXPECT_EQ(filter.LoadPlugin("ffp_test_full.so", nullptr), 1);
  // The name stays as it was given, without the folder, so stored settings remain relative.
  EXPECT_STREQ(filter.GetPluginFileName(), "ffp_test_full.so");
  EXPECT_EQ(filter.LoadPlugin(".\\ffp_test_full.so", nullptr), 1);  // as Windows wrote it
  std::memcpy(DataFilesFolder, saved, sizeof saved);
}

}  // namespace
