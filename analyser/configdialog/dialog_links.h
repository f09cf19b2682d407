// The labels, panels and buttons of the dialog's pages that lead to another page, and the help
// buttons and labels with a topic of their own. The dialog connects them by these tables when it
// is made.
#pragma once

#include <span>

// A control that shows another page (a page of PC_System too) and focuses a control there.
struct T_DialogLink {
  const char* control;
  const char* page;
  const char* focus;                // null: the page alone
  const char* innerPage = nullptr;  // of PC_System
};

// A control that opens a fixed help topic.
struct T_DialogHelpControl {
  const char* control;
  int context;
};

std::span<const T_DialogLink> ConfigDlg_Links();
std::span<const T_DialogHelpControl> ConfigDlg_HelpControls();
