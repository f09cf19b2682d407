// The mouse position as every analyser window reads it.
#pragma once

// Sets x and y to 0; when there is a screen to read the pointer from, stores the pointer's screen
// position and gives 1, else 0. The analyser's windows take the mouse position through it.
int GetMousePosIfDesktopActive(int* x, int* y);
