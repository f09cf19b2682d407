// The Freq-Resp page's handlers: the reference spectrum's colour, a new reference copied from a
// spectrum of the display, edited with the outside curve editor, loaded from and saved to a
// spectrum text file (".ref"). A new reference is in force at once in the display; its name
// and visibility reach the settings as the page says.
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/file_name_label.h"
#include "analyser/scripting/plotmorph_launch.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr const char* kReferenceFilter = "Spectrum Reference Files (*.ref)";

// Returns the address of the pointer to the reference, so that a callee can put another spectrum
// in its place. Null means that no provider is registered or that it has nothing to give; a valid
// address can still hold a null pointer while there is no reference yet.
T_SPECTRUM** Reference() {
  return ConfigDlg_Peers.ReferenceSpectrum ? ConfigDlg_Peers.ReferenceSpectrum() : nullptr;
}

// The number selects the spectrum as listed in ConnectReferenceHandlers. A missing source is
// handed to CopySpectrum as null, while a missing place for the reference ends the copy here.
void CopyFromDisplay(int which) {
  T_SPECTRUM** reference = Reference();
  const T_SPECTRUM* source =
      ConfigDlg_Peers.SourceSpectrum ? ConfigDlg_Peers.SourceSpectrum(which) : nullptr;
  if (reference) CopySpectrum(source, reference);
}

void PickColour(TConfigDlg& dialog) {
  auto* panel = dialog.Control<TColorButton>("Pnl_SpectrumRef");
  // The colour goes into the dialog as the starting value and comes back as the picked one. After
  // a cancel the panel keeps its colour; UConfig is not written here in either case.
  uint32_t colour = panel->BackColor();
  if (RunColorDialog(&dialog, "Spectrum Reference Color", &colour)) {
    TConfigDlg::SetPanelColor(panel, colour);
  }
}

void EditWithPlotmorph(TConfigDlg& dialog) {
  T_SPECTRUM** reference = Reference();
  if (reference == nullptr) return;
  // The working file lies in the data folder under a fixed name, apart from the reference file the
  // user has chosen, so that file is not the one being edited.
  const std::string file = (std::filesystem::path(DataFilesFolder) / "edit_spectrum.ref").string();
  Plotmorph_Launch(&dialog, file.c_str(), reference);
}

// The chosen file as FileName and on the page.
void TakeFileName(TConfigDlg& dialog, const QString& name) {
  // The name goes into UConfig at once, without waiting for Apply, because loading and saving read
  // it from there right after this call.
  SafeStrCopy(UConfig.SpectrumRefFileName, ToAnsi(name).c_str(), 255);
  ShowFieldText(dialog.Control<QLineEdit>("Ed_SpecRefFilename"), name);
  dialog.Control<TFileNameLabel>("Lab_SpecRefFilename")->SetFileName(name);
}

// Returns the chosen name, or an empty string when the user cancels; both callers then leave
// everything unchanged.
QString PickReference(TConfigDlg& dialog, const char* title, QFileDialog::AcceptMode mode) {
  const std::filesystem::path stored(UConfig.SpectrumRefFileName);
  // The picker opens in the folder of the stored file. An empty name or a bare one such as
  // "curve.ref" has no parent path, so the data folder is used.
  const std::string folder =
      stored.has_parent_path() ? stored.parent_path().string() : std::string(DataFilesFolder);
  QFileDialog picker(&dialog, title, Ansi(folder.c_str()), kReferenceFilter);
  picker.setObjectName(mode == QFileDialog::AcceptOpen ? "OpenDialog1" : "SaveDialog1");
  // Qt's own dialog is a widget that can be found by the object name set above, which the tests
  // depend on.
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setAcceptMode(mode);
  picker.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // A name typed without an extension gets one: "curve" becomes "curve.ref".
  picker.setDefaultSuffix("ref");
  if (UConfig.SpectrumRefFileName[0]) picker.selectFile(Ansi(UConfig.SpectrumRefFileName));
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return {};
  return picker.selectedFiles().front();
}

void LoadReference(TConfigDlg& dialog) {
  const QString name = PickReference(dialog, "Load Reference Spectrum", QFileDialog::AcceptOpen);
  if (name.isEmpty()) return;
  // The name is taken before the file is read, so it stays in the settings and on the page even if
  // the load fails.
  TakeFileName(dialog, name);
  T_SPECTRUM** reference = Reference();
  if (reference == nullptr) return;
  if (*reference == nullptr) *reference = NewDefaultSpectrum();  // the first reference
  if (SpecFile_Load(UConfig.SpectrumRefFileName, reference)) {
    // The setting and the check box are set together, so that a later Apply reads the same state
    // from the page. A failed load leaves the visibility alone.
    UConfig.SpectrumRefVisible = 1;
    dialog.Control<QAbstractButton>("Chk_RefVisible")->setChecked(true);
  }
}

void SaveReference(TConfigDlg& dialog) {
  const QString name = PickReference(dialog, "Save Reference Spectrum", QFileDialog::AcceptSave);
  if (name.isEmpty()) return;
  TakeFileName(dialog, name);
  T_SPECTRUM** reference = Reference();
  if (reference) SpecFile_Save(UConfig.SpectrumRefFileName, *reference);
}

}  // namespace

void ConnectReferenceHandlers(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  QObject::connect(dialog.Control<TColorButton>("Pnl_SpectrumRef"), &QPushButton::clicked, d,
                   [d] { PickColour(*d); });
  // The numbers are those the provider of the source spectra expects: 0 for the current spectrum,
  // 1 for the long-term average, 2 for the peak spectrum.
  const struct {
    const char* button;
    int which;
  } copies[] = {
      {"Btn_DefineRef", 0}, {"Btn_DefineRefFromLTA", 1}, {"Btn_DefineRefFromPeakSpectrum", 2}};
  for (const auto& copy : copies) {
    // Captured by value, because the table is gone when this function returns while the connection
    // lives on with the dialog.
    const int which = copy.which;
    QObject::connect(dialog.Control<QPushButton>(copy.button), &QPushButton::clicked, d,
                     [which] { CopyFromDisplay(which); });
  }
  QObject::connect(dialog.Control<QPushButton>("Btn_EditRefCurve"), &QPushButton::clicked, d,
                   [d] { EditWithPlotmorph(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_LoadSpectrumRef"), &QPushButton::clicked, d,
                   [d] { LoadReference(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_SaveSpectrumRef"), &QPushButton::clicked, d,
                   [d] { SaveReference(*d); });
}
