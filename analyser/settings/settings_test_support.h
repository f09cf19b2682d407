// Test support: settings records, peers and shell values set back to a known start, a data-files
// folder of the test's own, and python's configparser as an independent reader of our files.
#pragma once

#include <string>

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

// The file's text with the "Info2" line of this build replaced by "Info2=<date>".
std::string WithoutBuildDate(std::string text);
