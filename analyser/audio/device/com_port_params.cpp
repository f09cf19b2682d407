/*
 * Turns a serial device's parameter text into line settings and a sample layout, and applies line
 * settings to an open port. The parser walks one cursor from left to right, rate, framing, format,
 * channels, and works out the frame size last, once bits and channels are final. It stops at the
 * first bad field, leaving the error with the CSound and the fields before it already overwritten,
 * so *out counts only when the result is 1. The port setup can run without the parser, since it
 * makes its own range checks.
 */
#include "analyser/audio/device/com_port_params.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/audio/device/seven_bit_packets.h"
#include "analyser/common/error_history.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"

namespace {

// Logs the failure at `level` and leaves it in the direction's error code and text; result 0.
int Fail(CSound* sound, bool isInput, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

int Fail(CSound* sound, bool isInput, int level, const char* format, ...) {
  char text[SOUND_ERROR_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // The text goes through "%s" because it quotes the parameter string, where a percent sign would
  // otherwise be read as a format.
  ErrorHistory_AddMessage(level, 0, -1, "%s", text);
  (isInput ? sound->m_InputErrorCode : sound->m_OutputErrorCode) = SOUND_ERROR_ILLEGAL_PARAMETER;
  SafeStrCopy(isInput ? sound->m_InputErrorText : sound->m_OutputErrorText, text,
              SOUND_ERROR_TEXT_SIZE);
  return 0;
}

int ParityOfLetter(char c) {
  switch (c) {
    case 'E':
    case 'e':
      return 2;
    case 'M':
    case 'm':
      return 3;
    case 'N':
    case 'n':
      return 0;
    case 'O':
    case 'o':
      return 1;
    default:
      return -1;
  }
}

// Stop bits "1.5" (tried before "1"), "1" and "2" as their codes 1, 0, 2; -1 for anything else.
int ParseStopBits(const char** cursor) {
  if (MatchTextNoCase(cursor, "1.5")) return 1;
  if (MatchChar(cursor, '1')) return 0;
  if (MatchChar(cursor, '2')) return 2;
  return -1;
}

// The mask drops flags such as SYNC before the comparison. For these three formats bits x channels
// does not give the frame size.
bool LayoutGivesFrameSize(int format) {
  const int plain = format & SAMPLE_FORMAT_MASK;
  return plain == SAMPLE_FORMAT_IQ12 || plain == SAMPLE_FORMAT_GPSDO3 ||
         plain == SAMPLE_FORMAT_PACK7;
}

// Encodes one frame into a scratch buffer and takes the length, so the size follows the encoder
// itself: 2 channels of 24 bits are 48 bits, seven 7-bit bytes plus the header, 8 in all.
int SevenBitFrameLength(int bits, int channels) {
  T_SBP_Buffer b;
  SBP_Init(&b);
  b.bitsPerSample = bits;
  b.channels = channels;
  return SBP_WriteSampleFrame(&b);
}

}  // namespace

int CSound_ParseComParams(CSound* sound, const char* params, bool isInput, T_ComParams* out) {
  const char* function = isInput ? "InOpen" : "OutOpen";
  const char* text = params ? params : "";
  const char* cursor = text;
  SkipBlanksAndTabs(&cursor);
  out->baud = ParseSignedInt(&cursor);
  if (out->baud <= 0) {
    return Fail(sound, isInput, 20, "CSound::%s: Bad serial bitrate in parameter string '%s'",
                function, text);
  }
  // Set even when the text has no framing, whatever *out held; parity alone keeps its earlier
  // value then.
  out->databits = 8;
  out->stopbits = 0;
  SkipBlanksAndTabs(&cursor);
  if (MatchChar(&cursor, ',')) {
    SkipBlanksAndTabs(&cursor);
    out->databits = ParseSignedInt(&cursor);
    // Both dashes are optional, so "8O1.5" reads like "8-O-1.5".
    MatchChar(&cursor, '-');
    out->parity = ParityOfLetter(*cursor);
    if (out->parity < 0) {
      return Fail(sound, isInput, 20, "CSound::%s: Unknown parity bit option in '%s'", function,
                  text);
    }
    // Only a recognised letter gets here, so the cursor cannot step past the end of the text.
    ++cursor;
    MatchChar(&cursor, '-');
    out->stopbits = ParseStopBits(&cursor);
    if (out->stopbits < 0) {
      return Fail(sound, isInput, 20, "CSound::%s: Bad number of stopbits in '%s'", function, text);
    }
  }
  SkipBlanksAndTabs(&cursor);
  if (MatchChar(&cursor, ',')) {
    const int format = ParseSampleFormatSpec(&cursor);
    if (format <= 0 ||
        !SampleFormat_GetLayout(format, &out->bits, &out->channels, &out->bytesPerFrame)) {
      return Fail(sound, isInput, 50, "CSound::%s: Unknown sample format specifier in '%s'",
                  function, text);
    }
    out->format = format;
    SkipBlanksAndTabs(&cursor);
    if (MatchChar(&cursor, ',')) {
      SkipBlanksAndTabs(&cursor);
      out->channels = ParseSignedInt(&cursor);
    }
  }
  // Runs without a format field too, on the values the caller put in: 24 bits x 4 channels give
  // (96 + 7) / 8 = 12 bytes.
  if (!LayoutGivesFrameSize(out->format)) out->bytesPerFrame = (out->bits * out->channels + 7) / 8;
  if (out->format == SAMPLE_FORMAT_PACK7) {
    out->bytesPerFrame = SevenBitFrameLength(out->bits, out->channels);
  }
  return 1;
}

bool CSound_ConfigureComPort(platform::serial::SerialPort& port, int baud, int databits, int parity,
                             int stopbits, int* actualBaud,
                             platform::serial::PortFailure* failure) {
  using namespace platform::serial;
  // Starting from the port's present settings is what lets a 0 rate or a -1 parity mean "leave as
  // it is".
  LineSettings s = port.settings().value_or(LineSettings{});
  if (baud > 0) s.baud = std::max(baud, 300);
  if (databits > 0) s.data_bits = std::clamp(databits, 5, 8);
  // The casts need the enumerators to have the same numbers as the parser's codes.
  if (parity >= 0 && parity <= 4) s.parity = static_cast<Parity>(parity);
  if (stopbits >= 0 && stopbits <= 2) s.stop_bits = static_cast<StopBits>(stopbits);
  s.check_parity = false;
  // Samples can take any byte value, and software flow control would swallow those equal to XON or
  // XOFF.
  s.flow = FlowControl::None;
  return port.configure(s, true, true, actualBaud, failure);
}
