// The one-line edit dialog shared by the analyser's windows: a string or a number, optionally
// with one check box. Modal in the GUI thread; the form is made for each run and deleted after it.
#pragma once

class QWidget;

// The owner of the dialogs made from now on (the main window; null: none).
void StringEdit_SetOwner(QWidget* owner);

// Edits text (maxLength characters and the NUL; null: an empty start, nothing copied back) in
// place. True on OK.
bool RunStringEditDialog(const char* caption, const char* label, char* text, int maxLength,
                         int helpContext);
// Edits an int ("%d"); a text that is not a number leaves the value. True on OK.
bool RunIntEditDialog(const char* caption, const char* label, int* value, int helpContext);
// Edits text and one yes/no option: the check box (hidden without a caption) shows *checked
// (null: unchecked) and stores 1 or 0 there on OK.
bool RunStringEditDialogEx(const char* caption, const char* label, const char* checkBoxCaption,
                           int* checked, char* text, int maxLength, int helpContext);
