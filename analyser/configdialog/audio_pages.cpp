// The pages "Audio I/O" and "AD/DA Server": the analyser's input and output devices, the nominal
// sample rate with its calibration table, resampling, channel counts, latencies, and the audio
// exchanged through files, messages or UDP instead of a sound card.
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/common/com_port_names.h"
#include "analyser/common/file_checks.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/config_texts.h"
#include "analyser/configdialog/device_lists.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_peers.h"

namespace {

constexpr int kDropDownWidth = 280;  // pixels of the device lists' drop-downs
// ShowDivisor refills the combo from this list on every call. RateGroup creates it with the same
// nine entries, so a change must be made in both places. The first and last entries match the
// limits ApplyDivisor clamps to.
constexpr const char* kDivisors[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
constexpr const char* kShownCell = "shownText";

// The width follows a fixed 30 characters instead of the longest entry, so a long device name
// cannot widen the whole page. The drop-down view has its own minimum width, which leaves more
// room for names there. The combo is editable because a device that is not listed can be typed in.
QComboBox* NewDeviceCombo(const char* name) {
  QComboBox* combo = NewCombo(name, {}, true);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(30);
  combo->view()->setMinimumWidth(kDropDownWidth);
  return combo;
}

// The object names given to the fields are the keys by which the fill and apply functions below,
// and the tests, look them up through Control or Find. A renamed field must be renamed at those
// places too.
QGroupBox* InputGroup() {
  return T_GroupRows("Grp_AudioInput", "Input")
      .Row({NewLabel("Device:"), NewLabel("other sources >>", "Lab_AudioInReplaced")})
      .Row({NewDeviceCombo("CB_AudioInputDevice"), NewButton("Btn_AddInputDevice", "...")})
      .Row({NewLabel("Parameters:"), NewEdit("Ed_InputDrvParams", 12),
            NewButton("Btn_HelpAudioParamString", "?"), NewButton("Btn_AudioInControl", "Ctrl")})
      .Row({NewLabel("Time-out:"), NewEdit("Ed_InputTimeout", 5), NewLabel("ms  Latency:"),
            NewEdit("Ed_InputLatencyComp_ms", 4), NewLabel("ms")})
      .Row({NewLabel("Channels:"), NewEdit("Ed_NumInputChannels", 2), NewLabel("Bits:"),
            NewCombo("CB_BitsPerSample", {"8", "16", "24"})})
      .Box();
}

QGroupBox* OutputGroup() {
  return T_GroupRows("Grp_AudioOutput", "Output")
      .Row({NewLabel("Device:"), NewLabel("other destinations >>", "Lab_AudioOutReplaced")})
      .Row({NewDeviceCombo("CB_SoundOutputDevice"), NewButton("Btn_AddOutputDevice", "...")})
      .Row({NewLabel("Parameters:"), NewEdit("Ed_OutputDrvParams", 12),
            NewButton("Btn_HelpOutputParamString", "?"), NewButton("Btn_AudioOutControl", "Ctrl")})
      .Row({NewLabel("Latency:"), NewEdit("Ed_OutputLatencyComp_ms", 4), NewLabel("ms  Channels:"),
            NewEdit("Ed_NumOutputChannels", 2)})
      .Row({NewCheck("Chk_MinimizeLatency", "minimize latency")})
      .Box();
}

// UpdateControls shows the rate edit and its two labels enabled only while the first check box is
// ticked; EnableResamplingFields looks up all three by these names.
QGroupBox* ResamplingGroup() {
  return T_GroupRows("Grp_Resampling", "Output rate and resampling")
      .Row({NewCheck("Chk_UseDifferentOutputSR", "use different output sample rate")})
      .Row({NewLabel("Output rate:", "Lab_ResampleOutput"), NewEdit("Ed_NominalOutputSR", 7),
            NewLabel("S/s", "Lab_ResampleOutput2")})
      .Row({NewCheck("Chk_ResampleToNominalOutputSR", "resample to nominal output rate")})
      .Row({NewLabel("Quality:"), NewCombo("CB_ResampleQuality", {"low", "medium", "high"})})
      .Row({NewLabel("Resample:"),
            NewCombo("Cb_SyncdResample",
                     {"nothing (don't resample)", "all except sync input", "all input channels"})})
      .Box();
}

// The grid's own headers are hidden because row 0 carries the column titles as ordinary cells.
// Table entry n therefore sits in row n + 1, a shift that both ShowCalibrationTable and
// ApplyCalibrationTable rely on.
QGroupBox* RateGroup() {
  auto* grid = new QTableWidget(16, 3);
  grid->setObjectName("SG_SampleRateCalib");
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // The row height has to be set before the minimum height, which reads it back to keep eight rows
  // visible.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 3);
  grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 8);
  return T_GroupRows("Grp_SampleRate", "Sample rate")
      .Row({NewLabel("Nominal:"), NewCombo("Combo_InputSampleRate", {}, true), NewLabel("S/s")})
      .Row({NewLabel("Input divisor:"),
            NewCombo("Combo_InputSampleRateDivisor",
                     {"1", "2", "4", "8", "16", "32", "64", "128", "256"})})
      .StretchedRow({grid})
      .Box();
}

// Both calibrate buttons share the two frequency fields. The tests expect 1000 correct and 1001
// displayed to turn an input rate of 48000 into 47952.047952, but an output rate of 48000 into
// 48048.
QGroupBox* SimpleCalibrationGroup() {
  return T_GroupRows("Grp_SRcalib", "Simple sample-rate calibration")
      .Row({NewLabel("correct:"), NewEdit("Ed_CorrectFreq", 9), NewLabel("displayed:"),
            NewEdit("Ed_DisplayedFreq", 9), NewLabel("Hz")})
      .Row({NewButton("Btn_CalibrateSampleRate", "Calibrate Input SR"),
            NewButton("Btn_CalibrateOutputSR", "Calibrate Output SR")})
      .Row({NewButton("Btn_DriftCalib", "Continuous Calib..."),
            NewButton("Btn_Help_SRcal", "about SR calib.")})
      .Row({NewLinkLabel("Lab_IQ_Adjustment", "I/Q input adjustment...")})
      .Box();
}

// The names of one side's fields; the pickers' buttons only where the side has pickers.
struct T_ServerSide {
  // kAdcSide and kDacSide fill these members by position, and all are plain strings, so a changed
  // order would compile and silently swap names between fields.
  const char *name, *title, *check, *caption, *file, *start, *stop;
  // A null name means no button; FileServerGroup then lets the edit take the whole row.
  const char *filePicker, *startPicker, *stopPicker;
};

// Builds either side from its table of names. Each field takes two rows, the label above and the
// edit below, so that long paths and commands get the full width.
QGroupBox* FileServerGroup(const T_ServerSide& side) {
  T_GroupRows rows(side.name, side.title);
  rows.Row({NewCheck(side.check, side.caption)});
  const struct {
    const char* label;
    const char* edit;
    const char* picker;
  } fields[] = {{"File:", side.file, side.filePicker},
                {"Command to start:", side.start, side.startPicker},
                {"Command to stop:", side.stop, side.stopPicker}};
  for (const auto& field : fields) {
    rows.Row({NewLabel(field.label)});
    QWidget* edit = NewEdit(field.edit, 0);
    // The test is made per field, so a side could have a picker for its file and none for its
    // commands.
    if (field.picker) {
      QPushButton* picker = NewButton(field.picker, "...");
      rows.StretchedRow({picker, edit});
    } else {
      rows.StretchedRow({edit});
    }
  }
  return rows.Box();
}

constexpr T_ServerSide kAdcSide{
    "Grp_ConsADC",       "Replace the A/D converter", "Chk_ConsADCfile",      "consume ADC file",
    "Ed_ConsADCfname",   "Ed_CmdToStartADserver",     "Ed_CmdToStopADserver", "Btn_ConsADCfname",
    "Btn_StartAdServer", "Btn_StopAdServer"};
// The three null pointers leave this side without picker buttons, so its file name and commands
// are typed.
constexpr T_ServerSide kDacSide{"Grp_ProdDAC",
                                "Replace the D/A converter",
                                "Chk_ProdDACfile",
                                "produce DAC file",
                                "Ed_ProdDACfname",
                                "Ed_CmdToStartDAserver",
                                "Ed_CmdToStopDAserver",
                                nullptr,
                                nullptr,
                                nullptr};

QGroupBox* MessagesGroup() {
  return T_GroupRows("Grp_AudioMessages", "Audio messages and UDP")
      .Row({NewLabel("Max. file size:"), NewEdit("Ed_MaxAudioServerFileSize", 5), NewLabel("kB")})
      .Row({NewCheck("Chk_RcvCopydataMsg", "receive audio messages")})
      .Row({NewCheck("Chk_SndCopydataMsg", "send audio messages to")})
      .StretchedRow({NewEdit("Ed_SndCopydataTo", 0)})
      .Row({NewCheck("Chk_SendAudioViaUDP", "send audio via UDP to")})
      .StretchedRow({NewEdit("Ed_AudioViaUDP_SendTo", 0)})
      .Box();
}

// ---- Device lists
// ----------------------------------------------------------------------------------

std::vector<std::string> AsioDriverNames() {
  // Runs whenever the names are gathered, which is twice per fill: Sources() is called for the
  // input list and again for the output list.
  AsioWrap_Init();
  std::vector<std::string> names;
  for (int i = 0; i < AsioWrap_GetDriverCount(); ++i) names.push_back(AsioWrap_GetDriverName(i));
  return names;
}

std::vector<std::string> ComPortNames() {
  std::vector<std::string> names;
  char name[81];
  // Keeps the position of the enumeration from call to call, so it must be declared outside the
  // loop.
  int index = 0;
  while (GetNextComPortName(&index, name, sizeof name)) names.push_back(name);
  return names;
}

// Collects what the list builders match the stored device against. Only the wave devices depend on
// the direction; ASIO drivers and COM ports are the same for both.
T_DeviceSources Sources(bool input) {
  T_DeviceSources sources;
  auto list = input ? ConfigDlg_Peers.WaveInputDevices : ConfigDlg_Peers.WaveOutputDevices;
  // The peer function may be unset, as when the dialog runs without the sound part; the list of
  // wave devices then stays empty.
  if (list != nullptr) sources.WaveDevices = list();
  sources.AsioDrivers = AsioDriverNames();
  sources.ComPorts = ComPortNames();
  return sources;
}

// A negative Selected means that the stored name matched no entry. The name is then shown as typed
// text in the invalid colour, so the user sees what is configured instead of some other device.
void ShowDeviceList(QComboBox* combo, const T_DeviceList& list, const char* stored) {
  combo->clear();
  for (const std::string& item : list.Items) combo->addItem(Ansi(item.c_str()));
  combo->setCurrentIndex(list.Selected);
  // Has to follow setCurrentIndex, since an index of -1 empties the edit field of an editable
  // combo.
  if (list.Selected < 0) combo->setEditText(Ansi(stored));
  SetFieldColour(combo, list.Selected < 0 ? CFG_COLOUR_INVALID : CFG_COLOUR_WINDOW);
}

// Concerns only an input stored as exactly "Perseus". A missing folder is reported as a message,
// and the options window opens if a peer provides one; the fill goes on either way.
void CheckPerseusFolder(TConfigDlg& dialog) {
  if (std::strcmp(MConfig.AudioInputDeviceOrDriver, "Perseus") != 0) return;
  if (UTL_FileOrDirExists(MConfig.PerseusPathToFPGAAndDriver) == 1) return;
  dialog.AddMessage("Illegal PERSEUS driver path, please check !");
  if (ConfigDlg_Peers.ShowPerseusOptions) ConfigDlg_Peers.ShowPerseusOptions();
}

// Stores the combo's device in name, a buffer of 256 bytes. Anything that is not a sound card is
// also remembered in the extra device tables together with its parameters.
void ApplyDevice(QComboBox* combo, char* name, const char* parameters, char (*devices)[256],
                 char (*params)[256]) {
  SafeStrNCopy(name, 256, StripComPortDetails(ToAnsi(combo->currentText()).c_str()).c_str(), 254);
  // Classifies the name as just stored, without COM port details, and with the parameters, because
  // these can change the kind: the tests expect a tcp address with "S16" to be raw TCP audio and
  // the same sort of address without parameters to be a stream.
  if (CFG_ClassifyAudioDevice(name, parameters) != AUDIO_DEVICE_SOUNDCARD) {
    RememberExtraAudioDevice(devices, params, name, parameters);
  }
}

// ---- Sample rates -------------------------------------------------------------------------------

// The rates a JACK server takes: only its own.
std::vector<int> AsioRates(const std::string& inputName) {
  // An empty result tells FillRateList to offer the rate table instead. It is returned for an
  // input that is not an ASIO driver and for a driver that cannot be opened.
  std::vector<int> rates;
  // A driver already open for sound is asked through its existing handle; the name counts only
  // when there is none.
  int handle = ConfigDlg_Peers.SoundAsioHandle ? ConfigDlg_Peers.SoundAsioHandle() : -1;
  // True means that this function tries to open the driver itself. A name shorter than three
  // characters simply compares unequal.
  const bool opened = handle < 0 && inputName.compare(0, 3, "A: ") == 0;
  if (opened) handle = AsioWrap_Open(inputName.c_str(), nullptr, nullptr, nullptr);
  if (handle < 0) return rates;
  // Adds a rate the driver accepts, once. The lower limit also drops empty custom slots, which
  // hold 0.
  auto take = [&](int rate) {
    if (rate > 1 && AsioWrap_CanSampleRate(handle, rate) &&
        std::find(rates.begin(), rates.end(), rate) == rates.end()) {
      rates.push_back(rate);
    }
  };
  for (int rate : CFG_StandardSampleRates) take(rate);
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (!CFG_IsStandardSampleRate(MConfig.NominalSampleRates[i]))
      take(MConfig.NominalSampleRates[i]);
  }
  // Closes only a handle opened here; the one from SoundAsioHandle belongs to the running sound
  // and must stay open.
  if (opened) AsioWrap_Close(handle);
  return rates;
}

// Offers the rates of the driver if it names some, else those of the rate table, and then selects
// the configured rate.
void FillRateList(TConfigDlg& dialog) {
  auto* combo = dialog.Control<QComboBox>("Combo_InputSampleRate");
  combo->clear();
  // The driver is taken from the text in the device combo, not from the settings, so the device
  // list has to be filled before this runs.
  const std::string input = StripComPortDetails(
      ToAnsi(dialog.Control<QComboBox>("CB_AudioInputDevice")->currentText()).c_str());
  std::vector<int> rates = AsioRates(input);
  const bool fromDriver = !rates.empty();
  if (!fromDriver) {
    for (int index = 0; index < CFG_RATE_TABLE_SIZE; ++index) {
      const int rate = CFG_IndexToSampleRate(index);
      if (std::find(rates.begin(), rates.end(), rate) == rates.end()) rates.push_back(rate);
    }
  }
  for (int rate : rates) combo->addItem(QString::number(rate));
  combo->addItem("(type..!)");
  const int selected = combo->findText(QString::number(UConfig.SampleRate));
  combo->setCurrentIndex(selected);
  // A rate missing from the table's list can still be shown as typed text. With a driver's list
  // this is not done, as the driver did not accept that rate.
  if (selected < 0 && !fromDriver) combo->setEditText(QString::number(UConfig.SampleRate));
  ShowComboText(combo, combo->currentText());
  // Read once into a local, so that the comparison, the colour and the tool tip agree even if
  // another thread changes the value meanwhile.
  const int temporary = TempOutputSampleRate.load();
  // Zero or less means that no temporary rate is in use. With 48000 configured and 44100 here, the
  // field turns yellow and the tip names 44100.
  const bool other = temporary > 0 && temporary != UConfig.SampleRate;
  SetFieldColour(combo, other ? CFG_COLOUR_YELLOW : CFG_COLOUR_WINDOW);
  combo->setToolTip(other ? QString("Temporarily using %1 s/sec for output").arg(temporary)
                          : QString());
}

void EnableResamplingFields(TConfigDlg& dialog) {
  const bool own = dialog.Control<QAbstractButton>("Chk_UseDifferentOutputSR")->isChecked();
  for (const char* name : {"Ed_NominalOutputSR", "Lab_ResampleOutput", "Lab_ResampleOutput2"}) {
    dialog.Control<QWidget>(name)->setEnabled(own);
  }
}

void ShowDivisor(TConfigDlg& dialog, int divisor) {
  auto* combo = dialog.Control<QComboBox>("Combo_InputSampleRateDivisor");
  // The list is rebuilt each time because an earlier call may have appended an unsupported
  // divisor, which must not stay as a choice.
  combo->clear();
  for (const char* item : kDivisors) combo->addItem(item);
  combo->setCurrentIndex(0);
  // ApplyDivisor leaves the divisor alone while the combo is disabled, so this line also protects
  // the setting during the analysis of an audio file.
  combo->setEnabled(!IsAnalysingAudioFile());
  const int item = combo->findText(QString::number(divisor));
  SetFieldColour(combo, CFG_COLOUR_WINDOW);
  if (item >= 0) {
    combo->setCurrentIndex(item);
  } else {
    // A divisor such as 3 is appended as a tenth entry, selected and coloured invalid, so the real
    // setting is visible rather than replaced by 1.
    combo->addItem(QString::number(divisor));
    combo->setCurrentIndex(combo->count() - 1);
    SetFieldColour(combo, CFG_COLOUR_INVALID);
    dialog.AddMessage("Warning:\r\nSample Rate Divisor not supported (" + std::to_string(divisor) +
                      ") !");
  }
  ShowComboText(combo, combo->currentText());
}

// The custom slot of a nominal rate in the copy's table: the one that holds it, the first
// empty one, else the last.
int CustomSlotFor(const T_MachineConfig& m, int rate) {
  // Searches all custom slots for the rate before any empty one is considered. A single pass could
  // stop at an empty slot and enter a rate twice that stands further down.
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (m.NominalSampleRates[i] == rate) return i;
  }
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (m.NominalSampleRates[i] == 0) return i;
  }
  // With no match and no empty slot, the last slot is given up and its former rate is lost.
  return CFG_RATE_TABLE_SIZE - 1;
}

void ApplyNominalRate(TConfigDlg& dialog, T_ApplyRun& run) {
  T_UserConfig& user = *run.Target.Records.User;
  T_MachineConfig& machine = *run.Target.Records.Machine;
  auto* combo = dialog.Control<QComboBox>("Combo_InputSampleRate");
  const double rate =
      ApplyNumberCombo(combo, user.SampleRate, user.SampleRate, true, run.Corrections);
  // The cast cuts off decimals: 44100.7 becomes 44100.
  user.SampleRate = static_cast<int32_t>(rate);
  // Standard rates already have fixed entries and need no custom slot; rates of 100 or less are
  // kept as the sample rate but not entered in the table.
  if (user.SampleRate > 100 && !CFG_IsStandardSampleRate(user.SampleRate)) {
    const int slot = CustomSlotFor(machine, user.SampleRate);
    machine.NominalSampleRates[slot] = user.SampleRate;
    machine.CalibratedInputRates[slot] = user.SampleRate;
    machine.CalibratedOutputRates[slot] = user.SampleRate;
  }
}

void ApplyDivisor(TConfigDlg& dialog, T_ApplyRun& run) {
  auto* combo = dialog.Control<QComboBox>("Combo_InputSampleRateDivisor");
  if (!combo->isEnabled()) return;
  T_UserConfig& user = *run.Target.Records.User;
  const double divisor = ApplyNumberCombo(combo, user.SampleRateDivisor, user.SampleRateDivisor,
                                          true, run.Corrections);
  // Typed values outside the range are moved to its ends: 0 becomes 1 and 1000 becomes 256. A
  // value such as 3 passes, and ShowDivisor marks it at the next fill.
  user.SampleRateDivisor = std::clamp(static_cast<int32_t>(divisor), 1, 256);
}

// Passes the nominal sample rate to the field reader as well, so ApplyNominalRate must already
// have stored the new one.
void ApplyNominalOutputRate(TConfigDlg& dialog, T_ApplyRun& run) {
  T_UserConfig& user = *run.Target.Records.User;
  user.NominalOutputSampleRate = static_cast<int32_t>(
      ApplyNumberField(dialog.Control<QLineEdit>("Ed_NominalOutputSR"), T_NumberRead::Integer, 0,
                       user.NominalOutputSampleRate, user.SampleRate, false, run.Corrections));
}

// ---- Calibration table
// -----------------------------------------------------------------------------

int EntryRate(const T_MachineConfig& m, int entry) {
  // For standard entries the rate comes from the constant table, whatever the settings hold in
  // that position; only custom entries are read from the settings.
  return entry < CFG_STANDARD_RATES ? CFG_StandardSampleRates[entry] : m.NominalSampleRates[entry];
}

// Keeps a second copy of the text in the item's user data, which CellEdited later compares with
// the visible text. The grid owns the item and deletes the one it replaces.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setData(Qt::UserRole, text);
  grid->setItem(row, column, item);
}

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// Compares texts, so a cell changed and typed back counts as untouched. A cell without an item
// counts as edited.
bool CellEdited(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item == nullptr || item->text() != item->data(Qt::UserRole).toString();
}

QString RateText(double rate) {
  return QString::fromStdString(FormatFieldNumber(rate, T_NumberShow::Pattern, 4, 3, 7));
}

void ShowCalibrationTable(TConfigDlg& dialog, const T_MachineConfig& m) {
  auto* grid = dialog.Control<QTableWidget>("SG_SampleRateCalib");
  // Old cells have to go first: GridColumnContains would otherwise find a rate left from the last
  // fill, even in its own row, and the row would be skipped.
  grid->clearContents();
  grid->setColumnCount(3);
  grid->setRowCount(16);
  SetCell(grid, 0, 0, "Nominal");
  SetCell(grid, 0, 1, "Input calib");
  SetCell(grid, 0, 2, "Output calib");
  int current = -1;
  for (int entry = 0; entry < CFG_RATE_TABLE_SIZE; ++entry) {
    const int row = entry + 1;
    const int rate = EntryRate(m, entry);
    const bool custom = entry >= CFG_STANDARD_RATES;
    // A custom slot that holds a standard rate is shown as unused, because that rate already has
    // its own row further up. ApplyCalibrationTable makes the same test.
    if (rate <= 0 || (custom && CFG_IsStandardSampleRate(rate))) {
      SetCell(grid, row, 0, "unused");
      SetCell(grid, row, 1, "");
      SetCell(grid, row, 2, "");
      continue;
    }
    // A rate that already stands in the column gets no second row; the row stays empty.
    if (GridColumnContains(grid, QString::number(rate), 0)) continue;
    SetCell(grid, row, 0, QString::number(rate));
    SetCell(grid, row, 1, RateText(m.CalibratedInputRates[entry]));
    SetCell(grid, row, 2, RateText(m.CalibratedOutputRates[entry]));
    if (rate == UConfig.SampleRate) current = row;
  }
  if (current > 0) grid->setCurrentCell(current, 0);
}

// A cell's rate, the default 0 for an empty or bad one (a bad one is reported).
double CellRate(QTableWidget* grid, int row, int column, T_Corrections& corrections) {
  // An empty cell gives 0 without a complaint, an unreadable one gives 0 with a correction note.
  // TakeCalibratedRate turns either into the nominal rate.
  const std::string text = ToAnsi(CellText(grid, row, column));
  if (TrimBlanks(text).empty()) return 0.0;
  const auto value = ReadFieldNumber(text, T_NumberRead::Expression, 8, 0.0);
  if (!value) corrections.Note(grid, CannotReadReason(text));
  return value ? *value : 0.0;
}

// Takes a calibrated rate within a fifth of the nominal rate, else the nominal rate itself.
bool TakeCalibratedRate(double value, int nominal, double* field, QTableWidget* grid,
                        T_Corrections& corrections) {
  const double v = value > 0 ? value : nominal;
  const double previous = *field;
  // The tolerance is an integer division and its limits are included. For 48000 it is 9600, so
  // 38400 to 57600 is accepted; 60000 is noted as bad and 48000 stored.
  if (std::fabs(v - nominal) <= nominal / 5) {
    *field = v;
  } else {
    *field = nominal;
    corrections.Note(
        grid, "Bad 'calibrated' sampling rate for nominal " + std::to_string(nominal) + " Hz");
  }
  // Reports a change of the stored number, not of the text, so a bad entry that falls back to the
  // rate already stored does not count.
  return *field != previous;
}

void ApplyCalibrationTable(TConfigDlg& dialog, T_ApplyRun& run) {
  auto* grid = dialog.Control<QTableWidget>("SG_SampleRateCalib");
  T_MachineConfig& m = *run.Target.Records.Machine;
  // The second limit guards the settings arrays, as the grid's 16 rows are set independently of
  // the table size.
  for (int row = 1; row < grid->rowCount() && row <= CFG_RATE_TABLE_SIZE; ++row) {
    // Untouched rows are skipped, so their stored rates keep digits that the displayed text may
    // have rounded away. One edited cell has both rates of its row read again. The nominal column
    // is never read.
    if (!CellEdited(grid, row, 1) && !CellEdited(grid, row, 2)) continue;
    const int entry = row - 1;
    const bool custom = entry >= CFG_STANDARD_RATES;
    int nominal = EntryRate(m, entry);
    // Matches the row shown as "unused": its old rate is ignored, so a new one can be entered
    // there.
    if (custom && CFG_IsStandardSampleRate(nominal)) nominal = 0;
    const double in = CellRate(grid, row, 1, run.Corrections);
    const double out = CellRate(grid, row, 2, run.Corrections);
    // An unused row gets its nominal rate from what was typed, the input rate first and the output
    // rate if that is missing. An input rate of 50001.4 makes it 50001.
    if (nominal < 1) nominal = static_cast<int>(std::lround(in > 0 ? in : out));
    if (custom && nominal > 0 && !CFG_IsStandardSampleRate(nominal)) {
      m.NominalSampleRates[entry] = nominal;
    }
    // The operator evaluates its right side even when the flag is already set. A short-circuit ||
    // would skip the call and with it the storing of the rate.
    run.CalibrationChanged |=
        TakeCalibratedRate(out, nominal, &m.CalibratedOutputRates[entry], grid, run.Corrections);
    run.CalibrationChanged |=
        TakeCalibratedRate(in, nominal, &m.CalibratedInputRates[entry], grid, run.Corrections);
  }
}

// The widths of the calibration table's columns follow the page's width.
class T_CalibColumnWidths : public QObject {
 public:
  // The grid is the parent, so Qt deletes the filter together with it and grid_ does not outlive
  // its target.
  explicit T_CalibColumnWidths(QTableWidget* grid) : QObject(grid), grid_(grid) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      // What remains for the two rate columns after one default column width and 30 pixels. A grid
      // 400 wide with a default section of 100 leaves 270, which gives widths of 126 and 147. At
      // 134 or less, fixed widths apply.
      const int a = grid_->width() - grid_->horizontalHeader()->defaultSectionSize() - 30;
      grid_->setColumnWidth(1, a > 134 ? a * 63 / 134 : 63);
      grid_->setColumnWidth(2, a > 134 ? a * 73 / 134 : 71);
    }
    // Lets the grid handle the event itself as well; returning true would swallow its resize.
    return false;
  }

 private:
  QTableWidget* grid_;
};

// ---- AD/DA server fields
// -------------------------------------------------------------------------

bool Checked(TConfigDlg& dialog, const char* name) {
  return dialog.Control<QAbstractButton>(name)->isChecked();
}

QString Text(TConfigDlg& dialog, const char* name) {
  return dialog.Control<QLineEdit>(name)->text();
}

void Colour(TConfigDlg& dialog, std::initializer_list<const char*> names, uint32_t colour) {
  for (const char* name : names) SetFieldColour(dialog.Control<QWidget>(name), colour);
}

}  // namespace

QWidget* BuildAudioPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_AudioSettings", &dialog);
  // The groups must be on the page before the grid is looked up and the handlers are connected
  // below.
  SetPageColumns(page, {{InputGroup(), OutputGroup(), ResamplingGroup()},
                        {RateGroup(), SimpleCalibrationGroup()}});
  auto* grid = dialog.Control<QTableWidget>("SG_SampleRateCalib");
  // Taken when the grid itself has its new width (the page is resized before its children).
  grid->installEventFilter(new T_CalibColumnWidths(grid));
  ConnectAudioPage(dialog);
  return page;
}

QWidget* BuildAudioServerPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_AudioServer", &dialog);
  SetPageColumns(page, {{FileServerGroup(kAdcSide)}, {FileServerGroup(kDacSide), MessagesGroup()}});
  ConnectAudioServerPage(dialog);
  return page;
}

void ShowAudioChannels(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::AudioIO, target);
}

// The device lists come first, because the rate list asks the driver named in the input combo. The
// first three calls show the live settings, the divisor and the calibration table those of the
// target's records.
void ShowAudioDevicesAndRates(TConfigDlg& dialog, const T_BindTarget& target) {
  dialog.FillAudioDeviceLists();
  dialog.ShowBitsPerSample();
  dialog.FillSampleRateControls();
  ShowDivisor(dialog, target.Records.User->SampleRateDivisor);
  ShowCalibrationTable(dialog, *target.Records.Machine);
}

// The order matters: the sample rate is stored before the output rate that refers to it, and the
// calibration table comes last, so rates edited there win over those ApplyNominalRate puts into a
// custom slot.
void ApplyAudioPages(TConfigDlg& dialog, T_ApplyRun& run) {
  T_MachineConfig& m = *run.Target.Records.Machine;
  Bindings_Apply(dialog, T_BindGroup::AudioIO, run);
  auto* input = dialog.Control<QComboBox>("CB_AudioInputDevice");
  // An unedited combo leaves the stored device alone, including one that matched no detected
  // device.
  if (ComboWasEdited(input)) {
    ApplyDevice(input, m.AudioInputDeviceOrDriver, m.AudioInputDriverParamStr, m.ExtraInputDevices,
                m.ExtraInputParams);
  }
  auto* output = dialog.Control<QComboBox>("CB_SoundOutputDevice");
  if (ComboWasEdited(output)) {
    ApplyDevice(output, m.AudioOutputDeviceOrDriver, m.AudioOutputDriverParamStr,
                m.ExtraOutputDevices, m.ExtraOutputParams);
  }
  Bindings_Apply(dialog, T_BindGroup::AudioServer, run);
  // Refreshes ServerNamesValid for the next line. It also sets the UDP check box and address from
  // UConfig, so it must not run before the bindings have read the page.
  dialog.UpdateAudioServerFields();
  // A bad name is only reported; the remaining fields are still applied.
  if (!dialog.State().ServerNamesValid) dialog.AddMessage("Error in Audio Server Names !");
  ApplyNominalRate(dialog, run);
  Bindings_Apply(dialog, T_BindGroup::AudioRates, run);
  ApplyNominalOutputRate(dialog, run);
  ApplyDivisor(dialog, run);
  ApplyCalibrationTable(dialog, run);
}

// The whole fill stands between EnterFiller and LeaveFiller, and UpdateAudioServerFields opens a
// second pair inside, so the pairs must nest. An early return here would leave out the closing
// call.
void TConfigDlg::FillAudioDeviceLists() {
  EnterFiller();
  if (ConfigDlg_Peers.CheckIntegrity) ConfigDlg_Peers.CheckIntegrity('c', 3);
  const T_InputDeviceList in = BuildInputDeviceList(Sources(true), MConfig);
  auto* input = Control<QComboBox>("CB_AudioInputDevice");
  ShowDeviceList(input, in.List, MConfig.AudioInputDeviceOrDriver);
  ShowComboText(input, input->currentText());
  ShowFieldText(Control<QLineEdit>("Ed_InputDrvParams"), Ansi(in.Parameters.c_str()));
  state_.InputFallbackItem = in.List.Fallback;
  // Assigned from the input first, which clears the result of an earlier fill. The output may
  // later only set it, so a sound card as output does not hide an ASIO input.
  state_.AsioSelected = in.AsioSelected;
  state_.SdrSelected = in.SdrSelected;
  if (!in.Matched) {
    AddMessage(std::string("Error: \"") + MConfig.AudioInputDeviceOrDriver +
               "\" doesn't match ANY of the detected devices.");
  }
  const T_OutputDeviceList out = BuildOutputDeviceList(Sources(false), MConfig);
  auto* output = Control<QComboBox>("CB_SoundOutputDevice");
  ShowDeviceList(output, out.List, MConfig.AudioOutputDeviceOrDriver);
  ShowComboText(output, output->currentText());
  state_.OutputFallbackItem = out.List.Fallback;
  if (out.AsioSelected) state_.AsioSelected = true;
  if (!out.Matched) {
    AddMessage("Warning: Audio output device name doesn't match any of the detected devices.");
  }
  CheckPerseusFolder(*this);
  T_CfgCarried carried;
  // Binds the live settings, not a dialog copy; the carried record is a local that is discarded
  // after showing.
  T_BindTarget live{{&MConfig, &UConfig, &carried, nullptr}, state_.ShownAnalyser};
  Bindings_Show(*this, T_BindGroup::AudioServer, live);
  // Reads the check boxes, so it follows the bindings. It also colours both device combos again,
  // which is why it comes after ShowDeviceList.
  UpdateAudioServerFields();
  LeaveFiller();
}

void TConfigDlg::ShowBitsPerSample() {
  EnterFiller();
  const int bits = UConfig.BitsPerSample;
  // The numbers are positions in the combo's list of 8, 16 and 24 bits. Any value other than 8 or
  // 24 is shown as 16.
  Control<QComboBox>("CB_BitsPerSample")->setCurrentIndex(bits == 8 ? 0 : bits == 24 ? 2 : 1);
  LeaveFiller();
}

void TConfigDlg::FillSampleRateControls() {
  EnterFiller();
  if (ConfigDlg_Peers.CheckIntegrity) ConfigDlg_Peers.CheckIntegrity('c', 4);
  T_CfgCarried carried;
  T_BindTarget live{{&MConfig, &UConfig, &carried, nullptr}, state_.ShownAnalyser};
  Bindings_Show(*this, T_BindGroup::AudioRates, live);
  ShowFieldText(Control<QLineEdit>("Ed_NominalOutputSR"),
                QString::number(UConfig.NominalOutputSampleRate));
  // Goes by the present state of the check box, so it comes after the bindings are shown.
  EnableResamplingFields(*this);
  FillRateList(*this);
  LeaveFiller();
}

// Derives colours, captions and ServerNamesValid from the present state of the page, so it can be
// called after a fill and during Apply alike.
void TConfigDlg::UpdateAudioServerFields() {
  EnterFiller();
  // Starts as valid; the checks below can only clear it, so one bad name on either side is enough.
  state_.ServerNamesValid = true;
  auto* inReplaced = Control<QLabel>("Lab_AudioInReplaced");
  if (Checked(*this, "Chk_ConsADCfile")) {
    Colour(*this, {"Ed_ConsADCfname", "Ed_CmdToStartADserver", "Ed_CmdToStopADserver"},
           CFG_COLOUR_WINDOW);
    if (Text(*this, "Ed_ConsADCfname").isEmpty()) {
      Colour(*this, {"Ed_ConsADCfname"}, CFG_COLOUR_INVALID);
      state_.ServerNamesValid = false;
    }
    // Grey marks the device as replaced, but the combo is not disabled here.
    Colour(*this, {"CB_AudioInputDevice"}, CFG_COLOUR_BTN_FACE);
    SetLinkCaption(inReplaced, "replaced by F-SRV >>");
  } else {
    Colour(*this, {"Ed_ConsADCfname", "Ed_CmdToStartADserver", "Ed_CmdToStopADserver"},
           CFG_COLOUR_BTN_FACE);
    auto* input = Control<QComboBox>("CB_AudioInputDevice");
    // Looked at only when no ADC file is consumed, so the file takes precedence over audio
    // messages in the caption.
    if (Checked(*this, "Chk_RcvCopydataMsg")) {
      SetFieldColour(input, CFG_COLOUR_BTN_FACE);
      SetLinkCaption(inReplaced, "replaced by AUDIO MSGS >>");
    } else {
      // Restores the colour a replacement had covered: a negative index means the text matches no
      // listed device.
      SetFieldColour(input, input->currentIndex() < 0 ? CFG_COLOUR_INVALID : CFG_COLOUR_WINDOW);
      SetPlainCaption(inReplaced, "other sources >>");
    }
  }
  Control<QAbstractButton>("Chk_SendAudioViaUDP")->setChecked(UConfig.SendAudioViaUDP);
  ShowFieldText(Control<QLineEdit>("Ed_AudioViaUDP_SendTo"), Ansi(UConfig.Remote_UDP_Receivers));
  auto* outReplaced = Control<QLabel>("Lab_AudioOutReplaced");
  if (Checked(*this, "Chk_ProdDACfile")) {
    Colour(*this, {"Ed_ProdDACfname", "Ed_CmdToStartDAserver", "Ed_CmdToStopDAserver"},
           CFG_COLOUR_WINDOW);
    if (Text(*this, "Ed_ProdDACfname").isEmpty()) {
      Colour(*this, {"Ed_ProdDACfname"}, CFG_COLOUR_INVALID);
      state_.ServerNamesValid = false;
    }
    Colour(*this, {"CB_SoundOutputDevice"}, CFG_COLOUR_BTN_FACE);
    SetLinkCaption(outReplaced, "replaced by F-SRV >>");
  } else {
    Colour(*this, {"Ed_ProdDACfname", "Ed_CmdToStartDAserver", "Ed_CmdToStopDAserver"},
           CFG_COLOUR_BTN_FACE);
    // Sets the look of an output that is not replaced; the message check below then overrides it.
    // As on the input side, the file has precedence over messages.
    Colour(*this, {"CB_SoundOutputDevice"}, CFG_COLOUR_WINDOW);
    SetPlainCaption(outReplaced, "other destinations >>");
    if (Checked(*this, "Chk_SndCopydataMsg")) {
      Colour(*this, {"CB_SoundOutputDevice"}, CFG_COLOUR_BTN_FACE);
      SetLinkCaption(outReplaced, "replaced by MSGS >>");
    }
  }
  // One file both consumed and produced: both names marked, after the output side's colours.
  const QString file = Text(*this, "Ed_ConsADCfname");
  if (Checked(*this, "Chk_ConsADCfile") && !file.isEmpty() &&
      file == Text(*this, "Ed_ProdDACfname")) {
    Colour(*this, {"Ed_ConsADCfname", "Ed_ProdDACfname"}, CFG_COLOUR_INVALID);
    state_.ServerNamesValid = false;
  }
  LeaveFiller();
}
