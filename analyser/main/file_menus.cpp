// The File menu's settings-file, recent-file and reference-spectrum items: the file dialogs and
// the steps around the settings-file functions.
#include <QAction>
#include <QMenu>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/display/display_state.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/main_file_dialog.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr const char* kSettingsFilter = "User Profiles (*.usr)|*.USR|INI Files (*.ini)|*.INI";
constexpr const char* kReferenceFilter = "Reference Files (*.ref)|*.REF";

// A relative name counts from the data-files folder.
std::string InDataFolder(const std::string& name) {
  // An absolute path passes unchanged, and an empty name stays empty instead of turning into the
  // folder itself. The parts are joined without a separator, so the folder has to end with a
  // slash.
  if (name.empty() || name[0] == '/') return name;
  return std::string(CFG_GetSubdirPath(nullptr)) + name;
}

}  // namespace

// Two questions come before anything changes: the file, then which parts of it to load. Cancelling
// either one leaves the settings, the last name and the recent files as they were.
void TAudalyx::Menu_LoadSettingsClick() {
  const std::string chosen = RunFileDialog(
      this, {"OpenDialog1", "Load settings from disk", CFG_GetSubdirPath("configurations"),
             InDataFolder(szLastSettingsFile), "usr", kSettingsFilter, false, true, 1800});
  if (chosen.empty()) return;
  const int mask = AskLoadMachineSettings(this, chosen.c_str());
  // A mask of 0 is the cancelled question, so this return has to stay ahead of the assignment of
  // the name.
  if (mask == 0) return;
  szLastSettingsFile = chosen;
  LoadSettingsFile(this, chosen.c_str(), mask);
  AddRecentSettingsFile(chosen.c_str());
}

void TAudalyx::Menu_SaveSettingsClick() {
  // The proposal is the last file loaded or saved, else the settings file in use, else a fixed
  // name. It is stored before the dialog opens, so it stays even when the dialog is cancelled.
  if (szLastSettingsFile.empty()) {
    const char* inUse = CFG_UserFileName();
    szLastSettingsFile = inUse != nullptr && inUse[0] != '\0' ? inUse : "SETTINGS.INI";
  }
  // A name without a folder is proposed in the configurations folder.
  std::string proposed = szLastSettingsFile;
  // "evening.usr" gets the configurations folder in front, while "configurations/kept.usr" already
  // has a slash and is completed by InDataFolder alone. Adding the folder to both would double it.
  if (proposed.find('/') == std::string::npos)
    proposed = std::string(CFG_GetSubdirPath("configurations")) + proposed;
  const char* title =
      UConfig.UserConfigAndMachineConfigInOneFile ? "Save All Settings" : "Save User Settings";
  const std::string chosen =
      RunFileDialog(this, {"SaveDialog1", title, CFG_GetSubdirPath("configurations"),
                           InDataFolder(proposed), "usr", kSettingsFilter, true, false, 205});
  if (chosen.empty()) return;
  szLastSettingsFile = chosen;
  SaveSettingsFile(this, chosen.c_str());
  AddRecentSettingsFile(chosen.c_str());
  CheckIntegrity('m', __LINE__);
}

void TAudalyx::Menu_LoadReferenceClick() {
  // Points into the settings themselves, so the copy further down changes the remembered name.
  char* name = UConfig.SpectrumRefFileName;
  const std::string chosen =
      RunFileDialog(this, {"OpenDialog1", "Load Reference Spectrum", GetPathOfFileOrDataDir(name),
                           InDataFolder(name), "REF", kReferenceFilter, false, true, 284});
  if (chosen.empty()) return;
  // The file is read into a copy: one that does not load keeps the name and the curve shown.
  T_SPECTRUM*& reference = SpecDispState.pRefSpectrum;
  T_SPECTRUM* work = NewDefaultSpectrum();
  // Loading works on a duplicate of the curve in use, so a read that fails halfway cannot leave
  // the displayed record half overwritten.
  if (reference != nullptr) CopySpectrum(reference, &work);
  if (work == nullptr || SpecFile_Load(chosen.c_str(), &work) == 0) {
    DeleteSpectrum(&work);
    return;
  }
  // The old curve is freed once the new one is complete. After the assignment the display state
  // owns the record, so work must not be deleted here.
  DeleteSpectrum(&reference);
  reference = work;
  SafeStrCopy(name, chosen.c_str(), sizeof UConfig.SpectrumRefFileName);
  UConfig.SpectrumRefVisible = 1;
}

void TAudalyx::Menu_SaveReferenceClick() {
  char* name = UConfig.SpectrumRefFileName;
  const std::string chosen =
      RunFileDialog(this, {"SaveDialog1", "Save Reference Spectrum", GetPathOfFileOrDataDir(name),
                           InDataFolder(name), "REF", kReferenceFilter, true, false, 100});
  if (chosen.empty()) return;
  // The name is remembered before the write, and the write takes the remembered copy, so both
  // refer to the same path.
  SafeStrCopy(name, chosen.c_str(), sizeof UConfig.SpectrumRefFileName);
  SpecFile_Save(name, SpecDispState.pRefSpectrum);
}

// Finds the items by the object names that BuildFileMenus gives them, so the menus have to be
// built first. All four names must be valid strings; an empty one hides its item.
void TAudalyx::ShowRecentFiles(const char* const names[4]) {
  for (int i = 0; i < 4; ++i) {
    QAction* item = findChild<QAction*>(QString("MI_RecentFile%1").arg(i));
    item->setText(QString::fromLatin1(names[i]));
    item->setVisible(names[i][0] != '\0');
  }
}

void TAudalyx::BuildFileMenus() {
  // Everything is inserted before the entry that was first until now, so the new items appear in
  // the order of the calls. In an empty menu this is null and Qt appends instead.
  QAction* first = MI_File->actions().value(0);
  auto add = [this, first](const char* name, const char* caption, std::function<void()> handler) {
    // The menu is the parent and deletes the item with itself.
    auto* item = new QAction(QString::fromLatin1(caption), MI_File);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, [handler] { handler(); });
    MI_File->insertAction(first, item);  // the settings files head the menu
    return item;
  };
  add("Menu_LoadSettings", "Load Settings From ..", [this] { Menu_LoadSettingsClick(); });
  add("Menu_SaveSettings", "Save Settings &As ..", [this] { Menu_SaveSettingsClick(); });
  for (int i = 0; i < 4; ++i) {
    // The number is captured by value because the handler runs long after the loop has ended. The
    // temporary Latin-1 name lasts until the end of the statement, and setObjectName has made its
    // own copy by then. The item stays hidden until there is a file name to show.
    add(QString("MI_RecentFile%1").arg(i).toLatin1(), "", [this, i] {
      LoadRecentSettingsFile(this, i);
    })->setVisible(false);
  }
  add("MI_RecentFile_DeleteHistory", "Delete 'recent file' history",
      [] { ClearRecentSettingsFiles(); });
  MI_File->insertSeparator(first);
  QMenu* reference = new QMenu("Spectrum Reference Curve", MI_File);
  reference->setObjectName("MI_SpectrumReference");
  MI_File->insertMenu(first, reference);
  MI_File->insertSeparator(first);
  AddMenuItem(reference, "Menu_LoadReference", "Load from file",
              [this] { Menu_LoadReferenceClick(); });
  AddMenuItem(reference, "Menu_SaveReference", "Save as file",
              [this] { Menu_SaveReferenceClick(); });
  AddMenuItem(reference, "Menu_SpectrumRefSettings", "Settings ...", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_FreqResp", nullptr, nullptr);
  });
  // The settings-file functions reach the window through this hook. It goes by the global window
  // pointer and does nothing while there is no window.
  SettingsFilesPeers.ShowRecentFiles = [](const char* const names[4]) {
    if (Audalyx) Audalyx->ShowRecentFiles(names);
  };
  // The recent files are brought up to date each time the menu opens, so code that changes the
  // list need not touch the items.
  connect(MI_File, &QMenu::aboutToShow, this, [] { UpdateRecentFilesMenu(); });
}
