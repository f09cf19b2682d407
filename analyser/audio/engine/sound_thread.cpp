// TSoundThread: its life cycle, the park handshake and the loop.
#include "analyser/audio/engine/sound_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/big_buffer_access.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/audio_device_names.h"

namespace {

// Runs the sound thread's loop and the handshakes by which another thread starts, holds and ends
// it. The two sides share the record returned here: ParkMutex guards the park flags, and atomics
// carry the requests and counters. Execute prepares once, then each loop passes the park point,
// refreshes the settings copy, stamps a block, reads, corrects, processes, writes, paces and
// idles. SOUND_TryParkThread or SOUND_ParkThread asks for the hold, and SOUND_ReleaseThread must
// follow. To end, the terminate flag is set first, then the thread is woken from whichever wait it
// is in.
T_SoundThreadRecord& T() { return SoundModule.Thread; }
float* Chunk(int i) { return SoundModule.Chunks.Channel[i]; }

// Must run on the sound thread itself, as Run does, because the nice value is set for the calling
// thread's id.
void ApplyPriority() {
  const T_MachineConfig& m = SndM();
  const int inClass =
      CFG_ClassifyAudioDevice(m.AudioInputDeviceOrDriver, m.AudioInputDriverParamStr);
  const bool special = inClass == AUDIO_DEVICE_LIBRARY || inClass == AUDIO_DEVICE_SDR_IQ ||
                       inClass == AUDIO_DEVICE_PERSEUS;
  const int nice = SoundThreadNiceValue(m.AudioThreadPriority, special);
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  // A raise the system refuses (no privilege) leaves the thread at the normal value.
  if (setpriority(PRIO_PROCESS, tid, nice) != 0 && nice < 0) setpriority(PRIO_PROCESS, tid, 0);
}

// Two block lengths but at least half a second: blocks of 100 ms give 500 ms, blocks of 400 ms
// give 800 ms.
int ReadTimeout_ms() { return std::max(2 * SndM().AudioChunkSize_ms, 500); }

// The top of the loop: hold still while the GUI works.
void ParkPoint() {
  T_SoundThreadRecord& t = T();
  std::unique_lock<std::mutex> lock(t.ParkMutex);
  if (!t.ParkRequested) return;
  t.Parked = true;
  t.ParkChanged.notify_all();
  // A terminate request also ends the hold, so a parked thread can be shut down without a release.
  // Parked is written only here, under the mutex. If a new request comes after a release but
  // before this thread has woken, it still finds Parked true, and the predicate keeps the thread
  // waiting.
  t.ParkChanged.wait(lock, [&t] { return !t.ParkRequested || t.TerminateRequested.load() != 0; });
  t.Parked = false;
}

void StartOfExecute() {
  T_SoundThreadRecord& t = T();
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Launching Sound Thread..");
  DEBUG_Printf("Launching Sound Thread");
  t.LoopLeft.store(0);
  for (T_BigBufferRef& ref : SoundModule.BigBuffers) {
    T_BigBuffer* b = ref.load();
    if (b != nullptr) BigBuf_ResetChunkInfos(b);
  }
}

void PrepareLoop() {
  T_SoundThreadRecord& t = T();
  const T_UserConfig& u = SndU();
  ChunkInfo_Init(&t.Block);
  ChunkInfo_SetGpsPosition(&t.Block);
  t.Block.FullScaleValue = 1.0;
  t.Block.UnixDateAndTime = -1.0L;
  // The value -1 marks the clock as not set; StampBlock then takes it from the first block.
  // StartTime is a plain field, read only after the acquiring load of its flag.
  t.SampleClock = t.UseStartTime.load(std::memory_order_acquire) ? t.StartTime : -1.0L;
  for (auto& s : t.PendingStates) s.store(0);
  for (float* p : SoundModule.Chunks.DigitalOut) ClearFloats(p, SoundModule.ChunkSize.load());
  const int chainChannels =
      GetProcessingChannelCount() > 1 || u.SoundThread.ChainBothChannels != 0 ? 2 : 1;
  SoundLock();  // the GUI reads the count under the chain lock
  SoundModule.Chain.ChainChannels = chainChannels;
  SoundUnlock();
  t.InputChannels = u.SoundThread.ADC_Channels;
  for (int c : {0, 1, 12, 13}) ClearFloats(Chunk(c), SoundModule.ChunkSize.load());
  // Written as a negated comparison so that a NaN is reset to 0 too, not just a negative time.
  if (!(t.StreamTime.load() >= 0.0)) t.StreamTime.store(0.0);
  ClearSampleTimestamps();
  t.PacingClock = 0;
  t.ProcessingDisabled.store(0);
  t.OverloadCount = 0;
  t.SampleCounter = 0;
  DEBUG_Printf("Entering audio thread loop");
}

// When this returns false the loop skips the whole block but still reaches Idle, which keeps a
// suspended thread from spinning.
bool MayRead() {
  const T_SoundThreadRecord& t = T();
  if (t.TerminateRequested.load() != 0 || SoundModule.DeviceReinitRequested.load() != 0)
    return false;
  if (t.InputRestartRequested.load() != 0 || t.Suspended.load() != 0) return false;
  return SoundModule.ChunkSize.load() > 0 && Chunk(CHUNK_L1) != nullptr;
}

// The alignment requests of the big buffers and the NCO copy, inside a pass through their
// gate: a change guard of the GUI waits until the thread has left these records.
void AlignBigBuffers() {
  BigBufGatePass pass;
  // If the gate does not open, the requests stay in UserWord and are tried again with the next
  // block.
  if (!pass.Open()) return;
  for (T_BigBufferRef& ref : SoundModule.BigBuffers) {
    T_BigBuffer* a = ref.load();
    if (a == nullptr) continue;
    // UserWord holds the index of the partner buffer. Zero, negative or too large values mean
    // there is nothing to align.
    const int other = a->UserWord.load();
    if (other <= 0 || other >= SOUND_BIG_BUFFERS) continue;
    T_BigBuffer* b = SoundModule.BigBuffers[other].load();
    if (b != nullptr) {
      // Both buffers jump to the later position and restart their decimators, so they stay in step
      // from here on: write indexes 1000 and 1200 both become 1200.
      const int64_t index = std::max(a->WriteIndex.load(), b->WriteIndex.load());
      for (T_BigBuffer* x : {a, b}) {
        x->WriteIndex.store(index);
        Decimator_InitChain(x->Stages, DECIMATOR_MAX_STAGES, x->Decimation, &x->NrStages);
      }
    }
    // The request is used up even when the partner buffer does not exist.
    a->UserWord.store(-1);
  }
  const T_FftConfig& fft = SndU().Fft[0];
  if (fft.Params[0].NeedPhaseInfo != 0) {
    T_BigBuffer* b0 = SoundModule.BigBuffers[0].load();
    T_BigBuffer* b1 = SoundModule.BigBuffers[1].load();
    // With phase information wanted, the second buffer takes over the first one's oscillator
    // frequency, phase and sweep, so that both mix with the same oscillator.
    if (b0 != nullptr && b1 != nullptr) {
      b1->NcoFrequency.store(b0->NcoFrequency.load());
      b1->NcoPhase = b0->NcoPhase;
      b1->SweepRate = b0->SweepRate;
    }
  }
}

// Step 3: alignment requests of the big buffers, the NCO copy and the component states.
void PrepareBlock(int chunkSize) {
  T_SoundThreadRecord& t = T();
  const int capacity = SoundModule.ChunkSize.load();
  t.MaxSamplePoints = std::clamp(capacity, 1, std::max(capacity, 1));
  AlignBigBuffers();
  SOUND_PublishComponentStates();
  // Clears what the previous block left, so a channel that the read does not fill carries silence.
  for (int c : {0, 1, 12, 13}) ClearFloats(Chunk(c), chunkSize);
}

// Steps 4 .. 7: the block record.
void StampBlock(int chunkSize) {
  T_SoundThreadRecord& t = T();
  const T_UserConfig& u = SndU();
  T_ChunkInfo& ci = t.Block;
  ci.ProcessingFlags &= ~0x10u;
  ci.NrSamplePoints = static_cast<uint32_t>(chunkSize);
  ci.MaxSamplePoints = t.MaxSamplePoints;
  ci.NrChannels = t.InputChannels;
  ci.PrecSamplingRate = t.InputRate;
  ci.RadioFrequency = (u.Sdr.Options & 2) != 0 ? u.Sdr.NcoFreqHz : 0.0;
  ci.TimeOfArrival = TIM_GetCurrentUnixDateAndTime();
  ci.OutputLatency = u.SoundThread.AudioOutputLatency_ms / 1000.0 +
                     (SoundModule.Device != nullptr ? SoundModule.Device->GetOutputLatency() : 0.0);
  // A clock below this bound has not been set yet. It starts from the record's own time if that is
  // flagged valid (0x08), else from the arrival time, and the sample count starts again at 0.
  if (t.SampleClock < 999.999L) {
    if ((ci.ValidityFlags & 0x08) != 0) {
      t.SampleClock = ci.UnixDateAndTime;
    } else {
      t.SampleClock = ci.TimeOfArrival;
      ci.UnixDateAndTime = ci.TimeOfArrival;
    }
    t.SampleCounter = 0;
    ci.SampleIndex = 0;
  } else {
    ci.SampleIndex = t.SampleCounter;
    if ((ci.ValidityFlags & 0x08) != 0) {
      ci.UnixDateAndTime = t.SampleClock;
    } else if (SOUND_AnalysedFileRate() <= 0.0) {
      if (u.SoundThread.PrimaryTimeSource == 0) {
        ci.UnixDateAndTime = t.SampleClock;
        ci.ValidityFlags = (ci.ValidityFlags | 0x08) & ~0x10u;
        // Positive when the time counted from samples runs ahead of the system time. Beyond 2 s
        // either way it is reported, at most once in 60 s; the clock itself is not corrected here.
        const double deviation = static_cast<double>(t.SampleClock - ci.TimeOfArrival);
        if ((deviation < -2.0 || deviation > 2.0) &&
            ci.TimeOfArrival - t.LastDeviationReport > 60.0) {
          t.LastDeviationReport = ci.TimeOfArrival;
          ErrorHistory_AddMessage(
              ERROR_LEVEL_ERROR, 0, -1.0,
              "Audio-sample-based time (A) deviates from the 'system time' (B) !  A-B = %lf sec.",
              deviation);
        }
      } else if (u.SoundThread.PrimaryTimeSource == 1) {
        ci.ValidityFlags |= 0x08;
      }
    }
  }
  // The clock holds the time of this block's first point (also while a file is analysed, when
  // the record's time is the last block's until the read sets it).
  t.BlockStartClock = t.SampleClock;
  const double rate = t.InputRate;
  if (rate > 0.0) {
    t.StreamTime.store(t.StreamTime.load() + ci.NrSamplePoints / rate);
    // From here the clock is the time of the next block's first point: 4800 points at 48000 Hz
    // move it on by 0.1 s. Without a positive rate both times stand still.
    t.SampleClock += ci.NrSamplePoints / static_cast<long double>(rate);
  }
  if (u.SrCalibrator.Enabled != 0 && u.SrCalibrator.MeasureOnly == 0 &&
      SOUND_Peers.SrCalGetMeasuredSampleRate != nullptr) {
    // Asks for the rate at the middle of the block: with a count of 8192 and blocks of 4096 points
    // that is sample 10240.
    double measured = SOUND_Peers.SrCalGetMeasuredSampleRate(t.SampleCounter + chunkSize / 2);
    if (u.SampleRateDivisor > 1) measured /= u.SampleRateDivisor;
    const double nominal = SOUND_GetNominalSampleRate(TAP_L1);
    if (measured > 0.0) {
      // A measurement more than 250 Hz off is not believed: with a nominal 48000 Hz, 48100 is used
      // but 48300 falls back to 48000.
      if (std::fabs(measured - nominal) > 250.0) measured = nominal;
      ci.PrecSamplingRate = measured;
      // Execute takes this as the input rate from the next loop on, so this block's clock step
      // above still used the earlier rate.
      t.CalibratedInputRate.store(measured);
      BigBufGatePass pass;  // the phase meters' records stay while their rate is written
      for (int i : {5, 6}) {
        T_BigBuffer* b = SoundModule.BigBuffers[i].load();
        if (pass.Open() && BigBuf_IsValid(b)) b->InputSampleRate.store(measured);
      }
    }
  }
  // Taken after the advance above, so it already includes this block's duration.
  ci.StreamTime = t.StreamTime.load();
}

// The record of a node that the chain does not write itself, under the chain lock that the
// windows copy the records under.
void SetNodeRecord(int node, const T_ChunkInfo& ci) {
  // Taken for the copy alone and released before Process takes the same lock for the chain.
  SoundLock();
  SoundModule.Chain.Nodes[node] = ci;
  SoundUnlock();
}

// Step 10: I/Q adjustment and the third and fourth inputs.
void CorrectInput(const T_SoundLoop& loop) {
  T_SoundThreadRecord& t = T();
  const T_UserConfig& u = SndU();
  const int n = static_cast<int>(t.Block.NrSamplePoints);
  if (u.SoundThread.IQInputAdjustEnable != 0 && t.InputChannels >= 2) {
    const double b = u.SoundThread.IQAdjustBalance * 0.01;
    // Degrees to radians. The value is used directly as the cross-feed factor, the small-angle
    // form of a rotation: 1 degree adds about 0.01745 of Q to I.
    const double phi = u.SoundThread.IQAdjustPhase * 3.14159265358979323846 / 180.0;
    const float gI = static_cast<float>(b < 0.0 ? 1.0 + b : 1.0);
    const float gQ = static_cast<float>(b >= 0.0 ? 1.0 - b : 1.0);
    float* I = Chunk(CHUNK_L1);
    float* Q = Chunk(CHUNK_R1);
    for (int k = 0; k < n; ++k) {
      const float i = I[k], q = Q[k];
      I[k] = i * gI + q * static_cast<float>(phi);
      Q[k] = q * gQ;
    }
  }
  if (t.InputChannels <= 2 || !loop.GotInput) return;
  const bool four = t.InputChannels >= 4;
  SetNodeRecord(NODE_X0, t.Block);
  // Each tap is delivered together with its partner channel; with three inputs there is no
  // partner, so tap 0 and a null pointer are passed.
  Chain_DeliverToTap(16, Chunk(CHUNK_X), four ? 17 : 0, four ? Chunk(CHUNK_Y) : nullptr, &t.Block,
                     &t.Block);
  if (four) {
    SetNodeRecord(NODE_Y0, t.Block);
    Chain_DeliverToTap(17, Chunk(CHUNK_Y), 16, Chunk(CHUNK_X), &t.Block, &t.Block);
  }
  // With no preprocessing active, the nodes behind it get the same unprocessed input.
  if (IsInputPreprocessingActive() == 0) {
    SetNodeRecord(NODE_X1, t.Block);
    Chain_DeliverToTap(19, Chunk(CHUNK_X), four ? 20 : 0, four ? Chunk(CHUNK_Y) : nullptr, &t.Block,
                       &t.Block);
    if (four) {
      SetNodeRecord(NODE_Y1, t.Block);
      Chain_DeliverToTap(20, Chunk(CHUNK_Y), 19, Chunk(CHUNK_X), &t.Block, &t.Block);
    }
  }
}

// Step 11: the chain (under the chain lock, so the GUI never replaces what a block uses).
void Process(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  const bool inputActive =
      SoundModule.InputKind.load() != SOUND_IN_NONE && SoundModule.InputRunning.load() != 0;
  // A running input that gave no data skips the chain. With no input running the chain still runs,
  // on the block arrays as they are.
  if (t.ProcessingDisabled.load() != 0 || SoundModule.ChunkSize.load() < 1 ||
      (!loop->GotInput && inputActive)) {
    loop->OutputCount = 0;
    return;
  }
  if (t.FirstChainRun) DEBUG_Printf("First call of RunProcessingChain() ..");
  // Started before the lock is taken, so time spent waiting for the GUI counts towards the
  // overload check below.
  const int64_t start = SoundThd_Now_ns();
  SoundLock();
  const int ok = SOUND_RunProcessingChain(
      std::min(chunkSize, static_cast<int>(t.Block.NrSamplePoints)), &t.Block);
  if (ok != 0) {
    loop->OutputCount = static_cast<int>(SoundModule.Chain.Nodes[NODE_L6].NrSamplePoints);
    // Each good block takes back one failure, so failures alternating with successes never reach
    // the limit.
    if (t.ChainFailures.load() > 0) t.ChainFailures.fetch_sub(1);
    if (SOUND_Peers.WebReceiverClients != nullptr && SOUND_Peers.WebReceiverClients() > 0 &&
        SOUND_Peers.WebReceiverFeedAudio != nullptr) {
      // Still under the chain lock, since the samples and their record belong to the chain.
      SOUND_Peers.WebReceiverFeedAudio(Chunk(CHUNK_L6), &SoundModule.Chain.Nodes[NODE_L6]);
    }
    t.BlocksProcessed.fetch_add(1);
  } else {
    loop->OutputCount = 0;
    // Starting from zero, the eleventh failure in a row switches processing off, unless overload
    // detection is disabled. The count is held at 10, so one more failure is enough to trip it
    // again. PrepareLoop clears the switch when the loop starts.
    if (t.ChainFailures.fetch_add(1) + 1 > 10) {
      t.ChainFailures.store(10);
      if (SndM().DisableOverloadDetection == 0) t.ProcessingDisabled.store(1);
    }
  }
  SoundUnlock();
  if (t.FirstChainRun) {
    t.FirstChainRun = false;
    if (SOUND_Peers.CheckIntegrity != nullptr) SOUND_Peers.CheckIntegrity();
    DEBUG_Printf("Back from RunProcessingChain()");
  }
  const double nominal = SOUND_GetNominalSampleRate(TAP_L1);
  const double seconds = (SoundThd_Now_ns() - start) * 1e-9;
  if (!loop->Retried && nominal > 0.0) {
    const double blockTime = chunkSize / nominal;
    // Both bounds must be passed. A block of 4096 points at 48000 Hz lasts 85 ms, so four times
    // that is 0.34 s and the 1 s bound decides; for blocks of 0.5 s it is 2 s.
    if (seconds > 4.0 * blockTime && seconds > 1.0) {
      // Only 51 slow blocks in succession count, as one block in time resets the counter. A
      // retried read leaves it unchanged.
      if (++t.OverloadCount >= 51) {
        t.OverloadCount = 0;
        if (SndM().DisableOverloadDetection == 0) t.ProcessingDisabled.store(1);
      }
    } else {
      t.OverloadCount = 0;
    }
  }
}

// Step 15: the idle rule.
void Idle(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  // Something in this loop already took real time, so no extra sleep is needed.
  if (loop->Waited || loop->ReadBlocked) {
    t.IdleCount = 0;
    return;
  }
  // Ten loops without a wait are let through; from the eleventh on each one sleeps. Holding the
  // count at 10 keeps that so until a loop waits again.
  if (++t.IdleCount <= 10) return;
  t.IdleCount = 10;
  t.Active.store(0);
  const double rate = t.InputRate;
  // One block's duration, or 1 s when the rate is unusable. 4096 points at 48000 Hz give 85 ms; a
  // speed of 100 percent shortens that to 77 ms and 200 percent to 38 ms, so the loop runs
  // slightly ahead of the nominal speed.
  double seconds = rate > 10.0 ? chunkSize / rate : 1.0;
  const int speed = SndU().SoundThread.FreeRunningSpeedPcnt;
  if (speed > 0) seconds *= 90.0 / speed;
  seconds = std::clamp(seconds, 0.001, 5.0);
  SoundThd_SleepUntil(SoundThd_Now_ns() + static_cast<int64_t>(seconds * 1e9));
}

// Disabling processing is logged once.
void LogDisabledOnce(bool* logged) {
  const bool disabled = T().ProcessingDisabled.load() != 0;
  // Logs only the change to disabled; if processing comes back and is disabled again, it is logged
  // again.
  if (disabled && !*logged)
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "Sound thread: processing disabled");
  *logged = disabled;
}

}  // namespace

int SoundThreadNiceValue(int priority, bool special) {
  switch (priority) {
    case -3:
      return 10;
    case -2:
      return 5;
    case -1:
      return 0;
    case 1:
      return -5;
    case 2:
      return -10;
    default:
      return special ? 0 : -5;
  }
}

TSoundThread::TSoundThread(bool createSuspended) : m_Running(!createSuspended) {
  T_SoundThreadRecord& t = T();
  if (SOUND_Peers.ShowShutdownProgress != nullptr)
    SOUND_Peers.ShowShutdownProgress("Creating sound thread");
  // The buffers, counters and flags are reset before the thread is created, so nothing else can be
  // using them through this thread yet.
  for (T_BigBufferRef& ref : SoundModule.BigBuffers) {
    T_BigBuffer* b = ref.load();
    if (b != nullptr) b->WriteIndex.store(0);
  }
  for (int i = 0; i < SOUND_CHANNEL_CHUNKS; ++i)
    ClearFloats(Chunk(i), SoundModule.Chunks.ChannelSize[i]);
  for (float* p : SoundModule.Chunks.GeneratorOut) ClearFloats(p, SoundModule.ChunkSize.load());
  t.InputErrors.store(0);
  t.ChainFailures.store(0);
  t.TerminateRequested.store(0);
  t.LoopLeft.store(0);
  t.ExitCount.store(0);
  t.FirstChainRun = true;
  SoundModule.ComponentStates[SOUND_COMPONENT_THREAD_ENDED].store(0);
  ClearSampleTimestamps();
  {
    std::lock_guard<std::mutex> lock(t.ParkMutex);
    // While this is false, park requests succeed at once: a thread still waiting in Run uses no
    // blocks and could not answer.
    t.Started = !createSuspended;
    t.ParkRequested = false;
  }
  // Published before the thread exists, so its first refresh in Run finds a settings copy.
  SOUND_PublishSettings(true);
  // Comes last because Run immediately uses the mutex, the condition and m_Running.
  m_Thread = std::thread([this] { Run(); });
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Created sound thread");
}

TSoundThread::~TSoundThread() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;  // a thread never resumed goes straight to its end
  }
  m_Resumed.notify_all();
  if (m_Thread.joinable()) {
    if (m_Abandoned) {
      m_Thread.detach();
    } else {
      m_Thread.join();
    }
  }
}

void TSoundThread::Resume() {
  SOUND_PublishSettings(false);
  {
    std::lock_guard<std::mutex> lock(T().ParkMutex);
    // Set before m_Running lets the thread go. The other way round, a park request in between
    // would report success while the thread was already running.
    T().Started = true;
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;
  }
  m_Resumed.notify_all();
}

bool TSoundThread::IsSuspended() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Tells only whether the thread was ever resumed; a thread parked at the top of its loop is not
  // suspended in this sense.
  return !m_Running;
}

void TSoundThread::Abandon() { m_Abandoned = true; }

void TSoundThread::Run() {
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate covers a resume that came before this wait as well as spurious wake-ups.
    m_Resumed.wait(lock, [this] { return m_Running; });
  }
  SOUND_BecomeSettingsReader();
  SOUND_RefreshThreadSettings();
  ApplyPriority();
  // A thread resumed only to be ended skips the loop but still reports its end below.
  if (T().TerminateRequested.load() == 0) Execute();
  T().ExitCount.fetch_add(1);
  T().LoopLeft.store(1);
  SoundModule.ComponentStates[SOUND_COMPONENT_THREAD_ENDED].store(1);
  // The flags are set first, then the waiters are notified under their mutex. A waiter therefore
  // either sees the flags in its check or is already waiting when the notification comes.
  std::lock_guard<std::mutex> lock(T().ParkMutex);
  T().ParkChanged.notify_all();
}

void TSoundThread::Execute() {
  T_SoundThreadRecord& t = T();
  StartOfExecute();
  // Run still marks the loop as left after this return, so a later termination does not wait in
  // vain.
  if (SoundModule.ChunkSize.load() <= 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_FATAL, 0, -1.0,
                            "SoundThd: Fatal error, AllocdChunkSize=0 !");
    return;
  }
  PrepareLoop();
  t.LastInputStopwatch = SoundThd_Now_ns();
  bool disabledLogged = false;
  int64_t loops = 0;
  while (t.TerminateRequested.load() == 0 && SoundModule.Device != nullptr) {
    ParkPoint();
    // The hold may have ended through a terminate request, after which no further block may start.
    if (t.TerminateRequested.load() != 0) break;
    // Refreshed after the park point, so settings published during a hold apply to the very next
    // block, and stay the same within it.
    SOUND_RefreshThreadSettings();
    T_SoundLoop loop;
    SOUND_PASSED_LINE();
    const int capacity = SoundModule.ChunkSize.load();
    int chunkSize = SoundModule.NominalChunkSize > 0
                        ? std::min(SoundModule.NominalChunkSize, capacity)
                        : capacity;
    if (SndU().SampleRateDivisor > 1) chunkSize = std::min(chunkSize * 1, capacity);
    t.InputRate = t.CalibratedInputRate.load() > 0.0 ? t.CalibratedInputRate.load()
                                                     : SOUND_GetCalibratedSampleRate(TAP_L0);
    if (MayRead()) {
      PrepareBlock(chunkSize);
      StampBlock(chunkSize);
      if (!SoundThd_ReadInput(&loop)) break;
      CorrectInput(loop);
      Process(&loop, chunkSize);
      // The time is stored before the valid flag, so a reader that sees the flag finds a time
      // there.
      t.PublishedUtc.Store(t.Block.UnixDateAndTime);
      t.PublishedValid.store(1);
      SoundThd_WriteOutput(&loop);
      SoundThd_Pace(&loop);
    }
    Idle(&loop, chunkSize);
    LogDisabledOnce(&disabledLogged);
    // The exchange takes the request and clears it in one step, so each request causes one sleep.
    const int sleep = t.SleepRequest_ms.exchange(0);
    if (sleep > 0) SoundThd_SleepUntil(SoundThd_Now_ns() + sleep * 1000000LL);
    t.Loops.store(++loops);
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Terminated audio thread after %d loops",
                          static_cast<int>(loops));
  DEBUG_Printf("Leaving audio thread loop");
}

bool SOUND_TryParkThread() {
  T_SoundThreadRecord& t = T();
  if (SoundModule.SoundThread == nullptr) return true;
  std::lock_guard<std::mutex> lock(t.ParkMutex);
  // A thread that was not resumed yet or has left its loop touches no blocks, so it counts as held
  // and no request is left behind.
  if (!t.Started || t.LoopLeft.load() != 0) return true;
  t.ParkRequested = true;
  return t.Parked;
}

bool SOUND_ParkThread() {
  if (SOUND_TryParkThread()) return true;
  T_SoundThreadRecord& t = T();
  std::unique_lock<std::mutex> lock(t.ParkMutex);
  // The default is twice the read time-out, so at least 1 s: blocks of 400 ms give 1600 ms.
  const int timeout = t.ParkTimeout_ms > 0 ? t.ParkTimeout_ms : 2 * ReadTimeout_ms();
  const bool parked = t.ParkChanged.wait_for(lock, std::chrono::milliseconds(timeout),
                                             [&t] { return t.Parked || t.LoopLeft.load() != 0; });
  if (!parked) {
    // Withdrawn under the same lock as the failed check, so the thread cannot park afterwards for
    // a caller that has given up.
    t.ParkRequested = false;
    t.ParkChanged.notify_all();
  }
  return parked;
}

void SOUND_ReleaseThread() {
  T_SoundThreadRecord& t = T();
  std::lock_guard<std::mutex> lock(t.ParkMutex);
  t.ParkRequested = false;
  t.ParkChanged.notify_all();
}

bool SOUND_IsThreadHeld() {
  T_SoundThreadRecord& t = T();
  std::lock_guard<std::mutex> lock(t.ParkMutex);
  return t.ParkRequested;
}

bool IsSoundThreadRunning() {
  // Also true while the thread is parked.
  return SoundModule.SoundThread != nullptr && !SoundModule.SoundThread->IsSuspended();
}

const char* GetThreadName(int kind) {
  switch (kind) {
    case 0:
      return "unknown";
    case 1:
      return "Audio-In";
    case 2:
      return "Audio-Out";
    case 3:
      return "ProcThd";
    default:
      return "??";
  }
}

int SOUND_TerminateAndDeleteThread() {
  static bool inside = false;
  TSoundThread* thread = SoundModule.SoundThread;
  // The progress and receiver callbacks run in the middle of this function. If one of them calls
  // it again, the nested call does nothing and returns 0 as long as the thread object is there.
  if (inside) return thread == nullptr ? 1 : 0;
  if (thread == nullptr) return 1;
  inside = true;
  T_SoundThreadRecord& t = T();
  const auto progress = [](const char* text) {
    DEBUG_Printf("%s", text);
    if (SOUND_Peers.ShowShutdownProgress != nullptr) SOUND_Peers.ShowShutdownProgress(text);
  };
  progress("SndThd_Terminate");
  t.TerminateRequested.store(1);
  {
    // Taking the mutex between setting the flag and notifying closes the gap in which the thread
    // has checked its predicate but is not waiting yet.
    std::lock_guard<std::mutex> lock(t.ParkMutex);
    t.ParkChanged.notify_all();
  }
  // A thread that was never resumed would otherwise stay in Run's first wait and never report its
  // end.
  thread->Resume();
  progress("Waiting for thread termination");
  bool left = false;
  {
    std::unique_lock<std::mutex> lock(t.ParkMutex);
    left = t.ParkChanged.wait_for(lock, std::chrono::milliseconds(t.StuckWait_ms), [&t] {
      return t.LoopLeft.load() != 0 || t.ExitCount.load() != 0;
    });
  }
  if (!left) {
    // The thread and everything it uses stay alive: freeing them would pull them from under a
    // read that may still return.
    char text[80];
    std::snprintf(text, sizeof text, "DSP-thread stuck in line %d !", SoundModule.LastLine.load());
    progress(text);
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "%s", text);
    PrintLastLineReport();
    // Cleared so that the call can be repeated once the blocked read has returned.
    inside = false;
    return 0;
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Sound thread terminated 'ok'");
  // The devices are closed only now, because until its loop was left the thread could still be
  // reading or writing them.
  CSound* sound = SoundModule.Device;
  if (sound != nullptr && sound->IsInputOpen()) {
    progress("Closing SndIn");
    sound->InClose();
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Sound input closed");
  }
  if (sound != nullptr && sound->IsOutputOpen()) {
    progress("Closing SndOut");
    sound->OutClose();
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Sound output closed");
  }
  if (SOUND_Peers.ReceiverStop != nullptr) {
    SOUND_Peers.ReceiverStop(AUDIO_DEVICE_SDR_IQ);
    SOUND_Peers.ReceiverStop(AUDIO_DEVICE_PERSEUS);
  }
  progress("Deleting SOUND_Thd");
  DEBUG_Printf("Deleting SOUND_Thd object...");
  // The destructor joins, which covers the few steps Run still takes after marking the loop as
  // left.
  delete thread;
  SoundModule.SoundThread = nullptr;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Audio-thread deleted");
  progress("Returning from SOUND_TerminateAndDeleteThread()");
  inside = false;
  return 1;
}

int64_t SoundThd_Now_ns() {
  timespec ts{};
  // The monotonic clock is not affected when the system time is set, so intervals and wake-up
  // times stay right.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SoundThd_SleepUntil(int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
  ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
  // The call returns its error code directly. Since the time is absolute, repeating it after a
  // signal does not lengthen the sleep, and a time already past returns at once.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}
