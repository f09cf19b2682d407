/*
 * Turns a settings name into a path, loads or saves the settings records through it, and after a
 * load pushes the new values out to scripts, displays, sound engine and windows. The records
 * UConfig and MConfig are the shared state: the follow-up steps of a load read them, so they come
 * after the file is read. For a recent file the question is asked first, its answer is the section
 * mask of the load, and the name is then noted in SettingsFilesState. Windows are reached through
 * the optional function pointers in SettingsFilesPeers.
 */
#include "analyser/main/settings_files.h"

#include <QMessageBox>
#include <QWidget>
#include <unistd.h>
#include <cstdio>
#include <cstring>

#include "analyser/audio/circuit/script_flags.h"
#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/window_text.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/main/main_objects.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

T_SettingsFilesPeers SettingsFilesPeers;
T_SettingsFilesState SettingsFilesState;

namespace {

constexpr int kPathSize = 512;
constexpr int kMaskUser = CFG_MASK_USER;
constexpr int kMaskBoth = CFG_MASK_USER | CFG_MASK_MACHINE;
// For a first look at a file: it brings in the flag that tells whether both parts are present,
// without loading the user part.
constexpr int kMaskProbe = CFG_MASK_LAYOUT;
constexpr int kMaskWriteUser = CFG_MASK_WINDOWS | CFG_MASK_USER;
constexpr int kMaskWriteBoth = CFG_MASK_WINDOWS | CFG_MASK_USER | CFG_MASK_MACHINE;
constexpr int kStatusErrors = 12;  // the main window's status field of error messages
constexpr int kAllChangeFlags = 0xFFFF;

// A relative name in the data-files folder.
void InDataFilesFolder(const char* fileName, char* path, int size) {
  const char* name = fileName != nullptr ? fileName : "";
  // The folder and the name are joined without a separator, so the folder path has to end in a
  // slash. An absolute name bypasses the folder.
  if (name[0] == '/')
    SafeStrCopy(path, name, size);
  else
    std::snprintf(path, static_cast<size_t>(size), "%s%s", CFG_GetSubdirPath(""), name);
}

void Call(void (*peer)()) {
  if (peer != nullptr) peer();
}

// The settings file may carry a palette: it is read into the first analyser's base palettes.
void LoadPalettesFrom(const char* path) {
  for (T_LogPalette& palette : SpecDispState.Palettes[0]) LoadColorPalette(path, &palette);
}

// The VFO frequency on the displays, every script change flag set, status field 12 cleared.
void MarkFreshlyLoaded() {
  NoteVfoFrequency(UConfig.Sdr.NcoFreqHz);
  ShowStatusText(kStatusErrors, nullptr);
  ScriptFlags_Set(SCRIPT_FLAG_EVENTS, kAllChangeFlags);
  ScriptFlags_Set(SCRIPT_FLAG_INIT_EVENTS, kAllChangeFlags);
}

// The reference spectrum from its file when it is shown and the file exists (else skipped).
void LoadReferenceSpectrum() {
  if (!UConfig.SpectrumRefVisible || UConfig.SpectrumRefFileName[0] == '\0') return;
  char path[kPathSize];
  InDataFilesFolder(UConfig.SpectrumRefFileName, path, sizeof path);
  // A file that cannot be read leaves the reference spectrum in memory as it was.
  if (access(path, R_OK) == 0) SpecFile_Load(path, &SpecDispState.pRefSpectrum);
}

// One palette index p serves the controls, the adjusted palette and the legend, so the three
// agree. The legend is drawn after the palette is rebuilt, and skipped while it has no area.
void BringDisplaysIntoLine() {
  const int p = ClampPaletteIndex(0, -1);
  if (SettingsFilesPeers.AfterLoadDisplayControls != nullptr)
    SettingsFilesPeers.AfterLoadDisplayControls(p);
  MainObjects.Display.fScaleOutdated = true;
  BuildAdjustedPalette(0, p);
  ApplyPaletteToBitmaps(&MainObjects.Display);
  T_DisplayImage& legend = MainObjects.Display.Img_ColorLegend;
  if (!legend.Rect.isEmpty()) DrawColorLegend(&legend, 0, p);
  RequestDisplayRedraw(0);
}

}  // namespace

void SettingsFiles_Expand(const char* fileName, char* path, int size) {
  InDataFilesFolder(fileName, path, size);
  if (std::strchr(path, '.') == nullptr) SafeStrCat(path, ".usr", size);
}

int LoadSettingsFile(QWidget*, const char* fileName, int sectionMask) {
  // There is no return between this line and the matching decrement, so the count comes back to
  // its old value even when the file cannot be read.
  ++SettingsFilesState.loadsInProgress;
  char path[kPathSize];
  SettingsFiles_Expand(fileName, path, sizeof path);
  // The result is kept for the return value. After a failed read the steps below work with the
  // settings in memory.
  const bool read = CFG_LoadSettings(path, static_cast<uint8_t>(sectionMask)) == CFG_LOAD_DONE;
  MarkFreshlyLoaded();
  Call(SettingsFilesPeers.AfterLoadWindowStates);
  LoadPalettesFrom(path);
  LoadReferenceSpectrum();
  Call(SettingsFilesPeers.AfterLoadModules);
  RippleTables_LoadConfigured();
  SOUND_ApplyConfig();
  TestGen_ReloadArbWaveform();
  BringDisplaysIntoLine();
  Call(SettingsFilesPeers.AfterLoadOtherWindows);
  RequestAudioDeviceReinit();
  RequestAudioSettingsUpdate();
  --SettingsFilesState.loadsInProgress;
  return read ? 1 : 0;
}

int SaveSettingsFile(QWidget*, const char* fileName) {
  Call(SettingsFilesPeers.StoreWindowPlacements);
  char path[kPathSize];
  SettingsFiles_Expand(fileName, path, sizeof path);
  // Both store steps must come before the write below, which takes the records as they stand;
  // changes still held in a window would otherwise be missing from the file.
  Call(SettingsFilesPeers.StoreWindowSettings);
  const int mask = UConfig.UserConfigAndMachineConfigInOneFile ? kMaskWriteBoth : kMaskWriteUser;
  // The store reports success as 0, which becomes 1 here.
  return CFG_SaveSettings(path, static_cast<uint8_t>(mask)) == 0 ? 1 : 0;
}

int AskLoadMachineSettings(QWidget* form, const char* fileName) {
  // The probe below overwrites this flag with the file's value. With 0 in memory and 1 in the
  // file, Yes leaves 1, while No and Cancel put the 0 back.
  const int32_t remembered = UConfig.UserConfigAndMachineConfigInOneFile;
  char path[kPathSize];
  SettingsFiles_Expand(fileName, path, sizeof path);
  if (CFG_LoadSettings(path, kMaskProbe) != CFG_LOAD_DONE ||
      UConfig.UserConfigAndMachineConfigInOneFile == 0) {
    return kMaskUser;
  }
  char text[1024];
  std::snprintf(text, sizeof text,
                "The configuration file\n %s\ncontains both, 'User'- *and* 'Machine' settings.\n"
                "Really load BOTH parts, including the 'Machine' settings ?\n\n"
                "Click 'Yes' to also import the 'Machine' settings.\n"
                "Click 'No' to load only the 'User' settings.\n"
                "Click 'Cancel' to load nothing from this file.",
                fileName);
  QMessageBox box(QMessageBox::Question, "Load Audalyx settings from file",
                  AnalyserTextToQString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, form);
  box.setObjectName("AskLoadMachineSettings");
  // Closing the box with Escape counts as Cancel and gives mask 0.
  const int answer = box.exec();
  if (answer == QMessageBox::Yes) return kMaskBoth;
  UConfig.UserConfigAndMachineConfigInOneFile = remembered;
  return answer == QMessageBox::No ? kMaskUser : 0;
}

void LoadRecentSettingsFile(QWidget* form, int index) {
  if (index < 0 || index >= CFG_RECENT_FILES || MConfig.RecentFiles[index][0] == '\0') return;
  // The name is copied out of the list because the list belongs to the machine settings: a load of
  // both parts may rewrite the entry while its name is still in use.
  char name[sizeof MConfig.RecentFiles[0]];
  SafeStrCopy(name, MConfig.RecentFiles[index], sizeof name);
  const int mask = AskLoadMachineSettings(form, name);
  if (mask == 0) return;
  LoadSettingsFile(form, name, mask);
  SafeStrCopy(SettingsFilesState.szLastFile, name, sizeof SettingsFilesState.szLastFile);
}

void AddRecentSettingsFile(const char* fileName) {
  if (fileName == nullptr) return;
  // A known name returns here and keeps its place; it does not move to the front.
  for (const auto& entry : MConfig.RecentFiles)
    if (std::strcmp(entry, fileName) == 0) return;
  // Copying from the end down saves each entry before it is overwritten. From d, c, b, a the
  // oldest, a, drops out and d, c, b move to places 1 to 3; going upwards would fill the list with
  // d.
  for (int i = CFG_RECENT_FILES - 1; i > 0; --i)
    std::memcpy(MConfig.RecentFiles[i], MConfig.RecentFiles[i - 1], sizeof MConfig.RecentFiles[i]);
  // The limit of 255 includes the closing null, so a name keeps at most 254 characters.
  SafeStrCopy(MConfig.RecentFiles[0], fileName, 255);
}

void ClearRecentSettingsFiles() {
  // An entry counts as empty by its first character, so the rest may stay.
  for (auto& entry : MConfig.RecentFiles) entry[0] = '\0';
}

void UpdateRecentFilesMenu() {
  if (SettingsFilesPeers.ShowRecentFiles == nullptr) return;
  // These point straight into the list, so a peer that needs the names after a later change must
  // copy them.
  const char* const names[CFG_RECENT_FILES] = {MConfig.RecentFiles[0], MConfig.RecentFiles[1],
                                               MConfig.RecentFiles[2], MConfig.RecentFiles[3]};
  SettingsFilesPeers.ShowRecentFiles(names);
}
