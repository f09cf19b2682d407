/*
 * Turns setting values into text and back and keeps numbers and window positions in range.
 * CFG_BitsToList and CFG_ListToBits undo each other, with bit 0 written as 1, so 5 is "1,3". The
 * placement functions measure against the global DesktopRect, and InstanceNumber shifts the
 * default position so that several instances do not cover each other.
 */
#include "analyser/settings/settings_helpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "analyser/settings/shell_values.h"
#include "analyser/settings/window_placement.h"

double CFG_StrToFloatDef(const char* text, double fallback) {
  if (text == nullptr) return fallback;
  std::string_view number(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!number.empty() && blank(number.front())) number.remove_prefix(1);
  while (!number.empty() && blank(number.back())) number.remove_suffix(1);
  // from_chars accepts a minus sign but no plus.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  // Only digits make a number: from_chars would also take "inf" and "nan".
  const size_t first = !number.empty() && number.front() == '-' ? 1 : 0;
  if (first >= number.size() ||
      !(std::isdigit(static_cast<unsigned char>(number[first])) || number[first] == '.')) {
    return fallback;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole text must be used up: "12abc" gives the fallback, and so does "1e999", which is out
  // of range.
  if (error != std::errc() || end != number.data() + number.size()) return fallback;
  return value;
}

int32_t& CFG_SetOrClearBits(bool set, int32_t& flags, int32_t bits) {
  flags = set ? (flags | bits) : (flags & ~bits);
  return flags;
}

std::string CFG_BitsToList(uint32_t bits) {
  std::string text;
  for (int n = 1; n <= 32; ++n) {
    if ((bits & (1u << (n - 1))) == 0) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(n);
  }
  return text;
}

uint32_t CFG_ListToBits(const char* text) {
  uint32_t bits = 0;
  if (text == nullptr) return 0;
  for (int numbers = 0; numbers < 32;) {
    while (*text == ' ' || *text == ',') ++text;
    if (*text < '0' || *text > '9') break;
    int n = 0;
    // The cap at 1000 keeps a long row of digits from overflowing, and 1000 is still outside 1 to
    // 32, so the number is dropped.
    for (; *text >= '0' && *text <= '9'; ++text) n = std::min(n * 10 + (*text - '0'), 1000);
    if (n >= 1 && n <= 32) bits |= 1u << (n - 1);
    ++numbers;
  }
  return bits;
}

void CFG_Clamp(int32_t& value, int32_t lower, int32_t upper) {
  // The upper limit is applied last, so it wins if the limits cross.
  if (value < lower) value = lower;
  if (value > upper) value = upper;
}

void CFG_ClampToScreen(int32_t& x, int32_t& y) {
  CFG_Clamp(x, DesktopRect.Left, DesktopRect.Right - 24);
  CFG_Clamp(y, DesktopRect.Top, DesktopRect.Bottom - 12);
}

void CFG_ApplyWindowPlacement(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                              T_WindowGeometry* window) {
  const T_DesktopRect& desk = DesktopRect;
  if (window != nullptr) {
    if (left == CFG_NOT_SET) left = window->Left;
    if (top == CFG_NOT_SET) top = window->Top;
    if (width < 20) width = std::max(window->Width, 20);
    if (height < 20) height = std::max(window->Height, 20);
  }
  if (width != CFG_NOT_SET) {
    width = std::max(std::min(width, desk.Right - desk.Left), 20);
    if (left == CFG_NOT_SET) left = 100 + 8 * InstanceNumber;
    // Keeps the right edge reachable: with desk.Left 0 and width 100, left goes no lower than -79,
    // which puts the last column at 20.
    if (left + width - 1 < desk.Left + 20) left = desk.Left + 20 - width + 1;
    left = std::min(left, desk.Right - 20);
  }
  if (height != CFG_NOT_SET) {
    height = std::max(std::min(height, desk.Bottom - desk.Top), 20);
    if (top == CFG_NOT_SET) top = 200 - 8 * InstanceNumber;
    top = std::min(std::max(top, desk.Top - 29), desk.Bottom - 10);
  }
  if (window != nullptr) {
    if (width != CFG_NOT_SET) window->Width = width;
    if (height != CFG_NOT_SET) window->Height = height;
    if (left != CFG_NOT_SET) window->Left = left;
    if (top != CFG_NOT_SET) window->Top = top;
  }
}

int32_t CFG_PackPortPair(int32_t inPhase, int32_t quadrature) {
  // Only a neighbouring pair gets the 0x100 mark: 4 and 5 give 260, 4 and 7 give 4.
  return quadrature == inPhase + 1 ? inPhase + 0x100 : inPhase;
}
