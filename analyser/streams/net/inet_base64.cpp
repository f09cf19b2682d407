// Base64 encoder and decoder.
#include "analyser/streams/net/inet_base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 72;

// The inverse of kAlphabet, or -1 for a character outside it. "=" gives -1 as well, so the decoder
// tests for it separately.
int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Turns each group of 3 bytes into 4 characters: "Man" becomes "TWFu", and "Ma" becomes "TWE=".
// The value of lineBreak affects just the size estimate; lines are 72 characters long whatever it
// is.
int INET_Base64Encode(const unsigned char* data, int length, char* output, int capacity,
                      int lineBreak) {
  if (output == nullptr || length < 0 || (data == nullptr && length > 0)) return 0;
  int estimate = length * 4 / 3 + 4;
  if (lineBreak > 0) estimate += estimate / lineBreak;
  // Exact figures: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and with line breaks (8 + 71) / 72
  // = 1 line feed.
  const int characters = (length + 2) / 3 * 4;
  const int lineFeeds = lineBreak > 0 ? (characters + kLineLength - 1) / kLineLength : 0;
  // The estimate of a large line-break figure is below what the lines take; both must fit.
  if (capacity < estimate + 1 || capacity < characters + lineFeeds + 1) return 0;
  int written = 0;
  int inLine = 0;
  auto put = [&](char c) {
    output[written++] = c;
    if (lineBreak > 0 && ++inLine == kLineLength) {
      output[written++] = '\n';
      inLine = 0;
    }
  };
  for (int i = 0; i < length; i += 3) {
    const int left = length - i;
    const unsigned b0 = data[i];
    const unsigned b1 = left > 1 ? data[i + 1] : 0;
    const unsigned b2 = left > 2 ? data[i + 2] : 0;
    put(kAlphabet[b0 >> 2]);
    put(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    put(left > 1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=');
    put(left > 2 ? kAlphabet[b2 & 63] : '=');
  }
  // A full last line already got its line feed in put, so 54 bytes (72 characters) end with one
  // line feed, not two.
  if (inLine > 0) output[written++] = '\n';
  output[written] = '\0';
  return written;
}

int INET_Base64Decode(const char* text, int length, unsigned char* output, int capacity) {
  if (text == nullptr || output == nullptr || capacity < 0) return 0;
  // The first pass counts without writing, so a refused text leaves the output untouched.
  int counted = 0, fills = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '=') {
      ++counted;
      if (++fills > 2) return 0;
    } else if (ValueOf(text[i]) >= 0) {
      ++counted;
    }
  }
  if (counted == 0 || counted % 4 != 0) return 0;
  // "TWE=" has 4 counted characters and 1 fill: 4 / 4 * 3 - 1 = 2 bytes.
  const int bytes = counted / 4 * 3 - fills;
  if (bytes > capacity) return 0;
  int written = 0, inGroup = 0, groupFills = 0;
  unsigned group = 0;
  for (int i = 0; i < length; ++i) {
    const int value = text[i] == '=' ? 0 : ValueOf(text[i]);
    if (value < 0) continue;
    group = (group << 6) | static_cast<unsigned>(value);
    groupFills += text[i] == '=';
    if (++inGroup < 4) continue;
    const int take = 3 - groupFills;
    for (int k = 0; k < take && written < capacity; ++k) {
      // The group holds 24 bits; shifts of 16, 8 and 0 take its bytes from the front.
      output[written++] = static_cast<unsigned char>(group >> (16 - 8 * k));
    }
    group = 0;
    inGroup = groupFills = 0;
  }
  if (written < capacity) output[written] = '\0';
  return written;
}
