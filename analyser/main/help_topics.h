// The main window's help topics: the help-context numbers its windows ask for, each with the page
// of the "html" folder below the program's folder and the anchor inside it. The table ends with an
// entry whose context is 0.
#pragma once

#include "analyser/common/help_launcher.h"

extern const T_HelpTopic MainWindowHelpTopics[];
