// Test support: settings records, peers and shell values set back to a known start, a data-files
// folder of the test's own, and python's configparser as an independent reader of our files.
#pragma once

#include <string>

#include "analyser/settings/machine_config.h"
#include "analyser/settings/mem_ini_file.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

class SettingsTestState {
 public:
  SettingsTestState();   // zero records (guard words set), no peers, DataFilesFolder = folder
  ~SettingsTestState();  // the same again, so no test leaves state behind

  const platform::files::TempFolder& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_.file(name); }

 private:
  platform::files::TempFolder folder_;
};

// Parses the file with python's configparser (no interpolation, names kept as written) and gives
// what it printed: one line "[section] key=value" per key in file order, values as latin-1; or
// "ERROR: ..." when python refused the file.
std::string ParseWithConfigParser(const std::string& path);
// What the shell command printed on its standard output.
std::string CommandOutput(const std::string& command);

// The file's text with the "Info2" line of this build replaced by "Info2=<date>".
std::string WithoutBuildDate(std::string text);
// The file's text as golden files hold it: without the build date, and with the test's data-files
// folder replaced by "<data>" wherever it stands.
std::string ReviewedText(const SettingsTestState& state, const std::string& path);
// The text against the reviewed golden file testdata/<golden>; with STATION_UPDATE_GOLDEN=1 in the
// environment the golden file is written anew from it instead (to be reviewed before commit).
void ExpectGoldenText(const std::string& text, const std::string& golden);

// The keys ("SECTION Key") whose fields differ between the two pairs of records, one per line;
// bytes that no key holds are named by their offset ("user +123"). Empty when the records agree.
std::string DifferingKeys(const T_MachineConfig& machineA, const T_UserConfig& userA,
                          const T_MachineConfig& machineB, const T_UserConfig& userB);

// Loads the user part (mask CFG_MASK_USER) from a file of the test's folder holding `text`;
// gives what CFG_LoadSettings gave.
int LoadUserText(const SettingsTestState& state, const std::string& text);
// Saves the user part (mask CFG_MASK_USER) into a new file of the test's folder and gives that
// file as an INI object to look into.
T_MemIniFile SaveUser(const SettingsTestState& state);
// Loads the user part from a file that SaveUser wrote.
int LoadUserFile(const T_MemIniFile& saved);
// A text of `length` characters, "0123456789" repeated.
std::string Digits(size_t length);
