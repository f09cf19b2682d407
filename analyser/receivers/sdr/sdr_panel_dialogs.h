// The dialogs of the receiver panels: the analyser's input box for the calibration's questions,
// a yes/no box for its confirmation, and the file chooser of the compensation file.
#pragma once

#include <string>

#include "analyser/receivers/sdr/clock_calibration.h"

class QWidget;

T_PromptFn PanelPrompt(QWidget* owner, int helpContext);
T_ConfirmFn PanelConfirm(QWidget* owner);
// The chosen existing file (at most 255 characters), or empty on Cancel. Starts in the folder of
// the current file (or the data-files folder) with the current file selected.
std::string PanelChooseCompensationFile(QWidget* owner, const char* current, const char* filter,
                                        const char* extension, int helpContext);
