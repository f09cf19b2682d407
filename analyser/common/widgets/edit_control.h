// Lines, caret and colours of the analyser's text editors (QTextEdit): the log pages of the debug
// window and the script editor. A line is a paragraph of the document; character indices count
// one character for each line end. GUI thread only.
#pragma once

#include <cstdint>

class QColor;
class QTextEdit;

void Edit_SetSel(QTextEdit* control, int start, int end);  // anchor at start, caret at end
int Edit_GetLineCount(QTextEdit* control);
int Edit_LineFromChar(QTextEdit* control, int characterIndex);  // zero-based line
int Edit_LineIndex(QTextEdit* control, int line);  // first character of the line, -1 beyond
void Edit_ScrollCaret(QTextEdit* control);
int Edit_GetFirstVisibleLine(QTextEdit* control);

// Puts the caret, with an empty selection, at the line's first character plus the column.
void Edit_SetCaretLineCol(QTextEdit* control, int line, int column);
// The line and column of the character nearest to a point in screen coordinates; 1, or 0 (line
// and column 0) without a control. Either output may be null.
int Edit_LineColFromPoint(QTextEdit* control, int screenX, int screenY, int* line, int* column);
// Copies one line as the analyser's text. Size below 2: -1, buffer untouched. An empty line or a
// line beyond the text: empty buffer, -1. A line that fills the buffer is cut to size - 1
// characters, result size - 1; else the result is its length.
int Edit_GetLineText(QTextEdit* control, int line, char* buffer, int size);

// The background colour (Windows colour value) of the selection, or of the text typed next when
// nothing is selected.
void RichEdit_SetSelBackColour(QTextEdit* control, uint32_t colour);
// Saves the text: as rich text (RTF) when the name's extension is ".rtf" in any letter case, else
// as plain Windows-1252 text with CR LF line ends. The file is written to a temporary name and
// renamed. Non-zero on success; 0 when it cannot be written (no half file is left).
int RichEdit_SaveToFile(QTextEdit* control, const char* fileName);
// The height in pixels that the control needs for the line (line 0 when it has no such line).
int RichEdit_GetLineHeight(QTextEdit* control, int line);
// The vertical scroll position of the text in pixels.
int RichEdit_GetScrollPosY(QTextEdit* control);

// Windows colour value (red in bits 0-7) to Qt and back.
QColor WindowsColourToQColor(uint32_t colour);
uint32_t QColorToWindowsColour(const QColor& colour);
