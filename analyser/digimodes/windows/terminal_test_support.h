// Test support of the terminal's logic: text controls held in strings, with the red runs kept as
// a mask, so the tests read exactly what a window would show.
#pragma once

#include <string>

#include "analyser/digimodes/windows/terminal_text.h"

class FakeRxText : public ITerminalRxText {
 public:
  int Length() const override { return static_cast<int>(text.size()); }
  void Append(const std::string& t, bool r) override {
    text += t;
    red.append(t.size(), r ? 'r' : '.');
  }
  void DeleteLast() override {
    text.pop_back();
    red.pop_back();
  }
  void KeepLast(int count) override {
    text.erase(0, text.size() - count);
    red.erase(0, red.size() - count);
  }
  void Clear() override { text.clear(), red.clear(); }
  std::string PlainText() const override { return text; }
  std::string text, red;  // red: 'r' for a red character, '.' for black
};

class FakeTxEditor : public ITerminalTxEditor {
 public:
  int Length() const override { return static_cast<int>(text.size()); }
  std::string Text(int start, int count) const override {
    return start < Length() ? text.substr(start, count) : std::string();
  }
  int Cursor() const override { return cursor; }
  void Colour(int start, int end, bool r) override {
    if (red.size() < text.size()) red.resize(text.size(), '.');
    for (int i = start; i < end && i < Length(); ++i) red[i] = r ? 'r' : '.';
  }
  void Type(const std::string& t) {
    text += t;
    red.resize(text.size(), '.');
  }
  std::string text, red;
  int cursor = 0;
};

// The codes queued in the channel's transmit FIFO since the last call (taken out).
std::string TakeTxCodes(int channel);
