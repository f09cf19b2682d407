// The dialog's status timer: every 200 ms while the dialog is shown, the live values of the page
// in front (clock and counter, the PTT port's modem inputs, the spectrum buffer's fill, changed
// marker values, the channel count, the recorder), the audio-file layer's last error and the
// refresh request of other modules. Values other threads write are read once a tick; a torn value
// is put right at the next one.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>
#include <cstdio>

#include "analyser/audio/engine/recorder.h"
#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/number_pattern.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"

namespace {

constexpr double kQpcLineInterval = 10.0;  // s between two lines of the counter test
// Bits tested in UConfig.WebStreams.Options by ShowRecorder; either one set means that a web
// stream occupies the recorder's buffer.
constexpr int kWebStreamServerUsesRecorder = 0x400;
constexpr int kWebStreamClientUsesRecorder = 0x001;

// The formatter is given no buffer size, so a longer format string here needs a check that its
// output still fits the 40 characters.
QString TimeText(double unixSeconds) {
  char text[40];
  UTL_FormatDateAndTime("hh:mm:ss.s", unixSeconds, text);
  return QString::fromLatin1(text);
}

QString MonitorText(double value) { return QString::fromStdString(FormatPattern(value, 1, 4, 4)); }

void ShowClockAndCounter(TConfigDlg& dialog) {
  // Only this label has the time zone offset added; the timestamp label below gets its value
  // unshifted.
  dialog.Control<QLabel>("Lab_TimeForDisplay")
      ->setText(TimeText(TIM_GetCurrentUTC_sec() + TIM_TimeZoneOffset_sec));
  dialog.Control<QLabel>("Lab_TimestampValue")->setText(TimeText(TIM_GetCurrentUnixDateAndTime()));
  const double period = TIM_CounterPeriod_sec;
  // The reciprocal of the period, scaled to MHz: a period of 1e-7 s gives 1e-6 / 1e-7 = 10. A
  // period of zero or less is shown as 0 instead of being divided by.
  dialog.Control<QLineEdit>("Ed_CurrentTimerFrequency")
      ->setText(QString::fromStdString(FormatPattern(period > 0 ? 1e-6 / period : 0, 1, 8, 10)));
  dialog.Control<QLineEdit>("Ed_TimeOffset1")->setText(MonitorText(TIM_DiscLastError));
  dialog.Control<QLineEdit>("Ed_TimeIntegral1")->setText(MonitorText(TIM_DiscIntegrator));
  // The sound thread keeps no steering of its own against the sample clock yet.
  dialog.Control<QLineEdit>("Ed_TimeOffset2")->setText(MonitorText(0.0));
  dialog.Control<QLineEdit>("Ed_TimeIntegral2")->setText(MonitorText(0.0));
}

void ShowCounterTest(TConfigDlg& dialog) {
  T_ConfigDlgState& state = dialog.State();
  const T_ClockSource& clock = TIM_GetClockSource();
  dialog.Control<QLabel>("Lab_QPF_Frequency")
      ->setText(QString("%1 (ticks/second)").arg(clock.readCounterFrequency()));
  // One reading serves both the label and the rate below, so the two agree within a tick.
  const int64_t count = clock.readCounter();
  dialog.Control<QLabel>("Lab_QPF_Value")
      ->setText(QString("%1 (ticks since start)").arg(count - state.QpcStartCount));
  const double now = TIM_GetCurrentUnixDateAndTime();
  const double elapsed = now - state.QpcLastTime;
  // Until the interval is over only the labels change, and the start values of the measurement
  // stay as they are. If the clock is set back, elapsed turns negative and the next line waits
  // until the clock has passed the old time by 10 s. The check also keeps the divisor below away
  // from zero.
  if (elapsed < kQpcLineInterval) return;
  // QpcLastTime and QpcLastCount have to move on in the same pass, because the rate is the count
  // difference over the time difference. With 102000000 ticks in 10.2 s the line reports 10000000,
  // so a late tick does not distort the result.
  state.QpcLastTime = now;
  char line[80];
  std::snprintf(
      line, sizeof line, "QPC-Test: %s Ticks/sec",
      FormatPattern(static_cast<double>(count - state.QpcLastCount) / elapsed, 1, 1, 1).c_str());
  dialog.AddMessage(line);
  state.QpcLastCount = count;
}

void ShowPttInputs(TConfigDlg& dialog) {
  // Stays empty while the port is closed, which clears the label and leaves no stale input states
  // on show.
  QString text;
  if (SerialPort_IsPttPortOpen()) {
    text = QString("COM inputs: CTS=%1 DCD=%2 DSR=%3 RI=%4")
               .arg(SerialPort_GetCTS() ? 1 : 0)
               .arg(SerialPort_GetDCD() ? 1 : 0)
               .arg(SerialPort_GetDSR() ? 1 : 0)
               .arg(SerialPort_GetRing() ? 1 : 0);
  }
  dialog.Control<QLabel>("Lab_PttPortInputs")->setText(text);
}

void ShowBufferUsage(TConfigDlg& dialog) {
  // Both the hook and the buffer it returns may be null; either case passes a capacity of 0 on and
  // is shown as 999 %.
  CSpectrumBuffer* buffer =
      ConfigDlg_Peers.SpectrumBuffer ? ConfigDlg_Peers.SpectrumBuffer() : nullptr;
  const int64_t usage = SpectrumBufferUsagePercent(buffer ? buffer->GetCapacity() : 0,
                                                   buffer ? buffer->GetNumAvailable() : 0);
  dialog.Control<QLabel>("Lab_SpectrumBufferUsage")->setText(QString("%1 %").arg(usage));
}

// Marker values that moved, written while the user is not editing the table.
void ShowMovedMarkers(TConfigDlg& dialog) {
  auto* grid = dialog.Control<QTableWidget>("Sg_Markers");
  // Leaving before the comparison keeps LastMarkerValues untouched, so a marker that moves
  // meanwhile is still found different on a later tick.
  if (grid->hasFocus() || grid->rowCount() == 0) return;
  bool moved = false;
  for (int i = 0; i < CFG_FREQ_MARKERS; ++i) {
    // Copied once, so that the value compared is also the value remembered, even if another thread
    // writes in between.
    const double value = FreqMarkerState[i].CurrentPosition;
    // Markers with an empty name are skipped. The cast keeps first characters above 127 from
    // counting as negative where char is signed.
    if (static_cast<unsigned char>(UConfig.FreqMarkers[i].Name[0]) > 0 &&
        value != dialog.State().LastMarkerValues[i]) {
      dialog.State().LastMarkerValues[i] = value;
      moved = true;
    }
  }
  // One refill after the loop covers all markers that moved in this tick.
  if (moved) dialog.FillMarkerGrid(0x1);
}

void ShowChannelCount(TConfigDlg& dialog) {
  const int channels = CFG_CountActiveChannels(0);
  // The button text is rebuilt only when the count differs from the one last shown.
  if (channels == dialog.State().LastChannelCount) return;
  dialog.State().LastChannelCount = channels;
  dialog.Control<QPushButton>("Btn_SpectrumChannels")
      ->setText(QString("Channels / Connections (%1) ...").arg(channels));
}

void ShowRecorder(TConfigDlg& dialog) {
  T_ConfigDlgState& state = dialog.State();
  auto* label = dialog.Control<QLabel>("Lab_TARStatus");
  const int status = GetRecorderStatus();
  const double seconds = GetRecorderBufferedSeconds();
  const int options = UConfig.WebStreams.Options;
  // A stream takes precedence over the recorder's own status. If both bits are set, as in 0x401,
  // the server is the one named.
  if (options & (kWebStreamServerUsesRecorder | kWebStreamClientUsesRecorder)) {
    label->setText((options & kWebStreamServerUsesRecorder) ? "buffer occupied by STREAM SERVER"
                                                            : "buffer occupied by STREAM CLIENT");
    SetFieldColour(label, CFG_COLOUR_INVALID);
    // The recorder's own line is drawn again once the buffer is free.
    state.LastRecorderStatus = -1;
  } else if (status != state.LastRecorderStatus || seconds != state.LastBufferedSeconds) {
    // Passed by address so that the status text call can choose a colour; the button face colour
    // remains if it sets none.
    int colour = static_cast<int>(CFG_COLOUR_BTN_FACE);
    label->setText(Ansi(GetRecorderStatusText(&colour)));
    SetFieldColour(label, static_cast<uint32_t>(colour));
    state.LastRecorderStatus = status;
    state.LastBufferedSeconds = seconds;
  }
  auto* fileNumber = dialog.Control<QLineEdit>("Ed_WS_FileNr");
  const auto shown = ReadFieldNumber(ToAnsi(fileNumber->text()), T_NumberRead::Integer, 0, 0);
  const int index = UConfig.WaveSave.FileIndex;
  // A field without a readable number counts as -1, so it differs from an index of 0 or more and
  // gets filled in.
  if ((shown ? static_cast<int>(*shown) : -1) != index) {
    // The write is enclosed by this pair of calls; keep them balanced if an early exit is ever
    // added between them.
    dialog.EnterFiller();
    ShowFieldText(fileNumber, QString::number(index));
    dialog.LeaveFiller();
  }
}

void ShowAudioFileError(TConfigDlg& dialog) {
  // Without a hook the code is 0, the same as a hook that returns 0.
  const int code = ConfigDlg_Peers.AudioFileLastError ? ConfigDlg_Peers.AudioFileLastError() : 0;
  if (code == dialog.State().LastAudioFileError) return;
  dialog.State().LastAudioFileError = code;
  dialog.Control<QLabel>("ST_LastAFError")->setText(Ansi(ErrorCodeToText(code)));
}

}  // namespace

// Rounds up, so a buffer that holds anything shows at least 1: with a capacity of 1000, 1
// available gives (100 + 999) / 1000 = 1, 0 gives 0 and 1000 gives 100. The value 999 marks a
// buffer without capacity and avoids the division by zero. The 64-bit type leaves room for the
// multiplication by 100.
int64_t SpectrumBufferUsagePercent(int64_t capacity, int64_t available) {
  return capacity <= 0 ? 999 : (available * 100 + capacity - 1) / capacity;
}

void TConfigDlg::Timer1Timer() {
  // While the dialog is hidden nothing is consumed: a refresh request stays set and is served on
  // the first tick after the dialog is shown again.
  if (!isVisible()) return;
  ConfigDlg_CheckIntegrity(8);
  // The names are compared exactly, including case (note Ts_Markers), so renaming a page silently
  // stops its updates.
  const QString page = pages_->currentWidget()->objectName();
  if (page == "TS_System") {
    ShowClockAndCounter(*this);
    if (state_.QpcTestRunning) ShowCounterTest(*this);
    ShowInputBufferInfo();
  } else if (page == "TS_TrxControl") {
    ShowPttInputs(*this);
  } else if (page == "TS_Memory") {
    ShowBufferUsage(*this);
  } else if (page == "Ts_Markers") {
    ShowMovedMarkers(*this);
  } else if (page == "TS_Spectrum1") {
    ShowChannelCount(*this);
  } else if (page == "TS_WaveFile") {
    ShowRecorder(*this);
  }
  // Runs whichever page is in front, as does the refresh below.
  ShowAudioFileError(*this);
  // A single flag, so several requests between two ticks lead to one update, made for the analyser
  // and channel now shown.
  if (ConfigDlgNeedsRefresh) {
    UpdateControls(state_.ShownAnalyser, state_.ShownChannel);
    ConfigDlgNeedsRefresh = 0;
  }
}
