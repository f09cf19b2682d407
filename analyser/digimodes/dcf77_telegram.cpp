// The telegram assembler: framed telegrams (start byte 0x68, the length twice, 0x68 again, then
// user data, checksum and end byte) collected from a digital-mode channel's received items and
// turned into one line of text each: a date and time, a text-and-hex dump or a hex dump. Each
// digital-mode channel has an assembler of its own, so two terminals never mix their frames. A
// frame whose checksum (the sum of the user data, modulo 256) or end byte (0x16) is wrong gives
// its line with the error mark 0x2000 on every character.
#include <algorithm>
#include <cstdio>

#include "analyser/digimodes/dcf77_dec.h"

namespace {

constexpr int FLAG_PARITY = 0x2000;
constexpr int FLAG_ERROR = 0x4000;
constexpr int START_BYTE = 0x68;
constexpr int END_BYTE = 0x16;

const char* const WeekdayNames[8] = {"??", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

int Byte(const T_Dcf77Telegram& t, int k) { return t.items[k] & 0xFF; }

// Appends within the text buffer, which always stays terminated.
void AppendText(T_Dcf77Telegram& t, int* used, const char* text) {
  if (*used >= TELEGRAM_TEXT_SIZE - 1) return;
  const int written = std::snprintf(t.text + *used, TELEGRAM_TEXT_SIZE - *used, "%s", text);
  if (written > 0) *used = std::min(*used + written, TELEGRAM_TEXT_SIZE - 1);
}

void Append(T_Dcf77Telegram& t, int* used, const char* format, int value) {
  char piece[8];
  std::snprintf(piece, sizeof piece, format, value);
  AppendText(t, used, piece);
}

void FormatTime(T_Dcf77Telegram& t) {
  std::snprintf(t.text, TELEGRAM_TEXT_SIZE, "%s %04d-%02d-%02d %02d:%02d:%02d\r",
                WeekdayNames[(Byte(t, 11) >> 5) & 7], 2000 + (Byte(t, 13) & 0x7F),
                Byte(t, 12) & 0x1F, Byte(t, 11) & 0x1F, Byte(t, 10) & 0x1F, Byte(t, 9) & 0x3F,
                Byte(t, 8) >> 2);
}

void FormatText(T_Dcf77Telegram& t, int n) {
  int used = 0;
  bool inText = false;
  for (int k = 0; k < n; ++k) {
    const int b = Byte(t, k);
    if (k > 6 && k < n - 2 && b > 32 && b < 127) {
      if (!inText) AppendText(t, &used, "\"");
      Append(t, &used, "%c", b);
      inText = true;
    } else {
      if (inText) AppendText(t, &used, "\" ");
      Append(t, &used, "%02X ", b);
      inText = false;
    }
  }
  AppendText(t, &used, "\r");
}

void FormatHex(T_Dcf77Telegram& t, int n) {
  int used = 0;
  for (int k = 0; k < n; ++k) Append(t, &used, "%02X ", Byte(t, k));
  AppendText(t, &used, "\r");
}

// The frame's checks: the checksum over the user data (bytes 4 .. n - 3) and the end byte.
bool FrameIsSound(const T_Dcf77Telegram& t, int n) {
  if (n < 6) return false;
  int sum = 0;
  for (int k = 4; k < n - 2; ++k) sum += Byte(t, k);
  return (sum & 0xFF) == Byte(t, n - 2) && Byte(t, n - 1) == END_BYTE;
}

void FormatTelegram(T_Dcf77Telegram& t, int n) {
  t.text[0] = '\0';
  t.text_flags = FrameIsSound(t, n) ? 0 : FLAG_PARITY;
  if (Byte(t, 5) == 0 && Byte(t, 6) == 0 && n == 16)
    FormatTime(t);
  else if (Byte(t, 5) == 0xFF && Byte(t, 6) == 0xFF && n > 10)
    FormatText(t, n);
  else
    FormatHex(t, n);
  t.read_position = 0;
}

}  // namespace

int Dcf77Dec_PutTelegramByte(int channel, int item) {
  if (channel < 0 || channel >= TELEGRAM_CHANNELS) return 0;
  T_Dcf77Telegram& t = Dcf77_State.telegrams[channel];
  const int b = item & 0xFF;
  if (t.position < 0) t.position = 0;
  if (t.position < TELEGRAM_MAX_ITEMS) t.items[t.position] = item;
  switch (t.position) {
    case 0:
      if (b == START_BYTE) t.position = 1;
      break;
    case 1:
      t.length = (item & 0x1F) + 6;
      t.position = 2;
      break;
    case 2:
      if (b + 6 != t.length && ((t.items[1] & (FLAG_PARITY | FLAG_ERROR)) != 0 ||
                                (t.length > TELEGRAM_MAX_ITEMS && b < 32))) {
        t.length = b + 6;
        t.items[1] |= FLAG_PARITY;
      }
      t.position = 3;
      break;
    case 3:
      if (b != START_BYTE) t.items[3] |= FLAG_PARITY;
      t.position = 4;
      break;
    case 4:
    case 5:
    case 6:
      ++t.position;
      break;
    default:
      ++t.position;
      if (t.position >= TELEGRAM_MAX_ITEMS || t.position >= t.length) {
        t.position = 0;
        FormatTelegram(t, std::min(t.length, TELEGRAM_MAX_ITEMS));
      }
      break;
  }
  return 0;
}

int Dcf77Dec_GetTelegramChar(int channel) {
  if (channel < 0 || channel >= TELEGRAM_CHANNELS) return -1;
  T_Dcf77Telegram& t = Dcf77_State.telegrams[channel];
  if (t.read_position >= TELEGRAM_TEXT_SIZE - 1) return -1;
  const unsigned char c = static_cast<unsigned char>(t.text[t.read_position]);
  if (c == 0 || (c & 0x80) != 0) return -1;
  ++t.read_position;
  return c | t.text_flags;
}
