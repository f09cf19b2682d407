/*
 * Moves text from the editor to the channel in refills that stop when the target is nearly full, a
 * code is refused, a bracket was met or an interpreter line is waiting. tx_position_ is the border
 * between text handed over and text still to go, and it advances only past what was accepted or
 * executed. Within a refill the order is fixed: interpreter text, then backspaces, then editor
 * text. A command starting with '!' blocks refills until RunPendingCommand finds the transmitter
 * idle.
 */
#include "analyser/digimodes/windows/terminal_tx_pump.h"

#include <cctype>

#include "analyser/digimodes/digimode.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"

namespace {

constexpr int CLI_SLOT_TERMINAL = 10;  // the terminal's transmit commands

}  // namespace

CTerminalTxPump::CTerminalTxPump(int channel, ITerminalTxEditor* editor, CHellStrip* strip)
    : channel_(channel), editor_(editor), strip_(strip) {}

bool CTerminalTxPump::HellMode() const { return DigimodeConfig[channel_].OperMode == 3; }

// True means the code was taken. In Hell mode a backspace erases on the strip at once and gives
// false, so it isn't counted as a code handed over.
bool CTerminalTxPump::PutTxChar(int code) {
  if (HellMode()) {
    if (code == 8) {
      strip_->EraseLastChar();
      return false;
    }
    return strip_->DrawChar(code, DigimodeConfig[channel_].HellFont.cut_top);
  }
  if (Digimode_IsTxQueueFull(channel_)) return false;
  Digimode_PutTxChar(channel_, code);
  return true;
}

bool CTerminalTxPump::IsTxBufferFullOrAlmostFull() const {
  // Full is declared 64 columns early, leaving room for another character: a strip 1000 wide
  // counts as full from column 936.
  if (HellMode()) return strip_->Column() + 64 >= strip_->Width();
  return Digimode_TxQueueHoldsOneSecond(channel_);
}

int CTerminalTxPump::FillTxBuffer() {
  if (HasPendingCommand()) return 0;
  int sent = 0;
  t_DigM_Vars* v = Digimode_Channel(channel_);
  // Text queued by the interpreter goes first.
  while (v != nullptr && v->hell_tx_pos >= 0 && !Digimode_IsTxQueueFull(channel_)) {
    if (v->hell_tx_pos < static_cast<int>(std::char_traits<char>::length(v->hell_tx_text))) {
      if (PutTxChar(static_cast<unsigned char>(v->hell_tx_text[v->hell_tx_pos]))) ++sent;
      ++v->hell_tx_pos;
    } else {
      // -1 marks the text as used up and ends the loop.
      v->hell_tx_pos = -1;
    }
  }
  // Backspaces go before new text, so the receiver erases the old characters before their
  // replacements arrive.
  while (!IsTxBufferFullOrAlmostFull() && pending_backspaces_ >= 1) {
    --pending_backspaces_;
    if (PutTxChar(8)) ++sent;
  }
  if (IsTxBufferFullOrAlmostFull()) return sent;
  const int start = tx_position_;
  bool finished = tx_position_ >= editor_->Length();
  bool stop = false;
  while (!finished && !stop) {
    const std::string taken = editor_->Text(tx_position_, TX_TAKE);
    if (taken.empty()) break;
    for (size_t i = 0; i < taken.size(); ++i) {
      // Tested before each character, since the previous one may have used the last room.
      if (IsTxBufferFullOrAlmostFull() || HasPendingCommand()) {
        stop = true;
        break;
      }
      if (taken[i] == '<') {
        // The call moves tx_position_ itself, so index i no longer corresponds to it and the loop
        // has to end.
        HandleBracket(taken, i, &sent);
        stop = true;  // a refill ends after a '<'
        break;
      }
      // A refused character stays at tx_position_ and is tried again by the next refill.
      if (!PutTxChar(static_cast<unsigned char>(taken[i]))) {
        stop = true;
        break;
      }
      ++tx_position_;
      ++sent;
    }
    finished = tx_position_ >= editor_->Length();
  }
  if (tx_position_ > start) editor_->Colour(start, tx_position_, true);
  // A beacon text only rewinds here; its next round starts with the next refill, not within this
  // one.
  if (tx_position_ >= editor_->Length()) {
    tx_position_ = editor_->Length();
    if (DigimodeConfig[channel_].BeaconMode) {
      tx_position_ = 0;
      editor_->Colour(0, editor_->Length(), false);
    }
  }
  return sent;
}

void CTerminalTxPump::HandleBracket(const std::string& taken, size_t i, int* sent) {
  // The '>' may also lie beyond the 80 characters taken. Returning leaves the position at the '<',
  // so the next refill starts there: a '<' at index 75 becomes index 0, and up to 78 characters
  // fit between the brackets.
  const size_t close = taken.find('>', i + 1);
  if (close == std::string::npos || close - i > TX_COMMAND_SPAN)
    return;  // a command being typed waits
  if (close == i + 1) {
    // "<>": no command to try; both characters go out as text.
    if (!PutTxChar('<')) return;
    ++tx_position_;
    ++*sent;
    if (PutTxChar('>')) {
      ++tx_position_;
      ++*sent;
    }
    return;
  }
  const std::string command = taken.substr(i + 1, close - i - 1);
  if (ExecuteTxCommand(command)) {
    // The 2 stands for the brackets: "<r>" moves the position by 3.
    tx_position_ += static_cast<int>(command.size()) + 2;
  } else if (PutTxChar('<')) {
    // Not a command: only the '<' goes out here, and the text behind it follows as ordinary
    // characters.
    ++tx_position_;
    ++*sent;
  }
}

bool CTerminalTxPump::ExecuteTxCommand(const std::string& full) {
  std::string text = full.substr(0, 80);
  const bool closing = !text.empty() && (text[0] == '/' || text[0] == '\\');
  if (closing) text.erase(0, 1);
  if (text.empty()) return false;
  // The first letter picks the command in either case; a leading slash was removed above and
  // matters only to 'r'.
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (first == '!') {
    // The line is only stored, because codes before it may still be waiting to be sent.
    pending_command_ = text.substr(1, TX_PENDING_COMMAND);
    return true;
  }
  if (first == 'c') {
    if (text.compare(1, 2, "hr") != 0) return false;
    // For "chr 65" the expression starts behind the three letters and gives code 65.
    const double value = CLI_EvalExpressionString(CLI_SLOT_TERMINAL, text.c_str() + 3, 0.0);
    PutTxChar(static_cast<int>(value));  // a refused code is lost; the command still counts
    return true;
  }
  if (first == 'i') {
    // Accepts "i", "im", "ig" and "img", then skips blanks; "img a.bmp" leaves `at` at 4, the 'a'.
    // Without a name it isn't a command.
    size_t at = 1;
    if (at < text.size() && text[at] == 'm') ++at;
    if (at < text.size() && text[at] == 'g') ++at;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || static_cast<unsigned char>(text[at]) < 32) return false;
    if (!strip_->SendImage(text.c_str() + at, &status_)) return true;
    return true;
  }
  if (first == 'r') {
    strip_->SetReverseVideo(!closing);
    return true;
  }
  return false;
}

void CTerminalTxPump::RunPendingCommand() {
  if (!HasPendingCommand() || !Digimode_IsTxIdle(channel_)) return;
  const std::string line = pending_command_;
  // Cleared before the refill below, which would otherwise return at once because of the pending
  // command.
  pending_command_.clear();
  CLI_ExecuteLine(CLI_GetContext(CLI_SLOT_TERMINAL, line.c_str()));
  FillTxBuffer();
}

void CTerminalTxPump::StartTransmit() {
  // A leftover command would block the refill, so it is dropped first; the refill then runs before
  // the switch, so codes are ready when transmission begins.
  pending_command_.clear();
  FillTxBuffer();
  if (HellMode()) strip_->FeedColumns(channel_);
  Digimode_SetTxRxState(channel_, DIGIMODE_TRANSMIT);
}

void CTerminalTxPump::ClearTxBuffers() {
  pending_backspaces_ = 0;
  strip_->Clear();
  strip_->SetHeight(0);
  Digimode_ClearTxQueue(channel_);
}

void CTerminalTxPump::SetTxPositionToCursor() {
  pending_backspaces_ = 0;
  tx_position_ = editor_->Cursor();
  editor_->Colour(0, editor_->Length(), false);
}

void CTerminalTxPump::OnBackspaceKey() {
  const int length = editor_->Length();
  // Only a character already handed over needs a backspace. With length 5 and position 5 one is
  // queued and the position becomes 4; with position 3 nothing happens.
  if (length >= 1 && length - 1 < tx_position_) {
    ++pending_backspaces_;
    --tx_position_;
  }
}

void CTerminalTxPump::OnEditorChange() {
  const int length = editor_->Length();
  // Deleting text can leave the position behind the end, so it is pulled back before the refill.
  if (tx_position_ >= length) tx_position_ = length;
  FillTxBuffer();
}
