// The sound thread's outputs and its pacing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/audio_via_tcp_feeder.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"

namespace {

// Delivers each processed block, L6 and R6 with the chunk info of NODE_L6, to the configured
// outputs, and paces the sound thread when no device write does so. SoundThd_WriteOutput first
// compares the device's rate with the chain's, then writes to the device or the DAC output buffer,
// and after that feeds the message and TCP receivers, whatever the output kind. SoundThd_Pace has
// to run after it, because it reads the OutputWritten flag that WriteDevice sets in the loop
// record. Results are reported through OutputState and OutputStatus in the shared thread record.
T_SoundThreadRecord& T() { return SoundModule.Thread; }
float* Chunk(int i) { return SoundModule.Chunks.Channel[i]; }
bool ReinitPending() { return SoundModule.DeviceReinitRequested.load() != 0; }
const T_ChunkInfo& Dac() { return SoundModule.Chain.Nodes[NODE_L6]; }

// The supported output rate nearest to r.
int NearestStandardRate(double r) {
  static constexpr int kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000};
  int best = kRates[0];
  for (int rate : kRates) {
    // The strict comparison keeps the lower rate on a tie: 46050 lies 1950 from both 44100 and
    // 48000 and gives 44100. Values beyond the table end up at 8000 or 192000.
    if (std::fabs(rate - r) < std::fabs(best - r)) best = rate;
  }
  return best;
}

void CheckOutputRate(const T_SoundLoop& loop) {
  CSound* sound = SoundModule.Device;
  const double rate = Dac().PrecSamplingRate;
  if (!loop.GotInput || sound == nullptr || !sound->IsOutputOpen() || !(rate > 0.0)) return;
  const int device = sound->GetOutputSampleRate();
  // Within ten percent counts as a match: for a chain rate of 48000 the limits are 43200 and
  // 52800, so a device at 44100 passes while one at 32000 leads to a reinit.
  if (device > 0.9 * rate && device < 1.1 * rate) return;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "Input 'ok' but OUTPUT sample rate mismatch (%d, %d); need to "
                          "(re-)initialize audio devices..",
                          static_cast<int>(rate), device);
  const int nearest = NearestStandardRate(rate);
  // Stored before the reinit is requested, so that the wanted rate is in place when the request is
  // seen. It is 0 when the nearest rate is already the configured one.
  T().OutputRateWanted.store(nearest == SndU().SampleRate ? 0 : nearest);
  RequestAudioDeviceReinit();
}

// Needs an existing device with its output open; SoundThd_WriteOutput checks both before the call.
void WriteDevice(T_SoundLoop* loop) {
  T_SoundThreadRecord& t = T();
  CSound* sound = SoundModule.Device;
  if (sound->m_OutputErrorCode.load() == SOUND_ERROR_OUTPUT_UNDERFLOW) {
    t.OutputState.store(3);
    SOUND_SetStatusText(t.OutputStatus, sound->m_OutputErrorText[0] != '\0'
                                            ? sound->m_OutputErrorText
                                            : "Audio output underflow");
  }
  // If an earlier step of this pass has already waited, the write gets a timeout of 0 so that it
  // adds no second delay.
  const int timeout = loop->Waited ? 0 : 1000;
  if (t.ProcessingDisabled.load() != 0 || t.TerminateRequested.load() != 0) return;
  int waited = 0;
  const int n = loop->OutputCount;
  const bool two = SndU().SoundThread.DAC_Channels >= 2;
  const int written = sound->OutWrite(Chunk(CHUNK_L6), two ? Chunk(CHUNK_R6) : nullptr, n, timeout,
                                      &waited, &Dac());
  if (waited > 0) loop->Waited = true;
  // Set even for a short write, so SoundThd_Pace adds no sleep of its own. The early return above
  // leaves it unset, and pacing can then take over.
  loop->OutputWritten = true;
  if (written == n) {
    t.OutputState.store(1);
    SoundModule.OutputBlocksWritten.fetch_add(1);
    return;
  }
  t.OutputState.store(3);
  const int code = sound->m_OutputErrorCode.load();
  // A short write with a nonzero timeout counts as a timeout and sets the status text. With
  // timeout 0 it is only logged, while no status text is set and the counter is below 5.
  if (timeout > 0) {
    SoundModule.OutputTimeouts.fetch_add(1);
    if (sound->m_OutputErrorText[0] != '\0') {
      SOUND_SetStatusText(t.OutputStatus, sound->m_OutputErrorText);
    } else {
      char text[128];
      std::snprintf(text, sizeof text, "Error, nSamplesWritten=%d", written);
      SOUND_SetStatusText(t.OutputStatus, text);
    }
  } else if (t.OutputStatus[0] == '\0' && t.ShortWriteMessages < 5) {
    ++t.ShortWriteMessages;
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                            "SoundThd: Tried to write %d samples, but only %d were written.", n,
                            written);
  }
  const double now = Dac().TimeOfArrival;
  // Throttles the log by the chunk's arrival time: after an entry at 100.0, a failure at 104.0 is
  // not logged here and one at 111.0 is.
  if (now - t.LastOutputErrorLog > 10.0) {
    t.LastOutputErrorLog = now;
    if (code != 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "%s in SoundOutWrite",
                              ErrorCodeToText(code));
    } else {
      ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                              "Sound output failed but no MMSYS error ?!?");
    }
  }
}

void WriteDaServer(const T_SoundLoop& loop) {
  T_SoundThreadRecord& t = T();
  const int n = loop.OutputCount;
  const bool two = SoundModule.Chain.ChainChannels == 2;
  float* fifo = SoundModule.Chunks.Paired;
  // The block is skipped if its interleaved samples exceed 4 * ChunkSize floats: with a ChunkSize
  // of 1024, 2048 stereo frames need 4096 and still pass.
  if (fifo == nullptr || n * (two ? 2 : 1) > 4 * SoundModule.ChunkSize.load()) return;
  for (int i = 0; i < n; ++i) {
    fifo[two ? 2 * i : i] = Chunk(CHUNK_L6)[i];
    if (two) fifo[2 * i + 1] = Chunk(CHUNK_R6)[i];
  }
  // A copy, because NrChannels is set to describe the interleaved data and the chain node must
  // keep its own value.
  T_ChunkInfo ci = Dac();
  ci.NrChannels = two ? 2 : 1;
  if (!SoundModule.Chain.DacOutputBuffer.EnterSamples(fifo, nullptr, 0, &ci)) {
    t.OutputState.store(3);
    SOUND_SetStatusText(t.OutputStatus, "Failed to enter samples in the DAC Output Buffer");
  }
}

// Sends to the endpoint the main timer found; one that fails is dropped (unless the timer has
// published another meanwhile) so that the timer looks again. No look-up here: that reads the
// file system.
bool SendToTarget(T_AudioMsgFifo* fifo) {
  std::atomic<intptr_t>& published = T().AudioMsgTarget;
  // Read once, so that the send and the exchange below refer to the same endpoint: if 101 fails
  // while the timer publishes 102, the exchange finds 102 and leaves it.
  intptr_t target = published.load();
  if (target == 0) return false;
  const intptr_t own = SOUND_Peers.OwnAudioEndpoint != nullptr ? SOUND_Peers.OwnAudioEndpoint() : 0;
  if (AudioMsg_SendViaCopyData(fifo, own, target, 16) != 0) return true;
  published.compare_exchange_strong(target, 0);
  return false;
}

void SendMessages(const T_SoundLoop& loop) {
  T_SoundThreadRecord& t = T();
  const T_UserConfig& u = SndU();
  T_AudioMsgFifo* fifo = SoundModule.SendFifo.load();
  const bool two = SoundModule.Chain.ChainChannels == 2;
  // The FIFO is made on the first block and then reused. A failed creation leaves SendFifo null,
  // so the next block tries again.
  if (fifo == nullptr) {
    AudioMsg_InitFifo(&fifo, Dac().PrecSamplingRate, two ? 2 : 1);
    SoundModule.SendFifo.store(fifo);
    if (fifo == nullptr) return;
  }
  AudioMsg_SetSampleRate(fifo, Dac().PrecSamplingRate);
  AudioMsg_StoreTimestamp(fifo, Dac().UnixDateAndTime);
  const int n = AudioMsg_WriteFrames(fifo, loop.OutputCount, Chunk(CHUNK_L6),
                                     two ? Chunk(CHUNK_R6) : nullptr);
  // Counts the points put into the FIFO, whether or not a transport then takes them.
  t.OutputPointsSent.fetch_add(n);
  bool sent = false;
  if (u.AudioFileIo.SendAudioViaCopydata != 0) sent = SendToTarget(fifo);
  // Tried even if copy-data has already succeeded; one success of the two is enough for
  // OutputState 1.
  if ((u.AudioViaIp.Options & 2) != 0 && SoundModule.AudioMsgSocketState == 1 &&
      AudioMsg_SendViaUdp(fifo, SoundModule.AudioMsgSocket, u.AudioViaIp.SendToIp,
                          u.AudioViaIp.SendToPort) != 0) {
    sent = true;
  }
  if (sent) {
    t.OutputState.store(1);
  } else {
    t.OutputState.store(3);
    SOUND_SetStatusText(t.OutputStatus, "Failed to send audio samples via UDP");
  }
}

}  // namespace

void SoundThd_WriteOutput(T_SoundLoop* loop) {
  if (SoundModule.OutputStarted.load() == 0) return;
  CheckOutputRate(*loop);
  CSound* sound = SoundModule.Device;
  const bool deviceOpen = sound != nullptr && sound->IsOutputOpen();
  if (UsesOutputDevice() != 0 && !deviceOpen && !ReinitPending()) {
    ErrorHistory_AddMessage(
        ERROR_LEVEL_ERROR, 0, -1.0,
        "About to re-init audio devices: OUTPUT device should be open, but isn't (%s).",
        SndM().AudioOutputDeviceOrDriver);
    RequestAudioDeviceReinit();
  }
  const int kind = SoundModule.OutputKind.load();
  // While a reinit is pending the device gets no samples, but the message and TCP receivers below
  // still get the block.
  if ((kind == SOUND_OUT_DAC || kind == SOUND_OUT_PLUGIN) && loop->OutputCount > 0 && deviceOpen &&
      !ReinitPending()) {
    WriteDevice(loop);
  } else if (kind == SOUND_OUT_DA_SERVER && loop->OutputCount > 0) {
    WriteDaServer(*loop);
  }
  const T_UserConfig& u = SndU();
  if (loop->OutputCount > 0 &&
      (u.AudioFileIo.SendAudioViaCopydata != 0 || (u.AudioViaIp.Options & 2) != 0)) {
    SendMessages(*loop);
  }
  if ((u.AudioViaIp.Options & 8) != 0 && loop->OutputCount > 0) {
    const T_ChunkInfo& ci = Dac();
    // The feeder gets the time of the block's end: 4800 points at 48000 add 0.1 s to the chunk's
    // timestamp. The lower limit of 1.0 prevents a division by zero.
    const double end = static_cast<double>(ci.UnixDateAndTime) +
                       loop->OutputCount / std::max(ci.PrecSamplingRate, 1.0);
    const bool two = SoundModule.Chain.ChainChannels == 2;
    AudioViaTCP_FeedSamples(ci.PrecSamplingRate, end, two ? 2 : 1, loop->OutputCount,
                            Chunk(CHUNK_L6),
                            two ? Chunk(CHUNK_R6) : static_cast<const float*>(nullptr));
  }
}

void SoundThd_Pace(T_SoundLoop* loop) {
  T_SoundThreadRecord& t = T();
  if (!loop->DidIo || loop->OutputWritten) return;
  const double rate = t.InputRate;
  const double blockSeconds = rate > 0.0 ? t.Block.NrSamplePoints / rate : 0.1;
  // An unknown rate or an empty block falls back to 0.1 s, so the clock still advances.
  const int64_t block = static_cast<int64_t>((blockSeconds > 0.0 ? blockSeconds : 0.1) * 1e9);
  const int64_t now = SoundThd_Now_ns();
  // The deadline moves on by one block from the last deadline, not from now, which absorbs
  // processing time: with 50 ms blocks and 10 ms of work since the last deadline, 40 ms remain to
  // sleep.
  t.PacingClock = t.PacingClock == 0 ? now + block : t.PacingClock + block;
  int64_t d = t.PacingClock - now;
  // More than one block off in either direction, the clock restarts: a deadline 70 ms in the past
  // with 50 ms blocks gives a fresh 50 ms wait instead of a run of unpaced blocks to catch up.
  if (d > block || d < -block) {
    t.PacingClock = now + block;
    d = block;
  }
  // A remainder of up to 1 ms is not slept; it stays in PacingClock and counts in the next pass.
  // One sleep lasts 1 s at most.
  if (d > 1000000) {
    SoundThd_SleepUntil(now + std::min<int64_t>(d, 1000000000LL));
    loop->Waited = true;
  }
}
