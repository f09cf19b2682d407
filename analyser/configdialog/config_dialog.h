// TConfigDlg: the analyser's tabbed settings dialog, "Audalyx Configuration". It edits MConfig,
// UConfig and the module values beside them for one analyser and one display channel at a time:
// UpdateControls copies the settings into the controls, ApplySettings reads every page into
// copies of the records, corrects them there, copies them in at one point and then asks the rest
// of the program to take them over. While UpdateControls or one of the smaller fillers runs, the
// update counter is above 0 and every change handler returns at once.
//
// One dialog exists for the program (ShowConfigDialog makes it on first use); it is hidden, not
// destroyed, when closed. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "analyser/settings/spectrum_settings.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TColorButton;
struct T_CfgModules;

// The dialog's own state besides its controls.
struct T_ConfigDlgState {
  int UpdateCounter = 1;                // while above 0 the change handlers do nothing
  int ShownAnalyser = 0;                // 0 or 1
  int ShownChannel = 0;                 // 0..5: 0 channel 1 (L), 1 channel 2 (R), 4 the correlator
  uint32_t SettingsChecksum = 0;        // both records' CRC-16, taken when shown and after Apply
  uint16_t DeviceNamesChecksum = 0;     // CFG_DeviceNamesChecksum, likewise
  bool DeviceSelectionChanged = false;  // the device or channel-count handlers changed it
  int InputFallbackItem = -1;           // device entries that match the stored one loosely
  int OutputFallbackItem = -1;
  bool AsioSelected = false;        // the stored input is an ASIO (JACK) entry
  bool SdrSelected = false;         // the stored input is "SDR-IQ / SDR-14" or "Perseus"
  bool PortsOpenedForTest = false;  // the TRX page's line test opened the serial ports
  bool SignalSourceEdited = false;  // the FFT source combo changed since UpdateControls
  int ShownOutputUnit = -1;         // unit kind the FFT page shows
  bool ServerNamesValid = true;     // result of the AD/DA server name check
  bool Applying = false;            // ApplySettings runs; refresh requests wait for its end
  bool AskBeforeSwitching = true;   // the channel button asks before it switches
  int SelectedMarker = 0;           // the marker the Markers page shows, 0..39
  int TestLineBits = 0;             // bit 1 PTT, 2 CW key, 3 bell: switched on by its test
  // The status timer's memory of what it showed last.
  bool QpcTestRunning = false;  // the System page's counter test runs
  int64_t QpcStartCount = 0;    // counter ticks when the test started
  int64_t QpcLastCount = 0;     // counter ticks at the last line of the test
  double QpcLastTime = 0.0;     // Unix seconds of that line
  int LastChannelCount = -1;    // on Btn_SpectrumChannels
  int LastRecorderStatus = -1;  // in Lab_TARStatus
  double LastBufferedSeconds = -1.0;
  int LastAudioFileError = -1;                     // in ST_LastAFError
  double LastMarkerValues[CFG_FREQ_MARKERS] = {};  // the marker values shown last
};

class TConfigDlg : public QDialog {
 public:
  explicit TConfigDlg(QWidget* owner = nullptr);
  ~TConfigDlg() override;

  // Settings into the controls, for the analyser (0, 1) and display channel (0..5).
  void UpdateControls(int analyser, int channel);
  // Controls into the settings of the shown analyser and channel; the arguments go to the final
  // UpdateControls.
  void ApplySettings(int analyser, int channel);
  // The Memory page alone into the settings, with the re-allocation question.
  void ApplyMemorySettings();

  void SetShownAnalyser(int analyser);
  void SelectAnalyserChannel(int channel);
  void MarkApplyPending();
  void ShowFftInfo(int analyser, int channel);
  // The fillers of the pages (each mutes the change handlers while it runs).
  void FillAudioDeviceLists();
  void FillSampleRateControls();
  void FillMarkerGrid(int parts);  // bit 0x2 all columns but the value, 0x1 the values
  void ShowInputBufferInfo();
  void ShowBitsPerSample();
  void UpdateAutoScrollFields();
  void UpdateAudioServerFields();
  void UpdateWaveSaveFields();
  void CheckFftCenterFrequency();
  void ShowFftInputGroup();
  void ShowFftOutputUnit(int unit);
  void ShowDbOffsetResult();
  void ShowFileNames();
  // The settings and device-name checksums as the dialog compares them after an Apply.
  void TakeChecksums();

  // A line at the end of Memo_Messages.
  void AddMessage(const std::string& line);

  T_ConfigDlgState& State() { return state_; }
  const T_ConfigDlgState& State() const { return state_; }
  bool Muted() const { return state_.UpdateCounter > 0; }
  // The fillers' counting: up at entry, down (never below 0) at exit.
  void EnterFiller() { ++state_.UpdateCounter; }
  void LeaveFiller();

  // A control of the dialog by its object name (for the pages' modules and the tests).
  template <typename W>
  W* Control(const char* name) const {
    return findChild<W*>(QString::fromLatin1(name));
  }

  // The window's own handlers: the placement in "CONFIG_WINDOW", "Stay on top", the buttons.
  void SaveWindowPosition();
  void RestoreWindowPosition();
  // The width at which the tab bar shows every page's caption whole; narrower, the bar scrolls.
  int WidthForWholeTabs() const;
  // The size the dialog opens with where no size was stored: 800 x 600, widened to the whole tab
  // bar, no larger than the owner's screen.
  QSize OpeningSize() const;
  // The dialog closes (however it was closed): placement stored, timer and test lines off.
  void done(int result) override;
  int FormStyle() const;  // FORM_STYLE_NORMAL or FORM_STYLE_STAY_ON_TOP
  void SetFormStyle(int style);
  void ModifyWhatClicked();
  void ApplyClicked();
  void CloseClicked();
  void HelpClicked();
  // The help topic of the page shown now.
  int HelpContextOfActivePage() const;
  // Shows the page (and, when given, focuses the control of that name).
  void ShowPage(const char* page, const char* focus = nullptr);

  // A colour panel's colour, with a text colour that stays readable on it.
  static void SetPanelColor(TColorButton* panel, uint32_t colour);

  // One marker in the Markers page's sample panel and info line (0..39).
  void ShowMarker(int marker);

  // The TRX page's port settings in force at once (a changed port restarts the ports).
  void ApplyPortSettings();
  // Switches a test line (1 PTT, 2 CW key, 3 bell) on or off; 0 all off, ports opened for the
  // test closed again.
  void TestControlLine(int line);
  // All test lines off and the ports the test opened closed, without taking the page's settings.
  void ReleaseTestLines();

  // One tick of the 200-ms status timer: the live values of the page shown, the audio-file
  // layer's last error and the refresh request.
  void Timer1Timer();

  // Serves the main window's request bits 0x10 (FFT information) and 0x20 (controls) while the
  // dialog is visible, and clears them; while an Apply runs they wait.
  void ServeUpdateRequests();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildPages();
  void BuildButtonRow();
  void ConnectLinks();
  void ConnectApplyPending();
  void ShowHelpContexts();
  void TrimMessages();

  T_ConfigDlgState state_;
  std::unique_ptr<T_CfgModules> shownModules_;  // the module values UpdateControls shows
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* messages_ = nullptr;
  QPushButton* modifyWhat_ = nullptr;
  QPushButton* apply_ = nullptr;
  QTimer* timer_ = nullptr;  // Timer1, runs while the dialog is shown
};

// The one dialog of the program; null until ShowConfigDialog made it.
TConfigDlg* ConfigDlg();
// Makes the dialog on first use (owned by the main form), sets the shown analyser, selects the
// display channel and shows the dialog; true when it is visible.
bool ShowConfigDialog(int analyser, int channel);
// The picker of the station frequency lists (several files), started on the first name of the
// list: the chosen names, joined by ", ", become the setting and are loaded at once, and the
// main window repaints graph and scale. False when the user cancelled.
bool SelectStationFrequencyLists(QWidget& owner, const char* list);
// Destroys the dialog (program end, tests).
void ConfigDlg_Destroy();
// The spectrum buffer's fill in percent, rounded up; 999 for a buffer without capacity.
int64_t SpectrumBufferUsagePercent(int64_t capacity, int64_t available);
// The settings' integrity check at one of the dialog's checkpoints (module letter "c").
void ConfigDlg_CheckIntegrity(int checkpoint);
