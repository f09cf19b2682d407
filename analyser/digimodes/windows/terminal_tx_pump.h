// The transmit half of a terminal: the pump hands the editor's text character by character to the
// channel (the transmit FIFO, or the Hell strip in Hell mode), turns what it handed over red, runs
// the commands in angle brackets (<!line>, <chr expr>, <img file>, <r>, </r>), carries erased
// characters to the receiver as backspaces, and restarts a beacon text. It runs when the sound
// thread took a code, on the window's timer and when the text changes. GUI thread.
#pragma once

#include <string>

#include "analyser/digimodes/windows/hell_strip.h"
#include "analyser/digimodes/windows/terminal_text.h"

inline constexpr int TX_TAKE = 80;              // characters taken from the editor at a time
inline constexpr int TX_COMMAND_SPAN = 79;      // a '>' closes a command at most this far away
inline constexpr int TX_PENDING_COMMAND = 254;  // characters of a pending interpreter line

class CTerminalTxPump {
 public:
  CTerminalTxPump(int channel, ITerminalTxEditor* editor, CHellStrip* strip);

  // The refill; gives the number of codes handed over.
  int FillTxBuffer();
  bool PutTxChar(int code);
  bool IsTxBufferFullOrAlmostFull() const;
  // The text between the brackets; true when it was a command.
  bool ExecuteTxCommand(const std::string& text);
  // Runs the pending interpreter line once everything before it was sent, then refills.
  void RunPendingCommand();
  bool HasPendingCommand() const { return !pending_command_.empty(); }

  void StartTransmit();
  void ClearTxBuffers();  // the caller turns the editor's text black first
  void SetTxPositionToCursor();
  // A Backspace key in the editor (before the character goes).
  void OnBackspaceKey();
  // The editor's text changed (typing): new text is black, and the pump runs.
  void OnEditorChange();
  int TxPosition() const { return tx_position_; }
  const std::string& StatusText() const { return status_; }

 private:
  bool HellMode() const;
  // One '<' at index i of the taken text: gives whether the position moved past something.
  void HandleBracket(const std::string& taken, size_t i, int* sent);

  int channel_;
  ITerminalTxEditor* editor_;
  CHellStrip* strip_;
  int tx_position_ = 0;
  int pending_backspaces_ = 0;
  std::string pending_command_;  // this terminal's; nothing is handed over while it waits
  std::string status_;           // the last command's message for the status line
};
