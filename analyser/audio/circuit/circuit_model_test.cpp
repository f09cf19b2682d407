// The circuit model: its parameter table, the taps, the device status and the call trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/circuit/circuit_peers.h"
#include "analyser/audio/circuit/circuit_sources.h"
#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/circuit_trace.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/engine_test_support.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

using CircuitModelTest = EngineSettingsTest;

TEST_F(CircuitModelTest, TableHoldsTheRowsInOrderWithTheirNames) {
  const std::vector<T_CircuitParam>& t = Circuit_Params();
  ASSERT_FALSE(t.empty());
  // A row with the id -1 closes the table, so counts of real rows subtract one.
  EXPECT_EQ(t.back().Id, -1);
  // Every row listed for the table (the DSP groups L1 30, R1 29, L4 and R4 27 rows each).
  EXPECT_EQ(t.size() - 1, 178u);
  // The loop includes the closing row, which must carry the check word too.
  for (const T_CircuitParam& row : t) EXPECT_EQ(row.CheckWord, 73) << row.Id;
  // The table is not sorted by id: 20 to 27 stand between 0 and 1, and ids such as 8 and 24 are
  // absent. Code that relied on an id being an index would pick the wrong row.
  const int head[] = {0,  20, 21, 22, 23, 25, 27, 1,  2,  3,  4,  15, 16, 28, 29, 30,
                      31, 5,  6,  7,  9,  10, 11, 12, 36, 37, 38, 39, 40, 41, 42, 45,
                      46, 47, 48, 50, 51, 55, 56, 57, 58, 60, 61, 62, 63, 64, 66};
  for (size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(t[i].Id, head[i]) << i;
  // The last real row, just ahead of the closing one.
  EXPECT_EQ(t[t.size() - 2].Id, 245);
  // Names are compared to the letter, including their spelling, the double spaces and the
  // differences between blocks. Ids without a name give "(unknown)" and not a null pointer.
  const struct {
    int id;
    const char* name;
  } names[] = {{3, "Freqency converter 1"},
               {16, "Filter 2(R)"},
               {8, "(unknown)"},
               {73, "NoiseBlk Avrg RISE time const (L1)"},
               {113, "NoiseBlk Avrg RISE time constant (R1)"},
               {83, "NoiseBlk Posttrigger Time  (L1)"},
               {203, "NoiseBlk Posttrigger Time (R4)"},
               {205, "Chirp Rate  (R4)"},
               {165, "Chirp Rate (L4)"},
               {90, "Adder gain factor A (L1->L2)"},
               {131, "Adder gain factor B (L1->R2)"},
               {84, "EVE-NB Trigger Level (L1)"},
               {124, "(unknown)"},
               {170, "(unknown)"},
               {233, "I/Q input PHASE adjustment"},
               {245, "Recorder or Stream-Out"}};
  for (const auto& n : names) EXPECT_STREQ(Circuit_ComponentName(n.id), n.name) << n.id;
  // The help topic depends on the offset within a block as well as on the block, so neighbouring
  // rows such as 143 and 144 can differ.
  EXPECT_EQ(Circuit_FindParam(101)->HelpTopic, 0);  // R1's offsets 1..4
  EXPECT_EQ(Circuit_FindParam(61)->HelpTopic, 721);
  EXPECT_EQ(Circuit_FindParam(144)->HelpTopic, 0);  // L4's offset 4
  EXPECT_EQ(Circuit_FindParam(143)->HelpTopic, 721);
  // A row can own a span of further ids: 222 covers 223 to 226, four of them.
  EXPECT_EQ(Circuit_FindParam(222)->FirstSubId, 223);
  EXPECT_EQ(Circuit_FindParam(222)->LastSubId, 226);
  EXPECT_EQ(Circuit_FindParam(57)->FirstSubId, 140);
}

TEST_F(CircuitModelTest, RowsReadAndWriteTheirSettings) {
  // An integer setting is rounded to the nearest whole number, so 12.6 is stored as 13.
  Circuit_SetParamValue(Circuit_FindParam(236), 12.6);
  EXPECT_EQ(UConfig.RelayLeadTime, 13);
  // A switch is different: 0.3 would round to 0, yet any such nonzero value has to turn it on.
  Circuit_SetParamValue(Circuit_FindParam(231), 0.3);
  EXPECT_EQ(UConfig.SoundThread.IQInputAdjustEnable, 1);
  // Id 100 leads to block index 1, while id 80 below leads to index 0, so the id selects both the
  // block and the field.
  Circuit_SetParamValue(Circuit_FindParam(100), 0.25);  // delay of block R1
  EXPECT_EQ(UConfig.Blackbox[1].DelaySeconds, 0.25);
  // The value goes to the running chain and is read back from there, not from the saved settings.
  Circuit_SetParamValue(Circuit_FindParam(80), -7.5);  // momentary gain of L1: the live value
  EXPECT_EQ(SoundModule.Chain.Boxes[0].AgcGain_dB.load(), -7.5);
  EXPECT_EQ(Circuit_GetParamValue(Circuit_FindParam(80)), -7.5);
  // A row that cannot be written reports this by returning false.
  EXPECT_FALSE(Circuit_SetParamValue(Circuit_FindParam(55), 1.0));
  const T_CircuitParam* gain = Circuit_FindParam(5);
  // These are the row's own limits. Circuit_FixedSliderRange gives the slider -100 to 100 for the
  // same id, because the slider works in dB.
  EXPECT_EQ(Circuit_ParamMin(gain), 0.0);
  EXPECT_EQ(Circuit_ParamMax(gain), 100.0);
  EXPECT_EQ(Circuit_ParamMin(Circuit_FindParam(11)), -10.0);
}

TEST_F(CircuitModelTest, TapNamesParseBack) {
  // Each text goes through both parsers, which fail differently: the display parser returns 0 and
  // the short-name parser -1. A pair is 0x100 plus the code of its left tap, so L0+R0 with L0 as
  // 11 becomes 0x10B. Text behind the name, such as the sample rate, is ignored. L3R4 is not a
  // matching pair and yields only its left tap, 7.
  const struct {
    const char* text;
    int display, shortName;
  } cases[] = {
      {"L1=Left Input, 48 kS/s", 1, 1},
      {"L0+R0 = ADC (stereo), 48 kS/s", 0x10B, 11},
      {"", 0, -1},
      {"-- (none) --", 0, -1},
      {"Decimated FFT Input", 15, -1},
      {"FFT-in", 0, 15},
      {"L1R1", 0, 0x101},
      {"L3R3", 0, 0x107},
      {"L3R4", 0, 7},
      {"-", 0, 0},
      {"Q9", 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Circuit_TapDisplayNameToCode(c.text), c.display) << c.text;
    EXPECT_EQ(Circuit_TapFromName(c.text), c.shortName) << c.text;
  }
  // A null name is accepted and treated like an unknown one.
  EXPECT_EQ(Circuit_TapFromName(nullptr), -1);
  EXPECT_STREQ(Circuit_TapShortName(0x10D), "L6R6");
  // A pair code is valid only on a left tap; 2 is a right one, so 0x102 has no name.
  EXPECT_STREQ(Circuit_TapShortName(0x102), "??");
  EXPECT_STREQ(Circuit_TapDisplayName(0x101), "L1+R1 = Input (stereo)");
  EXPECT_STREQ(Circuit_TapDisplayName(25), "??");
  // Every code has to survive the trip to its short name and back, which also rules out two taps
  // sharing a name.
  for (int code = 0; code < CIRCUIT_TAPS; ++code)
    EXPECT_EQ(Circuit_TapFromName(Circuit_TapShortName(code)), code) << code;
}

TEST_F(CircuitModelTest, AvailabilityFollowsTheChannelCounts) {
  // Bit n of the mask stands for tap code n. 0x2AAA has the odd bits 1 to 13, the seven left taps;
  // 0x7FFE adds the right ones. With three channels bits 16, 19 and 22 join, with five all of 16
  // to 24. Bits 0 and 15 stay clear throughout.
  const struct {
    int adc, dac, chain;
    unsigned mask;
  } cases[] = {{1, 1, 0, 0x2AAA},
               {1, 1, 1, 0x7FFE},
               {2, 2, 0, 0x7FFE},
               {3, 3, 0, 0x497FFE},
               {5, 5, 0, 0x1FF7FFE}};
  for (const auto& c : cases) {
    UConfig.SoundThread.ADC_Channels = c.adc;
    UConfig.SoundThread.DAC_Channels = c.dac;
    UConfig.SoundThread.ChainBothChannels = c.chain;
    EXPECT_EQ(Circuit_GetAvailableTapMask(), c.mask) << c.adc << " " << c.chain;
  }
  // The DAC count is still 5 from the last case, so the refusal of tap 2 below comes from the
  // single input channel.
  UConfig.SoundThread.ADC_Channels = 1;
  UConfig.SoundThread.ChainBothChannels = 0;
  // The results tell the reasons apart: -1 for a tap that is not available, 0 for no tap, -2 for a
  // component id that takes none, and 1 for a usable tap.
  EXPECT_EQ(Circuit_CheckTap(2, 50), -1);
  EXPECT_EQ(Circuit_CheckTap(0, 50), 0);
  EXPECT_EQ(Circuit_CheckTap(1, 8), -2);
  UConfig.SoundThread.ADC_Channels = 2;
  EXPECT_EQ(Circuit_CheckTap(2, 50), 1);
}

TEST_F(CircuitModelTest, ListsWalkInChainOrderAndSelectTheCurrent) {
  UConfig.SoundThread.ADC_Channels = 2;
  // Starts at a value that is no index, so a selection left unwritten is caught before it is used
  // on the list.
  int selected = -2;
  auto list = Circuit_FillSourceCombo(
      Circuit_GetAvailableTapMask(), 0x101,
      CIRCUIT_LIST_WITH_NONE | CIRCUIT_LIST_PAIRS | CIRCUIT_LIST_CHAIN_ORDER, &selected);
  ASSERT_GE(list.size(), 16u);
  // L0 comes first although its code is 11, because the list follows the signal path. The 14
  // single taps fill the indices 0 to 13, so the entry for none has index 14.
  EXPECT_EQ(list[0].Text, "L0=ADC L (direct)");
  EXPECT_EQ(list[2].Text, "L1=Left Input");
  EXPECT_EQ(list[14].Text, "-- (none) --");
  ASSERT_GE(selected, 0);
  EXPECT_EQ(list[selected].Code, 0x101);
  // The mask's seven bits give seven entries, and no further ones appear because the flags are 0.
  list = Circuit_FillSourceList(0x2AAA, 3, 0, &selected);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[selected].Text, "L5=Left Output");
  // 0xA has the bits 1 and 3, which leaves the destinations L1 and L5; the current code 3 is
  // therefore at index 1.
  list = Circuit_FillDestinationCombo(0xA, false, false, 3, &selected);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Text, "L5");
  EXPECT_EQ(selected, 1);
}

TEST_F(CircuitModelTest, NodeNames) {
  EXPECT_STREQ(Circuit_NodeName(16), "L0");
  EXPECT_STREQ(Circuit_NodeName(21), "FFT-in");
  EXPECT_STREQ(Circuit_NodeName(26), "Audio Rec");
  EXPECT_EQ(Circuit_NodeName(20), nullptr);
}

// The device layer and the sound thread as the status reads them.
class DeviceStatusTest : public CircuitModelTest {
 protected:
  void SetUp() override {
    // The base class goes first, so the values set below are not overwritten by its own
    // preparation.
    CircuitModelTest::SetUp();
    SoundModule.SoundThread = reinterpret_cast<TSoundThread*>(&threadStandIn_);  // only tested
    SoundDev = &device_;                                                         // for null
    SoundModule.InputKind.store(SOUND_IN_ADC);
    SoundModule.OutputKind.store(SOUND_OUT_DAC);
    UConfig.SoundThread.StartSoundInput = 1;
    UConfig.SoundThread.StartSoundOutput = 1;
    // The ids are those the status functions query, among them 20 for the input, 22 for the output
    // and 45 for the input file. They start as passive, so each test sets only the states it
    // needs.
    for (int id : {20, 22, 45, 249}) SoundModule.ComponentStates[id].store(0);
  }
  // SoundModule and SoundDev outlive the fixture. SoundDev in particular points at a member of it
  // and would dangle in the next test if it were not reset.
  void TearDown() override {
    SoundModule.SoundThread = nullptr;
    SoundDev = nullptr;
    SoundModule.InputKind.store(0);
    SoundModule.OutputKind.store(0);
    SoundModule.Thread.InputErrors.store(0);
    SoundModule.OutputStarted.store(0);
    SoundModule.Thread.InputStatus[0] = '\0';
    for (int id : {20, 22, 45, 249}) SoundModule.ComponentStates[id].store(0);
    CircuitModelTest::TearDown();
  }
  CSound device_;
  int threadStandIn_ = 0;
};

// The first half checks how a failure is detected and worded. From the closing of the input
// onwards each step leaves the earlier conditions in place and adds one that ranks higher, so the
// changing message proves the order of the rules.
TEST_F(DeviceStatusTest, InputRulesApplyInOrder) {
  std::string text;
  device_.SetInputOpen(true);
  SOUND_SetComponentState(20, 1);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 1);
  EXPECT_EQ(text, "");

  // The component state is still 1 here: the error code alone makes the input failed, and the
  // device's own text is the first choice.
  device_.m_InputErrorCode.store(SOUND_ERROR_PORT_OCCUPIED);
  std::strcpy(device_.m_InputErrorText, "hw:7 busy");
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 3);
  EXPECT_EQ(text, "hw:7 busy");
  // With the device's text and the thread's status both empty, the text of the code is next in
  // line.
  device_.m_InputErrorText[0] = '\0';
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 3);
  EXPECT_EQ(text, ErrorCodeToText(SOUND_ERROR_PORT_OCCUPIED));
  device_.m_InputErrorCode.store(0);

  // Neither a text nor a code is left, which brings out the fallback.
  SOUND_SetComponentState(20, 3);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 3);
  EXPECT_EQ(text, "Input device failed without an error code");
  SOUND_SetComponentState(20, 1);

  // Failures counted by the thread mark the input failed while it delivers nothing; once blocks
  // arrive again, an earlier time-out does not keep the running input red.
  SoundModule.Thread.InputErrors.store(3);
  SoundModule.Thread.InputState.store(3);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 3);
  SoundModule.Thread.InputState.store(1);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 1);
  EXPECT_EQ(text, "");
  SoundModule.Thread.InputErrors.store(0);
  SoundModule.Thread.InputState.store(0);

  // The error counter was cleared above; otherwise the failure rule would answer before the open
  // test.
  device_.SetInputOpen(false);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 4);
  EXPECT_EQ(text, "Waiting for input device to become 'open'");

  UConfig.SoundThread.StartSoundInput = 0;
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 0);
  EXPECT_EQ(text, "Input device not enabled");
  SoundModule.InputKind.store(0);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 0);
  EXPECT_EQ(text, "Input device type 'NONE'");

  SoundModule.ComponentStates[SOUND_COMPONENT_THREAD_ENDED].store(1);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 0);
  EXPECT_EQ(text, "Processing-thread terminated");
  SoundDev = nullptr;
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 0);
  EXPECT_EQ(text, "'Sound' device not created");
  SoundModule.SoundThread = nullptr;
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 0);
  EXPECT_EQ(text, "Processing-thread not created");
}

TEST_F(DeviceStatusTest, FileInputTakesTheReadersState) {
  // The old content must disappear even when there is no message to report.
  std::string text = "x";
  SoundModule.InputKind.store(SOUND_IN_AUDIO_FILE);
  SOUND_SetComponentState(45, 1);
  // The device itself is not open in this test, which a file input has to ignore.
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 1);
  EXPECT_EQ(text, "");
  SoundModule.InputKind.store(SOUND_IN_TCP);  // an open test applies, an error test not
  device_.m_InputErrorCode.store(5);
  EXPECT_EQ(Circuit_InputDeviceStatus(&text), 4);
}

TEST_F(DeviceStatusTest, OutputCountsAsOpenWhenItsStateIsTheExpectedOne) {
  std::string text;
  // OutputStarted is 0 and the device closed, so the two agree and the component's state passes
  // through.
  SOUND_SetComponentState(22, 1);
  EXPECT_EQ(Circuit_OutputDeviceStatus(&text), 1);  // not open and not expected to be
  SoundModule.OutputStarted.store(1);
  EXPECT_EQ(Circuit_OutputDeviceStatus(&text), 4);
  EXPECT_EQ(text, "Waiting for output device to become 'open'");
  device_.SetOutputOpen(true);
  EXPECT_EQ(Circuit_OutputDeviceStatus(&text), 1);
  SOUND_SetComponentState(22, 3);
  EXPECT_EQ(Circuit_OutputDeviceStatus(&text), 3);
  EXPECT_EQ(text, "Output device failed without an error code");
  UConfig.SoundThread.StartSoundOutput = 0;
  // A null text must be accepted on a path that has a message to store.
  EXPECT_EQ(Circuit_OutputDeviceStatus(nullptr), 0);
}

TEST_F(DeviceStatusTest, DescriptionsAreCutToTheirLength) {
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "plughw:CARD=USBSoundDevice,9");  // 28 + 1
  // Appending a character makes the name longer still; the limit of 8 leaves its first 6
  // characters and two dots.
  std::strcat(MConfig.AudioInputDeviceOrDriver, "X");
  // Without a device layer the name comes from the configuration, which the test can set directly.
  SoundDev = nullptr;
  EXPECT_EQ(Circuit_InputDescription(8), "plughw..");
  std::strcpy(MConfig.AudioInputDeviceOrDriver, "hw:1,0");
  EXPECT_EQ(Circuit_InputDescription(8), "hw:1,0");
  // Kind 0 looks up no device name, so the configured "hw:1,0" is not shown.
  SoundModule.InputKind.store(0);
  EXPECT_EQ(Circuit_InputDescription(20), "(off)");
  EXPECT_STREQ(Circuit_DeviceKindName(13), "SDR");
  // 14 is the first index behind the table.
  EXPECT_STREQ(Circuit_DeviceKindName(14), "??");
}

TEST_F(CircuitModelTest, StateColours) {
  // The position in the array is the state. States 3, 7 and 8 are red, the last two because they
  // are not listed.
  const uint32_t colours[] = {CIRCUIT_COLOR_BTN_FACE,
                              0x00FF00,
                              0xFFFF00,
                              0x0000FF,
                              0x00FFFF,
                              0x00FFFF,
                              0x00FFFF,
                              0x0000FF,
                              0x0000FF};
  for (int s = 0; s < 9; ++s) EXPECT_EQ(Circuit_StateColor(s), colours[s]) << s;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the carriage returns that the first expectation on the log looks for. A file
  // that cannot be opened gives an empty string, so that expectation fails.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping hits would count as well.
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

TEST(CircuitTrace, EachCallerGetsTwentyOneLinesAndTwentyCallersASlot) {
  platform::files::TempFolder folder;
  const std::string log = folder.file("debug_run_log.txt");
  // The statement runs in a child process, which keeps the opened log and the trace counters out
  // of the other tests. The parent then judges the child by the file it leaves behind, and _exit
  // ends the child without running exit handlers.
  EXPECT_EXIT(
      {
        UTL_Init();
        DEBUG_StartLogfile(log.c_str());
        Circuit_ClearTrace();
        for (int i = 0; i < 30; ++i) Circuit_TraceCall(700, "open");
        for (int caller = 1; caller <= 20; ++caller) Circuit_TraceCall(caller, "other");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string text = ReadFile(log);
  EXPECT_EQ(Count(text, "Circuit screen, 1st call from line 700 : open\r\n"), 1);
  // The text includes what follows the number, so that #2 does not also match #20 and #21.
  for (int n = 2; n <= 21; ++n)
    EXPECT_EQ(Count(text, "call #" + std::to_string(n) + " from line 700 : open"), 1) << n;
  EXPECT_EQ(Count(text, "call #22 "), 0);
  EXPECT_EQ(Count(text, "1st call from line 19 : other"), 1);
  EXPECT_EQ(Count(text, "from line 20 : other"), 0);  // the 21st caller finds no slot
}

TEST_F(CircuitModelTest, LoRangeFollowsTheInputRate) {
  SoundModule.FileInputRunState.store(1);  // the rate of an analysed file is the input rate
  // Half of 11025.7 is 5512.85 and is cut to 5512. The rate 10.9 is too low to be used and leaves
  // the range of the row before, 0 to 5512, so the order of the rows matters.
  const struct {
    double rate;
    int quadrature;
    double min, max;
  } cases[] = {{11025.7, 1, -5512, 5512},
               {11025.7, 0, 0, 5512},
               {10.9, 1, 0, 5512},
               {48000.0, 1, -24000, 24000}};
  for (const auto& c : cases) {
    SoundModule.AnalysedFileSampleRate.store(c.rate);
    UConfig.Circuit.FreqCvtQuadLO = c.quadrature;
    Circuit_UpdateLoFrequencyRange();
    EXPECT_EQ(CircuitModule.LoMin, c.min) << c.rate;
    EXPECT_EQ(CircuitModule.LoMax, c.max) << c.rate;
  }
}

// The source picker with a list dialog of the test's.
struct PickerAnswer {
  // The test sets the result and the text in advance; the other members record what the dialog was
  // asked to show. All are static because Run is handed over as a plain function, so their values
  // last from one test to the next.
  static inline int result = 0;
  static inline std::string text;
  static inline std::string caption, label;
  static inline std::vector<T_CircuitListEntry> entries;
  // The chosen text is written even when the result is 0, so a caller has to check the result
  // before using it.
  static int Run(const char* c, const char* l, int, const std::vector<T_CircuitListEntry>& e, int,
                 std::string* chosen) {
    caption = c, label = l, entries = e;
    *chosen = text;
    return result;
  }
};

TEST_F(CircuitModelTest, SelectingASourceStoresTheChosenTap) {
  Circuit_Peers.ShowCircuitWindow = [] { return true; };
  Circuit_Peers.RunListBox = PickerAnswer::Run;
  UConfig.SoundThread.ADC_Channels = 2;
  // The Q input of a channel is addressed below, which goes with this setting of its FFT
  // parameters.
  UConfig.Fft[0].Params[1].ComplexFFT = 2;
  PickerAnswer::result = 1;
  // The padding and sample rate behind the name must not disturb the parsing: R3 is tap 8.
  PickerAnswer::text = "R3=Right Mixer              48 kS/s";
  EXPECT_EQ(Circuit_SelectSource(50, 3, 12), 1);
  EXPECT_EQ(UConfig.Fft[0].ConnectSpectrumCh2To_Q, 8);
  EXPECT_EQ(PickerAnswer::caption, "Source for Analyser 1, Chn #2, \"Q\"-input");
  // Component 47 picks a destination instead of a source, so the label changes and the list
  // shrinks to two entries.
  PickerAnswer::text = "L5=Left Output";
  EXPECT_EQ(Circuit_SelectSource(47, 0, 12), 1);
  EXPECT_EQ(DigimodeConfig[0].ModulatorDest1, 3);
  EXPECT_EQ(PickerAnswer::label, "(only currently available destinations are listed)");
  EXPECT_EQ(PickerAnswer::entries.size(), 2u);
  // A result of 0 means the dialog was cancelled, and the setting must keep its earlier value of
  // 1.
  PickerAnswer::result = 0;
  UConfig.Circuit.TrigSource = 1;
  EXPECT_EQ(Circuit_SelectSource(222, 0, 9), 0);
  EXPECT_EQ(UConfig.Circuit.TrigSource, 1);
  EXPECT_EQ(Circuit_SelectSource(3, 0, 9), 0);  // no source
  // Accepting the entry for none also yields 0, here as the code for no tap.
  PickerAnswer::result = 1;
  PickerAnswer::text = "-- (none) --";
  EXPECT_EQ(Circuit_PickSource("Select", 5, 13), 0);
  // The peers are global, so the defaults are put back for later tests. The dialog's answer is
  // still 1, which shows that the missing window alone makes the call return 0.
  Circuit_Peers = T_CircuitPeers{};
  EXPECT_EQ(Circuit_SelectSource(222, 0, 9), 0);  // no window
}

// A source chosen for either analyser reaches the big buffer the sound thread fills for it at
// once (the second analyser's stayed on its old tap until the audio settings were made again).
TEST_F(CircuitModelTest, AChosenAnalyserSourceFeedsItsBigBufferAtOnce) {
  Circuit_Peers.ShowCircuitWindow = [] { return true; };
  Circuit_Peers.RunListBox = PickerAnswer::Run;
  PickerAnswer::result = 1;
  // Buffer 0 serves the first analyser and buffer 4 the second; both must exist before a source is
  // chosen, as the checks read the tap through their pointers.
  for (const int i : {0, 4})
    BigBuf_Setup(&SoundModule.BigBuffers[i], 2, 0, 48000, 1, 0, 0, 0, 1, 4096);
  // The second analyser changes twice with the first in between, so a choice that reached the
  // wrong buffer or only worked once would show.
  const struct {
    int id;
    const char* chosen;
    int buffer, tap;
  } cases[] = {
      {51, "L1=Left Input", 4, 1}, {50, "L3=Left Mixer", 0, 7}, {51, "L5=Left Output", 4, 3}};
  for (const auto& c : cases) {
    PickerAnswer::text = c.chosen;
    EXPECT_EQ(Circuit_SelectSource(c.id, 0, 8), 1) << c.chosen;
    EXPECT_EQ(SoundModule.BigBuffers[c.buffer].load()->SourceTap1, c.tap) << c.chosen;
  }
  // The checks above are expectations and not assertions, so a mismatch still gets to this cleanup
  // of the global buffers and peers.
  for (const int i : {0, 4}) BigBuf_Delete(&SoundModule.BigBuffers[i]);
  Circuit_Peers = T_CircuitPeers{};
}

}  // namespace
