/*
 * Puts recording lambdas in place of the engine's neighbours, so that a test can run channels and
 * then read in Fakes what the engine asked for. SetUp fills Fakes and the hooks before it starts
 * the engine, and TearDown stops the engine before it clears them. The helpers pump audio through
 * a channel in fixed blocks: what TransmitUntilFinished collects can go straight into ReceiveAll.
 */
#include "analyser/digimodes/digimode_test_support.h"

#include <cstdio>
#include <cstring>

#include "analyser/settings/user_config.h"

T_FakeNeighbours Fakes;

namespace {

void InstallFakes() {
  // Starting from a fresh record drops any hook that a test set by hand, before the fakes go in.
  DigimodePeers = T_DigimodePeers{};
  DigimodePeers.ChainInputSampleRate = [] { return Fakes.rate; };
  DigimodePeers.ChainMaxBlockLength = [] { return static_cast<int32_t>(Fakes.maxBlock); };
  DigimodePeers.SetPttLine = [](int on) { Fakes.ptt.push_back(on); };
  DigimodePeers.SelectInputSource = [](bool in, bool out) {
    Fakes.selections.emplace_back(in, out);
  };
  DigimodePeers.SoundCardInAndOut = [] { return Fakes.soundCardInAndOut; };
  DigimodePeers.SetTapSampleRates = [] { ++Fakes.tapUpdates; };
  DigimodePeers.OnTxCharTaken = [](int channel) { ++Fakes.charsTaken[channel]; };
  DigimodePeers.ShowMessage = [](const char* text) { Fakes.messages.emplace_back(text); };
  DigimodePeers.RfToAfFrequency = [](int a, int c, double f, int mode) {
    // Without a conversion from the test, the frequency comes back unchanged.
    return Fakes.rfToAf != nullptr ? Fakes.rfToAf(a, c, f, mode) : f;
  };
  DigimodeModems = T_DigimodeModemHooks{};
}

}  // namespace

DigimodeFixture::DigimodeFixture(double rate) : rate_(rate) {}
DigimodeFixture::~DigimodeFixture() = default;

void DigimodeFixture::SetUp() {
  // Fakes is global and outlives each fixture, so the records of the test before are wiped here;
  // the rate follows at once because the engine reads it through the hook.
  Fakes = T_FakeNeighbours{};
  Fakes.rate = rate_;
  InstallFakes();
  UConfig.DigimodePreambleFlags = 0;
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].ConnectSpectrumTo_Q = 2;
  Digimode_Init();
}

void DigimodeFixture::TearDown() {
  // The engine stops first, while its peers are still in place.
  Digimode_Exit();
  DigimodePeers = T_DigimodePeers{};
  DigimodeModems = T_DigimodeModemHooks{};
}

void DigimodeFixture::Restart(int channel) {
  Digimode_StartChannel(channel, DigimodeConfig[channel].OperMode);
}

T_ChunkInfo MakeChunk(int n, double rate) {
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.NrSamplePoints = static_cast<uint32_t>(n);
  chunk.PrecSamplingRate = rate;
  chunk.MaxSamplePoints = n;
  return chunk;
}

std::vector<float> TransmitUntilFinished(int channel, double rate, double tail, double limit,
                                         int block, std::vector<float>* aux) {
  std::vector<float> out;
  std::vector<float> left(block), right(block);
  const t_DigM_Vars* v = Digimode_Channel(channel);
  // Negative until the transmission has finished, then the stream time of the block in which it
  // did.
  double after = -1.0;
  T_ChunkInfo chunk = MakeChunk(block, rate);
  for (double t = 0.0; t < limit; t += block / rate) {
    chunk.StreamTime = t;
    if (!Digimode_GenerateTxSamples(channel, left.data(), aux != nullptr ? right.data() : nullptr,
                                    &chunk))
      break;
    out.insert(out.end(), left.begin(), left.end());
    if (aux != nullptr) aux->insert(aux->end(), right.begin(), right.end());
    if (after < 0.0 && v->shared.tx_progress == DIGM_TX_FINISHED) after = t;
    // Time moves in whole blocks: 512 points at 8000 Hz are 0.064 s, so a tail of 0.1 s takes two
    // more blocks. A transmission that never finishes ends at the limit.
    if (after >= 0.0 && t - after >= tail) break;
  }
  return out;
}

std::string ReceiveAll(int channel, const std::vector<float>& samples, double rate, int block) {
  std::string text;
  T_ChunkInfo chunk = MakeChunk(block, rate);
  // Only whole blocks are fed: 1300 samples in blocks of 512 make two blocks, and the last 276 are
  // not used.
  for (size_t at = 0; at + block <= samples.size(); at += block) {
    chunk.StreamTime = at / rate;
    Digimode_ProcessRxSamples(channel, samples.data() + at, nullptr, &chunk);
    // Emptied after each block, so that a long recording cannot overflow the receive FIFO and lose
    // its oldest codes.
    for (int code; (code = Digimode_GetRxChar(channel)) >= 0;) text += static_cast<char>(code);
  }
  return text;
}

void QueueText(int channel, const std::string& text) {
  // Going through unsigned char keeps bytes above 127 from becoming negative codes.
  for (unsigned char c : text) Digimode_PutTxChar(channel, c);
}

void WriteFloats(const std::string& path, const std::vector<float>& samples) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(samples.data(), sizeof(float), samples.size(), f), samples.size());
  std::fclose(f);
}

std::vector<float> ReadFloats(const std::string& path) {
  std::vector<float> samples;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A missing file gives an empty vector and no test failure, so the caller has to check the size.
  if (f == nullptr) return samples;
  float chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, sizeof(float), 4096, f)) > 0)
    samples.insert(samples.end(), chunk, chunk + got);
  std::fclose(f);
  return samples;
}
