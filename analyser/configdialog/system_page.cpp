// The pages "System" (time zone, time source, default location, timer and ADC calibration,
// program options) and "Freq-Resp" (the reference spectrum).
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/file_name_label.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/receivers/gps/lat_lon_text.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Builds the widgets of two dialog pages and moves their values between the controls and the
// settings records. The object names given while building are the keys by which the handlers, the
// status timer and the show and apply functions find a control later, so a renamed control must be
// renamed there too. Showing and applying leave most fields to the bindings of a group. The time
// source, the location and the grey offset field need rules of their own and are handled here by
// hand.
constexpr int kPositionTextLimit = 79;  // characters of the location that Apply reads

// Each inner brace is one column: time zone and time source stand on the left, the location on the
// right. The two pairs of radio buttons sit in different groups, so a choice in one pair does not
// clear the other.
QWidget* TimezonePage() {
  QWidget* page = NewPage("TS2_Timezone");
  SetPageColumns(
      page,
      {{T_GroupRows("Grp_TimeZone", "Time zone")
            .Row({NewLabel("Time added to UTC for display:"), NewEdit("Ed_UTC_offset_hours", 5),
                  NewLabel("hours")})
            .Row({NewCheck("Chk_GetTimeZoneFromOS", "get time zone information from system")})
            .Row({NewLabel("Time for display:"), NewLabel("00:00:00.0", "Lab_TimeForDisplay")})
            .Row({NewLabel("Time stamp:"), NewLabel("00:00:00.0", "Lab_TimestampValue")})
            .Box(),
        T_GroupRows("Grp_TimeSource", "Primary time source")
            .Row({NewRadio("RBtn_ClockSourceAudio", "audio sampling clock")})
            .Row({NewRadio("RBtn_ClockSourceRTC", "the PC's system time")})
            .Row({NewCheck("Chk_TEST_JitterFreeTimestamps", "jitter-free time stamps (test)")})
            .Box()},
       {T_GroupRows("Grp_Location", "Default receiver location")
            .StretchedRow({NewEdit("Ed_CurrPos", 0)})
            .Row({NewRadio("Rb_DegMinSec", "degrees, minutes, seconds"),
                  NewRadio("Rb_Maidenhead", "Maidenhead locator")})
            .Row({NewButton("Btn_GpsCfg", "go to GPS config")})
            .Box()}});
  return page;
}

// A field the status timer writes.
QLineEdit* ShownValue(const char* name, int characters) {
  QLineEdit* edit = NewEdit(name, characters);
  // Read-only stops typing but not setText, so the program can still write the value while the
  // user can select and copy it.
  edit->setReadOnly(true);
  return edit;
}

// The upper frequency is the one the user asks for, the lower one the frequency in use. They can
// differ, because a requested value far from the counter's own is stored but not used. The Apply
// button here acts on this one field, not on the whole dialog.
QWidget* TimerCalibPage() {
  QWidget* page = NewPage("TS2_TimerCalib");
  SetPageColumns(
      page,
      {{T_GroupRows("Grp_TimerCalib", "High-resolution timer")
            .Row({NewLabel("Timer frequency:"), NewEdit("Ed_CalibrateTimerFrequency", 16),
                  NewLabel("MHz"), NewButton("Btn_ApplyTimerCalibration", "Apply"),
                  NewButton("Btn_HelpTimerCalibration", "Help")})
            .Row({NewLabel("in use:"), ShownValue("Ed_CurrentTimerFrequency", 16), NewLabel("MHz")})
            .Box(),
        T_GroupRows("Grp_TimeControl", "Time control")
            .Row({NewLabel("System / internal:"), ShownValue("Ed_TimeOffset1", 9),
                  ShownValue("Ed_TimeIntegral1", 9)})
            .Row({NewLabel("Internal / samples:"), ShownValue("Ed_TimeOffset2", 9),
                  ShownValue("Ed_TimeIntegral2", 9)})
            .Box()}});
  return page;
}

// The caption "Start" has to match a test that is not running: RunOrStopCounterTest changes the
// caption only when clicked. The two labels stay empty until the status timer writes to them.
QWidget* HRTimerTestPage() {
  QWidget* page = NewPage("TS2_HRTimerTest");
  SetPageColumns(
      page,
      {{T_GroupRows("Grp_QPFTest", "High-resolution counter test")
            .Row({NewButton("Btn_RunStopQPFTest", "Start"), NewLabel("", "Lab_QPF_Frequency")})
            .Row({NewLabel("", "Lab_QPF_Value")})
            .Box()}});
  return page;
}

// The level read and the level wanted are taken in the unit selected in CB_FftOutUnit, a list that
// is not built on this page.
QWidget* AdcInputPage() {
  QWidget* page = NewPage("TS_AdcInput");
  SetPageColumns(
      page,
      {{T_GroupRows("Grp_AdcCalib", "ADC input calibration")
            .Row({NewLabel("max ADC input value :", "Lab_AmplCalFactor"),
                  NewEdit("Ed_MaxInputVolt", 8), NewLabel("Volt", "Lab_AmplCalUnit")})
            .Row({NewLabel("Input impedance:"), NewEdit("Ed_InputImpedance", 8), NewLabel("Ohm")})
            .Row({NewLabel("Level read:"), NewEdit("Ed_AmplRead", 8),
                  NewLabel("dB", "Lab_AmplUnit3"), NewLabel("wanted:"), NewEdit("Ed_AmplWanted", 8),
                  NewLabel("dB", "Lab_AmplUnit4")})
            .Row({NewButton("Btn_ApplyAmplCalib", "Calculate new parameters from this"),
                  NewButton("HelpAmplCalib", "&Help")})
            .Row({NewLinkLabel("Lab_Link2AmplRange", "amplitude range of the display >>")})
            .Box()}});
  return page;
}

QWidget* MiscPage() {
  QWidget* page = NewPage("TS_SysMisc");
  SetPageColumns(
      page,
      {{T_GroupRows("Grp_Windows", "Windows")
            .Row({NewCheck("Chk_ShowWindowsInTaskBar", "show windows in the task bar")})
            .Row({NewCheck("Chk_MinimizeToSystemTray", "minimize to the system tray")})
            .Row({NewCheck("Chk_LockWindows", "lock windows")})
            .Row({NewCheck("Chk_UseMousewheelToZoomOrScroll", "mouse wheel zooms or scrolls")})
            .Row({NewCheck("Chk_EnableDDE", "enable DDE")})
            .Row({NewCheck("Chk_DisableOverloadDetection", "disable overload detection")})
            .Row({NewCheck("Chk_ConfirmExit", "confirm exit")})
            .Box()},
       {T_GroupRows("Grp_Audio", "Processing")
            .Row({NewLabel("Debug flags:"), NewEdit("Ed_DebugFlags", 6)})
            .Row({NewLabel("Audio chunk size:"), NewEdit("Ed_AudioChunkSize", 5), NewLabel("ms")})
            .Row({NewLabel("Audio thread priority:"), NewEdit("Ed_AThreadPrio", 3)})
            .StretchedRow({NewLabel("->", "Lab_InputBufferInfo")})
            .Box()}});
  return page;
}

void ShowTimeSource(TConfigDlg& dialog, const T_UserConfig& user) {
  // Only 1 stands for the system time; any other stored value shows the audio clock.
  // ApplySystemPage writes just 0 or 1, so such a value becomes 0 with the next Apply.
  const bool rtc = user.SoundThread.PrimaryTimeSource == 1;
  dialog.Control<QRadioButton>(rtc ? "RBtn_ClockSourceRTC" : "RBtn_ClockSourceAudio")
      ->setChecked(true);
}

// The record holds the location in arc seconds whatever the notation is. The notation comes from
// the radio buttons, and with neither of them checked the text is in degrees.
void ShowPosition(TConfigDlg& dialog, const T_MachineConfig& m) {
  char text[LATLON_TEXT_SIZE];
  const bool locator = dialog.Control<QRadioButton>("Rb_Maidenhead")->isChecked();
  FormatLatLon(text, sizeof text, locator ? LATLON_MAIDENHEAD : LATLON_DMS_TENTHS,
               m.InitialLat_asec, m.InitialLon_asec);
  ShowFieldText(dialog.Control<QLineEdit>("Ed_CurrPos"), Ansi(text));
}

void ApplyPosition(TConfigDlg& dialog, T_ApplyRun& run) {
  auto* edit = dialog.Control<QLineEdit>("Ed_CurrPos");
  // The text shown is rounded, and a locator names an area, not a point. Parsing an untouched
  // field again would therefore move the stored position a little with each Apply.
  if (!FieldWasEdited(edit)) return;
  const std::string text = ToAnsi(edit->text()).substr(0, kPositionTextLimit);
  T_MachineConfig& m = *run.Target.Records.Machine;
  // Parsing works on copies that start with the stored values, so a text that cannot be read
  // leaves the record as it was.
  int position = 0, latitude = m.InitialLat_asec, longitude = m.InitialLon_asec;
  const int found = ParseLatLon(text.c_str(), &position, &latitude, &longitude);
  // An unreadable text is noted as a correction for this field, and neither coordinate is written.
  if (found == 0) {
    run.Corrections.Note(edit, "Cannot read '" + text + "' as a position");
    return;
  }
  m.InitialLat_asec = latitude;
  // The longitude is stored only when the parser returns 2. With any other non-zero result just
  // the latitude changes and the old longitude stays.
  if (found == 2) m.InitialLon_asec = longitude;
}

// The offset's field is grey while the system gives the time zone.
void ShowOffsetGrey(TConfigDlg& dialog, bool fromSystem) {
  SetFieldColour(dialog.Control<QLineEdit>("Ed_UTC_offset_hours"),
                 fromSystem ? CFG_COLOUR_GRAY : CFG_COLOUR_WINDOW);
}

}  // namespace

QWidget* BuildSystemPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_System", &dialog);
  auto* tabs = new QTabWidget;
  tabs->setObjectName("PC_System");
  // The order of these calls is the order of the tabs on the screen, and a test compares both the
  // order and the captions.
  tabs->addTab(TimezonePage(), "Loc, Timezone, Time source");
  tabs->addTab(TimerCalibPage(), "Timer calibration");
  tabs->addTab(HRTimerTestPage(), "HR-Timer-Test");
  tabs->addTab(AdcInputPage(), "ADC input calib");
  tabs->addTab(MiscPage(), "Misc. (1)");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tabs);
  // The tab widget is created without a parent and joins the page only through the layout. The
  // handlers are connected last, when all controls exist below the dialog and can be found by
  // name.
  ConnectSystemPage(dialog);
  return page;
}

QWidget* BuildFreqRespPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_FreqResp", &dialog);
  SetPageColumns(
      page, {{T_GroupRows("Grp_Ref", "Reference spectrum")
                  .Row({NewCheck("Chk_RefVisible", "visible"),
                        NewCheck("Chk_RefSubtract", "subtract (for display only)")})
                  .Row({NewLabel("Colour:"), NewPanel("Pnl_SpectrumRef", "Color")})
                  .Row({NewLabel("File:"), new TFileNameLabel("Lab_SpecRefFilename")})
                  .Box()},
             {T_GroupRows("Grp_RefSource", "Define the reference")
                  .Row({NewButton("Btn_DefineRef", "Copy from current spectrum")})
                  .Row({NewButton("Btn_DefineRefFromLTA", "Copy from long-term average")})
                  .Row({NewButton("Btn_DefineRefFromPeakSpectrum", "Copy from peak-holding graph")})
                  .Row({NewButton("Btn_EditRefCurve", "Edit reference curve")})
                  .Row({NewButton("Btn_LoadSpectrumRef", "Load reference from file")})
                  .Row({NewButton("Btn_SaveSpectrumRef", "Save reference as file")})
                  .Box()}});
  // As on the System page, the handlers are connected after the controls have been built. The file
  // name label is not filled here but by ShowAdcCalibAndReference.
  ConnectReferenceHandlers(dialog);
  return page;
}

void ShowSystemPage(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::System, target);
  const T_MachineConfig& m = *target.Records.Machine;
  ShowOffsetGrey(dialog, m.GetTimeZoneFromOS != 0);
  ShowTimeSource(dialog, *target.Records.User);
  auto* dms = dialog.Control<QRadioButton>("Rb_DegMinSec");
  // At the first showing neither notation is chosen, so degrees are taken. A choice the user has
  // made is kept when the page is shown again. setChecked does not emit clicked, so
  // SwitchMaidenheadOrDegrees does not run and the stored location is not parsed anew.
  if (!dms->isChecked() && !dialog.Control<QRadioButton>("Rb_Maidenhead")->isChecked()) {
    dms->setChecked(true);
  }
  ShowPosition(dialog, m);
  dialog.ShowInputBufferInfo();
}

void ApplySystemPage(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::System, run);
  // This goes to the records of the run's target, not to the global UConfig by name, and so does
  // the position below.
  run.Target.Records.User->SoundThread.PrimaryTimeSource =
      dialog.Control<QRadioButton>("RBtn_ClockSourceRTC")->isChecked() ? 1 : 0;
  ApplyPosition(dialog, run);
}

// Passes the stored choice on to the clock. It reads the global MConfig, so it has to be called
// after the new values have arrived there. With the system's zone chosen the stored seconds are
// ignored; otherwise a stored 7200 puts the display two hours ahead of UTC.
void ApplyDisplayTimeOffset() {
  const bool fromSystem = MConfig.GetTimeZoneFromOS != 0;
  TIM_TimeZoneFromOS = fromSystem ? 1 : 0;
  TIM_TimeZoneOffset_sec =
      fromSystem ? TIM_GetLocalTimeZoneOffset_sec() : MConfig.SecondsAddedToUTC_for_Display;
}

void ShowAdcCalibAndReference(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::AdcCalib, target);
  dialog.Control<TFileNameLabel>("Lab_SpecRefFilename")
      ->SetFileName(Ansi(target.Records.User->SpectrumRefFileName));
}

void ApplyAdcCalibAndReference(TConfigDlg& dialog, T_ApplyRun& run) {
  // The reference file's name is only shown by the function above; nothing is written back for it
  // here.
  Bindings_Apply(dialog, T_BindGroup::AdcCalib, run);
}

void TConfigDlg::ShowInputBufferInfo() {
  int size = 0, buffers = 0, percent = 0;
  // The peer may be unset. The three values then stay 0 and the line reads "-> 0 samples/buffer; 0
  // input buffers; 0 % currently filled".
  if (ConfigDlg_Peers.InputBufferInfo) ConfigDlg_Peers.InputBufferInfo(&size, &buffers, &percent);
  // Each arg call fills the lowest numbered marker left, so the order of the calls must match %1
  // to %3. The single % before "currently" has no digit after it and stays as text.
  Control<QLabel>("Lab_InputBufferInfo")
      ->setText(QString("-> %1 samples/buffer; %2 input buffers; %3 % currently filled")
                    .arg(size)
                    .arg(buffers)
                    .arg(percent));
}
