// The filter window's ways into the interpreter and to the main window's frequency display.
// GUI thread.
#pragma once

// Fills the filter window's peers: its numeric fields evaluate interpreter expressions, its
// caption carries the program instance, its frequency labels add the receiver's NCO frequency
// while the main window shows radio frequencies, and what scripts change through the filter
// object shows in it.
void FilterWindow_RegisterWithMain();
