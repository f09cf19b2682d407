// The debugger output of the analyser: on Linux, standard error, which a debugger or the terminal
// that started the program shows.
#pragma once

// Writes the text and a line end in one write, so lines of several threads do not interleave.
void DEBUG_OutputDebugString(const char* text);
