// The display's interpreter objects through the interpreter: fmarker, cursor, application, wave,
// rec, water, spectrum/sp, sref, spa and window, with fakes for the main window's entries.
#include "analyser/display/fmarker_object.h"

#include "analyser/display/display_objects.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <fstream>
#include <string>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

// Base fixture: each test gets an initialised interpreter with the display objects registered, and
// the settings and marker states are put back afterwards. SpecDispState is not among the saved
// data; a test that changes it either restores it itself or uses MainWindowObjects.
class DisplayObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    std::memcpy(savedStates_, FreqMarkerState, sizeof FreqMarkerState);
    CLI_Init();
    SPECDISP_RegisterInterpreterObjects();
  }
  void TearDown() override {
    // These are the ids that SPECDISP_RegisterInterpreterObjects fills. An object added there
    // needs its id here too, or its handler stays registered after the test.
    for (int id : {CLI_HANDLER_FMARKER, CLI_HANDLER_CURSOR, CLI_HANDLER_APPLICATION,
                   CLI_HANDLER_WAVE, CLI_HANDLER_REC, CLI_HANDLER_WATER, CLI_HANDLER_SPECTRUM,
                   CLI_HANDLER_SREF, CLI_HANDLER_SPA, CLI_HANDLER_WINDOW})
      CLI_RegisterHandler(id, nullptr);
    // A default T_DisplayPeers has null in its entries, so fakes installed by one test cannot
    // reach the next. The tests that expect CLI_ERR_FUNC_FAILED without a main window depend on
    // this.
    SPECDISP_Peers = T_DisplayPeers{};
    CLI_Exit();
    UConfig = *saved_;
    std::memcpy(FreqMarkerState, savedStates_, sizeof FreqMarkerState);
  }
  // Executes the text as a command line and gives the interpreter's error code, 0 for success. It
  // uses another slot than Eval, so the two keep separate contexts; passing CLI_SLOT_REMOTE runs
  // the line as one from the HTTP server.
  static int Run(const char* line, int slot = 13) {
    T_CLI_Context* context = CLI_GetContext(slot, line);
    return CLI_ExecuteLine(context);
  }
  // Evaluates the text as an expression. A number arrives in x whether the object returned an int
  // or a double; a text arrives only in s, and x then says nothing. The value starts as 0.0, so
  // that is what x shows when an object succeeds without storing a result.
  static int Eval(const char* text, double* x, std::string* s = nullptr, int slot = 12) {
    T_CLI_Context* context = CLI_GetContext(slot, text);
    T_CLI_Value value{};
    CLI_SetFloatValue(&value, 0.0);
    const int error = CLI_EvalValue(context, &value);
    *x = value.type == CLI_TYPE_INT ? value.int32 : value.dbl;
    if (s != nullptr && value.type == CLI_TYPE_STRING) *s = value.str;
    // The text has to be copied to s before this, since the value gives up its string here.
    CLI_ReleaseValueString(&value);
    return error;
  }

 private:
  std::unique_ptr<T_UserConfig> saved_;
  T_MarkerState savedStates_[MARKER_COUNT];
};

TEST_F(DisplayObjects, FrequencyAndName) {
  // Scripts count markers from 1 and the arrays from 0: fmarker[40] is entry 39, and fmarker
  // without an index is entry 0.
  FreqMarkerState[0] = {1000.0, 1000.0, 0};
  FreqMarkerState[39] = {5000.0, 5000.0, 0};
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("fmarker.freq", &x), 0);
  EXPECT_EQ(x, 1000.0);
  EXPECT_EQ(Eval("fmarker[40].freq", &x), 0);
  EXPECT_EQ(x, 5000.0);

  EXPECT_EQ(Run("fmarker[40].freq = 5000"), 0);  // unchanged: not marked
  EXPECT_EQ(FreqMarkerState[39].Changed, 0);
  // A new frequency goes to both the requested and the current position and sets Changed, which
  // tells it apart from the assignment of an equal value above.
  EXPECT_EQ(Run("fmarker[2].freq = 1234.5"), 0);
  EXPECT_EQ(FreqMarkerState[1].RequestedPosition, 1234.5);
  EXPECT_EQ(FreqMarkerState[1].CurrentPosition, 1234.5);
  EXPECT_EQ(FreqMarkerState[1].Changed, 1);

  // The right side is a complete string expression, joined before it is stored. The name lives in
  // the user settings, not in the marker state, yet Changed is set there as well.
  EXPECT_EQ(Run("fmarker[3].name = \"Graves\" + \" 143.05\""), 0);
  EXPECT_STREQ(UConfig.FreqMarkers[2].Name, "Graves 143.05");
  EXPECT_EQ(FreqMarkerState[2].Changed, 1);
  EXPECT_EQ(Eval("fmarker[3].name", &x, &s), 0);
  EXPECT_EQ(s, "Graves 143.05");

  // The valid indices are 1 to 40, so 0 and 41 are the nearest values that must fail.
  EXPECT_EQ(Eval("fmarker[0].freq", &x), CLI_ERR_ARRAY_INDEX);
  EXPECT_EQ(Eval("fmarker[41].freq", &x), CLI_ERR_ARRAY_INDEX);
  // Evaluated without Eval because the check needs the context afterwards: unknown_name must hold
  // the member after the dot, not the object's name.
  T_CLI_Context* context = CLI_GetContext(12, "fmarker.colour");
  T_CLI_Value value{};
  EXPECT_EQ(CLI_EvalValue(context, &value), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(context->unknown_name, "colour");
}

// The read-out cursor's values; an assignment to freq or time changes nothing.
TEST_F(DisplayObjects, TheReadoutCursor) {
  // The base fixture does not save the display state, so this test keeps cursor 0 and puts it back
  // in its last line.
  const T_ReadoutCursor saved = SpecDispState.Cursors[0];
  SpecDispState.Cursors[0].dblFrequency = 1500.25;
  SpecDispState.Cursors[0].dblAmplitude = -42.5;
  SpecDispState.Cursors[0].dblTime = 1.7e9;
  double x = 0.0;
  const struct {
    const char* text;
    int error;
    double value;
  } cases[] = {
      {"cursor.freq", 0, 1500.25},
      {"cursor.ampl", 0, -42.5},
      {"cursor.time", 0, 1.7e9},
      {"cursor.freq=3", 0, 0.0},
      {"cursor.ampl=3", CLI_ERR_READ_ONLY, 0.0},
      {"cursor.width", CLI_ERR_CMD_UNKNOWN, 0.0},
      {"cursor.sp.time", CLI_ERR_ARRAY_INDEX, 0.0},  // no spectrum under the cursor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text, &x), c.error);
    // A row value of 0.0 means that only the error code counts. For "cursor.freq=3" the proof that
    // nothing changed is the check of dblFrequency after the loop.
    if (c.error == 0 && c.value != 0.0) {
      EXPECT_EQ(x, c.value);
    }
  }
  EXPECT_EQ(SpecDispState.Cursors[0].dblFrequency, 1500.25);
  SpecDispState.Cursors[0] = saved;
}

// The application's handle and title, through the main window's entries.
TEST_F(DisplayObjects, TheApplication) {
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("application.title", &x), CLI_ERR_FUNC_FAILED);  // no main window
  EXPECT_EQ(Eval("application.handle", &x), CLI_ERR_FUNC_FAILED);
  // Static because the entries are plain function pointers: a lambda converts to one only without
  // captures, and such a lambda can use a static variable but not an ordinary local one.
  static std::string title = "Audalyx";
  SPECDISP_Peers.ApplicationHandle = [] { return intptr_t{4711}; };
  SPECDISP_Peers.GetApplicationTitle = [] { return title.c_str(); };
  SPECDISP_Peers.SetApplicationTitle = [](const char* t) { title = t; };
  EXPECT_EQ(Eval("application.handle", &x), 0);
  EXPECT_EQ(x, 4711);
  EXPECT_EQ(Run("application.title = \"Audalyx \" + \"meteors\""), 0);
  EXPECT_EQ(title, "Audalyx meteors");
  EXPECT_EQ(Eval("application.title", &x, &s), 0);
  EXPECT_EQ(s, "Audalyx meteors");
  EXPECT_EQ(Eval("application.width", &x), CLI_ERR_CMD_UNKNOWN);
  // The bare object name is accepted as a command and does nothing that counts as an error.
  EXPECT_EQ(Run("application"), 0);
}

// Without the main window's entries its geometry, caption and handle fail instead of reading 0.
TEST_F(DisplayObjects, TheMainWindowsMembersFailWithoutTheMainWindow) {
  double x = 0.0;
  for (const char* text : {"window.left", "window.height", "window.title", "window.handle"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Eval(text, &x), CLI_ERR_FUNC_FAILED);
  }
  EXPECT_EQ(Run("window.width = 640"), CLI_ERR_FUNC_FAILED);
  EXPECT_EQ(Run("window.title = \"x\""), CLI_ERR_FUNC_FAILED);
  // The refused title must not leave the flag set, or the display would take the caption for one
  // that a script had chosen.
  EXPECT_FALSE(SpecDispState.fCaptionSetByScript);
  EXPECT_EQ(Run("window"), 0);
}

// What the fakes of the main window's entries saw.
struct T_MainWindowFake {
  int opened = 0;
  std::string openedName;
  int openedMode = 0;
  int recordings = 0;
  std::string recordName;
  int stops = 0;
  int pause = 0;
  // Has room for the 81 bytes that the InputInfoText entry asks for, since wave.rd_info writes
  // straight into it.
  char inputInfo[83] = "from the file";
  int events[2] = {0, 0};
  int displayPause = 0;
  int rect[4] = {100, 50, 800, 600};
  std::string caption = "Audalyx";
  int repaints = 0;
  // Borrowed pointers: the test that sets one also creates and deletes the spectrum.
  const T_SPECTRUM* newest[2] = {nullptr, nullptr};
};
// Global for the fakes' sake, which are lambdas without captures and can reach their data in no
// other way.
T_MainWindowFake Fake;

// Resets Fake and then points the main window's entries at it. FileInputPause and InputInfoText
// are addresses inside Fake, so assigning a new T_MainWindowFake keeps them valid. Entries such as
// SpectrumBuffer and WaterfallLinesMade stay empty; a test that needs them sets them itself.
void InstallMainWindowFake() {
  Fake = T_MainWindowFake{};
  T_DisplayPeers& p = SPECDISP_Peers;
  p.MainWindowExists = [] { return true; };
  p.AnalysedInputName = [] { return "meteor.wav"; };
  p.OpenInputForAnalysis = [](const char* name, int mode) {
    ++Fake.opened;
    Fake.openedName = name;
    Fake.openedMode = mode;
    // Only this one name fails to open. Every other name succeeds, including the empty one that
    // stands for the last file.
    return std::string(name) != "missing.wav";
  };
  p.FileInputPause = &Fake.pause;
  p.InputInfoText = Fake.inputInfo;
  p.StartAudioRecording = [](const char* name) {
    ++Fake.recordings;
    Fake.recordName = name;
    return true;
  };
  p.StopRecordingAndFileInput = [] { ++Fake.stops; };
  p.RecorderEventSeen = [](int which) { return Fake.events[which]; };
  p.GetDisplayPause = [] { return Fake.displayPause; };
  p.SetDisplayPause = [](int paused) { Fake.displayPause = paused; };
  p.DisplayAreaSize = [](int* w, int* h) {
    *w = 640;
    *h = 480;
  };
  p.GetMainWindowRect = [](int* l, int* t, int* w, int* h) {
    *l = Fake.rect[0];
    *t = Fake.rect[1];
    *w = Fake.rect[2];
    *h = Fake.rect[3];
  };
  p.SetMainWindowRect = [](int l, int t, int w, int h) {
    Fake.rect[0] = l;
    Fake.rect[1] = t;
    Fake.rect[2] = w;
    Fake.rect[3] = h;
  };
  p.GetMainWindowCaption = [] { return Fake.caption.c_str(); };
  p.SetMainWindowCaptionByScript = [](const char* caption) { Fake.caption = caption; };
  p.MessageWindowHandle = [] { return intptr_t{777}; };
  p.RequestScaleAndWaterfallRepaint = [] { ++Fake.repaints; };
  // This entry belongs to CLI_Peers, which the base TearDown does not reset, so MainWindowObjects
  // clears it. Null for another analyser, or for a channel without a spectrum, is what makes sp[1]
  // and sp[2] fail with an index error.
  CLI_Peers.GetNewestSpectrum = [](int analyser, int channel) {
    return analyser == 0 && channel < 2 ? const_cast<T_SPECTRUM*>(Fake.newest[channel]) : nullptr;
  };
}

struct T_ObjectCase {
  const char* text;
  int error;
  double value;  // compared when the error is 0 and the value is not NaN
};

// Evaluates every row in the given slot and compares as the row asks. The slot is a parameter
// because some results depend on it: water.line_nr reads a different line counter in slot 7.
void ExpectCases(const T_ObjectCase* cases, size_t n, int slot = 12) {
  for (size_t i = 0; i < n; ++i) {
    const T_ObjectCase& c = cases[i];
    SCOPED_TRACE(c.text);
    T_CLI_Context* context = CLI_GetContext(slot, c.text);
    T_CLI_Value value{};
    CLI_SetFloatValue(&value, 0.0);
    EXPECT_EQ(CLI_EvalValue(context, &value), c.error);
    // NaN needs this explicit test, as it compares unequal to everything, itself included, and
    // would fail the comparison below.
    if (c.error == 0 && !std::isnan(c.value)) {
      EXPECT_EQ(value.type == CLI_TYPE_INT ? value.int32 : value.dbl, c.value);
    }
    CLI_ReleaseValueString(&value);
  }
}

// Adds a faked main window to the base fixture and also saves the display state, so tests built on
// it may change SpecDispState freely.
class MainWindowObjects : public DisplayObjects {
 protected:
  void SetUp() override {
    DisplayObjects::SetUp();
    savedDisplay_ = std::make_unique<T_SpecDispState>(SpecDispState);
    InstallMainWindowFake();
  }
  void TearDown() override {
    CLI_Peers.GetNewestSpectrum = nullptr;
    // This puts back the former pRefSpectrum pointer too. A test that stored its own spectrum
    // there has to delete it before this runs, or the spectrum leaks.
    SpecDispState = *savedDisplay_;
    DisplayObjects::TearDown();
  }

 private:
  std::unique_ptr<T_SpecDispState> savedDisplay_;
};

// The wave and rec objects ask MainWindowExists first, and its empty entry counts as false, so
// reads and commands fail alike.
TEST_F(DisplayObjects, WaveAndRecGiveMinus3WithoutTheMainWindow) {
  double x = 0.0;
  for (const char* text : {"wave.fname_in", "wave.pause", "rec.file_index", "rec.started"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Eval(text, &x), CLI_ERR_FUNC_FAILED);
  }
  EXPECT_EQ(Run("wave.play"), CLI_ERR_FUNC_FAILED);
}

TEST_F(MainWindowObjects, ThePlayerAndTheRecorder) {
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("wave.fname_in", &x, &s), 0);
  EXPECT_EQ(s, "meteor.wav");
  EXPECT_EQ(Run("wave.fname_in = \"x\""), CLI_ERR_READ_ONLY);

  UConfig.SoundThread.ADC_Channels = 2;
  EXPECT_EQ(Run("wave.play(\"echo\" + \".wav\", q, 2)"), 0);
  EXPECT_EQ(Fake.openedName, "echo.wav");
  // With q the file opens in mode 1. The bare wave.play below passes an empty name and mode 3.
  EXPECT_EQ(Fake.openedMode, 1);
  EXPECT_EQ(UConfig.WaveSave.Source, 259);  // output, both channels
  EXPECT_EQ(Run("wave.play"), 0);           // the last file, played
  EXPECT_EQ(Fake.openedName, "");
  EXPECT_EQ(Fake.openedMode, 3);
  EXPECT_EQ(Run("wave.play(\"missing.wav\")"), CLI_ERR_FUNC_FAILED);
  // The comma between the file name and the next argument is required; without it the line fails
  // as a syntax error.
  EXPECT_EQ(Run("wave.play(\"a.wav\" q)"), CLI_ERR_SYNTAX);
  UConfig.SoundThread.ADC_Channels = 1;
  EXPECT_EQ(Run("wave.record(\"rec.wav\", 1)"), 0);
  EXPECT_EQ(Fake.recordName, "rec.wav");
  EXPECT_EQ(UConfig.WaveSave.Source, 1);

  // From the HTTP server a named file is refused before anything is called.
  const int opened = Fake.opened;
  // Both counters are taken before the remote calls, so equal values afterwards show that neither
  // the player nor the recorder was started.
  const int recordings = Fake.recordings;
  EXPECT_EQ(Run("wave.play(\"a.wav\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(Run("wave.record(\"b.wav\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(Fake.opened, opened);
  EXPECT_EQ(Fake.recordings, recordings);

  // The flag is normalised: 5 is stored as 1, and wave.pause later reads 1.
  EXPECT_EQ(Run("wave.pause = 5"), 0);
  EXPECT_EQ(Fake.pause, 1);
  EXPECT_EQ(Run("wave.rd_info = \"new\""), 0);
  EXPECT_STREQ(Fake.inputInfo, "new");
  EXPECT_EQ(Run("wave.wr_info = \"Graves \" + \"echo\""), 0);
  EXPECT_EQ(Run("wave.wr_info_header = \"Header\""), 0);
  EXPECT_EQ(Eval("wave.wr_info", &x, &s), 0);
  EXPECT_EQ(s, "Graves echo");
  EXPECT_EQ(Eval("wave.wr_info_header", &x, &s), 0);
  EXPECT_EQ(s, "Header");
  // A text of 81 characters is refused with an error instead of being cut to fit.
  const std::string tooLong = "wave.wr_info = \"" + std::string(81, 'a') + "\"";
  EXPECT_EQ(Run(tooLong.c_str()), CLI_ERR_STRING_TOO_LONG);
  EXPECT_EQ(Run("wave.stop"), 0);
  EXPECT_EQ(Fake.stops, 1);

  // The two spellings of volume fail differently: in lower case the name is parsed and then found
  // unknown, while the capital letter already makes it a syntax error.
  const T_ObjectCase cases[] = {
      {"wave.pause", 0, 1},
      {"wave.time", CLI_ERR_CMD_UNKNOWN, NAN},
      {"wave.volume", CLI_ERR_CMD_UNKNOWN, NAN},
      {"wave.Volume", CLI_ERR_SYNTAX, NAN},
      {"rec.started", 0, 0},
  };
  ExpectCases(cases, std::size(cases));
}

TEST_F(MainWindowObjects, TheTriggeredRecorder) {
  // The file index is held to 0..999999 and loses its fraction: 2000000 becomes 999999, -5 becomes
  // 0 and 12.9 becomes 12.
  const struct {
    const char* line;
    int stored;
  } indices[] = {{"rec.file_index = 2000000", 999999},
                 {"rec.file_index = -5", 0},
                 {"rec.file_index = 12.9", 12}};
  for (const auto& c : indices) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(c.line), 0);
    EXPECT_EQ(UConfig.WaveSave.FileIndex, c.stored);
  }
  // The # is kept as typed; the assignment does not replace it with the file index.
  EXPECT_EQ(Run("rec.filename = \"meteors_\" + \"#\""), 0);
  EXPECT_STREQ(UConfig.WaveSave.TrigRecorderFile, "meteors_#");
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("rec.filename", &x, &s), 0);
  EXPECT_EQ(s, "meteors_#");

  // Entry 0 is the opened and entry 1 the closed recording, so rec.started must read 1 while
  // rec.stopped stays 0. The file index of 12 in the rows comes from the last assignment in the
  // loop above.
  Fake.events[0] = 1;
  const T_ObjectCase events[] = {
      {"rec.started", 0, 1},
      {"rec.stopped", 0, 0},
      {"rec.file_index", 0, 12},
      {"rec.trigger", 0, 0},
      {"rec.width", CLI_ERR_CMD_UNKNOWN, NAN},
  };
  ExpectCases(events, std::size(events));

  // Cleared first, so that the bit found afterwards can only come from rec.trigger.
  UConfig.WaveSave.Flags = 0;
  EXPECT_EQ(Run("rec.trigger = 1"), 0);
  EXPECT_EQ(UConfig.WaveSave.Flags & 1, 1);
  EXPECT_TRUE(SoundModule.Rec.TriggerPending);
  EXPECT_EQ(Eval("rec.trigger", &x), 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(Run("rec.trigger = 0"), 0);
  EXPECT_FALSE(SoundModule.Rec.TriggerPending);
  EXPECT_EQ(UConfig.WaveSave.Flags & 1, 1);  // only a trigger sets the bit; nothing clears it
}

TEST_F(MainWindowObjects, TheWaterfall) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.Channels[0].FreqMin = 0;
  // Channel indices of the water object count from 0, unlike those of fmarker. f_max[9] therefore
  // lands here, since 9 modulo 6 is 3.
  d.Channels[3].FreqMin = 300;
  d.Channels[3].FreqMax = 3000;
  d.Channels[2].ColorPalContrast = 40;
  T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  // Larger than a 32-bit integer can hold, so water.count passes only if it returns a double; 5e9
  // is exact in one.
  SPECDISP_Peers.WaterfallLinesMade = [] { return int64_t{5000000000}; };
  w.iLineCapacity = 400;
  w.iCurrentLine = 17;
  // -1 stands for no redraw in progress, and water.line_nr then gives iCurrentLine, 17.
  w.iRedrawLine = -1;
  w.iInterpreterLine = 99;
  w.iSweepCount = 3;
  SpecDispState.WaterfallAverages[1].iCount = 4;
  // Wrapping has a limit: index 9 is taken modulo 6, but 65536 is an index error. The avrg_max row
  // checks only that the name is known.
  const T_ObjectCase reads[] = {
      {"water.f_min[3]", 0, 300},
      {"water.f_max[9]", 0, 3000},  // channel 9 modulo 6
      {"water.ctr[2]", 0, 40},
      {"water.count", 0, 5e9},
      {"water.avrg_cnt[1]", 0, 4},
      {"water.avrg_cnt[3]", 0, 0},
      {"water.line_nr", 0, 17},
      {"water.lines", 0, 400},
      {"water.sweeps", 0, 3},
      {"water.avrg_max", 0, NAN},
      {"water.f_min[65536]", CLI_ERR_ARRAY_INDEX, NAN},
      {"water.depth", CLI_ERR_CMD_UNKNOWN, NAN},
  };
  ExpectCases(reads, std::size(reads));
  // The same name in slot 7 reads iInterpreterLine, 99, where the other slot got 17.
  const T_ObjectCase fromSlot7[] = {{"water.line_nr", 0, 99}};
  ExpectCases(fromSlot7, 1, 7);
  // With a capacity of 400 and 10 lines redrawn, water.line_nr must give 390 instead of
  // iCurrentLine.
  w.iRedrawLine = 10;  // redrawing: capacity minus the lines redrawn
  const T_ObjectCase redrawing[] = {{"water.line_nr", 0, 390}};
  ExpectCases(redrawing, 1);

  // Without an index the assignment goes to channel 0 alone; channel 3 has to keep its 300.
  EXPECT_EQ(Run("water.f_min = 100"), 0);
  EXPECT_EQ(d.Channels[0].FreqMin, 100);
  EXPECT_EQ(d.Channels[3].FreqMin, 300);
  EXPECT_EQ(Run("water.brt[4] = 7.9"), 0);
  EXPECT_EQ(d.Channels[4].ColorPalBrightness, 7);
  // The limit has to be applied before the conversion, because converting a double outside the
  // range of int is undefined in C++. Both ends are tried: -1e12 gives INT32_MIN and 1e12 gives
  // INT32_MAX.
  EXPECT_EQ(Run("water.ctr[1] = -1e12"), 0);  // held to the setting's range
  EXPECT_EQ(d.Channels[1].ColorPalContrast, INT32_MIN);
  EXPECT_EQ(Run("water.brt[1] = 1e12"), 0);
  EXPECT_EQ(d.Channels[1].ColorPalBrightness, INT32_MAX);
  EXPECT_EQ(Run("water.f_offset2 = 10e6"), 0);
  EXPECT_EQ(d.FreqOffset, 10e6);
  // One repaint request for each of the five assignments since the reads: f_min, two of brt, ctr
  // and f_offset2. The reads asked for none.
  EXPECT_EQ(Fake.repaints, 5);
  EXPECT_EQ(Run("water.lines"), CLI_ERR_SYNTAX);  // a read outside an expression
  EXPECT_EQ(Run("water.f_max"), CLI_ERR_SYNTAX);

  double(&times)[4] = w.dblStripStartTimes;
  // A start time of 0 marks a free entry. The first assignment fills all four free entries with
  // 1000. Once none is free only the earliest is replaced, so the 500 put into entry 2 becomes
  // 2000 and the others stay.
  std::fill(std::begin(times), std::end(times), 0.0);
  EXPECT_EQ(Run("water.new_strip_time = 1000"), 0);
  for (double t : times) EXPECT_EQ(t, 1000);
  times[2] = 500;
  EXPECT_EQ(Run("water.new_strip_time = 2000"), 0);  // none free: the earliest goes
  EXPECT_EQ(times[2], 2000);
  EXPECT_EQ(times[0], 1000);
  EXPECT_EQ(Run("water.new_strip"), 0);
  EXPECT_EQ(w.iNewStripRequest, 1);

  // The fake main window has no spectrum buffer, so water.clear gets a local one to empty.
  CSpectrumBuffer buffer;
  SPECDISP_Peers.SpectrumBuffer = &buffer;
  EXPECT_EQ(Run("water.clear"), 0);
  // After clearing, -1 means that there is no current line; the clear also adds the sixth repaint
  // request.
  EXPECT_EQ(w.iCurrentLine, -1);
  EXPECT_EQ(Fake.repaints, 6);
}

TEST_F(MainWindowObjects, TheNewestSpectraAndTheReference) {
  platform::files::TempFolder data;
  const std::string savedFolder = DataFilesFolder;
  // Points the data folder at a temporary one, so the relative names below are written and read
  // there. The former path is copied back at the end of the test.
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", data.path().c_str());
  T_SPECTRUM* newest = NewSpectrum(1, 0, 4);
  newest->dblUnixTime = 1.7e9;
  newest->dblBinWidth_Hz = 10.0;
  // The bins hold 0, -10, -20 and -30, all different, so the check of bin 3 after sref.load shows
  // that the values kept their order through the file.
  for (int i = 0; i < 4; ++i) SpectrumFloats(newest)[i] = -10.0f * i;
  Fake.newest[0] = newest;
  const T_ObjectCase reads[] = {
      {"sp.time", 0, 1.7e9},
      {"spectrum.time", 0, 1.7e9},
      {"sp[0].time", 0, 1.7e9},
      {"sp[1].time", CLI_ERR_ARRAY_INDEX, NAN},  // no spectrum
      {"sp[2].time", CLI_ERR_ARRAY_INDEX, NAN},
      {"sp.time[1]", CLI_ERR_ARRAY_INDEX, NAN},
      {"sp.pause", 0, 0},
      {"sp.width", CLI_ERR_CMD_UNKNOWN, NAN},
  };
  ExpectCases(reads, std::size(reads));
  double x = 0.0;
  EXPECT_EQ(Eval("sp.time.local", &x), 0);
  // Computed instead of written as a constant, because the offset depends on the time zone of the
  // machine that runs the test.
  EXPECT_EQ(x, 1.7e9 + TIM_GetLocalTimeZoneOffset_sec());
  // Accepted without an error and ignored, as with cursor.freq; the spectrum must keep its time.
  EXPECT_EQ(Run("sp.time = 5"), 0);
  EXPECT_EQ(newest->dblUnixTime, 1.7e9);
  EXPECT_EQ(Run("sp.pause = 1"), 0);
  EXPECT_EQ(Fake.displayPause, 1);

  // Emptied first, so that the message compared below must come from this command. Channel 9 is
  // just above the permitted 0..8.
  CLI_LastErrorText[0] = '\0';
  EXPECT_EQ(Run("sp.save(#9, \"a.txt\")"), CLI_ERR_ARRAY_INDEX);
  EXPECT_STREQ(CLI_LastErrorText, "Error: illegal analyser channel");
  EXPECT_EQ(Run("sp.save(#1)"), CLI_ERR_ARG_MISSING);
  EXPECT_EQ(Run("sp.save \"a.txt\""), CLI_ERR_PARENTHESIS);
  // A name that leads out of the data folder is refused.
  EXPECT_EQ(Run("sp.save(\"../a.txt\")"), CLI_ERR_FUNC_FAILED);
  EXPECT_EQ(Run("sp.save(\"s.txt\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  // The refusal must come before the file is created, not only show in the return code.
  EXPECT_FALSE(std::ifstream(data.file("s.txt")).good());
  EXPECT_EQ(Run("sp.save(#1, \"s.txt\")"), 0);

  // The saved spectrum becomes the reference, is saved again and read back.
  SpecDispState.pRefSpectrum = NewDefaultSpectrum();
  EXPECT_EQ(Run("sref.load(\"s.txt\")"), 0);
  EXPECT_STREQ(UConfig.SpectrumRefFileName, "s.txt");
  // Asserted because the next line reads bin 3, which exists only when four bins were loaded.
  ASSERT_EQ(SpecDispState.pRefSpectrum->iNrOfBins, 4);
  EXPECT_EQ(SpectrumFloats(SpecDispState.pRefSpectrum)[3], -30.0f);
  EXPECT_EQ(Run("sref.load(\"none.txt\")"), CLI_ERR_FUNC_FAILED);
  EXPECT_EQ(Run("sref.save(\"r.txt\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(Run("sref.load(\"s.txt\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  // Bin 0 was 0 in the loaded reference, so a 7 there after sref.pick can only come from the
  // newest spectrum.
  SpectrumFloats(newest)[0] = 7.0f;
  EXPECT_EQ(Run("sref.pick"), 0);
  EXPECT_EQ(SpectrumFloats(SpecDispState.pRefSpectrum)[0], 7.0f);
  EXPECT_EQ(Run("sref.save(\"r.txt\")"), 0);
  T_SPECTRUM* back = NewDefaultSpectrum();
  ASSERT_EQ(SpecFile_Load(data.file("r.txt").c_str(), &back), 1);
  EXPECT_EQ(SpectrumFloats(back)[0], 7.0f);
  EXPECT_EQ(Run("sref.visible = 1"), 0);
  const T_ObjectCase refs[] = {
      {"sref.visible", 0, 1}, {"sref.pick", 0, 0}, {"sref.visible[2]", CLI_ERR_ARRAY_INDEX, NAN}};
  ExpectCases(refs, std::size(refs));

  DeleteSpectrum(&back);
  // Has to happen in the test: TearDown overwrites the pointer with the saved one, and the
  // spectrum would then be out of reach.
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  DeleteSpectrum(&newest);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", savedFolder.c_str());
}

TEST_F(MainWindowObjects, PrintQueuesAWaterfallText) {
  SpecDispState.iPendingTextCount = 0;
  // Covers every option at once except the font colour, which is why iFontColor is -1. "#2"
  // becomes display part 1, counted from 0. The text has two blanks, one from "echo " and one that
  // the number 3 brings along.
  EXPECT_EQ(Run("sp.print(#2, f=1500, t=1e9, r=90, fn=\"Arial\", fs=12, \"echo \", 3)"), 0);
  ASSERT_EQ(SpecDispState.iPendingTextCount, 1);
  const T_SpecTextLabel& label = SpecDispState.PendingTexts[0];
  EXPECT_STREQ(label.szText, "echo  3");
  EXPECT_EQ(label.iDisplayPart, 1);
  EXPECT_EQ(label.dblFrequency, 1500);
  EXPECT_EQ(label.dblUnixTime, 1e9);
  EXPECT_EQ(label.iAngle_deg, 90);
  EXPECT_STREQ(label.szFontName, "Arial");
  EXPECT_EQ(label.iFontSize, 12);
  EXPECT_EQ(label.iFontColor, -1);
  // The parentheses may be left out altogether, but once opened they must be closed, as the last
  // command shows.
  EXPECT_EQ(Run("sp.print \"plain\""), 0);
  EXPECT_EQ(SpecDispState.iPendingTextCount, 2);
  EXPECT_EQ(Run("sp.print(#1, \"open\""), CLI_ERR_PARENTHESIS);
}

TEST_F(MainWindowObjects, TheAnalyserSettingsAndBigBuffers) {
  double x = 0.0;
  // Most names of spa need a big buffer behind the index; before BigBuf_Setup even a display
  // setting such as ampl_max gives an index error.
  EXPECT_EQ(Eval("spa.ampl_max", &x), CLI_ERR_ARRAY_INDEX);  // no buffer 0
  // The rate 48000, the decimation 6 and the oscillator frequency 1000 are the values that
  // spa.inp_rate, spa.decimator and spa.lo_freq read back below.
  BigBuf_Setup(&SoundModule.BigBuffers[0], 1, -1, 48000.0, 6, 1000.0, 0.0, BIGBUF_REAL_TO_COMPLEX,
               1, 20000);
  ASSERT_NE(SoundModule.BigBuffers[0].load(), nullptr);
  UConfig.Display[0].Channels[0].AmplMax = 0;
  UConfig.Fft[0].Params[0].PhysicalUnit = 8;
  SpecDispState.Cursors[1].dblFrequency = 1234;
  // Shared with the interpreter: spa.lta_cnt reads this count and spa.clear_avrg sets it back to
  // 0.
  CLI_LtaRows[0].count = 12;
  const T_ObjectCase reads[] = {
      {"spa.ampl_max", 0, 0},
      {"spa.decimator", 0, 6},
      {"spa.inp_rate", 0, 48000},
      {"spa.lo_freq", 0, 1000},
      {"spa.c_width", 0, 640},
      {"spa.c_height", 0, 480},
      {"spa.lta_cnt", 0, 12},
      {"spa.cursor[1].freq", 0, 1234},
      {"spa.cursor[2].freq", CLI_ERR_ARRAY_INDEX, NAN},
      {"spa[9].decimator", CLI_ERR_ARRAY_INDEX, NAN},
      {"spa[10].decimator", CLI_ERR_ARRAY_INDEX, NAN},
      {"spa.colour", CLI_ERR_CMD_UNKNOWN, NAN},
  };
  ExpectCases(reads, std::size(reads));
  std::string s;
  EXPECT_EQ(Eval("spa.ampl_unit", &x, &s), 0);
  EXPECT_EQ(s, "dB");
  EXPECT_EQ(Run("spa.ampl_max = -10"), 0);
  EXPECT_EQ(UConfig.Display[0].Channels[0].AmplMax, -10);
  EXPECT_EQ(Fake.repaints, 1);
  EXPECT_EQ(Run("spa.lo_freq = 1500"), 0);
  // The new frequency must arrive in the buffer itself, where it is held in an atomic, and not
  // only in the settings.
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->NcoFrequency.load(), 1500);
  EXPECT_EQ(Run("spa.sweep_rate = 2.5"), 0);
  EXPECT_EQ(SoundModule.BigBuffers[0].load()->SweepRate, 2.5);
  EXPECT_EQ(Run("spa.clear_avrg"), 0);
  EXPECT_EQ(CLI_LtaRows[0].count, 0);
  // Neither fixture restores SoundModule, so the test removes its buffer itself; otherwise a later
  // test would find analyser 0 in use.
  BigBuf_Delete(&SoundModule.BigBuffers[0]);
}

TEST_F(MainWindowObjects, TheMainWindow) {
  // Used as a function, window gives 0 with or without an empty pair of parentheses, while an
  // unclosed one is a syntax error.
  const T_ObjectCase reads[] = {
      {"window.left", 0, 100},
      {"window.width", 0, 800},
      {"window.handle", 0, 777},
      {"window()", 0, 0},
      {"window", 0, 0},
      {"window(", CLI_ERR_SYNTAX, NAN},
      {"window.depth", CLI_ERR_CMD_UNKNOWN, NAN},
      {"window[101].left", CLI_ERR_ARRAY_INDEX, NAN},
  };
  ExpectCases(reads, std::size(reads));
  // A width of 30 and a left edge of -1000 are ignored without an error: the commands return 0 and
  // the rectangle keeps its 800 and 100. A script can notice this only by reading the value back.
  EXPECT_EQ(Run("window.width = 30"), 0);
  EXPECT_EQ(Fake.rect[2], 800);
  EXPECT_EQ(Run("window.left = -1000"), 0);
  EXPECT_EQ(Fake.rect[0], 100);
  EXPECT_EQ(Run("window.height = 700"), 0);
  EXPECT_EQ(Fake.rect[3], 700);
  EXPECT_EQ(Run("window[1].height = 500"), 0);  // only window 0 takes it
  EXPECT_EQ(Fake.rect[3], 700);
  EXPECT_EQ(Run("window.title = \"Station \" + \"A\""), 0);
  EXPECT_EQ(Fake.caption, "Station A");
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("window.title", &x, &s), 0);
  EXPECT_EQ(s, "Station A");
}

}  // namespace
