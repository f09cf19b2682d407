// The configuration dialog off-screen: every predefined mode against its table, Cancel, the
// main-window preset of parallel MT Hell, the guessed encoding, every row through terminal 2's
// INI sections and back, and the check of driver libraries.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <map>
#include <string>

#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/digimodes/windows/digimode_presets.h"
#include "analyser/digimodes/windows/terminal_dialog.h"
#include "analyser/digimodes/windows/terminal_dialog_values.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Counts the main-window refreshes the dialog asks for. SetUp installs the hook that raises it and
// sets it to zero once per test, so a test that loops over several cases has to reset it itself.
int Refreshes = 0;

// The dialog works on process-wide settings, so the fixture gives each test zeroed channel records
// and a counting refresh hook. UConfig and MConfig are not reset here; a test that changes them
// and must not affect the next one has to restore them.
class TerminalDialogTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // A zeroed record means encoding 0, "make a guess", in each channel. With that, the first OK
    // writes a guess and keeps the dialog open, so tests that need one OK to succeed must set an
    // encoding first.
    for (T_DigimodeConfig& c : DigimodeConfig) std::memset(&c, 0, sizeof c);
    Refreshes = 0;
    // Only a request with the word 0xFFFF adds one; the comparison gives 0 for other words, so
    // partial requests would leave the count unchanged.
    TerminalPeers.RequestMainRefresh = [](unsigned word) { Refreshes += word == 0xFFFF; };
  }
  // A fresh default object takes the counting lambda out again, so that no later test reaches this
  // fixture's hook.
  void TearDown() override { TerminalPeers = T_TerminalPeers{}; }
};

using Expected = std::map<std::string, std::string>;

// Applies each menu entry to a fresh dialog and compares what the controls then show. Only the
// controls named in a case are checked, and nothing is stored, since neither OK nor Apply is
// called.
TEST_F(TerminalDialogTest, EveryPredefinedModeFillsItsValues) {
  // The caption is the lookup key for ApplyPreset and must match the menu text to the character,
  // blanks included. The values are compared as text, so "0.10" and "0.1" would count as
  // different.
  struct Case {
    const char* caption;
    Expected values;
    const char* status;
  };
  // Shared by the PSK entries; symbol rate and AFC vary and are added per case. List controls hold
  // item positions: modulation 8 is BPSK, code set 5 is Varicode for PSK31 and encoding 2 is
  // Differential.
  const Expected psk = {
      {"Combo_OpMode", "1"},        {"Combo_ModType", "8"},        {"Combo_CodeSet", "5"},
      {"Cb_Encoding", "2"},         {"Combo_PulseShapeType", "1"}, {"Ed_SymShapingTime", "100"},
      {"Ed_ModOutputLevel", "100"}, {"Ed_DetSquelchLevel", "25"},  {"Chk_NarrowAFC", "1"},
      {"Chk_AutoSwitch2Rx", "0"},   {"Chk_AutoSwitch2Tx", "0"}};
  // Both maps come by value, so the shared base stays as it was for the next case. Entries of the
  // second map win: the RTCM cases replace code set 5 of the MSK base by 11.
  auto with = [](Expected base, Expected more) {
    for (auto& [k, v] : more) base[k] = v;
    return base;
  };
  // For the radio pair the value is the position of the chosen button, so "0" expects "one symbol
  // time  per division" and not an unticked box.
  const Expected msk = {{"Combo_OpMode", "1"},         {"Combo_ModType", "11"},
                        {"Combo_CodeSet", "5"},        {"Cb_Encoding", "1"},
                        {"Combo_PulseShapeType", "0"}, {"Chk_UseAFC", "0"},
                        {"Chk_NarrowAFC", "1"},        {"RBtn_ScopeOneSymbolPerDiv", "0"},
                        {"Combo_TuneScopeMode", "2"},  {"Combo_TuneScopeTrigger", "0"},
                        {"Chk_ShowHorzGrid", "1"}};
  // Holds no modulation, rate or shift, because the entries built on it use three different
  // modulations: 2, 3 and 13.
  const Expected morse = {{"Combo_OpMode", "1"},        {"Combo_CodeSet", "1"},
                          {"Cb_Encoding", "1"},         {"Ed_ModOutputLevel", "99"},
                          {"Ed_DetSquelchLevel", "25"}, {"Chk_UseAFC", "0"},
                          {"Chk_NarrowAFC", "0"},       {"Chk_AutoSwitch2Rx", "1"}};
  // Operating mode 3 is the item "HELL modes (3)", and code set 0 is the item "Unknown", as these
  // entries do not select a character code.
  const Expected hell = {{"Combo_OpMode", "3"},        {"Combo_CodeSet", "0"},
                         {"Cb_Encoding", "1"},         {"Combo_PulseShapeType", "1"},
                         {"Ed_ModOutputLevel", "100"}, {"Ed_DetSquelchLevel", "25"},
                         {"Chk_UseAFC", "0"},          {"Chk_NarrowAFC", "0"}};
  const Case cases[] = {
      {"PSK 31 (Varicode, standard , 31.25 bit/sec)",
       with(psk, {{"Ed_SymbolRate", "31.25"}, {"Chk_UseAFC", "1"}}),
       "Standard parameters set for PSK31"},
      {"PSK 08 (slow PSK)", with(psk, {{"Ed_SymbolRate", "8"}, {"Chk_UseAFC", "0"}}),
       "Standard parameters set for PSK08"},
      {"PSK 02 (very slow PSK)", with(psk, {{"Ed_SymbolRate", "2"}, {"Chk_UseAFC", "0"}}),
       "Standard parameters set for PSK02"},
      {"PSK 01 (ultra slow PSK)", with(psk, {{"Ed_SymbolRate", "1"}, {"Chk_UseAFC", "0"}}),
       "Standard parameters set for PSK01"},
      {"PSK 62.5 bit/sec (double speed)",
       with(psk, {{"Ed_SymbolRate", "62.5"}, {"Chk_UseAFC", "1"}}), "Parameters set for PSK62.5"},
      {"PSK 125 bit/sec (quad speed)", with(psk, {{"Ed_SymbolRate", "125"}, {"Chk_UseAFC", "1"}}),
       "Parameters set for PSK125"},
      {"PSK 250 bit/sec (exaggerated speed)",
       with(psk, {{"Ed_SymbolRate", "250"}, {"Chk_UseAFC", "1"}}), "Parameters set for PSK250"},
      {"MSK 31 (Varicode, minimum shift keying)", with(msk, {{"Ed_SymbolRate", "31.25"}}),
       "Standard parameters set for MSK31"},
      {"MSK 08 (Varicode, 8 symbols / second)", with(msk, {{"Ed_SymbolRate", "8"}}),
       "Standard parameters set for MSK08"},
      {"MSK, 100 bps, RTCM V2", with(msk, {{"Ed_SymbolRate", "100"}, {"Combo_CodeSet", "11"}}),
       "Standard parameters set for DGPS / 100bps"},
      {"MSK, 200 bps, RTCM V2", with(msk, {{"Ed_SymbolRate", "200"}, {"Combo_CodeSet", "11"}}),
       "Standard parameters set for DGPS / 200bps"},
      {"RTTY (ham radio)",
       {{"Combo_OpMode", "1"},
        {"Combo_ModType", "5"},
        {"Combo_CodeSet", "2"},
        {"Cb_Encoding", "1"},
        {"Combo_PulseShapeType", "1"},
        {"Ed_SymbolRate", "45.5"},
        {"Ed_SymShapingTime", "10"},
        {"Ed_ModOutputLevel", "100"},
        {"Ed_DetSquelchLevel", "25"},
        {"Chk_UseAFC", "0"},
        {"Chk_NarrowAFC", "0"},
        {"CB_SerialDatabits", "5"},
        {"CB_SerialStopbit", "2"},
        {"CB_SerialStartbit", "1"},
        {"Ed_ShiftFreq", "170"}},
       "parameters set for 'ham' RTTY"},
      {"DTMF",
       {{"Combo_OpMode", "1"},
        {"Combo_ModType", "7"},
        {"Combo_CodeSet", "12"},
        {"Cb_Encoding", "1"},
        {"Combo_PulseShapeType", "0"},
        {"Ed_Fcenter_TX", "1165"},
        {"Ed_Fcenter_RX", "1165"},
        {"Ed_ShiftFreq", "963"},
        {"Ed_SymbolRate", "10.0"},
        {"Ed_DetSquelchLevel", "10"},
        {"Ed_SymShapingTime", "0"},
        {"Ed_ModOutputLevel", "50"},
        {"Chk_UseDigiDLL", "0"},
        {"Ed_TxFreqMult", "1"}},
       ""},
      {"QRSS 3 (slow morse, 3 seconds per dot)",
       with(morse, {{"Combo_ModType", "2"},
                    {"Ed_SymbolRate", "0.3333"},
                    {"Ed_ShiftFreq", "2"},
                    {"Combo_PulseShapeType", "1"},
                    {"Ed_SymShapingTime", "25"}}),
       "parameters set for slow morse (\"QRSS3\") ."},
      {"QRSS 10 ( ' ' , 10 seconds per dot )",
       with(morse, {{"Combo_ModType", "2"}, {"Ed_SymbolRate", "0.10"}, {"Ed_ShiftFreq", "0.66"}}),
       "parameters set for slow morse (\"QRSS10\") ."},
      {"QRSS 30 ( ' ' , 30 seconds per dot )",
       with(morse, {{"Combo_ModType", "2"}, {"Ed_SymbolRate", "0.03333"}, {"Ed_ShiftFreq", "0.3"}}),
       "parameters set for slow morse (\"QRSS30\") ."},
      {"QRSS 60 ( ' ' , 60 seconds per dot )",
       with(morse,
            {{"Combo_ModType", "2"}, {"Ed_SymbolRate", "0.01667"}, {"Ed_ShiftFreq", "0.15"}}),
       "parameters set for slow morse (\"QRSS60\") ."},
      {"DFCW 3 (dual-frequency morse...)",
       with(morse, {{"Combo_ModType", "3"},
                    {"Ed_SymbolRate", "0.3"},
                    {"Ed_ShiftFreq", "2"},
                    {"Ed_SymShapingTime", "10"}}),
       "parameters set for slow morse (\"DFCW3\") ."},
      {"DFCW 10 ( ' ' , 10 seconds per dot )",
       with(morse, {{"Combo_ModType", "3"}, {"Ed_SymbolRate", "0.10"}}),
       "parameters set for slow morse (\"DFCW10\") ."},
      {"DFCW 30 ( ' ' , 30 seconds per dot )",
       with(morse, {{"Combo_ModType", "3"}, {"Ed_SymbolRate", "0.03333"}}),
       "parameters set for slow morse (\"DFCW30\") ."},
      {"DFCW 60 ( ' ' , 60 seconds per dot )",
       with(morse, {{"Combo_ModType", "3"}, {"Ed_SymbolRate", "0.01667"}}),
       "parameters set for slow morse (\"DFCW60\") ."},
      {"CASTLE 3 (multi-frequency morse, 3 sec / dot)",
       with(morse, {{"Combo_ModType", "13"},
                    {"Ed_SymbolRate", "0.3333"},
                    {"Ed_ShiftFreq", "2.6667"},
                    {"Combo_PulseShapeType", "0"}}),
       "parameters set for slow morse (\"QRSS3\") ."},
      {"CASTLE 10 ( ' ', 10 sec / dot )",
       with(morse, {{"Combo_ModType", "13"}, {"Ed_SymbolRate", "0.10"}, {"Ed_ShiftFreq", "0.8"}}),
       "parameters set for slow morse (\"QRSS10\") ."},
      {"CASTLE 30 ( ' ', 30 sec / dot )",
       with(morse, {{"Combo_ModType", "13"}, {"Ed_ShiftFreq", "0.2667"}}),
       "parameters set for slow morse (\"QRSS30\") ."},
      {"CASTLE 60 ( ' ', 60 sec / dot )",
       with(morse, {{"Combo_ModType", "13"}, {"Ed_ShiftFreq", "0.1333"}}),
       "parameters set for slow morse (\"QRSS60\") ."},
      {"parallel MT Hell (PMT)",
       with(hell, {{"Combo_ModType", "7"},
                   {"Ed_SymbolRate", "0.70"},
                   {"Ed_SymShapingTime", "100"},
                   {"Ed_ShiftFreq", "10"}}),
       "parameters set for narrow parallel multi-tone HELL / QRSS3"},
      {"sequential MT Hell (MFSK)",
       with(hell, {{"Combo_ModType", "13"},
                   {"Ed_SymbolRate", "0.5"},
                   {"Ed_SymShapingTime", "25"},
                   {"Ed_ShiftFreq", "20"}}),
       "parameters set for narrow sequential multi-tone HELL"},
      {"Chirped Hell, QRSS1",
       with(hell, {{"Combo_ModType", "14"},
                   {"Ed_SymbolRate", "2.7"},
                   {"Chk_AutoSwitchMainAnalyser", "1"},
                   {"Chk_AutoSwitch2Rx", "1"},
                   {"Chk_AutoSwitch2Tx", "0"}}),
       "params set for Chirped HELL / QRSS 1"},
      {"Chirped Hell, QRSS3", with(hell, {{"Combo_ModType", "14"}, {"Ed_SymbolRate", "0.67"}}),
       "params set for Chirped HELL / QRSS 3"},
      {"Chirped Hell, QRSS10",
       with(hell, {{"Combo_ModType", "14"}, {"Ed_SymbolRate", "0.35"}, {"Ed_ShiftFreq", "10"}}),
       "params set for Chirped HELL / QRSS 10"},
  };
  // Ties this table to the menu: a preset added there without a case here fails the test, although
  // the loop below would not notice it.
  EXPECT_EQ(Digimode_Presets().size(), std::size(cases));
  for (const Case& c : cases) {
    // A new dialog per case starts from the zeroed record again. With one shared dialog, a value
    // left by the preceding preset could satisfy a check that the current preset does not fulfil.
    TTerminalDialog dialog;
    dialog.SetChannel(0);
    // An unknown caption returns false. The assertion ends the test there, since the comparisons
    // below would only look at unchanged controls.
    ASSERT_TRUE(dialog.ApplyPreset(c.caption)) << c.caption;
    const T_DialogValues shown = dialog.Values();
    for (const auto& [control, value] : c.values)
      EXPECT_EQ(shown.at(control), value) << c.caption << ": " << control;
    // Panel 1 is the second of the two status texts. The DTMF case expects it to be empty.
    EXPECT_EQ(dialog.StatusText(1).toStdString(), c.status) << c.caption;
  }
}

TEST_F(TerminalDialogTest, CancelLeavesTheSettingsAndTheMainWindow) {
  // Values other than zero, and other than those of the two presets below, so that a stray write
  // shows up as a difference.
  DigimodeConfig[0].Modulation = 8;
  DigimodeConfig[0].symbol_rate = 31.25;
  T_DigimodeConfig before;
  // Copied and compared as raw bytes, so a change in any field is caught without listing the
  // fields. memcpy also carries padding bytes over, which a plain assignment need not do.
  std::memcpy(&before, &DigimodeConfig[0], sizeof before);
  // The first preset concerns the dialog's controls; the second also leaves a main-window preset
  // pending, which Cancel has to drop.
  for (const char* caption : {"RTTY (ham radio)", "parallel MT Hell (PMT)"}) {
    TTerminalDialog dialog;
    dialog.SetChannel(0);
    dialog.show();
    ASSERT_TRUE(dialog.ApplyPreset(caption));
    dialog.reject();
    EXPECT_EQ(std::memcmp(&before, &DigimodeConfig[0], sizeof before), 0) << caption;
  }
  EXPECT_EQ(Refreshes, 0);  // not even parallel MT Hell's main-window preset
  TTerminalDialog dialog;
  dialog.SetChannel(0);
  dialog.show();
  // The same preset again, this time confirmed: applying it may only note the main-window part, so
  // the count must still be zero before OK.
  dialog.ApplyPreset("parallel MT Hell (PMT)");
  EXPECT_EQ(Refreshes, 0);
  // One OK is enough here, because this preset sets the encoding to item 1 and the store therefore
  // has nothing to guess.
  dialog.Ok();
  EXPECT_EQ(Refreshes, 1);  // on OK
  EXPECT_EQ(DigimodeConfig[0].OperMode, 3);
}

// Covers both branches of the guess: code set 5 gives encoding 2 (Differential), another code set,
// here 2, gives 1 (one-to-one).
TEST_F(TerminalDialogTest, AGuessedEncodingKeepsTheDialogOpenOnce) {
  for (int codeset : {5, 2}) {
    // Both fields are set in each pass, because SetUp runs once per test and the first pass leaves
    // encoding 2 in the record.
    DigimodeConfig[0].CodesetNr = codeset;
    DigimodeConfig[0].BitEncoding = 0;
    TTerminalDialog dialog;
    dialog.SetChannel(0);
    dialog.show();
    // The store has already written the guess to the record when it reports false; the dialog
    // stays open so that the user can see the choice.
    dialog.Ok();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().at("Cb_Encoding"), codeset == 5 ? "2" : "1");
    // The control now holds 2 or 1 instead of 0, so the same button goes through without another
    // guess.
    dialog.Ok();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DigimodeConfig[0].BitEncoding, codeset == 5 ? 2 : 1);
  }
}

// Works on the value functions and the INI code without opening a dialog. Channel 1 is used so
// that the numbered section of a second terminal is exercised too.
TEST_F(TerminalDialogTest, EveryRowRoundTripsThroughTerminal2sIni) {
  // Starting from a load gives each control an entry; the loop and the lines after it then replace
  // the texts.
  T_DialogValues values = TerminalDialog_Load(1);
  // A value for every row that differs from a zeroed record and survives formatting.
  for (const T_DialogControl& c : TerminalDialog_Controls()) {
    // A list takes its last item: the operating mode has seven items and gets "6", parity has
    // three and gets "2". For the radio pair "1" is "Other:", which keeps the seconds field in
    // use.
    std::string v;
    if (c.kind == 'c')
      v = std::to_string(c.items.size() - 1);
    else if (c.kind == 'k')
      v = "1";
    else if (c.kind == 'r')
      v = "1";
    else
      v = "7";
    values[c.name] = v;
  }
  // The loop chose the last modulation, 15, with which the store would leave UseDecoderNr alone
  // and the detector row would not be tested.
  values["Combo_ModType"] = "11";  // the MSK detector is stored only for MSK
  values["Ed_DLL_Name"] = "/opt/plugins/mode.so";
  values["Ed_RejectMessages"] = "3,9,14";
  values["Ed_SymbolRate"] = "31.25";
  // Accepted only because the radio is on "Other:". With one symbol per division the store would
  // skip it, and the load would show 1 / 31.25 = 0.032 instead.
  values["Ed_ScopeHorzSecPerDiv"] = "0.25";
  values["Ed_Fcenter_RX"] = "1234.5";
  // The loop gave the encoding its last item, 2, so nothing is guessed and the result is true.
  ASSERT_TRUE(TerminalDialog_Store(1, values));
  // The reference is a reload and not the texts above, because loading formats the numbers anew: a
  // "7" entered in a field with the pattern "##0.0" reads back as "7.0".
  const T_DialogValues stored = TerminalDialog_Load(1);
  platform::files::TempFolder folder;
  const std::string ini = folder.file("SETTINGS.INI");
  // All three groups are needed: the rows reach beyond the channel record into UConfig (word wrap,
  // preamble flags) and MConfig (pilot tone).
  const uint8_t mask = CFG_MASK_USER | CFG_MASK_WINDOWS | CFG_MASK_MACHINE;
  ASSERT_EQ(CFG_SaveSettings(ini.c_str(), mask), 0);
  // Sections count from one, so channel 1 is written as [MODES2].
  EXPECT_NE(ReadWholeFile(ini).find("[MODES2]"), std::string::npos);
  // Clears the channel record and the three outside fields that rows use. Without this the
  // comparison would pass on values still in memory, even if the file had not been read.
  std::memset(&DigimodeConfig[1], 0, sizeof DigimodeConfig[1]);
  MConfig.PTTPilotFreq = 0;
  UConfig.DigimodePreambleFlags = 0;
  UConfig.Terminals[1].AutoLineBreak = 0;
  ASSERT_EQ(CFG_LoadSettings(ini.c_str(), mask), CFG_LOAD_DONE);
  const T_DialogValues loaded = TerminalDialog_Load(1);
  for (const auto& [control, value] : stored) EXPECT_EQ(loaded.at(control), value) << control;
  // Checked against literals as well: if the store had dropped the name, the saved and the loaded
  // text would both be empty and the loop above would still pass.
  EXPECT_EQ(loaded.at("Ed_DLL_Name"), "/opt/plugins/mode.so");
  EXPECT_EQ(loaded.at("Ed_Fcenter_RX"), "1234.5");
}

TEST_F(TerminalDialogTest, AScopeModeOutsideTheListIsKept) {
  // The list has five items, 0 to 4, so 5 is the first value it cannot show.
  DigimodeConfig[2].ScopeMode = 5;  // automatic, set by the scope's menu
  // With encoding 0 the store would return false for its guess, and the assertion below would fail
  // for a reason unrelated to the scope.
  DigimodeConfig[2].BitEncoding = 1;
  T_DialogValues values = TerminalDialog_Load(2);
  EXPECT_EQ(values.at("Combo_TuneScopeMode"), "-1");  // no item shown
  // The text "-1" parses to a negative index, which a list row does not write back; so opening the
  // dialog and pressing OK leaves the automatic mode in place.
  ASSERT_TRUE(TerminalDialog_Store(2, values));
  EXPECT_EQ(DigimodeConfig[2].ScopeMode, 5);
  values["Combo_TuneScopeMode"] = "2";
  TerminalDialog_Store(2, values);
  EXPECT_EQ(DigimodeConfig[2].ScopeMode, 2);
}

// The two failures come first, while the box is still unticked, so that the later "1" can only
// come from the accepted library.
TEST_F(TerminalDialogTest, ADriverLibraryMustExportItsStatusText) {
  TTerminalDialog dialog;
  dialog.SetChannel(0);
  // The two folders are macros set by the build, so the test needs the plug-ins built beforehand.
  const QString full = QString(DIGM_TEST_PLUGIN_DIR) + "/digm_test_full.so";
  const QString without = QString(DIGM_WINDOWS_TEST_PLUGIN_DIR) + "/digm_without_param_string.so";
  // This library loads but lacks the export. The check has to tell that apart from a file that
  // cannot be loaded, hence the two different messages.
  EXPECT_FALSE(dialog.CheckDriverLibrary(without));
  EXPECT_EQ(dialog.StatusText(0), "Error:");
  EXPECT_EQ(dialog.StatusText(1), "Couldn't find \"GetParamString\" in the DLL.");
  EXPECT_EQ(dialog.Values().at("Chk_UseDigiDLL"), "0");
  EXPECT_FALSE(dialog.CheckDriverLibrary("/no/such/library.so"));
  EXPECT_EQ(dialog.StatusText(1), "Couldn't load selected DLL.");
  // Success does three things at once: it shows the library's own text in panel 1, puts the full
  // path in the name field and ticks the box.
  EXPECT_TRUE(dialog.CheckDriverLibrary(full));
  EXPECT_EQ(dialog.StatusText(0), "DLL ok:");
  EXPECT_EQ(dialog.StatusText(1), "test plug-in, item 0");
  EXPECT_EQ(dialog.Values().at("Ed_DLL_Name"), full.toStdString());
  EXPECT_EQ(dialog.Values().at("Chk_UseDigiDLL"), "1");
}

// An auxiliary output with a mono output asks to switch to stereo: Yes sets two output channels
// and refreshes the main window; No leaves one; with two channels nothing is asked.
TEST_F(TerminalDialogTest, AnAuxiliaryOutputAsksForAStereoSoundCard) {
  struct Case {
    int channels;
    QMessageBox::StandardButton answer;
    int channels_after, refreshes, asked;
  };
  // The third row's answer is not used, as no question appears with two channels.
  const Case cases[] = {{1, QMessageBox::Yes, 2, 1, 1},
                        {1, QMessageBox::No, 1, 0, 1},
                        {2, QMessageBox::Yes, 2, 0, 0}};
  // SetUp does not cover UConfig, so the channel count is kept here and put back at the end. The
  // checks in the loop are EXPECTs, which do not leave the function early.
  const int channels_before = UConfig.SoundThread.DAC_Channels;
  for (const Case& c : cases) {
    UConfig.SoundThread.DAC_Channels = c.channels;
    Refreshes = 0;
    int asked = 0;
    TTerminalDialog dialog;
    dialog.SetChannel(0);
    dialog.show();
    // Any item but "none" needs the second channel; 2 is the quadrature output. The controls are
    // found by object name, which is the name in the control table.
    static_cast<QComboBox*>(dialog.findChild<QWidget*>("CB_AuxModOutput"))->setCurrentIndex(2);
    // SetUp left the encoding at 0; an explicit item keeps the guess from holding up OK.
    static_cast<QComboBox*>(dialog.findChild<QWidget*>("Cb_Encoding"))->setCurrentIndex(1);
    if (c.asked) {
      // Has to be registered before OK, because the message box is modal and OK does not return
      // until it is answered. The references captured here stay valid, since the variables outlive
      // that call.
      WhenShown("QMessageBox", [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        // Counts only a box with exactly this title and text, so a different question is answered
        // but leaves the count at zero.
        asked += box->windowTitle() == "Digimode Terminal Setup" &&
                 box->text() ==
                     "The soundcard must be set to 'STEREO' mode\r\n for the auxiliary output "
                     "signal .\r\nSwitch to STEREO MODE now ?";
        box->button(c.answer)->click();
      });
    }
    dialog.Ok();
    // The auxiliary output is stored whatever the answer was; the question decides only about the
    // sound card.
    EXPECT_EQ(DigimodeConfig[0].special_options, 2);
    EXPECT_EQ(asked, c.asked) << c.channels;
    EXPECT_EQ(UConfig.SoundThread.DAC_Channels, c.channels_after) << c.channels;
    EXPECT_EQ(Refreshes, c.refreshes) << c.channels;
  }
  UConfig.SoundThread.DAC_Channels = channels_before;
}

// "Async serial data format..." turns to page "Advanced" with the start-bit list dropped down;
// the driver name field and "use DLL:" tell what will be used; the pages' help contexts.
TEST_F(TerminalDialogTest, SerialFormatButtonAndDriverStatusTexts) {
  TTerminalDialog dialog;
  dialog.SetChannel(0);
  dialog.show();
  auto* tabs = dialog.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // The help context is a dynamic property of each page widget. A page without it would give 0
  // here and fail.
  EXPECT_EQ(tabs->widget(0)->property("helpContext").toInt(), 1350);
  EXPECT_EQ(tabs->widget(1)->property("helpContext").toInt(), 1352);
  // Starts on another page, so that ending on "Advanced" proves that the button turned to it.
  tabs->setCurrentIndex(3);
  auto* button = dialog.findChild<QPushButton*>("Btn_AdvCodeSet");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Async serial data format...");
  button->click();
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Advanced");
  auto* start = dialog.findChild<QComboBox*>("CB_SerialStartbit");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->view()->isVisible());
  // An open list popup takes the keyboard and mouse input, so it is closed before the focus steps
  // below.
  start->hidePopup();

  auto* name = dialog.findChild<QLineEdit*>("Ed_DLL_Name");
  auto* use = dialog.findChild<QCheckBox*>("Chk_UseDigiDLL");
  name->setText("/opt/modes/rtty.so");
  // The name field lies on the first page, and a widget on a hidden page does not receive the
  // focus until its page is shown.
  tabs->setCurrentIndex(0);
  // Qt sends focus events only within the active window. Off-screen no window manager activates
  // the dialog, so the test does it and then lets the pending events run before it reads the
  // status.
  QApplication::setActiveWindow(&dialog);
  name->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialog.StatusText(1), "/opt/modes/rtty.so");
  // The first click ticks the box and the text names the library from the field; the second
  // unticks it and the text changes to the built-in function.
  use->click();
  EXPECT_EQ(dialog.StatusText(1), "Use /opt/modes/rtty.so");
  use->click();
  EXPECT_EQ(dialog.StatusText(1), "Use Audalyx's built-in function");
}

}  // namespace
