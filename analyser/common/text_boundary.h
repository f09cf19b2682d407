// The one place where the analyser's 8-bit Windows-1252 texts become UTF-8: at the boundaries to
// file names, the network and windows (window_text.h builds on it).
#pragma once

// Writes the text as UTF-8 and a NUL into `destination` of `size` bytes; gives the bytes written
// without the NUL, or -1 (and an empty destination) when it does not fit.
int AnalyserTextToUtf8(const char* text, char* destination, int size);
