// What the terminal's logic needs of its two text controls, so that it runs without windows: the
// receive window (appending coloured runs, cutting back, clearing) and the transmit editor (its
// text, caret and the colour of what was handed over). Texts are the analyser's Windows-1252
// bytes; positions count characters. GUI thread.
#pragma once

#include <string>

class ITerminalRxText {
 public:
  virtual ~ITerminalRxText() = default;
  virtual int Length() const = 0;
  // Appends at the end, black, or red for a text whose codes carried an error flag.
  virtual void Append(const std::string& text, bool red) = 0;
  virtual void DeleteLast() = 0;
  // Keeps only the newest `count` characters.
  virtual void KeepLast(int count) = 0;
  virtual void Clear() = 0;
  virtual std::string PlainText() const = 0;
  // Around a burst of appends: the control may stop repainting in between.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
};

class ITerminalTxEditor {
 public:
  virtual ~ITerminalTxEditor() = default;
  virtual int Length() const = 0;
  // Up to `count` characters from `start`.
  virtual std::string Text(int start, int count) const = 0;
  virtual int Cursor() const = 0;
  // Characters start .. end - 1 red (handed over) or black.
  virtual void Colour(int start, int end, bool red) = 0;
};
