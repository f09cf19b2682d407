/*
 * Drains a channel's transmit FIFO into a string and runs audio through the digimode code on a
 * separate thread. The constructor starts the loop, which builds one block at a time: transmit
 * audio first, then the given input in its place, then delivery to the receive channels and, with
 * a start time, to the time-signal decoder. The kept transmit audio is shared under a mutex and
 * the two flags are atomic.
 */
#include "analyser/digimodes/windows/terminal_test_support.h"

#include "analyser/digimodes/digimode.h"

std::string TakeTxCodes(int channel) {
  std::string codes;
  for (int c; (c = Digimode_GetNextTxChar(channel)) >= 0;) codes += static_cast<char>(c);
  return codes;
}

#include <chrono>

#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/digimode_test_support.h"

SoundThreadPlayer::SoundThreadPlayer(double rate, int txChannel, std::vector<int> rxChannels,
                                     std::vector<float> input, double speedup,
                                     double timeSignalStart)
    : rate_(rate),
      tx_(txChannel),
      rx_(std::move(rxChannels)),
      input_(std::move(input)),
      speedup_(speedup),
      time_signal_start_(timeSignalStart) {
  // Set before the thread starts; the loop sets this flag only while working through a non-empty
  // input.
  input_done_ = input_.empty();
  thread_ = std::thread([this] { Run(); });
}

SoundThreadPlayer::~SoundThreadPlayer() {
  stop_ = true;
  thread_.join();
}

std::unique_ptr<SoundThreadPlayer> SoundThreadPlayer::TimeSignal(double rate,
                                                                 std::vector<float> input,
                                                                 double start, double speedup) {
  return std::make_unique<SoundThreadPlayer>(rate, -1, std::vector<int>{}, std::move(input),
                                             speedup, start);
}

std::vector<float> SoundThreadPlayer::TransmitAudio() {
  // The copy is made under the lock because the thread may be appending and moving the vector's
  // storage.
  std::lock_guard<std::mutex> guard(mutex_);
  return transmitted_;
}

void SoundThreadPlayer::Run() {
  const int n = static_cast<int>(rate_ / 100.0);  // 10 ms
  std::vector<float> block(n), aux(n);
  T_ChunkInfo chunk = MakeChunk(n, rate_);
  size_t at = 0;
  // A speedup of 4 gives 10000 / 4 = 2500 microseconds per block.
  const auto period = std::chrono::microseconds(static_cast<int64_t>(10000.0 / speedup_));
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    std::fill(block.begin(), block.end(), 0.0f);
    if (tx_ >= 0) {
      Digimode_GenerateTxSamples(tx_, block.data(), aux.data(), &chunk);
      std::lock_guard<std::mutex> guard(mutex_);
      transmitted_.insert(transmitted_.end(), block.begin(), block.end());
    }
    if (!input_.empty()) {
      // Past the end of the input the block is filled with silence, so the receivers keep running.
      for (int i = 0; i < n; ++i) block[i] = at + i < input_.size() ? input_[at + i] : 0.0f;
      at += n;
      if (at >= input_.size()) input_done_ = true;
    }
    for (int channel : rx_) Digimode_ProcessRxSamples(channel, block.data(), nullptr, &chunk);
    if (time_signal_start_ >= 0.0) {
      // `at` has already moved on by n, so at - n is the block's first sample: at 8000 Hz the
      // third block gives (240 - 80) / 8000 = 0.02 s.
      chunk.UnixDateAndTime = static_cast<long double>(time_signal_start_ + (at - n) / rate_);
      Dcf77Dec_ProcessSamples(block.data(), &chunk);
    }
    chunk.StreamTime += n / rate_;
    // Counting from the previous deadline, not from now, keeps processing time from adding up as
    // drift.
    next += period;
    std::this_thread::sleep_until(next);
  }
}
