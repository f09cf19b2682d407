/*
 * Turns received codes into text for a window and, while logging is on, for a log file.
 * PrintRxQueue drains the engine's queue and sends codes either straight to PrintRxChar or through
 * the telegram decoder, whose characters end up there as well. AppendPrinted is the single point
 * where text goes to both log and window; backspace and clear act on the window alone and return
 * earlier. OnTimer drives this and adds the line end after a pause. A raw bit file feeds the same
 * engine, slice by slice, so its text comes back through the same queue.
 */
#include "analyser/digimodes/windows/terminal_rx_display.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/bit_receiver.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int FLAG_ERRORS = 0x2000 | 0x4000;
constexpr int DISPLAY_TRANSLATED_1 = 3;

const char* DateTimeFormat(int printDateOrTime) {
  switch (printDateOrTime) {
    case 1:
      return "hh:mm ";
    case 2:
      return "hh:mm:ss ";
    case 3:
      return "YYYY-MM-DD hh:mm ";
    case 4:
      return "YYYY-MM-DD hh:mm:ss ";
    default:
      return nullptr;
  }
}

// The printed form of a character code's low byte.
std::string CharText(int b, bool slashZero) {
  if (b == 13) return "\r\n";
  if (b == '0' && slashZero) return std::string(1, static_cast<char>(0xD8));
  if (b < 32) {
    char text[8];
    std::snprintf(text, sizeof text, "{%d}", b);
    return text;
  }
  return std::string(1, static_cast<char>(b));
}

}  // namespace

CTerminalRxDisplay::CTerminalRxDisplay(int channel, ITerminalRxText* window)
    : channel_(channel), window_(window) {}

CTerminalRxDisplay::~CTerminalRxDisplay() {
  // The log closes first, so the abort message printed next reaches the window but not the file.
  StopLogging();
  if (raw_file_) AbortRawBitFile();
}

void CTerminalRxDisplay::PrintRxQueue() {
  const T_DigimodeConfig& cfg = DigimodeConfig[channel_];
  int counter = 0;
  bool begun = false;
  // The rest of a telegram line that the last pass left: it follows on the next pass, not only
  // when further codes arrive.
  if (cfg.ChrDisplayMode == DISPLAY_TRANSLATED_1 && UConfig.Dcf77.Active != 0) {
    window_->BeginUpdate();
    begun = true;
    PrintTelegram(-1, &counter);
  }
  // The limit is tested before the fetch, so no code is taken from the queue and then lost.
  for (int code; counter < RX_PASS_LIMIT && (code = Digimode_GetRxChar(channel_)) != -1;) {
    if (!begun) {
      window_->BeginUpdate();
      begun = true;
    }
    ++counter;
    if (cfg.ChrDisplayMode == DISPLAY_TRANSLATED_1 && UConfig.Dcf77.Active != 0) {
      PrintTelegram(code, &counter);
    } else if (code > 0) {
      PrintRxChar(code);
      linebreak_countdown_ = cfg.LinefeedAfterPause;
    }
  }
  if (begun) window_->EndUpdate();
}

void CTerminalRxDisplay::PrintTelegram(int code, int* counter) {
  if (code >= 0) Dcf77Dec_PutTelegramByte(channel_, code);
  // The counter is shared with PrintRxQueue, so bytes fetched there and characters printed here
  // use up the same allowance.
  for (int c; *counter < RX_TELEGRAM_LIMIT && (c = Dcf77Dec_GetTelegramChar(channel_)) != -1;
       ++*counter) {
    PrintRxChar(c);
  }
}

void CTerminalRxDisplay::PrintRxChar(int code) {
  const T_DigimodeConfig& cfg = DigimodeConfig[channel_];
  // Trimmed before the new text is added, so the length may stand just above the limit until the
  // next code.
  if (window_->Length() > RX_WINDOW_LIMIT) window_->KeepLast(RX_WINDOW_KEEP);
  if (code == 8) {
    if (window_->Length() > 1) window_->DeleteLast();
    return;
  }
  if (code == ASYNC_BAUDOT_SHIFT_CODE) return;  // a letters or figures shift: nothing to show
  std::string text;
  if (code == DIGM_RX_CLEAR_WINDOW) {
    window_->Clear();
    return;
  }
  if (code == DIGM_RX_DATE_TIME) {
    const char* format = DateTimeFormat(cfg.PrintDateOrTime);
    if (format == nullptr) return;
    char stamp[64];
    UTL_FormatDateAndTime(format, TIM_GetCurrentUnixDateAndTime(), stamp);
    text = stamp;
  } else {
    text = CharText(code & 0xFF, cfg.UseSlashZero != 0);
  }
  AppendPrinted(text, (code & FLAG_ERRORS) != 0);
}

void CTerminalRxDisplay::AppendPrinted(const std::string& text, bool red) {
  if (text.empty()) return;
  if (logging_ && !log_suppressed_ && log_)
    QFile_Write(log_.get(), text.data(), static_cast<int>(text.size()));
  window_->Append(text, red);
}

void CTerminalRxDisplay::PrintRxString(const char* text) {
  // Where char is signed, 0xD8 would become -40, whose high bits include both error flags, and
  // would print in red; the cast prevents that.
  for (const char* p = text; p != nullptr && *p != '\0'; ++p)
    PrintRxChar(static_cast<unsigned char>(*p));
}

void CTerminalRxDisplay::OnTimer(int intervalMs, bool paused) {
  if (paused) return;
  const T_DigimodeConfig& cfg = DigimodeConfig[channel_];
  PrintRxQueue();
  for (int i = 0; i < RX_TIME_SIGNAL_CHARS && UConfig.Dcf77.Active > 0; ++i) {
    const int c = Dcf77Dec_ReadChar();
    if (c == 0) break;
    // An 'm' opens a new line: the break goes out before it.
    if (c == 'm') PrintRxChar(13);
    PrintRxChar(c);
    linebreak_countdown_ = cfg.LinefeedAfterPause;
  }
  if (cfg.LinefeedAfterPause > 0 && linebreak_countdown_ > 0) {
    linebreak_countdown_ -= intervalMs;
    // Printed directly, this CR does not reload the countdown, so a pause gives one line end and
    // not a series.
    if (linebreak_countdown_ < 1) PrintRxChar(13);
  }
}

void CTerminalRxDisplay::ShowDigimodeDLLStatus() {
  // Holds for the nested PrintRxString calls down to AppendPrinted; a return added before the
  // reset would leave the log silent afterwards.
  log_suppressed_ = true;
  PrintRxString("\r>------- Digimode DLL Info --------\r");
  t_DigM_Vars* v = Digimode_Channel(channel_);
  if (v != nullptr && v->dll_in_use) {
    for (int i = 0; i < 3; ++i) {
      PrintRxString("> ");
      PrintRxString(Digimode_GetDllParamString(channel_, i));
      PrintRxString("\r");
    }
  } else {
    PrintRxString("> No digimode DLL loaded.\r");
  }
  log_suppressed_ = false;
}

bool CTerminalRxDisplay::StartLogging(const char* fileName) {
  StopLogging();
  char expanded[1024];
  CLI_ExpandTimeTags(fileName, expanded, sizeof expanded, TIM_GetCurrentUTC_sec());
  auto file = std::make_unique<T_QFile>();
  // The earlier log is closed by now, so a failed open leaves logging off.
  if (!QFile_Open(file.get(), expanded, QFILE_MODE_READ_WRITE | QFILE_CREATE_MISSING)) {
    last_error_ = std::string("Couldn't open the log file ") + expanded;
    return false;
  }
  QFile_Seek(file.get(), 0, SEEK_END);
  log_ = std::move(file);
  logging_ = true;
  last_error_.clear();
  return true;
}

void CTerminalRxDisplay::StopLogging() {
  if (log_) QFile_Close(log_.get());
  log_.reset();
  logging_ = false;
}

bool CTerminalRxDisplay::StartRawBitFile(const char* fileName) {
  if (raw_file_) AbortRawBitFile();
  auto file = std::make_unique<T_QFile>();
  if (!QFile_Open(file.get(), fileName, QFILE_MODE_READ)) {
    PrintRxString("\r(File error)\r");
    return false;
  }
  raw_file_ = std::move(file);
  raw_in_comment_ = false;
  if (t_DigM_Vars* v = Digimode_Channel(channel_)) v->rx_from_file = 1;
  return true;
}

bool CTerminalRxDisplay::DecodeRawBitSlice(int bytes) {
  if (!raw_file_) return false;
  for (int i = 0; i < bytes; ++i) {
    unsigned char b = 0;
    if (QFile_Read(raw_file_.get(), &b, 1) != 1) {
      FinishRawBitFile("\r(File analysis finished)\r");
      return false;
    }
    // Brackets do not nest: the first ')' ends the comment. The flag is a member, so a comment may
    // run across slices.
    if (b == '(')
      raw_in_comment_ = true;
    else if (b == ')')
      raw_in_comment_ = false;
    else if (!raw_in_comment_ && (b == '0' || b == 0xD8))
      Digimode_PutRxBit(channel_, -1.0f, 0, 0);
    else if (!raw_in_comment_ && b == '1')
      Digimode_PutRxBit(channel_, 1.0f, 0, 0);
    else if (!raw_in_comment_ && b == '?')
      Digimode_PutRxBit(channel_, 0.0f, 0, 0);
    // Printing after each byte brings decoded characters into the window before the closing
    // message.
    PrintRxQueue();
  }
  return true;
}

void CTerminalRxDisplay::AbortRawBitFile() {
  if (raw_file_) FinishRawBitFile("\r(Aborted by User)\r");
}

void CTerminalRxDisplay::FinishRawBitFile(const char* message) {
  // Both callers have checked raw_file_, which must be open here.
  QFile_Close(raw_file_.get());
  raw_file_.reset();
  PrintRxString(message);
  if (t_DigM_Vars* v = Digimode_Channel(channel_)) v->rx_from_file = 0;
}
