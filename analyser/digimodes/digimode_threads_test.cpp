// The sound thread and the GUI thread on the same channels: one channel sends a message that
// another receives, block by block in a thread of their own, while the GUI thread refills the
// transmit queue, runs the timer, retunes, reads the history and rebuilds two more channels, one
// of them loading and unloading a mode plug-in that the sound thread keeps calling.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/digimodes/digimode_test_support.h"

namespace {

class EngineThreads : public DigimodeFixture {
 protected:
  EngineThreads() : DigimodeFixture(8000.0) {}
};

TEST_F(EngineThreads, SoundThreadAndGuiThreadShareTheChannels) {
  const std::string message = "threads share the channels 0123456789";
  for (int channel : {0, 1}) {
    DigimodeConfig[channel].fc_rx = DigimodeConfig[channel].fc_tx = 1500.0;
    Restart(channel);
  }
  SafeStrCopy(DigimodeConfig[3].ModeDll.name,
              (std::string(DIGM_TEST_PLUGIN_DIR) + "/digm_test_full.so").c_str(), 256);
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  Digimode_SetTxRxState(1, DIGIMODE_TRANSMIT);
  Digimode_SetTxRxState(3, DIGIMODE_RECEIVE);

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread sound([&] {
    const int n = 256;
    std::vector<float> audio(n), aux(n), other(n);
    T_ChunkInfo chunk = MakeChunk(n, 8000.0);
    while (!stop) {
      Digimode_GenerateTxSamples(1, audio.data(), aux.data(), &chunk);
      Digimode_ProcessRxSamples(0, audio.data(), nullptr, &chunk);
      for (int channel : {2, 3}) {
        Digimode_ProcessRxSamples(channel, audio.data(), nullptr, &chunk);
        Digimode_GenerateTxSamples(channel, other.data(), nullptr, &chunk);
      }
      ++blocks;
      if (blocks % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });

  std::string received;
  size_t sent = 0;
  char history[300];
  int rebuilds = 0;
  for (int tick = 0; tick < 20000 && (received.find(message) == std::string::npos || rebuilds < 30);
       ++tick) {
    while (sent < message.size() && !Digimode_IsTxQueueFull(1) &&
           !Digimode_TxQueueHoldsOneSecond(1)) {
      Digimode_PutTxChar(1, static_cast<unsigned char>(message[sent++]));
    }
    for (int code; (code = Digimode_GetRxChar(0)) >= 0;) received += static_cast<char>(code);
    Digimode_OnTimer(1);
    Digimode_GetRxHistory(0, history, 255);
    {
      // Settings change under the channel's lock, as the sound thread reads them under it.
      {
        std::lock_guard<std::recursive_mutex> guard(Digimode_Channel(3)->lock);
        DigimodeConfig[3].ModeDll.use_it = tick % 2;
      }
      Restart(3);
      ++rebuilds;
      {
        std::lock_guard<std::recursive_mutex> guard(Digimode_Channel(2)->lock);
        DigimodeConfig[2].Modulation = tick % 2 ? 9 : 8;
      }
      Restart(2);
      Digimode_SetTxRxState(2, tick % 2 ? DIGIMODE_TRANSMIT : DIGIMODE_RECEIVE);
      Digimode_SetCenterFreq(2, 1000.0f + tick % 7);
      Digimode_SetTxFreq(2, 1200.0f);
      Digimode_SetTxFreq(1, 1500.0f);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop = true;
  sound.join();
  EXPECT_NE(received.find(message), std::string::npos) << received;
  EXPECT_GE(rebuilds, 30);  // while the sound thread ran
}

}  // namespace
