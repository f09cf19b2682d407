// The user's settings files: names expanded in the data-files folder, a ".usr" saved and loaded
// back (read by python's configparser too), the question about the machine part with each of
// its answers, the recent-files list, and a file that cannot be read.
#include "analyser/main/settings_files.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/main/main_objects.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Fixture around the global peers. Two of the follow-up hooks count into steps_, one early and one
// late in a load, so a count of 2 shows that the load ran through. The counter is static because a
// lambda without captures is what converts to a plain function pointer.
class SettingsFiles : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // The peers are reset before and after a test, so no hook set by one test is called in
    // another.
    SettingsFilesPeers = T_SettingsFilesPeers{};
    SettingsFilesPeers.AfterLoadWindowStates = [] { ++steps_; };
    SettingsFilesPeers.AfterLoadOtherWindows = [] { ++steps_; };
    steps_ = 0;
  }
  void TearDown() override { SettingsFilesPeers = T_SettingsFilesPeers{}; }

  // Answers the question box with the button when it comes up.
  static void Answer(QMessageBox::StandardButton button) {
    // This has to be called before the code that opens the box, since exec() blocks there until a
    // button is pressed. The object name must match the one set in AskLoadMachineSettings, and the
    // cast relies on it belonging to a message box.
    WhenShown("AskLoadMachineSettings", [button](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      EXPECT_EQ(box->windowTitle(), "Load Audalyx settings from file");
      EXPECT_TRUE(box->text().contains("contains both, 'User'- *and* 'Machine' settings."));
      box->button(button)->click();
    });
  }

  SettingsTestState state_;
  QWidget host_;
  static inline int steps_ = 0;
};

// The cases cover a plain name, one with its own extension, a subfolder and absolute paths. The
// last one shows that a dot in a folder name is enough to keep ".usr" away.
TEST_F(SettingsFiles, NamesAreExpandedInTheDataFilesFolder) {
  const std::string data = std::string(DataFilesFolder) + "/";
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"setup", data + "setup.usr"},         {"setup.ini", data + "setup.ini"},
      {"sub/setup", data + "sub/setup.usr"}, {"/abs/setup", "/abs/setup.usr"},
      {"/abs.d/setup", "/abs.d/setup"},
  };
  for (const auto& c : cases) {
    char path[512];
    SettingsFiles_Expand(c.name, path, sizeof path);
    EXPECT_EQ(std::string(path), c.path) << c.name;
  }
  // A dot anywhere in the folder keeps a name without extension as it is.
  char saved[sizeof DataFilesFolder];
  // The folder is a global buffer, so it is put back at the end. The check in between is an
  // EXPECT, which goes on after a failure and so still reaches that line.
  std::memcpy(saved, DataFilesFolder, sizeof saved);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "/tmp/x.y");
  char path[512];
  SettingsFiles_Expand("setup", path, sizeof path);
  EXPECT_STREQ(path, "/tmp/x.y/setup");
  std::memcpy(DataFilesFolder, saved, sizeof saved);
}

TEST_F(SettingsFiles, AUserFileIsSavedInTheDataFolderAndLoadsBackWithoutAQuestion) {
  std::snprintf(UConfig.FrequencyListFile, sizeof UConfig.FrequencyListFile, "stations.csv");
  UConfig.UserConfigAndMachineConfigInOneFile = 0;
  const std::string startFolder = std::filesystem::current_path();
  // The two folders must differ, or the check that nothing was saved in the current folder would
  // prove nothing.
  ASSERT_NE(startFolder, std::string(DataFilesFolder));
  ASSERT_EQ(SaveSettingsFile(&host_, "mine"), 1);
  ASSERT_TRUE(std::filesystem::exists(state_.File("mine.usr")));
  EXPECT_FALSE(std::filesystem::exists(startFolder + "/mine.usr"));
  const std::string parsed = ParseWithConfigParser(state_.File("mine.usr"));
  EXPECT_NE(parsed.find("stations.csv"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("[GENERAL] UserConfigAndMachineConfigInOneFile=0"), std::string::npos)
      << parsed;

  // The value in memory is changed after the save, so "stations.csv" can come back from nowhere
  // but the file.
  std::snprintf(UConfig.FrequencyListFile, sizeof UConfig.FrequencyListFile, "other.csv");
  const int mask = AskLoadMachineSettings(&host_, "mine");  // no box: only the user part
  EXPECT_EQ(mask, 2);
  EXPECT_EQ(LoadSettingsFile(&host_, "mine", mask), 1);
  EXPECT_STREQ(UConfig.FrequencyListFile, "stations.csv");
  // Both counting hooks ran once, and the load count is back at zero.
  EXPECT_EQ(steps_, 2);
  EXPECT_EQ(SettingsFilesState.loadsInProgress, 0);
}

TEST_F(SettingsFiles, TheQuestionDecidesWhichPartsAreLoaded) {
  // With the flag set, the save writes both parts, and the flag of 1 in the file is what brings up
  // the question.
  UConfig.UserConfigAndMachineConfigInOneFile = 1;
  ASSERT_EQ(SaveSettingsFile(&host_, "both.usr"), 1);
  const struct {
    QMessageBox::StandardButton button;
    int mask;
    int flagAfter;
  } cases[] = {{QMessageBox::Yes, 3, 1}, {QMessageBox::No, 2, 0}, {QMessageBox::Cancel, 0, 0}};
  for (const auto& c : cases) {
    // The reset is needed for each case: Yes leaves the flag at 1, and No would then restore that
    // 1 instead of the expected 0. No load follows the question here, so the flag after Yes comes
    // from the probe alone.
    UConfig.UserConfigAndMachineConfigInOneFile = 0;
    Answer(c.button);
    EXPECT_EQ(AskLoadMachineSettings(&host_, "both.usr"), c.mask) << c.button;
    EXPECT_EQ(UConfig.UserConfigAndMachineConfigInOneFile, c.flagAfter) << c.button;
  }
}

TEST_F(SettingsFiles, CancelOnARecentFileLoadsNothing) {
  UConfig.UserConfigAndMachineConfigInOneFile = 1;
  std::snprintf(UConfig.FrequencyListFile, sizeof UConfig.FrequencyListFile, "saved.csv");
  ASSERT_EQ(SaveSettingsFile(&host_, "recent.usr"), 1);
  ClearRecentSettingsFiles();
  AddRecentSettingsFile("recent.usr");
  // The last file name is global too, so it is emptied to make a change visible.
  SettingsFilesState.szLastFile[0] = '\0';
  std::snprintf(UConfig.FrequencyListFile, sizeof UConfig.FrequencyListFile, "changed.csv");
  // Cancel gives mask 0, so the function returns before loading: the value in memory and the last
  // file name both stay.
  Answer(QMessageBox::Cancel);
  LoadRecentSettingsFile(&host_, 0);
  EXPECT_STREQ(UConfig.FrequencyListFile, "changed.csv");
  EXPECT_STREQ(SettingsFilesState.szLastFile, "");
  // The second question needs its own answer. No still loads the user part, which holds the file
  // name checked next.
  Answer(QMessageBox::No);
  LoadRecentSettingsFile(&host_, 0);
  EXPECT_STREQ(UConfig.FrequencyListFile, "saved.csv");
  EXPECT_STREQ(SettingsFilesState.szLastFile, "recent.usr");
  LoadRecentSettingsFile(&host_, 1);  // empty entry: nothing, no question
  // Index 4 is one past the last entry and is turned away before the list is read.
  LoadRecentSettingsFile(&host_, 4);
}

TEST_F(SettingsFiles, TheRecentListKeepsFourNamesNewestFirst) {
  ClearRecentSettingsFiles();
  for (const char* name : {"a", "b", "c", "d"}) AddRecentSettingsFile(name);
  // Copies the list into strings, so the whole order can be compared at once.
  auto list = [] {
    std::vector<std::string> names;
    for (const auto& entry : MConfig.RecentFiles) names.emplace_back(entry);
    return names;
  };
  EXPECT_EQ(list(), (std::vector<std::string>{"d", "c", "b", "a"}));
  AddRecentSettingsFile("c");  // already entry 1: stays where it is
  EXPECT_EQ(list(), (std::vector<std::string>{"d", "c", "b", "a"}));
  AddRecentSettingsFile("C");  // names compare with case
  // "C" differs from "c", so it enters at the front and "a", the oldest, drops out.
  EXPECT_EQ(list(), (std::vector<std::string>{"C", "d", "c", "b"}));
  AddRecentSettingsFile(std::string(300, 'x').c_str());
  // Of the 300 characters 254 remain, as the copy limit of 255 includes the closing null.
  EXPECT_EQ(std::strlen(MConfig.RecentFiles[0]), 254u);
  // Static, so that the lambda can reach it without a capture. It takes copies of the names, not
  // the pointers.
  static std::vector<std::string> shown;
  SettingsFilesPeers.ShowRecentFiles = [](const char* const names[4]) {
    shown.assign(names, names + 4);
  };
  UpdateRecentFilesMenu();
  EXPECT_EQ(shown, list());
  ClearRecentSettingsFiles();
  EXPECT_EQ(list(), (std::vector<std::string>{"", "", "", ""}));
}

// A missing file makes the probe fail too, so mask 2 comes back without a box. No answer is
// prepared here, and a box would hold the test in exec().
TEST_F(SettingsFiles, AFileThatIsNotReadGivesZeroAndTheStepsStillRun) {
  EXPECT_EQ(LoadSettingsFile(&host_, "missing", 2), 0);
  EXPECT_EQ(steps_, 2);
  EXPECT_EQ(AskLoadMachineSettings(&host_, "missing"), 2);
}

// After a load: the VFO frequency on the displays, every script change flag set, the error
// status cleared, the reference spectrum read from its file, the generator's waveform made anew,
// the legend drawn anew, the audio devices asked to re-initialise.
TEST_F(SettingsFiles, ALoadBringsTheDisplaysAndTheEngineIntoLine) {
  SpecDisp_Init();
  ScriptFlags_Init();
  // Three bins of -20, -21 and -22: the bin count and the last value later identify this spectrum.
  T_SPECTRUM* reference = NewSpectrum(1, 0, 3);
  reference->dblBinWidth_Hz = 10;
  for (int i = 0; i < 3; ++i) SpectrumFloats(reference)[i] = -20.0f - i;
  char path[512];
  std::snprintf(path, sizeof path, "%sref.txt", CFG_GetSubdirPath(""));
  ASSERT_EQ(SpecFile_Save(path, reference), 1);
  DeleteSpectrum(&reference);
  UConfig.Sdr.NcoFreqHz = 7050000;
  std::snprintf(UConfig.Generator.ArbitraryWaveformFormula,
                sizeof UConfig.Generator.ArbitraryWaveformFormula, "x*2");
  ArbWave_Clear(8);
  UConfig.SpectrumRefVisible = 1;
  std::snprintf(UConfig.SpectrumRefFileName, sizeof UConfig.SpectrumRefFileName, "ref.txt");
  ASSERT_EQ(SaveSettingsFile(&host_, "lined_up"), 1);
  // From here on the state is set to values that differ from the expected ones, so that the checks
  // pass through the work of the load and not through leftovers.
  UConfig.Sdr.NcoFreqHz = 0;
  ShowStatusText(12, "Error: something");
  SpecDispState.pRefSpectrum = NewDefaultSpectrum();
  // The legend needs an area, or the load skips drawing it. The empty bitmap makes the later width
  // of 64 proof of a new drawing.
  MainObjects.Display.Img_ColorLegend.Rect = QRect(0, 0, 64, 40);
  MainObjects.Display.Img_ColorLegend.Bitmap = T_Bitmap();
  SoundModule.DeviceReinitRequested.store(0);

  ASSERT_EQ(LoadSettingsFile(&host_, "lined_up", 2), 1);
  EXPECT_EQ(SpecDispState.dblNotedVfo, 7050000);
  EXPECT_STREQ(SpecDispState.StatusTexts[12], "");
  // Both words must have their lower 16 bits set, so that scripts see every event as changed.
  for (unsigned word : {SCRIPT_FLAG_EVENTS, SCRIPT_FLAG_INIT_EVENTS})
    EXPECT_EQ(ScriptFlagWords[word].load(), 0xFFFF) << word;
  ASSERT_EQ(SpecDispState.pRefSpectrum->iNrOfBins, 3);
  EXPECT_EQ(SpectrumFloats(SpecDispState.pRefSpectrum)[2], -22.0f);
  EXPECT_EQ(MainObjects.Display.Img_ColorLegend.Bitmap.width(), 64);
  EXPECT_EQ(SoundModule.DeviceReinitRequested.load(), 1);
  // The formula is x*2, so a value of 1.0 means that x is 0.5 at point 4.
  EXPECT_EQ(ArbWave_GetPoint(4), 1.0f);  // the generator's waveform made again from its formula
  EXPECT_EQ(steps_, 2);
  // The loaded spectrum hangs on a global pointer, so the test frees it itself.
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  ScriptFlags_Exit();
}

// The compensation files named in the loaded settings are read into both ripple tables.
TEST_F(SettingsFiles, ALoadReadsTheCompensationFilesItNames) {
  char fcf[512];
  std::snprintf(fcf, sizeof fcf, "%sripple.fcf", CFG_GetSubdirPath(""));
  FILE* file = std::fopen(fcf, "w");
  ASSERT_NE(file, nullptr);
  // Two values in decibels, which become the factors 10^(-3/20) = 0.70795 and 10^(-6/20) =
  // 0.50119.
  std::fputs("-3\n-6\n", file);
  std::fclose(file);
  SafeStrCopy(UConfig.SdrIq.FftCompensationFile, fcf, sizeof UConfig.SdrIq.FftCompensationFile);
  SafeStrCopy(UConfig.Perseus.FftCompensationFile, fcf, sizeof UConfig.Perseus.FftCompensationFile);
  ASSERT_EQ(SaveSettingsFile(&host_, "ripple"), 1);
  // Names and tables are cleared after the save, so the factors checked below need both the names
  // from the file and a fresh read of the table.
  UConfig.SdrIq.FftCompensationFile[0] = UConfig.Perseus.FftCompensationFile[0] = '\0';
  for (RippleTable* table : {&RippleTables.sdrIq, &RippleTables.perseus}) {
    RippleTable_Flat(table);
  }
  ASSERT_EQ(LoadSettingsFile(&host_, "ripple", 2), 1);
  for (const RippleTable* table : {&RippleTables.sdrIq, &RippleTables.perseus}) {
    // The values spread from the middle outwards to both sides: the first lands on 4095 and 4096,
    // the second on 4094 and 4097. Entries far from them, such as 0, keep the factor 1.
    EXPECT_NEAR(table->factor[4095], 0.70795, 1e-5);
    EXPECT_NEAR(table->factor[4096], 0.70795, 1e-5);
    EXPECT_NEAR(table->factor[4097], 0.50119, 1e-5);
    EXPECT_NEAR(table->factor[4094], 0.50119, 1e-5);
    EXPECT_EQ(table->factor[0], 1.0);
    // The tables are global, so they are made flat again for the tests that follow.
    RippleTable_Flat(const_cast<RippleTable*>(table));
  }
}

}  // namespace
