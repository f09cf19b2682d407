/*
 * Records key presses and releases through an event filter on the whole application and answers
 * the main timer's hot-key hooks from that record. The filter object belongs to the main window;
 * the two query hooks reach it through a QPointer, so they give false once it is destroyed. No
 * event is consumed, so the windows still receive their keys.
 */
#include "analyser/main/timer_key_state.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <bitset>

#include "analyser/main/hotkey_codes.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/window_proc.h"

namespace {

// The virtual-key codes (0..255) held down: set by a key's press, cleared by its release, all
// cleared when the program loses the keyboard (a release in another program's window is never
// seen).
class TKeyState : public QObject {
 public:
  explicit TKeyState(TAudalyx* form) : QObject(form), form_(form) {}
  bool Down(int virtualKey) const {
    // The range check comes first because bitset::test throws for a position of 256 or more.
    return virtualKey > 0 && virtualKey < 256 && down_.test(virtualKey);
  }
  bool OtherWindowFocused() const {
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && active != form_;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) down_.reset();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyFromQtKey(key->key());
    // Auto-repeat can deliver releases while the key is still held; counting them would clear the
    // bit and let a held hot key fire again.
    if (code > 0 && code < 256 && !key->isAutoRepeat()) down_.set(code, type == QEvent::KeyPress);
    return false;
  }

 private:
  QPointer<TAudalyx> form_;
  std::bitset<256> down_;
};

QPointer<TKeyState> KeyState;

}  // namespace

void MainTimer_InstallKeyState(TAudalyx* form) {
  // A repeated call must not install a second filter.
  if (KeyState) return;
  KeyState = new TKeyState(form);
  qApp->installEventFilter(KeyState);
  MainTimerHooks.OtherWindowOfOursFocused = [] {
    return KeyState && KeyState->OtherWindowFocused();
  };
  MainTimerHooks.KeyDown = [](int virtualKey) { return KeyState && KeyState->Down(virtualKey); };
  MainTimerHooks.CheckMacroButtonHotkeys = [](int hotkey) {
    CheckMacroButtonHotkeys(Audalyx, hotkey, 0);
  };
}
