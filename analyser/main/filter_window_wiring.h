// The filter window's ways into the interpreter and to the main window's frequency display.
// GUI thread.
#pragma once

// Fills the filter window's peers: its numeric fields evaluate interpreter expressions, its
// caption carries the program instance, and its frequency labels add the receiver's NCO frequency
// while the main window shows radio frequencies.
void FilterWindow_RegisterWithMain();
