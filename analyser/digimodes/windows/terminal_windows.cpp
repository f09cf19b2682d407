/*
 * Owns the terminal windows, one slot per channel, and the time-signal window, and creates, shows,
 * closes and reports on them. Registration comes first: it supplies the parent and the dispatcher,
 * then installs the hook for taken transmit codes. That hook only stores a time and queues a call,
 * so the refill itself runs in the GUI thread. The other functions work on the windows directly
 * and belong to the GUI thread.
 */
#include "analyser/digimodes/windows/terminal_windows.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>

#include "analyser/common/clock.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/windows/dcf77_form.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/settings/user_config.h"
#include "platform/threads/queued_call.h"

namespace {

// The module's state: the windows, their parent, and the object in the GUI thread that takes
// the sound thread's notifications (it lives as long as the program, so a notification never
// meets a window being freed).
struct T_TerminalWindows {
  QPointer<QWidget> parent;
  TTerminalForm* terminals[DIGIMODE_CHANNELS] = {};
  QPointer<TDCF77Form> dcf77;
  std::atomic<QObject*> dispatcher{nullptr};
  std::atomic<double> taken_at[DIGIMODE_CHANNELS] = {};  // counter time of the last take, s
};
T_TerminalWindows Windows;

// Bit 0 means visible and bit 1 active, so 3 is a visible window with the focus and 0 also covers
// a missing one.
int StateOf(const QWidget* w) {
  if (w == nullptr) return 0;
  return (w->isVisible() ? 1 : 0) | (QApplication::activeWindow() == w ? 2 : 0);
}

}  // namespace

void TerminalWindows_Register(QWidget* parent) {
  Windows.parent = parent;
  // The object belongs to the thread that creates it, so registration has to run in the GUI
  // thread. It exists before the hook is set and is made only once, even if the parent changes.
  if (Windows.dispatcher.load() == nullptr) Windows.dispatcher = new QObject(qApp);
  DigimodePeers.OnTxCharTaken = Terminal_OnTxCharTaken;
}

// A new window is shown whatever the flags say. For an existing one, 1 shows it, 2 also brings it
// to the front, and 0 leaves it as it is.
int ShowTerminalForm(int n, int flags) {
  if (n < 0 || n >= DIGIMODE_CHANNELS) return 0;
  TTerminalForm*& form = Windows.terminals[n];
  if (form == nullptr) {
    form = new TTerminalForm(Windows.parent);
    form->InitInstance(n);
    form->show();
  } else if (flags & 3) {
    form->show();
  }
  if (flags & 2) {
    form->raise();
    form->activateWindow();
  }
  return 1;
}

int CloseTerminalForm(int n) {
  if (n < 0 || n >= DIGIMODE_CHANNELS || Windows.terminals[n] == nullptr) return 0;
  // The slot is emptied before closing, so a lookup made while the window closes finds no form.
  TTerminalForm* form = std::exchange(Windows.terminals[n], nullptr);
  if (form->isVisible()) form->close();
  delete form;
  return 1;
}

int TerminalFormState(int n) {
  return n >= 0 && n < DIGIMODE_CHANNELS ? StateOf(Windows.terminals[n]) : 0;
}

TTerminalForm* TerminalForm(int n) {
  return n >= 0 && n < DIGIMODE_CHANNELS ? Windows.terminals[n] : nullptr;
}

void Terminals_CloseAll() {
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) CloseTerminalForm(n);
}

// Has to run before Terminals_CloseAll, because a missing window is stored as not visible.
void Terminals_SaveWindowLayouts() {
  for (int n = 0; n < DIGIMODE_CHANNELS; ++n) {
    TTerminalForm* form = Windows.terminals[n];
    if (form != nullptr) form->SaveWindowLayout();
    UConfig.Terminals[n].Placement.Visible = form != nullptr && form->isVisible() ? 1 : 0;
  }
}

void Terminal_OnTxCharTaken(int n) {
  if (n < 0 || n >= DIGIMODE_CHANNELS) return;
  Windows.taken_at[n] = TIM_ReadHighResTimer_sec();
  QObject* dispatcher = Windows.dispatcher.load();
  if (dispatcher == nullptr) return;
  // The call carries the channel number, not the form, and looks the form up when it runs; a
  // window closed in the meantime is simply skipped.
  platform::threads::queue_call(dispatcher, [n] {
    if (TTerminalForm* form = Windows.terminals[n]) form->FillTxBuffer();
  });
}

void Terminal_UpdateHellTxFont(int n) {
  if (TTerminalForm* form = TerminalForm(n)) form->UpdateHellTxFont();
}

int ShowDCF77Form() {
  // The QPointer becomes null when the form is deleted, so a new one is built after each close.
  if (Windows.dcf77 == nullptr) Windows.dcf77 = new TDCF77Form(Windows.parent);
  Windows.dcf77->show();
  return 1;
}

void CloseDCF77Form() {
  if (Windows.dcf77 == nullptr) return;
  Windows.dcf77->close();
  // The pointer is read again after close(); had closing freed the form, it would be null, and
  // deleting null does nothing.
  delete Windows.dcf77.data();
}

int DCF77FormState() { return StateOf(Windows.dcf77); }

TDCF77Form* DCF77Form() { return Windows.dcf77; }

void DCF77_StoreAndClose(int withoutSaving) {
  if (Windows.dcf77 == nullptr) return;
  if (!withoutSaving) Windows.dcf77->SaveWindowPlacement();
  // Read before closing and written back afterwards, so whatever closing does to the setting isn't
  // kept.
  const int active = UConfig.Dcf77.Active;
  CloseDCF77Form();
  // The decoder comes back with the program when it was active at the end.
  if (!withoutSaving) UConfig.Dcf77.Active = active;
}
