// Test support: a receiver feed in the test's hand, a FIFO that an ALSA "file" PCM reads as its
// input (TAlsaFilePcm of Path()). It delivers what the test writes and nothing else: while the
// test writes nothing, a read of the PCM waits inside ALSA, as on a feed that has stalled.
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

class TFifoFeed {
 public:
  TFifoFeed();   // the FIFO in a fresh folder, held open for writing; throws when it cannot be
  ~TFifoFeed();  // Close()
  TFifoFeed(const TFifoFeed&) = delete;
  TFifoFeed& operator=(const TFifoFeed&) = delete;

  const std::string& Path() const { return FifoPath; }

  // Hands Bytes to the reader; at most what the FIFO holds (64 KiB) beyond what was read.
  void Write(const std::vector<uint8_t>& Bytes);
  // Ends the feed: a read that waits on it returns at the end of the file.
  void Close();

 private:
  QTemporaryDir Dir;
  std::string FifoPath;
  int Fd = -1;  // read and write: the PCM's open of the FIFO does not wait for a writer
};

}  // namespace platform::testing
