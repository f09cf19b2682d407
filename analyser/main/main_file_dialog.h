// The main window's modal file dialogs (OpenDialog1, SaveDialog1), described as the menus give
// them: title, folder, proposed file, default extension, and a filter in the form
// "User Profiles (*.usr)|*.USR|INI Files (*.ini)|*.INI". Patterns match in any letter case.
#pragma once

#include <string>

class QWidget;

struct T_FileDialogSpec {
  const char* name;  // object name of the dialog
  const char* title;
  std::string folder;      // the folder it opens in (a proposed file with a folder wins)
  std::string fileName;    // the proposed file (a relative name lies in the folder)
  const char* defaultExt;  // appended to a name typed without one
  const char* filter;
  bool save;            // a save dialog (it asks before it overwrites a file)
  bool mustExist;       // only existing files can be chosen
  int helpContext = 0;  // the topic F1 opens in the dialog (0: none)
};

// The chosen file's full path in the analyser's text, or "" when the dialog was cancelled.
std::string RunFileDialog(QWidget* owner, const T_FileDialogSpec& spec);
