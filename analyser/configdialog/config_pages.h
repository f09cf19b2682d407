// The pages of the configuration dialog: each page module builds its controls and holds the
// rules of its settings that the binding table cannot say, for both directions. ShowX runs in
// UpdateControls (settings into controls), ApplyX in ApplySettings (controls into the copies of
// the settings); the follow-ups that act on the program run after the copies were copied in.
#pragma once

#include <string>

#include "analyser/configdialog/config_bindings.h"
#include "analyser/configdialog/corrections.h"

class QComboBox;
class QLineEdit;
class QWidget;
class TConfigDlg;

// What one Apply works on and gathers for its follow-ups.
struct T_ApplyRun {
  T_BindTarget Target;              // the copies being filled
  T_Corrections Corrections;        // the fields found bad
  bool CalibrationChanged = false;  // a value of the sample-rate calibration table changed
  bool PortChanged = false;         // a serial port number changed
  int PreviousRecorderFlags = 0;    // WAVE_SAVE Flags before the Apply
  int PreviousRecorderFileMode = 0;
};

// ---- The binding table walked for a group
// --------------------------------------------------------
void Bindings_Show(TConfigDlg& dialog, T_BindGroup group, const T_BindTarget& target);
void Bindings_Apply(TConfigDlg& dialog, T_BindGroup group, T_ApplyRun& run);

// A number field for Apply, in the units it shows: the shown value while the field still holds
// what UpdateControls wrote; the default of an empty text (or the shown value with
// keepWhenEmpty); the text's value; for a text that is no number the shown value and a
// correction.
double ApplyNumberField(QLineEdit* field, T_NumberRead read, int slot, double shown,
                        double emptyDefault, bool keepWhenEmpty, T_Corrections& corrections);
// The same for the text of a combo box.
double ApplyNumberCombo(QComboBox* combo, double shown, double emptyDefault, bool keepWhenEmpty,
                        T_Corrections& corrections);
// Writes a number into a field of the store's type (integers are cut toward zero, held in range).
void SetFieldNumber(const T_CfgKey& row, void* field, double value);
double FieldNumber(const T_CfgKey& row, const void* field);

// ---- Pages -------------------------------------------------------------------------------------
QWidget* BuildFftPage(TConfigDlg& dialog);
void ShowFftPage(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyFftPage(TConfigDlg& dialog, T_ApplyRun& run);

QWidget* BuildSpectrum1Page(TConfigDlg& dialog);
QWidget* BuildSpectrum2Page(TConfigDlg& dialog);
QWidget* BuildSpectrum3Page(TConfigDlg& dialog);
QWidget* BuildSpectrum4Page(TConfigDlg& dialog);
void ShowSpectrumPages(TConfigDlg& dialog, const T_BindTarget& target);
void ApplySpectrumPages(TConfigDlg& dialog, T_ApplyRun& run);     // up to the cursor expression
void ApplySpectrumPagesEnd(TConfigDlg& dialog, T_ApplyRun& run);  // the scroll interval on
// The spectrum and Radio DF pages' handlers: colour and font panels, mirrored boxes, widths at
// once, resets, links, the direction finder's controls (after the Radio DF page was built).
void ConnectSpectrumHandlers(TConfigDlg& dialog);

QWidget* BuildRadioDfPage(TConfigDlg& dialog);
void ShowRadioDfPage(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyRadioDfPage(TConfigDlg& dialog, T_ApplyRun& run);

QWidget* BuildAudioPage(TConfigDlg& dialog);
QWidget* BuildAudioServerPage(TConfigDlg& dialog);
void ShowAudioChannels(TConfigDlg& dialog, const T_BindTarget& target);
void ShowAudioDevicesAndRates(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyAudioPages(TConfigDlg& dialog, T_ApplyRun& run);
// The Audio I/O page's handlers: device choices, extra devices, channel counts, rate fields, the
// simple sample-rate calibration.
void ConnectAudioPage(TConfigDlg& dialog);
// The channels of the JACK (ASIO) driver chosen for the input or output: a check list of the
// driver's ports; OK stores the mask and 1 .. 4 channels for as many ticked ones.
void SelectAsioChannels(TConfigDlg& dialog, bool input);
// The kind of a chosen input device, classified with the parameters remembered for that device
// (not with whatever the parameter field still shows from the device chosen before).
int ChosenInputDeviceKind(const char* name);
// The help topic of a driver's parameter string by the kind of the device.
int ParameterHelpContext(const char* device, const char* parameters);
// The AD/DA Server page's handlers: the check of the names and the pickers.
void ConnectAudioServerPage(TConfigDlg& dialog);

QWidget* BuildTrxPage(TConfigDlg& dialog);
void ShowTrxPage(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyTrxPage(TConfigDlg& dialog, T_ApplyRun& run);
// The serial ports restarted when a port changed; the client options to the rig control.
void RestartChangedPorts(TConfigDlg& dialog, const T_ApplyRun& run);

QWidget* BuildMemoryPage(TConfigDlg& dialog);
QWidget* BuildFilenamesPage(TConfigDlg& dialog);
QWidget* BuildAudioFilesPage(TConfigDlg& dialog);
void ShowMemoryPage(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyMemoryPage(TConfigDlg& dialog, T_ApplyRun& run);
// After the copy: the question whether to make the open buffer file anew.
void AskToReallocateSpectrumBuffer(TConfigDlg& dialog);
void ShowFilenamesPage(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyFilenamesPage(TConfigDlg& dialog, T_ApplyRun& run);
void ShowAudioFilesPage(TConfigDlg& dialog, const T_BindTarget& target);
// The pickers behind a double click on the file-name edits, the buffer's clear button (after
// the Memory, Filenames and Audio Files pages were built).
void ConnectFilePickers(TConfigDlg& dialog);
// The recorder's file name mirror, file index, file mode, Start and Stop.
void ConnectRecorderHandlers(TConfigDlg& dialog);
// The recorder's file mode from its combo into the settings; true when it changed.
bool TakeRecorderFileMode(TConfigDlg& dialog);
void ApplyAudioFilesPage(TConfigDlg& dialog, T_ApplyRun& run);

QWidget* BuildSystemPage(TConfigDlg& dialog);
QWidget* BuildFreqRespPage(TConfigDlg& dialog);
QWidget* BuildMarkersPage(TConfigDlg& dialog);
void ShowSystemPage(TConfigDlg& dialog, const T_BindTarget& target);
// The System page's handlers: display offset, time zone, time-stamp test, timer calibration,
// counter test, location notation, ADC calibration.
void ConnectSystemPage(TConfigDlg& dialog);
void ApplySystemPage(TConfigDlg& dialog, T_ApplyRun& run);
void ShowAdcCalibAndReference(TConfigDlg& dialog, const T_BindTarget& target);
void ApplyAdcCalibAndReference(TConfigDlg& dialog, T_ApplyRun& run);
void ShowMarkersPage(TConfigDlg& dialog, const T_BindTarget& target);
void ConnectMarkerHandlers(TConfigDlg& dialog);
// The Freq-Resp page's handlers: colour, copies, the outside editor, load and save.
void ConnectReferenceHandlers(TConfigDlg& dialog);  // the table and boxes
void ApplyMarkersPage(TConfigDlg& dialog, T_ApplyRun& run);
// After the copy: the clock's display offset from the time-zone settings.
void ApplyDisplayTimeOffset();
