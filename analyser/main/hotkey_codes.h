// Hot keys of the macro buttons as the settings keep them: the virtual-key code of the key, plus
// 0x100 with Shift, 0x200 with Ctrl and 0x400 with Alt held. One table turns Qt's keys into those
// codes for the macro-button editor and for the main window's keyboard hook alike.
#pragma once

#include <Qt>

inline constexpr int HOTKEY_SHIFT = 0x100;
inline constexpr int HOTKEY_CTRL = 0x200;
inline constexpr int HOTKEY_ALT = 0x400;

// The virtual-key code of a Qt key (0 for a key the table does not know).
int VirtualKeyFromQtKey(int qtKey);
// The hot-key code of a virtual-key code with the modifiers held.
int HotkeyCodeWithModifiers(int virtualKey, Qt::KeyboardModifiers modifiers);
// The hot-key code of a Qt key with its modifiers; 0 for a key without a virtual-key code.
int HotkeyCodeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The name shown beside a hot key ("F5", "SHIFT-F12", "CTRL-F1"), null for codes without one.
const char* HotkeyName(int code);
