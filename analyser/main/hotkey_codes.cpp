#include "analyser/main/hotkey_codes.h"

namespace {

struct T_KeyRow {
  int qtKey;
  int virtualKey;
};

// Keys whose virtual-key code is not their character code.
constexpr T_KeyRow kKeys[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},        {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},        {Qt::Key_Left, 37},       {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},       {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},     {Qt::Key_Asterisk, 106},
    {Qt::Key_Plus, 107},       {Qt::Key_Minus, 109},     {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Period, 190},    {Qt::Key_Slash, 191},
};

}  // namespace

int VirtualKeyFromQtKey(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return qtKey;  // digits and capital letters are their own codes
  for (const T_KeyRow& row : kKeys)
    if (row.qtKey == qtKey) return row.virtualKey;
  return 0;
}

int HotkeyCodeWithModifiers(int virtualKey, Qt::KeyboardModifiers modifiers) {
  int code = virtualKey;
  if (modifiers & Qt::ShiftModifier) code += HOTKEY_SHIFT;
  if (modifiers & Qt::ControlModifier) code += HOTKEY_CTRL;
  if (modifiers & Qt::AltModifier) code += HOTKEY_ALT;
  return code;
}

int HotkeyCodeFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const int key = VirtualKeyFromQtKey(qtKey);
  return key == 0 ? 0 : HotkeyCodeWithModifiers(key, modifiers);
}

const char* HotkeyName(int code) {
  // 36 rows: the function keys plain (from 112), with Shift (368) and with Ctrl (624).
  static const char* const kNames[3][12] = {
      {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"},
      {"SHIFT-F1", "SHIFT-F2", "SHIFT-F3", "SHIFT-F4", "SHIFT-F5", "SHIFT-F6", "SHIFT-F7",
       "SHIFT-F8", "SHIFT-F9", "SHIFT-F10", "SHIFT-F11", "SHIFT-F12"},
      {"CTRL-F1", "CTRL-F2", "CTRL-F3", "CTRL-F4", "CTRL-F5", "CTRL-F6", "CTRL-F7", "CTRL-F8",
       "CTRL-F9", "CTRL-F10", "CTRL-F11", "CTRL-F12"},
  };
  for (int row = 0; row < 3; ++row) {
    const int n = code - (112 + row * HOTKEY_SHIFT);
    if (n >= 0 && n < 12) return kNames[row][n];
  }
  return nullptr;
}
