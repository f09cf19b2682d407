/*
 * Puts the global settings state back to a known start around each test and supplies the tools to
 * load, save and compare settings. SettingsTestState does the reset and owns the folder that
 * DataFilesFolder points to, so it must exist while the load and save helpers run. Saved files are
 * compared as text, after build date and folder are replaced by fixed words, or read back through
 * python. DifferingKeys compares two pairs of records in memory and uses the section tables to
 * name the fields that differ.
 */
#include "analyser/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "analyser/common/safe_string.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/units.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/shared_file.h"

namespace {

// The start-up values of the records of other modules, taken at the first reset (before any test
// changed them).
struct T_ModuleStartValues {
  T_RdfSettings DirectionFinder;
  T_MacroButton Buttons[CFG_MACRO_BUTTONS];
};
// The static is filled once, on the first call, by copying the live globals. A test that changed
// RdfSettings or MacroButtons before the first SettingsTestState was created would make its
// changes the start values for all later tests.
const T_ModuleStartValues& ModuleStartValues() {
  static const T_ModuleStartValues values = [] {
    T_ModuleStartValues v;
    v.DirectionFinder = RdfSettings;
    std::memcpy(v.Buttons, MacroButtons, sizeof(MacroButtons));
    return v;
  }();
  return values;
}

// Records that start as zeros are cleared; the direction finder and the macro buttons get their
// copied start values back instead.
void ResetModuleRecords() {
  std::memset(DigimodeConfig, 0, sizeof(DigimodeConfig));
  RdfSettings = ModuleStartValues().DirectionFinder;
  PeakDetCursorFreq = 0.0;
  std::memset(FreqMarkerState, 0, sizeof(FreqMarkerState));
  std::memset(FftFilterCurves, 0, sizeof(FftFilterCurves));
  std::memcpy(MacroButtons, ModuleStartValues().Buttons, sizeof(MacroButtons));
  std::memset(UserMenuItems, 0, sizeof(UserMenuItems));
  for (auto& flag : GeneratorParamsChanged) flag = 0;
  UseOutputDebugString = 0;
  AdcFullScaleInputVoltage = 1.0;
  AdcInputImpedance = 600.0;
}

void ResetSettingsState(const std::string& folder) {
  // memset clears the padding as well, which matters because the checksums run over the raw bytes
  // of the records. It also wipes the guard words, so these have to be set again afterwards.
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&UConfig, 0, sizeof(UConfig));
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  std::memset(CFG_DeviceInfoCache, 0, sizeof(CFG_DeviceInfoCache));
  CFG_DeviceInfoCacheModified = 0;
  ResetModuleRecords();
  // A fresh object removes the functions a test has registered, so the store keeps those values
  // itself again.
  CFG_Peers = T_CfgPeers{};
  TempOutputSampleRate = 0;
  CFG_UpdateRequest = 0;
  CFG_FormatVersion = 2;
  CFG_MachineConfigChanged = 0;
  SafeStrCopy(DataFilesFolder, folder.c_str(), sizeof(DataFilesFolder));
  // The order is left, right, top, bottom. The expected window positions in the tests are worked
  // out from these numbers.
  DesktopRect = {0, 1279, 0, 767};
  InstanceNumber = 0;
  // Undoes file names that a test took from the command line or from another instance number.
  CFG_SetInstanceFileNames(0);
}

}  // namespace

// The member folder_ is constructed before this body runs, so its path is already there.
SettingsTestState::SettingsTestState() { ResetSettingsState(folder_.path()); }
// Runs before folder_ is destroyed and leaves DataFilesFolder empty, so it no longer names this
// test's folder.
SettingsTestState::~SettingsTestState() { ResetSettingsState(""); }

// The script stands in single quotes for the shell, so it may use only double quotes itself, and
// the path must hold no single quote. configparser is strict by default: a section or key that
// occurs twice in the file gives "ERROR: ..." too. Error output is merged in, so a python that
// fails to start also shows up in the result.
std::string ParseWithConfigParser(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c '"
      "import configparser, sys\n"
      "p = configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "try:\n"
      "    p.read_file(open(sys.argv[1], encoding=\"latin-1\", newline=\"\"))\n"
      "except Exception as e:\n"
      "    print(\"ERROR:\", e); sys.exit(0)\n"
      "for s in p.sections():\n"
      "    for k, v in p.items(s):\n"
      "        print(\"[%s] %s=%s\" % (s, k, v))\n"
      "' '" +
      path + "' 2>&1";
  return CommandOutput(command);
}

// The exit status is dropped, so a failing command is known only by what it printed. If the pipe
// can't be opened, the result is empty.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// Only the first match is replaced, and a text without this build's exact line comes back
// unchanged.
std::string WithoutBuildDate(std::string text) {
  const std::string line = std::string("Info2=Compilation date ") + CFG_CompilationDate();
  const size_t at = text.find(line);
  if (at != std::string::npos) text.replace(at, line.size(), "Info2=<date>");
  return text;
}

std::string ReviewedText(const SettingsTestState& state, const std::string& path) {
  std::string text = WithoutBuildDate(platform::files::read_whole_file(path));
  const std::string folder = state.Folder().path();
  // The search goes on from the replacement, which doesn't contain the folder's path, so the loop
  // moves forward through the text.
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    text.replace(at, folder.size(), "<data>");
  }
  return text;
}

void ExpectGoldenText(const std::string& text, const std::string& golden) {
  const std::string path =
      std::string(STATION_SOURCE_DIR) + "/analyser/settings/testdata/" + golden;
  // Only the presence of the variable counts, not its value. The comparison below still runs and
  // then reads back what was just written.
  if (std::getenv("STATION_UPDATE_GOLDEN")) platform::files::write_file_atomically(path, text);
  EXPECT_EQ(text, platform::files::read_whole_file(path)) << golden;
}

namespace {

// What DifferingKeys gathers while it visits the sections over the first pair of records.
struct T_KeyComparison {
  const char* BaseA[2];  // machine and user record of the first pair
  const char* BaseB[2];
  size_t Size[2];
  std::vector<bool> Covered[2];  // bytes some key holds
  // A set, so a key visited twice is listed once, and the names come out sorted rather than in
  // file order.
  std::set<std::string> Keys;
};

// Called for each section visited. It finds the field a key stands for and tells by the address
// which of the two records holds it; the same offset then leads to the field in the second pair.
void CompareKeys(const T_CfgSection& section, T_CfgIo& io, void* context) {
  T_KeyComparison& comparison = *static_cast<T_KeyComparison*>(context);
  for (const T_CfgKey& key : section.Keys) {
    const char* field = static_cast<const char*>(CFG_FieldOf(key, io));
    for (int part = 0; part < 2; ++part) {
      const char* base = comparison.BaseA[part];
      // Fields in the module records or the carried values lie in neither record and are passed
      // over, so differences there are not reported.
      if (field < base || field + key.Size > base + comparison.Size[part]) continue;
      const size_t offset = static_cast<size_t>(field - base);
      for (size_t i = 0; i < key.Size; ++i) comparison.Covered[part][offset + i] = true;
      // Compares raw bytes, so two equal texts with different bytes behind their terminators count
      // as different.
      if (std::memcmp(field, comparison.BaseB[part] + offset, key.Size) != 0) {
        comparison.Keys.insert(io.Section + " " + CFG_KeyName(key, io));
      }
    }
  }
}

}  // namespace

std::string DifferingKeys(const T_MachineConfig& machineA, const T_UserConfig& userA,
                          const T_MachineConfig& machineB, const T_UserConfig& userB) {
  // The visit runs over copies of the first pair, so the caller's records are not exposed to it.
  // The second pair is only read, through its base addresses.
  auto machine = std::make_unique<T_MachineConfig>(machineA);
  auto user = std::make_unique<T_UserConfig>(userA);
  auto modules = std::make_unique<T_CfgModules>();
  CFG_TakeModuleRecords(modules.get());
  const T_CfgRecords records{machine.get(), user.get(), &CFG_Carried, modules.get()};
  T_KeyComparison comparison;
  comparison.BaseA[0] = reinterpret_cast<const char*>(machine.get());
  comparison.BaseA[1] = reinterpret_cast<const char*>(user.get());
  comparison.BaseB[0] = reinterpret_cast<const char*>(&machineB);
  comparison.BaseB[1] = reinterpret_cast<const char*>(&userB);
  comparison.Size[0] = sizeof(T_MachineConfig);
  comparison.Size[1] = sizeof(T_UserConfig);
  // CompareKeys writes to these flags by byte offset, so they must have the full size of the
  // records before the visit.
  for (int part = 0; part < 2; ++part)
    comparison.Covered[part].assign(comparison.Size[part], false);
  // The visit needs an INI object, but CompareKeys takes nothing from it.
  T_MemIniFile scratch("");
  // A list missing here would leave its fields uncovered, and their differences would appear as
  // bare offsets instead of key names.
  for (auto sections : {CFG_RecentFilesSections(), CFG_MachineSections(), CFG_WindowSections(),
                        CFG_GeneralSections(), CFG_UserSections()}) {
    CFG_VisitSections(sections, scratch, records, CompareKeys, &comparison);
  }
  std::string text;
  for (const std::string& key : comparison.Keys) text += key + "\n";
  for (int part = 0; part < 2; ++part) {
    for (size_t i = 0; i < comparison.Size[part]; ++i) {
      // Works byte by byte, so a four-byte field without a key can give up to four lines.
      if (!comparison.Covered[part][i] && comparison.BaseA[part][i] != comparison.BaseB[part][i]) {
        text += std::string(part == 0 ? "machine +" : "user +") + std::to_string(i) + "\n";
      }
    }
  }
  return text;
}

int LoadUserText(const SettingsTestState& state, const std::string& text) {
  static int files = 0;
  // The counter runs on across tests, so no call reuses an earlier name. The bare name is enough
  // for CFG_LoadSettings because DataFilesFolder is the test's folder.
  const std::string name = "load" + std::to_string(++files) + ".ini";
  platform::files::write_file_atomically(state.File(name), text);
  return CFG_LoadSettings(name.c_str(), CFG_MASK_USER);
}

T_MemIniFile SaveUser(const SettingsTestState& state) {
  static int files = 0;
  const std::string name = "save" + std::to_string(++files) + ".ini";
  CFG_SaveSettings(name.c_str(), CFG_MASK_USER);
  // Reads the file back from disk, so the checks see what was really written.
  return T_MemIniFile(state.File(name));
}

int LoadUserFile(const T_MemIniFile& saved) {
  // Passes the full path that SaveUser gave the object, unlike LoadUserText with its bare name.
  return CFG_LoadSettings(saved.FileName().c_str(), CFG_MASK_USER);
}

// Each digit is its own index modulo 10, so the end of a shortened text shows where it was cut:
// Digits(12) is "012345678901".
std::string Digits(size_t length) {
  std::string text;
  while (text.size() < length) text += static_cast<char>('0' + text.size() % 10);
  return text;
}
