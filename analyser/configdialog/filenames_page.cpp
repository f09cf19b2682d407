// The page "Filenames": the files the analyser uses, shown relative to the data-files folder or
// as full paths; each edit's text is stored as it stands. Names are resolved with
// std::filesystem against the folder; the process's current folder is never changed.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/configdialog/settings_copies.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// The minimum width is that of forty "x" in the edit's own font, so it follows the font size
// instead of being a fixed number of pixels.
QLineEdit* NameEdit(const char* name) {
  QLineEdit* edit = NewEdit(name, 0);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(40, QChar('x'))));
  return edit;
}

// Both names are for display only. ShowFileNames can still fill the edits, because read-only stops
// the user's typing but not a text set by the program.
QGroupBox* SettingsFilesGroup() {
  QLineEdit* machine = NameEdit("Ed_FnameMConfig");
  QLineEdit* user = NameEdit("Ed_FnameUConfig");
  machine->setReadOnly(true);
  user->setReadOnly(true);
  return T_GroupRows("Grp_SettingsFiles", "Settings files")
      .StretchedRow({NewLabel("Machine settings:", "Lab_MachineConfig"), machine})
      .Row({NewCheck("Chk_NoExtraMachineConfig", "no extra file")})
      .StretchedRow({NewLabel("User settings:"), user})
      .Box();
}

// The object names are keys: ShowFileNames and the file pickers look these edits up by them, so a
// renamed control must be renamed there too.
QGroupBox* DataFilesGroup() {
  return T_GroupRows("Grp_DataFiles", "Data files")
      .StretchedRow({NewLabel("Reference spectrum:"), NameEdit("Ed_SpecRefFilename")})
      .StretchedRow({NewLabel("Capture images:"), NameEdit("Ed_FnameCaptureImage")})
      .StretchedRow({NewLabel("Command file:"), NameEdit("Ed_FnCommandFile")})
      .StretchedRow({NewLabel("Recorded audio:"), NameEdit("Ed_FnRecordedAudio")})
      .StretchedRow({NewLabel("Station frequency list:"), NameEdit("Ed_StationFrequencyList")})
      .StretchedRow(
          {NewCheck("Chk_LogInputStream", "log input stream:"), NameEdit("Ed_InputWebstreamLog")})
      .StretchedRow({NewCheck("Chk_LogOutputStream", "log output stream:"),
                     NameEdit("Ed_OutputWebstreamLog")})
      .StretchedRow(
          {NewLabel("Output stream configuration:"), NameEdit("Ed_OutputWebstreamConfigFile")})
      .StretchedRow({NewLabel("HTML browser:"), NameEdit("Ed_HtmlBrowser")})
      .Row({NewCheck("Chk_UseRelativePaths", "use relative path if possible, base: ")})
      .Box();
}

// The folder with exactly one slash added where it lacks one: "/data" gives "/data/", and "/data/"
// stays. An empty folder stays empty, as a lone "/" would mean the root.
std::string Folder() {
  std::string folder = DataFilesFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A stored name as the page shows it: relative to the folder, or a full path.
std::string ShownName(const std::string& name, bool relative) {
  // An unset name must stay blank; joined with the folder it would look as if the folder itself
  // had been chosen.
  if (name.empty()) return name;
  if (relative) return CFG_PathInProgramDir(name.c_str());
  const std::filesystem::path path(name);
  // A full path is returned untouched, without being normalised. Otherwise, with the folder
  // "/data/", "rec.wav" becomes "/data/rec.wav".
  if (path.is_absolute()) return name;
  return (std::filesystem::path(Folder()) / path).lexically_normal().string();
}

// Marks the machine file's name and label as having no effect while both settings share one file.
// It changes colours only; the controls stay enabled.
void ShowMachineFileMark(TConfigDlg& dialog, bool inOneFile) {
  SetFieldColour(dialog.Control<QLineEdit>("Ed_FnameMConfig"),
                 inOneFile ? CFG_COLOUR_NO_EFFECT : CFG_COLOUR_WINDOW);
  auto* label = dialog.Control<QLabel>("Lab_MachineConfig");
  // palette() gives read access only, so a copy is changed and set back.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, inOneFile ? Qt::gray : Qt::black);
  label->setPalette(palette);
}

}  // namespace

QWidget* BuildFilenamesPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Directories", &dialog);
  // The groups come before the connections below, which look up their check boxes by name.
  SetPageColumns(page, {{SettingsFilesGroup(), DataFilesGroup()}});
  TConfigDlg* d = &dialog;
  // Takes effect at once, without Apply.
  QObject::connect(dialog.Control<QAbstractButton>("Chk_NoExtraMachineConfig"),
                   &QAbstractButton::toggled, page, [d](bool checked) {
                     // A toggle that arrives while the dialog is muted must not write to the
                     // settings; only the user's own click should.
                     if (d->Muted()) return;
                     UConfig.UserConfigAndMachineConfigInOneFile = checked ? 1 : 0;
                     ShowMachineFileMark(*d, checked);
                   });
  QObject::connect(dialog.Control<QAbstractButton>("Chk_UseRelativePaths"),
                   &QAbstractButton::toggled, page, [d] {
                     // Changes how the names are shown, not the stored names; those follow at
                     // Apply, which takes the edits' text.
                     if (!d->Muted()) d->ShowFileNames();
                   });
  return page;
}

// The order matters: ShowFileNames reads the relative-path box and rewrites the name edits, so it
// runs after the bindings have filled the page and its relative or full names are the ones that
// stay.
void ShowFilenamesPage(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::Filenames, target);
  dialog.Control<QAbstractButton>("Chk_UseRelativePaths")
      ->setText(Ansi(("use relative path if possible, base: " + Folder()).c_str()));
  ShowMachineFileMark(dialog, target.Records.User->UserConfigAndMachineConfigInOneFile != 0);
  dialog.ShowFileNames();
}

void ApplyFilenamesPage(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::Filenames, run);
}

// Starts from the live settings and not from the edits' present text, so switching between
// relative and full names repeatedly does not build one conversion on another.
void TConfigDlg::ShowFileNames() {
  const bool relative = Control<QAbstractButton>("Chk_UseRelativePaths")->isChecked();
  ShowFieldText(Control<QLineEdit>("Ed_FnameMConfig"),
                Ansi(ShownName(SettingsFileNames.Machine, relative).c_str()));
  ShowFieldText(Control<QLineEdit>("Ed_FnameUConfig"),
                Ansi(ShownName(CFG_UserFileName(), relative).c_str()));
  // The target below only points to this local copy, so the copy has to live until the loop is
  // done.
  T_CfgCarried carried;
  ConfigDlg_TakeCarriedValues(&carried);
  const T_BindTarget live{{&MConfig, &UConfig, &carried, nullptr}, state_.ShownAnalyser};
  for (const T_Binding& b : ConfigDlg_Bindings(T_BindGroup::Filenames)) {
    // The browser may be a bare program name: "firefox" must not turn into "/data/firefox".
    // Bindings that are not text, such as check boxes, hold no name to show.
    if (b.Kind != T_BindKind::Text || std::string(b.Control) == "Ed_HtmlBrowser") continue;
    const auto* stored = static_cast<const char*>(Binding_Field(b, live));
    // ShownName takes a std::string, which must not be built from a null pointer.
    if (stored == nullptr) continue;
    ShowFieldText(Control<QLineEdit>(b.Control), Ansi(ShownName(stored, relative).c_str()));
  }
}
