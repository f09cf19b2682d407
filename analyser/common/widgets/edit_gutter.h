// The script editor's gutter: a narrow picture beside the script that shows the number of every
// visible line in step with the scrolled text, an arrow at the line that runs next, a red dot at
// marked lines and a yellow triangle at lines that carry a value. The command window decides what
// to mark, calls EdGutter_Paint when the repaint flag is set or the text scrolled, and shows the
// bitmap. GUI thread only.
#pragma once

#include <cstdint>

#include "analyser/common/bitmap.h"

class QTextEdit;

inline constexpr int EDGUTTER_LINES = 5000;
inline constexpr int32_t EDGUTTER_FLAG_MARK = 0x20;  // draws the red dot
// The interpreter keeps its own bits in the same word: 0x4 a label line, 0x10 a failed line.

struct T_EdGutterLine {
  int32_t flags;
  int32_t value;  // not 0: the yellow triangle
};

struct T_EdGutter {
  T_EdGutterLine lines[EDGUTTER_LINES];
  T_Bitmap* bitmap;      // painted into; owned by the command window
  QTextEdit* edit;       // the script editor; owned by the command window
  int currentLine;       // gets the arrow; a number outside the script for none
  int firstVisibleLine;  // of the editor at the last painting
  int repaint;           // set by every change of the picture, cleared by EdGutter_Paint
  int lineHeight;        // pixels, at the last painting
  int lineCount;         // of the editor at the last painting
  unsigned paints;       // paintings of the bitmap so far: a viewer shows it again when it moved
};

// Clears the whole record (current line 0, no repaint pending) and keeps bitmap and editor.
void EdGutter_Init(T_EdGutter* gutter, T_Bitmap* bitmap, QTextEdit* edit);
// Flags and values of all lines to 0; asks for a repaint.
void EdGutter_Clear(T_EdGutter* gutter);
void EdGutter_SetCurrentLine(T_EdGutter* gutter, int line);
// For a line 0..4999: new flags = (old flags without the mask bits) | (value & mask); gives the
// old flags and asks for a repaint when they changed. Other lines: 0, nothing changes.
int32_t EdGutter_SetLineFlags(T_EdGutter* gutter, int line, int32_t value, int32_t mask);
void EdGutter_SetLineValue(T_EdGutter* gutter, int line, int32_t value);
// Paints the bitmap; without bitmap or editor it only clears the repaint flag.
void EdGutter_Paint(T_EdGutter* gutter);
