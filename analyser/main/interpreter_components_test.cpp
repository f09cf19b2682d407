// Every component keyword of the interpreter after the main window's start-up: each has its
// handler (but the few whose modules are not built yet), answers a read of one of its names and
// refuses a name it does not know with the code its module gives for that.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/spectrum_3d.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

class InterpreterComponents : public MainWindowTest {
 protected:
  InterpreterComponents() {
    instanceNumber = 2;
    showWindow = false;
  }
};

int Eval(const std::string& text) {
  T_CLI_Context* context = CLI_GetContext(12, text.c_str());
  T_CLI_Value value{};
  CLI_SetFloatValue(&value, 0.0);
  const int error = CLI_EvalValue(context, &value);
  CLI_ReleaseValueString(&value);
  return error;
}

// The components that may stay without a handler while their modules are not built.
const std::set<std::string> kMayStayUnregistered = {
    "bb",     "blackbox", "ci",   "circuit",  "trigger", "button", "svc",    "plot",
    "wv",     "tds",      "tds.", "time_dec", "gps_dec", "dpg",    "sr_cal", "fo_cal",
    "export", "periodic", "ca.",  "cap",      "capture", "fft"};

// Per keyword a read of a name it knows and one of a name it does not know, with the code the
// module's description gives for that.
struct T_ComponentCase {
  const char* keyword;
  const char* known;
  const char* unknown;
  int refusal;
};
const T_ComponentCase kCases[] = {
    {"application", "application.title", "application.zzz", CLI_ERR_CMD_UNKNOWN},
    {"blackbox", "blackbox[0].agc.mode", "blackbox[0].zzz", CLI_ERR_CMD_UNKNOWN},
    {"bb", "bb[0].agc.mode", "bb[0].zzz", CLI_ERR_CMD_UNKNOWN},
    {"capture", "capture.fname", "capture.zzz", CLI_ERR_FUNC_FAILED},
    {"cap", "cap.fname", "cap.zzz", CLI_ERR_FUNC_FAILED},
    {"cfg.", "cfg.NominalAudioSR", "cfg.Zzz", CLI_ERR_CMD_UNKNOWN},
    {"config.", "config.NominalAudioSR", "config.Zzz", CLI_ERR_CMD_UNKNOWN},
    {"circuit", "circuit.bb[0].agc.mode", "circuit.zzz", CLI_ERR_CMD_UNKNOWN},
    {"ci", "ci.bb[0].agc.mode", "ci.zzz", CLI_ERR_CMD_UNKNOWN},
    {"counter.", "counter.freq", "counter.zzz", CLI_ERR_CMD_UNKNOWN},
    {"cursor", "cursor.freq", "cursor.zzz", CLI_ERR_CMD_UNKNOWN},
    {"digimode", "digimode.symrate", "digimode.zzz", CLI_ERR_CMD_UNKNOWN},
    {"di", "di.symrate", "di.zzz", CLI_ERR_CMD_UNKNOWN},
    {"dgps", "dgps.sat[1].prc", "dgps.sat[1].zzz", CLI_ERR_FUNC_UNKNOWN},
    {"dpg", "dpg.time", "dpg.zzz", CLI_ERR_CMD_UNKNOWN},
    {"export", "export.stop", "export.zzz", CLI_ERR_CMD_UNKNOWN},
    {"fft", "fft.export.active", "fft.zzz", CLI_ERR_FUNC_UNKNOWN},
    {"filter", "filter[0].fft.fc", "filter[0].zzz", CLI_ERR_CMD_UNKNOWN},
    {"fmarker", "fmarker.freq", "fmarker.zzz", CLI_ERR_FUNC_UNKNOWN},
    {"fo_cal", "fo_cal.fc", "fo_cal.zzz", CLI_ERR_CMD_UNKNOWN},
    {"generator", "generator[0].freq", "generator[0].zzz", CLI_ERR_CMD_UNKNOWN},
    {"gen", "gen[0].freq", "gen[0].zzz", CLI_ERR_CMD_UNKNOWN},
    {"gps_dec", "gps_dec.time", "gps_dec.zzz", CLI_ERR_CMD_UNKNOWN},
    {"pam", "pam.freq", "pam.zzz", CLI_ERR_COMPONENT_MISSING},
    {"periodic", "periodic.stop", "periodic.zzz", CLI_ERR_CMD_UNKNOWN},
    {"ptt_port", "ptt_port.cts", "ptt_port.zzz", CLI_ERR_SYNTAX},
    {"rct", "rct.freq", "rct.zzz", CLI_ERR_SYNTAX},
    {"rec", "rec.file_index", "rec.zzz", CLI_ERR_CMD_UNKNOWN},
    {"sdr", "sdr.freq", "sdr.zzz", CLI_ERR_SYNTAX},
    {"spectrum", "spectrum.pause", "spectrum.zzz", CLI_ERR_CMD_UNKNOWN},
    {"spa", "spa.c_width", "spa.zzz", CLI_ERR_CMD_UNKNOWN},
    {"sp", "sp.pause", "sp.zzz", CLI_ERR_CMD_UNKNOWN},
    {"sref", "sref.visible", "sref.zzz", CLI_ERR_CMD_UNKNOWN},
    {"sr_cal", "sr_cal.sr", "sr_cal.zzz", CLI_ERR_CMD_UNKNOWN},
    {"stream", "stream.start_input", "stream.zzz", CLI_ERR_CMD_UNKNOWN},
    {"svc", "svc.fc", "svc.zzz", CLI_ERR_FUNC_UNKNOWN},
    {"system", "system.exe_dir", "system.zzz", CLI_ERR_CMD_UNKNOWN},
    {"time_dec", "time_dec.time", "time_dec.zzz", CLI_ERR_CMD_UNKNOWN},
    {"trigger", "trigger.now", "trigger.zzz", CLI_ERR_CMD_UNKNOWN},
    {"water", "water.lines", "water.zzz", CLI_ERR_CMD_UNKNOWN},
    {"wave", "wave.pause", "wave.zzz", CLI_ERR_CMD_UNKNOWN},
    {"window", "window.width", "window.zzz", CLI_ERR_CMD_UNKNOWN},
};

const T_ComponentCase* CaseOf(const std::string& keyword) {
  for (const T_ComponentCase& c : kCases)
    if (keyword == c.keyword) return &c;
  return nullptr;
}

TEST_F(InterpreterComponents, EveryComponentHasItsHandlerAndAnswers) {
  for (int i = 0; i < CLI_ComponentKeywordCount(); ++i) {
    const T_CLI_ComponentKeyword k = CLI_ComponentKeywordAt(i);
    SCOPED_TRACE(k.keyword);
    const bool registered = CLI_State.handlers[k.handler] != nullptr;
    if (!registered) {
      EXPECT_TRUE(kMayStayUnregistered.count(k.keyword)) << "no handler";
      continue;
    }
    // "edit" waits for a person at the station; its own tests answer its box.
    if (!k.inExpressions || std::string(k.keyword) == "edit") continue;
    const T_ComponentCase* c = CaseOf(k.keyword);
    ASSERT_NE(c, nullptr) << "a registered component without a case";
    EXPECT_EQ(Eval(c->known), 0) << c->known;
    EXPECT_EQ(Eval(c->unknown), c->refusal) << c->unknown;
  }
}

// The entries the interpreter's handlers reach the main window's modules through.
TEST_F(InterpreterComponents, TheStartUpFillsTheInterpreterEntries) {
  const T_CLI_Peers& p = CLI_Peers;
  for (const auto* entry : {reinterpret_cast<const void*>(p.SoundTone),
                            reinterpret_cast<const void*>(p.GetRigFrequency),
                            reinterpret_cast<const void*>(p.SetRigFrequency),
                            reinterpret_cast<const void*>(p.RadioPortWrite),
                            reinterpret_cast<const void*>(p.RigModeName),
                            reinterpret_cast<const void*>(p.GetPttPortLine),
                            reinterpret_cast<const void*>(p.SetPttPortLine),
                            reinterpret_cast<const void*>(p.SetWebStreamStatus),
                            reinterpret_cast<const void*>(p.NoteVfoFrequency),
                            reinterpret_cast<const void*>(p.GetNewestSpectrum)})
    EXPECT_NE(entry, nullptr);
  ASSERT_NE(p.InputBoxOwner, nullptr);
  EXPECT_EQ(p.InputBoxOwner(), form);
  ASSERT_NE(p.ProgramFolder, nullptr);
  std::string exe = StartupState.szProgramPath;
  EXPECT_EQ(std::string(p.ProgramFolder()), exe.substr(0, exe.rfind('/') + 1));
  // The web stream's panel takes the state that "stream.start_input" sets.
  EXPECT_EQ(Eval("stream.start_input"), 0);
  // The display objects find the main window: its rectangle, caption and message window.
  form->setGeometry(40, 60, 900, 640);
  T_CLI_Context* context = CLI_GetContext(12, "window.width");
  T_CLI_Value value{};
  ASSERT_EQ(CLI_EvalValue(context, &value), 0);
  EXPECT_EQ(value.int32, 900);
  context = CLI_GetContext(13, "window.title = \"Station\"");
  EXPECT_EQ(CLI_ExecuteLine(context), 0);
  EXPECT_EQ(form->windowTitle(), QString("Station"));
  context = CLI_GetContext(12, "window.handle");
  ASSERT_EQ(CLI_EvalValue(context, &value), 0);
  EXPECT_GT(value.int32, 0);
  EXPECT_EQ(Eval("wave.pause"), 0);
  EXPECT_NE(SpecDispState.pRefSpectrum, nullptr);
}

int RunLine(const std::string& line, int slot = 13) {
  return CLI_ExecuteLine(CLI_GetContext(slot, line.c_str()));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// wave.record opens the recorder's file (a name, or again the last one), the info text goes into
// its side file, wave.stop closes it, and a named recording from outside is refused.
TEST_F(InterpreterComponents, WaveRecordRecordsWithTheInfoText) {
  const T_UserConfig saved = UConfig;
  UConfig.WaveSave.Flags = 0;
  UConfig.WaveSave.WaveSaveFileMode = 0;
  UConfig.WaveSave.WriteAuxFile = 1;
  UConfig.Gps.PosEmitInterval = 1;
  UConfig.Gps.ExportColumnSeparator = ';';
  const std::string wav = data.file("meteor.wav");
  EXPECT_EQ(RunLine("wave.record(\"" + wav + "\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen());

  ASSERT_EQ(RunLine("wave.wr_info = \"north, 45 deg\""), 0);
  ASSERT_EQ(RunLine("wave.record(\"" + wav + "\")"), 0);
  ASSERT_TRUE(SoundModule.OutputFile.IsOutputOpen());
  EXPECT_EQ(std::string(SoundModule.Rec.FileName), wav);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.NrSamplePoints = 64;
  ci.NrChannels = SoundModule.OutputFile.GetNrChannels();
  ci.PrecSamplingRate = 8000;
  ci.GpsUpdateCount = 1;
  const std::vector<float> samples(64 * std::max(ci.NrChannels, 1), 0.25f);
  EXPECT_GE(SoundModule.OutputFile.WriteSamples(samples.data(), &ci, nullptr), 0);
  ASSERT_EQ(RunLine("wave.stop"), 0);
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen());
  const std::string aux = ReadAll(data.file("meteor.aux"));
  EXPECT_NE(aux.find("sp_kmhnorth; 45 deg\r\n"), std::string::npos) << aux;

  ASSERT_EQ(RunLine("wave.wr_info = \"\""), 0);
  ASSERT_EQ(RunLine("wave.record"), 0) << "again to the file recorded last";
  EXPECT_TRUE(SoundModule.OutputFile.IsOutputOpen());
  EXPECT_EQ(std::string(SoundModule.Rec.FileName), wav);
  StopAudioRecording();
  // Leave the recorder as unused: no last file name (an open without a name fails and keeps "").
  SoundModule.Rec.FileName[0] = '\0';
  EXPECT_EQ(SoundModule.OutputFile.OutOpen("", 0, 2, 0, 16, 1, &ci, 0.0, 0), 0);
  UConfig = saved;
}

// sdr.freq tunes the receiver object of the input's kind once per new frequency and flags its
// panel; without the receiver's input nothing is tuned.
TEST_F(InterpreterComponents, SdrFreqTunesThePerseusReceiver) {
  const T_UserConfig savedUser = UConfig;
  const T_MachineConfig savedMachine = MConfig;
  SdrReceivers_Create();
  ASSERT_NE(CLI_Peers.TuneReceiver, nullptr);
  UConfig.Sdr.NcoFreqHz = 1000000;
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "Perseus", sizeof MConfig.AudioInputDeviceOrDriver);
  PerseusModule.panelRefresh.store(0);
  ASSERT_EQ(RunLine("sdr.freq = 7.0501234 MHz"), 0);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7050123);
  EXPECT_EQ(PerseusModule.panelRefresh.load(), 1);
  PerseusModule.panelRefresh.store(0);
  ASSERT_EQ(RunLine("sdr.freq = 7050123"), 0);
  EXPECT_EQ(PerseusModule.panelRefresh.load(), 0) << "the same frequency is not tuned again";
  Sdr14Module.panelRefresh.store(0);
  CLI_Peers.TuneReceiver(-2, 3500000);
  EXPECT_EQ(Sdr14Module.panelRefresh.load(), 1);
  EXPECT_EQ(PerseusModule.panelRefresh.load(), 0);
  SdrReceivers_Delete();
  CLI_Peers.TuneReceiver(-3, 3600000);  // no object: nothing happens
  EXPECT_EQ(PerseusModule.panelRefresh.load(), 0);
  MConfig = savedMachine;
  UConfig = savedUser;
}

// A title a script set stays when another instance sends "T=".
TEST_F(InterpreterComponents, AScriptsTitleKeepsTheCommandLinesTitleOff) {
  ASSERT_NE(CmdLine.CaptionFixedByScript, nullptr);
  SpecDispState.fCaptionSetByScript = false;
  EXPECT_EQ(CmdLine.CaptionFixedByScript(), 0);
  ASSERT_EQ(RunLine("window.title = \"Station by script\""), 0);
  EXPECT_EQ(CmdLine.CaptionFixedByScript(), 1);
  ParseCommandLine(CMDLINE_FROM_MESSAGE, 1, "T=Station from a message");
  EXPECT_EQ(form->windowTitle(), QString("Station by script"));
  SpecDispState.fCaptionSetByScript = false;
}

// water.clear empties the 3D view too while the display shows it.
TEST_F(InterpreterComponents, WaterClearClearsThe3DView) {
  const int style = UConfig.Display[0].SpectrumStyleNPos;
  T_WfBmp& view = Analysis.Spectrum3D;
  ASSERT_EQ(SPECDISP_Peers.View3D, &view);
  if (view.Magic != WFBMP_MAGIC) WfBmp_Init(&view);
  view.Picture = QImage(40, 30, QImage::Format_RGB32);
  const QRgb background = qRgb(view.BackgroundColour & 0xFF, (view.BackgroundColour >> 8) & 0xFF,
                               (view.BackgroundColour >> 16) & 0xFF);
  const QRgb paint = background ^ 0x00FFFFFF;
  view.Picture.fill(paint);
  UConfig.Display[0].SpectrumStyleNPos = 0;
  ASSERT_EQ(RunLine("water.clear"), 0);
  EXPECT_EQ(view.Picture.pixel(5, 5), paint) << "not the 3D style";
  UConfig.Display[0].SpectrumStyleNPos = 4;
  ASSERT_EQ(RunLine("water.clear"), 0);
  EXPECT_EQ(view.Picture.pixel(5, 5) & 0x00FFFFFF, background & 0x00FFFFFF);
  UConfig.Display[0].SpectrumStyleNPos = style;
}

// A script that sends in Hell mode shows channel 0's terminal, where the Hell text is typed; in
// another mode it stays closed.
TEST_F(InterpreterComponents, AHellTransmissionShowsTheFirstTerminal) {
  const T_DigimodeConfig saved = DigimodeConfig[0];
  DigimodeConfig[0].OperMode = 1;
  ASSERT_EQ(RunLine("di.tx(\"CQ\")"), 0);
  EXPECT_EQ(GetWindowState(WINDOW_TERMINAL_FIRST) & WINDOW_VISIBLE, 0);
  DigimodeConfig[0].OperMode = 3;
  ASSERT_EQ(RunLine("di.tx(\"CQ\")"), 0);
  EXPECT_NE(GetWindowState(WINDOW_TERMINAL_FIRST) & WINDOW_VISIBLE, 0);
  RunLine("di.state = 0");
  DigimodeConfig[0] = saved;
}

// The long-term average of the first analyser's channel 0 reads as "#LTA1" with the analyser's
// header: sref.pick takes it as the reference spectrum, one FFT bin wide per value.
TEST_F(InterpreterComponents, TheLongTermAverageIsPickedWithTheAnalysersHeader) {
  if (!BigBuf_IsValid(AnalyserInputBuffer(0))) Analysis_InitBigBuffers(1);
  ASSERT_TRUE(BigBuf_IsValid(AnalyserInputBuffer(0)));
  T_FftTimingInfo timing{};
  GetFftTimingInfo(&UConfig.Fft[0], &UConfig.Display[0], &timing);
  ASSERT_GT(timing.FftLength, 0);
  const int bins = timing.FftLength / 2;
  const std::vector<float> values(bins, 0.5f);
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.UnixDateAndTime = 1.7e9L;
  CLI_InitLongTermAverage(0, 0);
  for (int i = 0; i < 5; ++i)
    CLI_UpdateLongTermAverage(0, values.data(), bins, CLI_LTA_REAL_VALUES, &chunk);
  ASSERT_EQ(RunLine("sref.pick(#LTA1)"), 0);
  const T_SPECTRUM* reference = SpecDispState.pRefSpectrum;
  ASSERT_TRUE(SpectrumIsValid(reference));
  EXPECT_EQ(reference->iNrOfBins, bins);
  EXPECT_DOUBLE_EQ(reference->dblBinWidth_Hz, timing.SampleRate[0] / timing.FftLength);
  EXPECT_EQ(reference->dblUnixTime, 1.7e9);
  CLI_InitLongTermAverage(0, 0);
}

// di.decoder.afc.freq given as a radio frequency tunes the decoder to the audio frequency it
// stands for on the display (its VFO frequency subtracted).
TEST_F(InterpreterComponents, TheDecoderCentreTakesARadioFrequency) {
  const T_DigimodeConfig saved = DigimodeConfig[0];
  const double offset = UConfig.Display[0].FreqOffset;
  UConfig.Display[0].FreqOffset = 7.07e6;
  ASSERT_EQ(RunLine("di.decoder.afc.freq = 7.0715 MHz"), 0);
  EXPECT_NEAR(DigimodeConfig[0].fc_rx, 1500.0, 0.5);
  ASSERT_EQ(RunLine("di.de.afc.freq = 1200"), 0);  // an audio frequency stays as it is
  EXPECT_NEAR(DigimodeConfig[0].fc_rx, 1200.0, 0.01);
  UConfig.Display[0].FreqOffset = offset;
  DigimodeConfig[0] = saved;
}

}  // namespace
