// The digital-mode windows as the main window reaches them: the four terminals (window numbers
// 14 .. 17) and the time-signal window, made on demand and kept; the engine's notification that
// the sound thread took a transmit code; the Hell font after a settings load. GUI thread, except
// Terminal_OnTxCharTaken.
#pragma once

class QWidget;
class TTerminalForm;
class TDCF77Form;

// The windows' parent (the main window) and the engine's notification; once at start-up, before
// the sound thread runs.
void TerminalWindows_Register(QWidget* parent);

// Terminal n (0..3): made and bound on first use, shown (bit 0 or 1 of flags), focused (bit 1).
// 1, or 0 for n outside 0..3.
int ShowTerminalForm(int n, int flags);
// Closes terminal n when visible and frees it; 1 when it existed.
int CloseTerminalForm(int n);
// Visible (1) and active (2) bits; 0 when it does not exist.
int TerminalFormState(int n);
TTerminalForm* TerminalForm(int n);
// Closes and frees all four.
void Terminals_CloseAll();
// Every existing terminal stores its layout, and each of the four records whether it is open
// (the main window saves the window states).
void Terminals_SaveWindowLayouts();
// The sound thread took a code of channel n: the terminal's pump runs in the GUI thread.
void Terminal_OnTxCharTaken(int n);
// Terminal n's Hell strip takes the channel's "HELL_FONT" settings.
void Terminal_UpdateHellTxFont(int n);

int ShowDCF77Form();
void CloseDCF77Form();
int DCF77FormState();
TDCF77Form* DCF77Form();
// At shutdown: the window stores its placement (unless withoutSaving) and is freed.
void DCF77_StoreAndClose(int withoutSaving);
