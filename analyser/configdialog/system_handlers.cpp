// The System page's handlers: the displayed time's offset and time zone take effect at once in
// the clock, the time-stamp test mode, the counter's calibrated frequency, the counter test, the
// notation of the default location and the ADC's full-scale voltage from one reading.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/number_pattern.h"
#include "analyser/common/units.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/receivers/gps/lat_lon_text.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"

namespace {

// Carries out what the user does on one dialog page at the moment of the click or edit, writing to
// the clock, the settings records and the ADC scale. ConnectSystemPage ties the controls to the
// handlers, and each handler finds its fields through the dialog by object name. The numeric
// fields go through FieldValue, which evaluates the text as an expression and is given a fallback
// value. The handlers for the offset, the time-zone box, the test box and the location notation do
// nothing while the dialog is muted.
double FieldValue(TConfigDlg& dialog, const char* name, double defaultValue) {
  return CLI_EvalExpressionString(8, ToAnsi(dialog.Control<QLineEdit>(name)->text()).c_str(),
                                  defaultValue);
}

// Only the clock's own offset is set here, in seconds: "2" hours gives 3600 * 2 = 7200.
// MConfig.SecondsAddedToUTC_for_Display is just read, as the fallback for the field. While the box
// is ticked the typed hours are ignored.
void OffsetEdited(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  const bool fromSystem = dialog.Control<QAbstractButton>("Chk_GetTimeZoneFromOS")->isChecked();
  MConfig.GetTimeZoneFromOS = fromSystem ? 1 : 0;
  TIM_TimeZoneFromOS = fromSystem ? 1 : 0;
  if (!fromSystem) {
    TIM_TimeZoneOffset_sec = 3600 * FieldValue(dialog, "Ed_UTC_offset_hours",
                                               MConfig.SecondsAddedToUTC_for_Display / 3600);
  }
}

void TimeZoneFromSystemClicked(TConfigDlg& dialog, bool checked) {
  if (dialog.Muted()) return;
  // The setText below fires textChanged and with it OffsetEdited, so the counter is raised before
  // the field is filled and cleared after it.
  dialog.State().UpdateCounter = 1;
  auto* edit = dialog.Control<QLineEdit>("Ed_UTC_offset_hours");
  SetFieldColour(edit, checked ? CFG_COLOUR_GRAY : CFG_COLOUR_WINDOW);
  if (checked) {
    // The clock gives seconds and the field shows hours with one decimal, so 7200 s appears as
    // "2.0".
    edit->setText(
        QString::fromStdString(FormatPattern(TIM_GetLocalTimeZoneOffset_sec() / 3600, 1, 1, 1)));
  }
  dialog.State().UpdateCounter = 0;
}

void JitterFreeTimestampsClicked(TConfigDlg& dialog, bool checked) {
  if (dialog.Muted()) return;
  SetFieldColour(dialog.Control<QWidget>("Chk_TEST_JitterFreeTimestamps"),
                 checked ? CFG_COLOUR_INVALID : CFG_COLOUR_BTN_FACE);
  UConfig.TEST_JitterFreeTimestamps = checked ? 1 : 0;
}

// The field is in MHz, the record and the clock in Hz: "3.58" becomes 3.58e6. The record keeps the
// typed value even when the clock does not take it into use.
void ApplyTimerCalibration(TConfigDlg& dialog) {
  const double hertz = 1e6 * FieldValue(dialog, "Ed_CalibrateTimerFrequency",
                                        MConfig.PerformanceTimerFrequency / 1e6);
  MConfig.PerformanceTimerFrequency = hertz;
  TIM_SetCalibratedCounterFrequency(hertz);
}

void RunOrStopCounterTest(TConfigDlg& dialog) {
  T_ConfigDlgState& state = dialog.State();
  state.QpcTestRunning = !state.QpcTestRunning;
  if (state.QpcTestRunning) {
    // This only notes the starting point; the status timer does the measuring. Start and last
    // count share one reading, so the first interval begins with zero ticks.
    state.QpcStartCount = TIM_GetClockSource().readCounter();
    state.QpcLastTime = TIM_GetCurrentUnixDateAndTime();
    state.QpcLastCount = state.QpcStartCount;
  }
  dialog.Control<QPushButton>("Btn_RunStopQPFTest")
      ->setText(state.QpcTestRunning ? "Stop" : "Start");
}

void SwitchMaidenheadOrDegrees(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  auto* edit = dialog.Control<QLineEdit>("Ed_CurrPos");
  const std::string text = ToAnsi(edit->text()).substr(0, 79);
  int position = 0;
  // The coordinates are parsed straight into MConfig, so changing the notation also stores a
  // location that was just typed, without Apply.
  ParseLatLon(text.c_str(), &position, &MConfig.InitialLat_asec, &MConfig.InitialLon_asec);
  char shown[LATLON_TEXT_SIZE];
  const bool locator = dialog.Control<QRadioButton>("Rb_Maidenhead")->isChecked();
  FormatLatLon(shown, sizeof shown, locator ? LATLON_MAIDENHEAD : LATLON_DMS_TENTHS,
               MConfig.InitialLat_asec, MConfig.InitialLon_asec);
  ShowFieldText(edit, Ansi(shown));
}

// Scales the full-scale voltage by wanted / read. With 1.0 V in force, a reading of 0.5 V that
// should be 1.0 V gives 1.0 * 1.0 / 0.5 = 2.0 V. Both numbers are normalised first, so that a
// ratio is also right for units in dB.
void CalibrateAdc(TConfigDlg& dialog) {
  auto* unit = dialog.Control<QComboBox>("CB_FftOutUnit");
  auto* read = dialog.Control<QLineEdit>("Ed_AmplRead");
  auto* wanted = dialog.Control<QLineEdit>("Ed_AmplWanted");
  if (unit->currentIndex() < 0 || read->text().isEmpty() || wanted->text().isEmpty()) return;
  dialog.EnterFiller();
  const std::string item = ToAnsi(unit->currentText());
  const char* cursor = item.c_str();
  const int kind = UTL_ParseUnitWithPrefix(&cursor, nullptr);
  const double r = UTL_UnitToNormalized(FieldValue(dialog, "Ed_AmplRead", 0), kind);
  const double w = UTL_UnitToNormalized(FieldValue(dialog, "Ed_AmplWanted", 0), kind);
  // A zero reading would divide by zero, and a zero target would make the full scale zero for
  // good, since later calibrations multiply it.
  if (r * w != 0) {
    AdcFullScaleInputVoltage = AdcFullScaleInputVoltage * w / r;
    char text[40];
    std::snprintf(text, sizeof text, "%g", AdcFullScaleInputVoltage.load());
    dialog.Control<QLineEdit>("Ed_MaxInputVolt")->setText(text);
    // The reading now equals the target, so a second click multiplies by 1 and changes nothing.
    read->setText(wanted->text());
  }
  dialog.LeaveFiller();
}

}  // namespace

void ConnectSystemPage(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  QObject::connect(dialog.Control<QLineEdit>("Ed_UTC_offset_hours"), &QLineEdit::textChanged, d,
                   [d] { OffsetEdited(*d); });
  QObject::connect(dialog.Control<QAbstractButton>("Chk_GetTimeZoneFromOS"),
                   &QAbstractButton::toggled, d,
                   [d](bool checked) { TimeZoneFromSystemClicked(*d, checked); });
  QObject::connect(dialog.Control<QAbstractButton>("Chk_TEST_JitterFreeTimestamps"),
                   &QAbstractButton::toggled, d,
                   [d](bool checked) { JitterFreeTimestampsClicked(*d, checked); });
  QObject::connect(dialog.Control<QPushButton>("Btn_ApplyTimerCalibration"), &QPushButton::clicked,
                   d, [d] { ApplyTimerCalibration(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_RunStopQPFTest"), &QPushButton::clicked, d,
                   [d] { RunOrStopCounterTest(*d); });
  // The signal is clicked, not toggled: when the program checks one of these buttons, the field is
  // not parsed and MConfig stays as it is.
  for (const char* button : {"Rb_Maidenhead", "Rb_DegMinSec"}) {
    QObject::connect(dialog.Control<QRadioButton>(button), &QRadioButton::clicked, d,
                     [d] { SwitchMaidenheadOrDegrees(*d); });
  }
  QObject::connect(dialog.Control<QPushButton>("Btn_ApplyAmplCalib"), &QPushButton::clicked, d,
                   [d] { CalibrateAdc(*d); });
  // The GPS window belongs to the dialog's owner: it outlives the dialog.
  QObject::connect(dialog.Control<QPushButton>("Btn_GpsCfg"), &QPushButton::clicked, d,
                   [d] { ShowGPSReceiverForm(d->parentWidget()); });
}
