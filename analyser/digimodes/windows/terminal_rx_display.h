// The receive half of a terminal: the codes of the channel's receive FIFO become text in the
// receive window (and, while logging, the same bytes in the decoder log file), the time-signal
// decoder's symbols and framed telegrams are printed, a pause ends a line, and a text file of raw
// bits is fed into the channel's decoder in slices, so the window stays responsive. GUI thread.
#pragma once

#include <memory>
#include <string>

#include "analyser/common/qfile.h"
#include "analyser/digimodes/windows/terminal_text.h"

inline constexpr int RX_WINDOW_LIMIT = 32000;       // characters before the window is cut back
inline constexpr int RX_WINDOW_KEEP = 30000;        // characters kept when it is cut
inline constexpr int RX_PASS_LIMIT = 1000;          // codes (and telegram characters) per pass
inline constexpr int RX_TELEGRAM_LIMIT = 20;        // telegram characters only below this count
inline constexpr int RX_TIME_SIGNAL_CHARS = 20;     // time-signal symbols per timer tick
inline constexpr int RX_RAW_BITS_PER_SLICE = 4096;  // bytes of a raw-bit file per slice

class CTerminalRxDisplay {
 public:
  CTerminalRxDisplay(int channel, ITerminalRxText* window);
  ~CTerminalRxDisplay();

  // Reads the receive FIFO until it is empty or the pass limit is reached.
  void PrintRxQueue();
  // One code: a character in bits 0..7 (0x2000 or 0x4000 print it red), 8 deletes the last
  // character, 2286 clears the window, 2287 prints a time stamp, 2302 (a Baudot shift) nothing.
  void PrintRxChar(int code);
  void PrintRxString(const char* text);
  // The receive part of the window's timer tick (interval in ms), unless output is paused.
  void OnTimer(int intervalMs, bool paused);
  // The plug-in's three status lines, or that none is loaded (never logged).
  void ShowDigimodeDLLStatus();

  // Logging into the decoder log file (its time tags expanded with the UTC now). False, with the
  // reason in LastError(), when the file cannot be opened; logging then stays off.
  bool StartLogging(const char* fileName);
  void StopLogging();
  bool IsLogging() const { return logging_; }
  const std::string& LastError() const { return last_error_; }

  // Raw bits from a text file: '0' (or 0xD8) and '1' are bits, '?' an unknown bit, "( ... )" a
  // comment. StartRawBitFile opens it ("(File error)" is printed when it cannot be opened) and
  // sets the channel to ignore received audio; each DecodeRawBitSlice feeds up to `bytes` bytes
  // and gives true while bytes remain. AbortRawBitFile ends early. The channel takes audio again
  // at the end.
  bool StartRawBitFile(const char* fileName);
  bool DecodeRawBitSlice(int bytes = RX_RAW_BITS_PER_SLICE);
  void AbortRawBitFile();
  bool DecodingRawBits() const { return raw_file_ != nullptr; }

 private:
  void PrintTelegram(int code, int* counter);
  void AppendPrinted(const std::string& text, bool red);
  void FinishRawBitFile(const char* message);

  int channel_;
  ITerminalRxText* window_;
  int linebreak_countdown_ = 0;  // ms
  bool logging_ = false;
  bool log_suppressed_ = false;  // status lines are printed but not logged
  std::unique_ptr<T_QFile> log_;
  std::string last_error_;
  std::unique_ptr<T_QFile> raw_file_;
  bool raw_in_comment_ = false;
};
