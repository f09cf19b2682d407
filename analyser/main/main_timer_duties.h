// The two halves of the main timer's pass (main_timer.cpp runs them in order).
#pragma once

class TAudalyx;
struct T_ScreenPass;

// Steps of the first half up to the analysis step; false when the tick ends early.
bool TimerFirstHalf(TAudalyx* form);
// Change detection, repaints, the status line and the slow duties.
void TimerSecondHalf(TAudalyx* form, const T_ScreenPass& screen);
// The windows the pass serves (the monitor scopes, the watch window) as the program makes them.
void MainTimer_RegisterWindows();
// The text of the next-event status ("Event in %d sec" / "Event in %d min"), or "" at 3540 s
// or more and for 0 or less.
const char* NextEventText(int seconds, char* buffer, int size);
