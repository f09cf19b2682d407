// The Audio I/O page's handlers: the device choices (a receiver input sets a standard output
// rate), run-time libraries added as extra devices with their parameter string, the channel
// counts and rate fields that make Apply re-open the devices, and the simple sample-rate
// calibration from one reference frequency. A calibrated rate reaches the running chain through
// the audio settings request, never by a write into the sound thread's records.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <bit>
#include <string>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/input_box.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/common/number_pattern.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/device_lists.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr const char* kCalibrationTitle = "Audio Samplerate Calibration";

// Handlers that only note a changed device set-up.
void DeviceModified(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  dialog.State().DeviceSelectionChanged = true;
  dialog.MarkApplyPending();
}

// The parameters remembered with an extra device, into the parameter edit.
void ShowRememberedParameters(TConfigDlg& dialog, const char (*devices)[256],
                              const char (*parameters)[256], const std::string& name,
                              const char* edit) {
  const char* remembered = FindExtraAudioDeviceParams(devices, parameters, name.c_str());
  if (remembered && static_cast<unsigned char>(remembered[0]) > ' ') {
    dialog.Control<QLineEdit>(edit)->setText(Ansi(remembered));
  }
}

bool IsStandardOutputRate(int rate) {
  const int index = CFG_SampleRateToIndex(rate);
  return index >= 2 && index <= 9;
}

void InputDeviceChosen(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  T_ConfigDlgState& state = dialog.State();
  state.DeviceSelectionChanged = true;
  const std::string name =
      ToAnsi(dialog.Control<QComboBox>("CB_AudioInputDevice")->currentText()).substr(0, 254);
  state.AsioSelected = name.compare(0, 2, "A:") == 0;
  ShowRememberedParameters(dialog, MConfig.ExtraInputDevices, MConfig.ExtraInputParams, name,
                           "Ed_InputDrvParams");
  const int kind = ChosenInputDeviceKind(name.c_str());
  state.SdrSelected = kind == AUDIO_DEVICE_SDR_IQ || kind == AUDIO_DEVICE_PERSEUS;
  if (state.SdrSelected) {
    // The receivers' own rates are resampled to a standard output rate.
    UConfig.ResampleToNominalOutputSR = 0;
    UConfig.UseDifferentOutputSR = 1;
    if (!IsStandardOutputRate(UConfig.NominalOutputSampleRate)) {
      UConfig.NominalOutputSampleRate = 48000;
    }
  }
  dialog.FillSampleRateControls();
  dialog.MarkApplyPending();
}

void OutputDeviceChosen(TConfigDlg& dialog) {
  if (dialog.Muted()) return;
  const std::string name = ToAnsi(dialog.Control<QComboBox>("CB_SoundOutputDevice")->currentText());
  ShowRememberedParameters(dialog, MConfig.ExtraOutputDevices, MConfig.ExtraOutputParams, name,
                           "Ed_OutputDrvParams");
  dialog.State().DeviceSelectionChanged = true;
}

// The two receiver libraries whose parameter is the receiver's sound card.
bool IsSoundcardReceiverLibrary(const QString& file) {
  const QFileInfo info(file);
  const QString stem = info.completeBaseName();
  const QString suffix = info.suffix().toLower();
  return (suffix == "so" || suffix == "dll") &&
         (stem.compare("ExtIO_Si570", Qt::CaseInsensitive) == 0 ||
          stem.compare("ExtIO_FiFi", Qt::CaseInsensitive) == 0);
}

// Picks a run-time library as an extra device and edits its parameters; the slot's parameters,
// or nothing when cancelled.
bool AddExtraDevice(TConfigDlg& dialog, bool input, char (*devices)[256], char (*parameters)[256],
                    char* deviceSetting) {
  const char* title = input ? "Install / select driver for other audio input devices"
                            : "Install / select driver (DLL) for other audio OUTPUT devices";
  const QString current =
      dialog.Control<QComboBox>(input ? "CB_AudioInputDevice" : "CB_SoundOutputDevice")
          ->currentText();
  QFileDialog picker(&dialog, title, Ansi(DataFilesFolder), "Run-time libraries (*.so)");
  picker.setObjectName("OpenDialog1");
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setDefaultSuffix("so");
  if (current.endsWith(".so", Qt::CaseInsensitive)) picker.selectFile(current);
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return false;
  const QString file = picker.selectedFiles().front();
  const std::string name = ToAnsi(file).substr(0, 254);
  const char* old = FindExtraAudioDeviceParams(devices, parameters, name.c_str());
  std::string params = old ? old : "";
  const char* prompt = "Enter additional parameters";
  if (input && IsSoundcardReceiverLibrary(file)) {
    if (params.empty()) params = "FiFiSDR Soundcard";
    prompt = "Enter the SDR's soundcard name (unfortunately depends on the windows version !)";
  }
  RememberExtraAudioDevice(devices, parameters, name.c_str(), params.c_str());
  SafeStrCopy(deviceSetting, name.c_str(), 255);
  char edited[256];
  SafeStrCopy(edited, params.c_str(), sizeof edited);
  if (RunStringEditDialog(title, prompt, edited, 255, 226)) {
    RememberExtraAudioDevice(devices, parameters, name.c_str(), edited);
  }
  return true;
}

void AddInputDevice(TConfigDlg& dialog) {
  ConfigDlg_CheckIntegrity(9);
  if (!AddExtraDevice(dialog, true, MConfig.ExtraInputDevices, MConfig.ExtraInputParams,
                      MConfig.AudioInputDeviceOrDriver)) {
    return;
  }
  const char* params = FindExtraAudioDeviceParams(
      MConfig.ExtraInputDevices, MConfig.ExtraInputParams, MConfig.AudioInputDeviceOrDriver);
  SafeStrCopy(MConfig.AudioInputDriverParamStr, params ? params : "", 256);
  ShowFieldText(dialog.Control<QLineEdit>("Ed_InputDrvParams"),
                Ansi(MConfig.AudioInputDriverParamStr));
  dialog.FillAudioDeviceLists();
}

void AddOutputDevice(TConfigDlg& dialog) {
  if (AddExtraDevice(dialog, false, MConfig.ExtraOutputDevices, MConfig.ExtraOutputParams,
                     MConfig.AudioOutputDeviceOrDriver)) {
    dialog.FillAudioDeviceLists();
  }
}

std::string RateText(double rate) { return FormatPattern(rate, 4, 3, 7); }

void Cell(QTableWidget* grid, int row, int column, const std::string& ansi) {
  const QString text = Ansi(ansi.c_str());
  if (QTableWidgetItem* item = grid->item(row, column)) {
    item->setText(text);
  } else {
    grid->setItem(row, column, new QTableWidgetItem(text));
  }
}

// The row of the nominal input rate in use, or -1.
int RowOfCurrentRate(const QTableWidget* grid) {
  const int current = static_cast<int>((CFG_GetInputSampleRate() + 5) * 0.1);
  for (int row = 1; row < grid->rowCount() && row <= CFG_RATE_TABLE_SIZE; ++row) {
    const QTableWidgetItem* item = grid->item(row, 0);
    bool ok = false;
    const int nominal = item ? item->text().toInt(&ok) : 0;
    if ((ok ? nominal : 0) + 5 > 5 && ((ok ? nominal : 0) + 5) / 10 == current) return row;
  }
  return -1;
}

void CalibrateSampleRate(TConfigDlg& dialog, bool input) {
  const int analyser = std::max(0, dialog.State().ShownAnalyser);
  const double offset = UConfig.Display[analyser].FreqOffset;
  auto value = [&](const char* name) {
    double v =
        CLI_EvalExpressionString(8, ToAnsi(dialog.Control<QLineEdit>(name)->text()).c_str(), 0.0);
    return v >= offset ? v - offset : v;
  };
  const double displayed = value("Ed_DisplayedFreq"), correct = value("Ed_CorrectFreq");
  if (displayed <= 0 || correct <= 0) {
    QMessageBox box(QMessageBox::Warning, "Audalyx - Simple Sample Rate Calibration",
                    "First enter the 'correct' frequency (of the known reference)\r\nand the "
                    "'displayed' (measured) frequency in the input fields !",
                    QMessageBox::Ok, &dialog);
    box.setObjectName("CalibrationMessage");
    box.exec();
    return;
  }
  const double ratio = correct / displayed;
  if (ratio < 0.8 || ratio > 1.2) return;
  auto* grid = dialog.Control<QTableWidget>("SG_SampleRateCalib");
  const int row = RowOfCurrentRate(grid);
  if (row < 0) return;
  const int entry = row - 1;
  if (!input) {
    Cell(grid, row, 2, RateText(MConfig.CalibratedOutputRates[entry] / ratio));
    return;
  }
  const double rate = MConfig.CalibratedInputRates[entry] * ratio;
  const std::string text = RateText(rate);
  if (rate < 10) {
    const std::string sorry =
        "Sorry, something screwed up.\r\nThe 'calibrated' rate would be\r\n (" + text +
        " samples/sec)\r\nWill not 'apply' this value.";
    YesNo_Run(kCalibrationTitle, sorry.c_str(), nullptr, nullptr, 0);
    return;
  }
  Cell(grid, row, 1, text);
  const std::string question =
      "Use the same sample rate\r\n (" + text + " samples/sec)\r\n also for the audio OUTPUT ?";
  if (YesNo_Run(kCalibrationTitle, question.c_str(), nullptr, nullptr, 0) != YESNO_YES) return;
  Cell(grid, row, 2, text);
  MConfig.CalibratedInputRates[entry] = rate;
  RequestAudioSettingsUpdate();  // the engine hands the new rate to the running chain
}

// The parameters of audio through a serial port, asked in an input box.
void AskSerialParameters(TConfigDlg& dialog, bool input, char* parameters) {
  auto* edit = dialog.Control<QLineEdit>(input ? "Ed_InputDrvParams" : "Ed_OutputDrvParams");
  SafeStrCopy(parameters, ToAnsi(edit->text()).c_str(), 256);
  char result[256];
  if (RunInputBox(
          &dialog,
          input ? "Parameters for Audio-via-COM INPUT" : "Parameters for Audio-via-COM OUTPUT",
          "Format: <baud>,<serial_fmt>,<sample_fmt>", "Example: 115200,8-N-1,S16,SYNC,2",
          parameters, 0, result, sizeof result, 251) == 1) {
    SafeStrCopy(parameters, result, 256);
  }
  ShowFieldText(edit, Ansi(parameters));
}

// The driver handle the channel selection's "ASIO Controls" button uses while it is open.
struct T_AsioSelection {
  int handle = -1;
};
T_AsioSelection AsioSelection;

void OpenAsioControlPanel(TChkListF*, QObject*) {
  if (AsioSelection.handle >= 0) AsioWrap_ShowControlPanel(AsioSelection.handle);
}

}  // namespace

void SelectAsioChannels(TConfigDlg& dialog, bool input) {
  const std::string name =
      ToAnsi(dialog.Control<QComboBox>(input ? "CB_AudioInputDevice" : "CB_SoundOutputDevice")
                 ->currentText());
  int handle = ConfigDlg_Peers.SoundAsioHandle ? ConfigDlg_Peers.SoundAsioHandle() : -1;
  const bool opened = handle < 0;
  if (opened) handle = AsioWrap_Open(name.c_str(), nullptr, nullptr, nullptr);
  if (handle < 0) return;  // no driver answers: nothing to select
  AsioSelection.handle = handle;
  T_ChkListItem items[33] = {};
  int count = 0;
  for (; count < 32; ++count) {
    const T_AsioChannelInfo* info = AsioWrap_GetChannelInfo(handle, count, input);
    if (info == nullptr) break;
    items[count].mask = static_cast<int>(1u << count);
    SafeStrCopy(items[count].text, info->name, sizeof items[count].text);
  }
  int32_t& selector = input ? MConfig.ASIOInputSelector : MConfig.ASIOOutputSelector;
  int mask = selector;
  const char* label = count > 0 ? "(select one for mono, two for stereo input, etc)"
                                : "No ASIO channel found; driver screwed up ?";
  if (ChkList_Run(input ? "Select ASIO input channels" : "Select ASIO output channels", label, 223,
                  items, &mask, "ASIO Controls", OpenAsioControlPanel)) {
    const int channels = std::clamp(std::popcount(static_cast<uint32_t>(mask)), 1, 4);
    selector = mask;
    (input ? UConfig.SoundThread.ADC_Channels : UConfig.SoundThread.DAC_Channels) = channels;
    dialog.Control<QLineEdit>(input ? "Ed_NumInputChannels" : "Ed_NumOutputChannels")
        ->setText(QString::number(channels));
    // The sound object takes the masks when Apply opens the devices again (its driver thread
    // reads them while it runs).
    DeviceModified(dialog);
  }
  if (opened) AsioWrap_Close(handle);
  AsioSelection.handle = -1;
}

namespace {

// The control panel that fits the chosen device.
void OpenDeviceControl(TConfigDlg& dialog, bool input) {
  const std::string name =
      ToAnsi(dialog.Control<QComboBox>(input ? "CB_AudioInputDevice" : "CB_SoundOutputDevice")
                 ->currentText());
  const int kind =
      input ? InputDeviceNameToDeviceID(name.c_str()) : OutputDeviceNameToDeviceID(name.c_str());
  const T_ConfigDlgPeers& peers = ConfigDlg_Peers;
  switch (kind) {
    case SOUND_KIND_NET_STREAM:
      if (input && peers.ShowWebstreamPanel) peers.ShowWebstreamPanel();
      break;
    case SOUND_KIND_COM:
      AskSerialParameters(
          dialog, input,
          input ? MConfig.AudioInputDriverParamStr : MConfig.AudioOutputDriverParamStr);
      break;
    case SOUND_KIND_ASIO:
      SelectAsioChannels(dialog, input);
      break;
    case SOUND_KIND_PLUGIN:
      if (peers.ShowAudioLibraryControl) peers.ShowAudioLibraryControl(input ? 0 : 1);
      break;
    case SOUND_KIND_PERSEUS:
    case SOUND_KIND_SDR_IQ:
      if (input) dialog.ApplySettings(dialog.State().ShownAnalyser, dialog.State().ShownChannel);
      if (peers.ShowRadioControlPanel) peers.ShowRadioControlPanel();
      break;
    default:
      if (input) {
        ShowAudioInputControl();
      } else {
        ShowAudioOutputControl();
      }
  }
}

}  // namespace

int ChosenInputDeviceKind(const char* name) {
  const char* remembered =
      FindExtraAudioDeviceParams(MConfig.ExtraInputDevices, MConfig.ExtraInputParams, name);
  return CFG_ClassifyAudioDevice(name, remembered != nullptr ? remembered : "");
}

int ParameterHelpContext(const char* device, const char* parameters) {
  switch (CFG_ClassifyAudioDevice(device, parameters)) {
    case AUDIO_DEVICE_TCP:
      return 246;
    case AUDIO_DEVICE_SERIAL:
      return 250;
    case AUDIO_DEVICE_UDP:
      return 245;
    case AUDIO_DEVICE_STREAM:
      return 240;
    case AUDIO_DEVICE_LIBRARY:
      return 226;
    case AUDIO_DEVICE_PERSEUS:
      return 225;
    case AUDIO_DEVICE_SDR_IQ:
      return 224;
    default:
      return 220;
  }
}

void ConnectAudioPage(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  QObject::connect(dialog.Control<QComboBox>("CB_AudioInputDevice"), &QComboBox::currentTextChanged,
                   d, [d] { InputDeviceChosen(*d); });
  QObject::connect(dialog.Control<QComboBox>("CB_SoundOutputDevice"),
                   &QComboBox::currentTextChanged, d, [d] { OutputDeviceChosen(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_AddInputDevice"), &QPushButton::clicked, d,
                   [d] { AddInputDevice(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_AddOutputDevice"), &QPushButton::clicked, d,
                   [d] { AddOutputDevice(*d); });
  for (const char* name : {"Ed_NumInputChannels", "Ed_NumOutputChannels"}) {
    QObject::connect(dialog.Control<QLineEdit>(name), &QLineEdit::textChanged, d, [d] {
      if (d->Muted()) return;
      d->SelectAnalyserChannel(d->State().ShownChannel);
      DeviceModified(*d);
    });
  }
  for (const char* name : {"Chk_UseDifferentOutputSR", "Chk_ResampleToNominalOutputSR"}) {
    QObject::connect(dialog.Control<QAbstractButton>(name), &QAbstractButton::toggled, d, [d] {
      if (d->Muted()) return;
      const bool own = d->Control<QAbstractButton>("Chk_UseDifferentOutputSR")->isChecked();
      for (const char* field :
           {"Ed_NominalOutputSR", "Lab_ResampleOutput", "Lab_ResampleOutput2"}) {
        d->Control<QWidget>(field)->setEnabled(own);
      }
      DeviceModified(*d);
    });
  }
  QObject::connect(dialog.Control<QLineEdit>("Ed_NominalOutputSR"), &QLineEdit::textChanged, d,
                   [d] { DeviceModified(*d); });
  QObject::connect(dialog.Control<QComboBox>("CB_BitsPerSample"), &QComboBox::currentIndexChanged,
                   d, [d] { DeviceModified(*d); });
  for (const char* name : {"Combo_InputSampleRate", "Combo_InputSampleRateDivisor"}) {
    const bool rate = std::string(name) == "Combo_InputSampleRate";
    QObject::connect(dialog.Control<QComboBox>(name), &QComboBox::currentTextChanged, d, [d, rate] {
      if (d->Muted()) return;
      d->State().UpdateCounter = 1;
      if (rate) d->State().DeviceSelectionChanged = true;
      d->ShowFftInfo(d->State().ShownAnalyser, d->State().ShownChannel);
      d->MarkApplyPending();
      d->State().UpdateCounter = 0;
    });
  }
  for (const bool input : {true, false}) {
    const char* device = input ? "CB_AudioInputDevice" : "CB_SoundOutputDevice";
    const char* params = input ? "Ed_InputDrvParams" : "Ed_OutputDrvParams";
    QObject::connect(dialog.Control<QPushButton>(input ? "Btn_HelpAudioParamString"
                                                       : "Btn_HelpOutputParamString"),
                     &QPushButton::clicked, d, [d, device, params] {
                       HELP_ShowHelpContext(ParameterHelpContext(
                           ToAnsi(d->Control<QComboBox>(device)->currentText()).c_str(),
                           ToAnsi(d->Control<QLineEdit>(params)->text()).c_str()));
                     });
    QObject::connect(
        dialog.Control<QPushButton>(input ? "Btn_AudioInControl" : "Btn_AudioOutControl"),
        &QPushButton::clicked, d, [d, input] { OpenDeviceControl(*d, input); });
  }
  QObject::connect(dialog.Control<QPushButton>("Btn_CalibrateSampleRate"), &QPushButton::clicked, d,
                   [d] { CalibrateSampleRate(*d, true); });
  QObject::connect(dialog.Control<QPushButton>("Btn_CalibrateOutputSR"), &QPushButton::clicked, d,
                   [d] { CalibrateSampleRate(*d, false); });
}
