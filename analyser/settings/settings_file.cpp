/*
 * Moves the settings records between memory and INI files, one group of sections per mask bit,
 * while the key tables do the work for the single keys. A load fills private copies of MConfig and
 * UConfig from the parsed file, copies them back at the end and then takes new checksums of the
 * parts it read. A save works straight from the live records: it changes the parsed file in memory
 * and writes it out once at the end. Both go through a temporary T_CfgModules for the module
 * records, which a load gives back when the user part was chosen.
 */
#include "analyser/settings/settings_file.h"

#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/crc16.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"

namespace {

constexpr const char* ABOUT = "ABOUT";

// The user part's "ABOUT" keys; read defaults are the current texts.
constexpr T_CfgKey AboutUserKeys[] = {
    CFG_KEY(T_UserConfig, MenuText, "MenuText").In(T_CfgBase::User).MaxLen(62),
    CFG_KEY(T_UserConfig, InfoText, "InfoText").In(T_CfgBase::User).MaxLen(253),
};

// A relative name is in the data-files folder.
std::string FullPath(const char* fileName) {
  std::string name(fileName ? fileName : "");
  if (!name.empty() && name.front() == '/') return name;
  std::string folder(DataFilesFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

// Old files ("Info1" set, no "FormatVersion") are of version 0.
void ReadFormatVersion(const T_MemIniFile& ini) {
  // A file with neither key counts as new and gets version 2; "Info1=x" alone gives 0. This has to
  // run before the sections are read, because the version changes how some values are taken, such
  // as a port name that starts with '$'.
  const bool newFile = ini.ReadString(ABOUT, "Info1", "").empty();
  CFG_FormatVersion = ini.ReadInteger(ABOUT, "FormatVersion", newFile ? 2 : 0);
}

void WriteAbout(T_MemIniFile& ini, const T_CfgRecords& records, bool withUserKeys) {
  CFG_WriteInteger(ini, ABOUT, "FormatVersion", 2);
  CFG_WriteString(ini, ABOUT, "Info1", "Configuration file for Audalyx");
  CFG_WriteString(ini, ABOUT, "Info2", std::string("Compilation date ") + CFG_CompilationDate());
  // A save that includes the machine part leaves the two texts out. A later load of such a file
  // keeps the texts in memory, since those are the read defaults.
  if (!withUserKeys) return;
  const T_CfgIo io{ini, ABOUT, 0, records, records.User};
  for (const T_CfgKey& key : AboutUserKeys) CFG_WriteKey(key, io);
}

void ReadUserPart(T_MemIniFile& ini, const T_CfgRecords& records) {
  ReadFormatVersion(ini);
  const T_CfgIo io{ini, ABOUT, 0, records, records.User};
  for (const T_CfgKey& key : AboutUserKeys) CFG_ReadKey(key, io);
  CFG_ReadSections(CFG_GeneralSections(), ini, records);
  CFG_ReadSections(CFG_UserSections(), ini, records);
}

// Works on the live MConfig, so a load must have copied its records back before calling this.
void TakeMachineChecksums() {
  CFG_MachineConfigChecksum = CFG_MachineChecksum();
  CFG_StoredDeviceNamesChecksum = CFG_DeviceNamesChecksum();
}

}  // namespace

// Runs over the raw bytes of the whole record, also those behind the end of a text, so two records
// with equal settings can still differ here.
uint16_t CFG_MachineChecksum() { return CRC16_Block(&MConfig, sizeof(MConfig)); }
uint16_t CFG_UserChecksum() { return CRC16_Block(&UConfig, sizeof(UConfig)); }

uint16_t CFG_DeviceNamesChecksum() {
  uint16_t crc = CRC16_String(MConfig.AudioInputDeviceOrDriver, 0);
  crc = CRC16_String(MConfig.AudioInputDriverParamStr, crc);
  crc = CRC16_String(MConfig.AudioOutputDeviceOrDriver, crc);
  return CRC16_String(MConfig.AudioOutputDriverParamStr, crc);
}

const char* CFG_CompilationDate() { return __DATE__; }

int CFG_LoadSettings(const char* fileName, uint8_t sectionMask) {
  T_MemIniFile ini(FullPath(fileName));
  if (ini.Status() != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1, "Cannot load settings from %s: %s",
                            ini.FileName().c_str(), ErrorCodeToText(ini.Status()));
    // A missing file goes on as an empty one, which is how the defaults get in; its error code is
    // given at the very end. Other failures leave here, before a record is touched.
    if (!ini.FileWasMissing()) return -ini.Status();
  }
  // The load fills fresh copies, which replace the records at once at the end, so that no other
  // thread ever sees a half-loaded configuration.
  auto machine = std::make_unique<T_MachineConfig>(MConfig);
  // Both copies start out as the live records, so whatever the mask leaves out is copied back
  // unchanged.
  auto user = std::make_unique<T_UserConfig>(UConfig);
  auto modules = std::make_unique<T_CfgModules>();
  CFG_TakeModuleRecords(modules.get());
  const T_CfgRecords records{machine.get(), user.get(), &CFG_Carried, modules.get()};

  // With CFG_MASK_LAYOUT alone this is the one key that is read. A file without it sets the field
  // to 0.
  if (sectionMask & (CFG_MASK_USER | CFG_MASK_LAYOUT)) {
    user->UserConfigAndMachineConfigInOneFile =
        ini.ReadInteger("GENERAL", "UserConfigAndMachineConfigInOneFile", 0);
  }
  if (sectionMask & CFG_MASK_RECENT_FILES)
    CFG_ReadSections(CFG_RecentFilesSections(), ini, records);
  if (sectionMask & (CFG_MASK_MACHINE | CFG_MASK_USER)) ReadFormatVersion(ini);
  if (sectionMask & CFG_MASK_MACHINE) CFG_ReadSections(CFG_MachineSections(), ini, records);
  if (sectionMask & CFG_MASK_WINDOWS) CFG_ReadSections(CFG_WindowSections(), ini, records);
  if (sectionMask & CFG_MASK_USER) ReadUserPart(ini, records);

  std::memcpy(&MConfig, machine.get(), sizeof(MConfig));
  std::memcpy(&UConfig, user.get(), sizeof(UConfig));
  if (sectionMask & CFG_MASK_USER) CFG_GiveModuleRecords(*modules);
  // The checksums are computed over MConfig and UConfig themselves, so they have to follow the two
  // memcpy calls.
  if (sectionMask & CFG_MASK_MACHINE) TakeMachineChecksums();
  if (sectionMask & CFG_MASK_USER) CFG_UserConfigChecksum = CFG_UserChecksum();
  return ini.Status() == 0 ? CFG_LOAD_DONE : -ini.Status();
}

int CFG_SaveSettings(const char* fileName, uint8_t sectionMask) {
  T_MemIniFile ini(FullPath(fileName));
  auto modules = std::make_unique<T_CfgModules>();
  CFG_TakeModuleRecords(modules.get());
  const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried, modules.get()};
  if (sectionMask & CFG_MASK_MACHINE) {
    WriteAbout(ini, records, false);
    CFG_WriteSections(CFG_RecentFilesSections(), ini, records);
    CFG_WriteSections(CFG_MachineSections(), ini, records);
    TakeMachineChecksums();
    CFG_MachineConfigChanged = 0;
  }
  if (sectionMask & CFG_MASK_USER) {
    // With the machine part chosen, "ABOUT" is already written, without the user's texts.
    if (!(sectionMask & CFG_MASK_MACHINE)) WriteAbout(ini, records, true);
    CFG_WriteSections(CFG_GeneralSections(), ini, records);
  }
  if (sectionMask & CFG_MASK_WINDOWS) CFG_WriteSections(CFG_WindowSections(), ini, records);
  // The user part is split around the windows, so a file written from scratch holds the general
  // sections, the windows and then the user sections.
  if (sectionMask & CFG_MASK_USER) {
    CFG_WriteSections(CFG_UserSections(), ini, records);
    CFG_UserConfigChecksum = CFG_UserChecksum();
  }
  const int result = ini.UpdateFile();
  // Clears bit 2 alone (0xFFFF becomes 0xFFFB) in one atomic step, so a request bit set by another
  // thread at the same moment is not lost.
  CFG_UpdateRequest.fetch_and(~4u);
  if (result != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Cannot save settings to %s: %s",
                            ini.FileName().c_str(), ErrorCodeToText(result));
    return -result;
  }
  return 0;
}
