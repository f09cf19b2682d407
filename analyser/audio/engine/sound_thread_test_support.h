// Test support of the sound thread: the settings of a run through the ALSA file PCMs (48 kS/s
// stereo, 16 bits, stages off), a log of the blocks the chain delivered at its DAC tap, the
// main-timer service driven until a condition holds, and the end of the run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/audio/engine/engine_test_support.h"

struct T_DacBlock {
  int64_t SampleIndex;
  long double Utc;
  int Points;
  double Rate;
};

class SoundThreadTest : public EngineSettingsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings of a plain run: "default" devices, the chain's stages off, blocks of 4096 points.
  void PlainRunSettings();
  // The start call: the thread made, the devices opened by the settings check, beforeResume run,
  // the thread resumed.
  void Start(const std::function<void()>& beforeResume = {});
  // Serves the main timer until done() holds or `seconds` passed; false on the time-out.
  bool RunUntil(const std::function<bool()>& done, double seconds = 60.0);
  // Ends the thread and tears the module down.
  void Stop();
  // Called on every round of RunUntil, after the main-timer service.
  std::function<void()> m_OnTick;

  // The DAC blocks seen so far (copied).
  std::vector<T_DacBlock> Blocks();
  std::vector<float> DacLeft();
  void ClearBlocks();

 public:
  static std::mutex s_Mutex;
  static std::condition_variable s_Block;
  static std::vector<T_DacBlock> s_Blocks;
  static std::vector<float> s_DacLeft;
  bool m_Started = false;
};

// Little-endian 16-bit samples of a raw file, or of a sox-made signal (sox arguments after the
// output options "-r rate -b 16 -c channels -e signed -t raw").
std::vector<int16_t> ReadRaw16(const std::string& path);
std::vector<int16_t> SoxSignal(const std::string& folder, int rate, int channels,
                               const std::string& effect);
std::vector<uint8_t> BytesOf(const std::vector<int16_t>& samples);
// Runs a shell command line of the test (sox, soxi, ogginfo) and returns its standard output.
std::string RunTool(const std::string& command);
