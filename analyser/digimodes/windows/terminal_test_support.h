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

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A thread that plays the sound thread in 10 ms blocks: the transmit channel's audio (when
// txChannel >= 0) and then the samples of `input` (when given, instead) go to every receive
// channel. The transmit audio is kept for outside decoders. Runs faster than real time by
// `speedup`; stops and joins in its destructor.
class SoundThreadPlayer {
 public:
  SoundThreadPlayer(double rate, int txChannel, std::vector<int> rxChannels,
                    std::vector<float> input = {}, double speedup = 4.0,
                    double timeSignalStart = -1.0);
  // Time-signal audio (from UTC `start`) into the time-signal decoder instead of a channel.
  static std::unique_ptr<SoundThreadPlayer> TimeSignal(double rate, std::vector<float> input,
                                                       double start, double speedup);
  ~SoundThreadPlayer();
  std::vector<float> TransmitAudio();
  bool InputDone() const { return input_done_; }

 private:
  void Run();
  double rate_;
  int tx_;
  std::vector<int> rx_;
  std::vector<float> input_;
  double speedup_;
  double time_signal_start_ = -1.0;  // UTC of the first sample; -1: no time signal
  std::atomic<bool> stop_{false};
  std::atomic<bool> input_done_{false};
  std::mutex mutex_;
  std::vector<float> transmitted_;
  std::thread thread_;
};
