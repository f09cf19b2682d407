// Test support: the engine started over fake neighbours (a processing chain of a given rate and
// block length, a PTT line, the audio device selection, the terminal's notification and the
// message box), with helpers to drive a channel block by block.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_peers.h"

// What the fake neighbours saw.
struct T_FakeNeighbours {
  double rate = 11025.0;                          // the chain's input rate
  int maxBlock = 4096;                            // the chain's largest block
  std::vector<int> ptt;                           // every SetPttLine
  std::vector<std::pair<bool, bool>> selections;  // every SelectInputSource
  bool soundCardInAndOut = false;
  int tapUpdates = 0;  // SetTapSampleRates calls
  int charsTaken[DIGIMODE_CHANNELS] = {};
  std::vector<std::string> messages;
  // The interpreter's conversion, when a test gives one.
  double (*rfToAf)(int, int, double, int) = nullptr;
};
extern T_FakeNeighbours Fakes;

// Installs the fakes, clears the modem hooks and the settings the engine reads, and starts the
// engine at the fakes' rate; the destructor stops it.
class DigimodeFixture : public ::testing::Test {
 protected:
  explicit DigimodeFixture(double rate = 11025.0);
  ~DigimodeFixture() override;
  void SetUp() override;
  void TearDown() override;

  // Restarts channel 0 after the test changed its settings.
  void Restart(int channel = 0);
  double rate_;
};

// A block record of n points at the rate.
T_ChunkInfo MakeChunk(int n, double rate);

// The channel's transmit audio, block by block, until its transmission finished (tx_progress 6)
// and `tail` more seconds were generated, or `limit` seconds passed.
std::vector<float> TransmitUntilFinished(int channel, double rate, double tail, double limit,
                                         int block = 512, std::vector<float>* aux = nullptr);

// Every sample through the channel's receiver in blocks; then all received codes.
std::string ReceiveAll(int channel, const std::vector<float>& samples, double rate,
                       int block = 512);

// The text queued character by character into the transmit FIFO.
void QueueText(int channel, const std::string& text);

// Floats to and from a raw little-endian float32 file (for numpy).
void WriteFloats(const std::string& path, const std::vector<float>& samples);
std::vector<float> ReadFloats(const std::string& path);
