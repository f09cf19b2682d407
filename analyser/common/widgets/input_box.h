// The analyser's one-line input box: modal in the GUI thread while the program's other windows
// keep being served; one box at a time.
#pragma once

#include <cstdint>

class QWidget;

inline constexpr int INPUT_BOX_DIGITS_ONLY = 0x10;  // the field takes decimal digits only
inline constexpr int INPUT_BOX_TEXT_SIZE = 80;      // 79 characters and the NUL

// Shows a box of 500 x 200 pixels with the caption, two labels (null: empty), an edit field with
// the initial text (at most 79 characters), "Ok", "Cancel" and, for a help context other than 0,
// "Help" (opens the context's help page, the box stays). 1 for "Ok" with the field's text (at most
// 79 characters, at most size - 1 copied) in `result`; 2 for "Cancel"; 0 when the box was closed
// by its window's close button; 2 at once without an owner or while another box is open.
int RunInputBox(QWidget* owner, const char* caption, const char* firstLabel,
                const char* secondLabel, const char* initialText, int flags, char* result, int size,
                int helpContext);
