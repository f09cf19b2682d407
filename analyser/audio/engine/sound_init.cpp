// SOUND_InitProcessing, SOUND_ApplyConfig and SOUND_TerminateAll.
#include "analyser/audio/engine/sound_init.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/chunk_buffers.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_command.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/settings_view.h"
#include "platform/net/socket_calls.h"

// Builds, refreshes and tears down the audio objects held in the shared SoundModule record.
// SOUND_InitProcessing may run many times: it creates what is missing, does the Initialised block
// once, and rebuilds the big buffers before it resets the chain's stages. SOUND_ApplyConfig
// changes front-end settings in a running program, so it parks the sound thread while it replaces
// the input resampler and publishes the settings afterwards. SOUND_TerminateAll ends the thread
// first; if the thread does not end, it returns with the devices and buffers still in place.
void (*SOUND_ConfigurePerseus)() = nullptr;

namespace {

void SetUpFrequencyCounter() {
  const T_CounterTimerConfig& c = UConfig.CounterTimer;
  if (SOUND_Peers.FreqCounterInit != nullptr) {
    SOUND_Peers.FreqCounterInit(c.Mode, c.Options, c.TriggerLevel, c.Hysteresis, c.GateTime,
                                c.HoldoffTime);
  }
}

// Sets an existing FIFO to a new rate and channel count. An empty holder is left empty, so this
// does not create one.
void ReinitFifo(std::atomic<T_AudioMsgFifo*>* holder, double rate, int channels) {
  T_AudioMsgFifo* fifo = holder->load();
  if (fifo != nullptr) AudioMsg_InitFifo(&fifo, rate, channels);
}

// The holder is emptied before the block is freed, so a thread that loads it from then on sees
// null.
void FreeFifo(std::atomic<T_AudioMsgFifo*>* holder) {
  T_AudioMsgFifo* fifo = holder->exchange(nullptr);
  AudioMsg_FreeFifo(&fifo);
}

// False when a buffer could not be made: that is reported and processing stays off.
bool CreateBigBuffers() {
  BigBuf_ChangeGuard guard;  // readers and the writer keep out until all nine are new
  for (int i = 0; i < SOUND_BIG_BUFFERS; ++i) {
    int length = 0;
    double rate = 0.0;
    double nco = 0.0;
    int taps[2] = {0, -1};
    GetChainSampleRateInfo(i, nullptr, &length, &rate, nullptr, &nco, taps);
    // The old buffer goes before the new one is made, so the two never need memory at once. If
    // slot 3 then fails, slots 0 to 2 hold new buffers and slots 4 and up keep what they had.
    BigBuf_Delete(&SoundModule.BigBuffers[i]);
    T_BigBuffer* buffer = BigBuf_Create(rate, 1, length);
    if (buffer == nullptr) {
      char text[128];
      std::snprintf(text, sizeof text,
                    "Cannot allocate sample buffer %d (%d frames); processing stays off", i,
                    length);
      ErrorHistory_AddMessage(ERROR_LEVEL_FATAL, 0, -1.0, "%s", text);
      SOUND_SetStatusText(SoundModule.Thread.InputStatus, text);
      SoundModule.Thread.ProcessingDisabled.store(1);
      return false;
    }
    // The fields are filled in before the pointer is stored in its slot, so whoever loads the slot
    // finds the oscillator frequency and taps set.
    buffer->NcoFrequency.store(nco);
    buffer->SourceTap1 = taps[0];
    buffer->SourceTap2 = taps[1];
    buffer->Enabled.store(1);
    SoundModule.BigBuffers[i].store(buffer);
  }
  return true;
}

// Step 4: the chain's state records to their start, the boxes numbered 55 .. 58.
void InitChainState() {
  T_ChainState& c = SoundModule.Chain;
  for (int i = 0; i < SOUND_BLACKBOXES; ++i) {
    tSoundBlackbox& box = c.Boxes[i];
    BlackBox_Free(&box);
    std::memset(&box.Config, 0, sizeof box.Config);  // the first block takes the box's settings
    box.ComponentNumber = 55 + i;
    box.ReinitRequested.store(1);
  }
  Chain_Reset();
}

// Step 10: counters, filter blocks and the mixers' Hilbert filter from their settings.
void ResetChainStages() {
  T_ChainState& c = SoundModule.Chain;
  // InitChainState runs for the first initialisation only, so the reset is repeated here for the
  // later ones.
  Chain_Reset();
  c.Stages.InputOverflows.store(0);
  c.Stages.OutputOverflows.store(0);
  for (tSoundBlackbox& box : c.Boxes) FilterBlock_Reset(&box.Bandpass, false);
  DesignHilbertFir(&c.Hilbert, UConfig.Circuit.MixerHilbertLength);
  for (int i = 0; i < 2; ++i) {
    const T_FreqMixerConfig& m = UConfig.Circuit.Mixers[i];
    // The cast drops the fraction of the frequency: 1000.7 Hz is passed as 1000. The flags are
    // compared with 0 before they are narrowed, because a plain cast to eight bits would turn 256
    // into 0.
    InitHilbertFilter(&c.Converters[i], static_cast<int>(m.MixerFrequency), m.MixerSideband,
                      static_cast<uint8_t>(m.MixerDcReject != 0),
                      static_cast<uint8_t>(m.FreqMixerEnabled != 0));
  }
}

}  // namespace

void SOUND_InitProcessing() {
  SOUND_PASSED_LINE();
  SoundLock_Create();
  // The settings area's helpers that the thread calls read the thread's own copy too.
  CFG_SetSettingsView(SndU, SndM);
  SoundModule.SdrNcoFrequency.store(UConfig.Sdr.NcoFreqHz);
  // Existing block buffers are kept, even when the rate or block time has changed.
  // DeleteAudioBuffers sets ChunkSize to 0, which makes the next call allocate again.
  if (SoundModule.ChunkSize.load() == 0)
    AllocAudioBuffers(static_cast<int>(SOUND_GetNominalSampleRate(TAP_L1)));
  // SOUND_TerminateAll has no line that clears this flag, so initialising again after a tear-down
  // skips the block and leaves the chain's reset to ResetChainStages.
  if (!SoundModule.Initialised) {
    SoundModule.Initialised = true;
    InitChainState();
    const double rate = SOUND_GetCalibratedSampleRate(TAP_L1);
    for (T_PhaseAmplMeter& meter : SoundModule.PhaseAmplMeters) {
      PhaseAmplMeter_Init(&meter, PAM_MODE_DIRECT, rate, 10000.0, 1.0, 10.0, false);
    }
  }
  SOUND_PASSED_LINE();
  SetUpFrequencyCounter();
  // The receive FIFO carries the input's channels, the send FIFO the processed ones. The counts
  // differ when the input resampler takes a channel: two in, one processed.
  ReinitFifo(&SoundModule.ReceiveFifo, SOUND_GetNominalSampleRate(TAP_L1),
             UConfig.SoundThread.ADC_Channels);
  ReinitFifo(&SoundModule.SendFifo, SOUND_GetNominalSampleRate(TAP_L5),
             GetProcessingChannelCount());
  double calibrated = SOUND_GetCalibratedSampleRate(TAP_L0);
  if (calibrated < 1.0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Config error : Calibrated Sampling Rate = %lf", calibrated);
    calibrated = 1.0;
  }
  // A divisor of 0 or 1 leaves the rate alone, which also rules out a division by zero; 48000 with
  // a divisor of 2 gives 24000.
  if (UConfig.SampleRateDivisor > 1) calibrated /= UConfig.SampleRateDivisor;
  SoundModule.ProcessingSampleRate.store(calibrated);
  InitNcoCosineTable();
  ArbWave_Clear(ARBWAVE_MAX_POINTS);
  ClearSampleTimestamps();
  // The fixed seed restarts the generator's noise at the same point after each initialisation.
  SoundModule.Generator.NoiseSeed = TESTGEN_NOISE_SEED;
  for (T_TestGenOscillator& osc : SoundModule.Generator.Osc) {
    osc.TriggerRunning = false;
    osc.StoppedByTrigger = false;
    osc.TriggerEnded.store(0);
  }
  SOUND_PASSED_LINE();
  // Without the full set of buffers the stages are not reset; CreateBigBuffers has already
  // reported the failure and set ProcessingDisabled.
  if (!CreateBigBuffers()) return;
  ResetChainStages();
  SetChannelNcoFreqs(0);
  SetChannelNcoFreqs(1);
  SOUND_PASSED_LINE();
}

void SOUND_ApplyConfig() {
  SoundModule.SdrNcoFrequency.store(UConfig.Sdr.NcoFreqHz);
  // The converters take their enable flags, modes and frequencies from the thread's copy of the
  // settings at every block; the input resampler is replaced while the thread is parked.
  const bool parked = SOUND_ParkThread();
  // The resampler's target is the input rate unless a different output rate is set: 48000 in with
  // 44100 out gives 44100.
  if (UConfig.SrCalibrator.ResampleInputMode > 0) {
    double rate = UConfig.SampleRate;
    if (UConfig.UseDifferentOutputSR != 0 && UConfig.NominalOutputSampleRate > 0)
      rate = UConfig.NominalOutputSampleRate;
    int channels = UConfig.SoundThread.ADC_Channels;
    // In mode 1 one input channel is not resampled, so 2 becomes 1; a single channel stays.
    if (UConfig.SrCalibrator.ResampleInputMode == 1 && channels > 1) --channels;
    // If the thread could not be parked it may be using the resampler, so the old one stays. The
    // settings are published in either case.
    if (parked)
      Resampler_Init(&SoundModule.InputResampler, rate, channels, SoundModule.ChunkSize.load());
  }
  if (parked) SOUND_ReleaseThread();
  SOUND_PublishSettings(false);
  SetUpFrequencyCounter();
  const int inputClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  if (inputClass == AUDIO_DEVICE_PERSEUS && SOUND_ConfigurePerseus != nullptr)
    SOUND_ConfigurePerseus();
}

void SOUND_TerminateAll() {
  // Each step is logged before it runs, so the last text names the step that hangs.
  const auto progress = [](const char* text) {
    DEBUG_Printf("%s", text);
    if (SOUND_Peers.ShowShutdownProgress != nullptr) SOUND_Peers.ShowShutdownProgress(text);
  };
  SOUND_PASSED_LINE();
  if (SOUND_Peers.SpectrumPlayerReset != nullptr) SOUND_Peers.SpectrumPlayerReset();
  if (SoundModule.SoundThread != nullptr && SOUND_TerminateAndDeleteThread() == 0) {
    // A stuck thread keeps everything it may still touch.
    char text[64];
    std::snprintf(text, sizeof text, "DSP-thread stuck in line %d !", SoundModule.LastLine.load());
    progress(text);
    // The beeps take at least 300 ms; without a beeper the loop is skipped.
    for (int i = 0; i < 30 && SOUND_Peers.Beep != nullptr; ++i) {
      SOUND_Peers.Beep();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return;
  }
  if (SoundDev != nullptr) {
    progress("Closing input device...");
    SoundDev->InClose();
    progress("Closing output device...");
    SoundDev->OutClose();
    progress("Deleting SoundDev...");
    delete SoundDev;
    // Cleared so that a second call does not close and delete the device again.
    SoundDev = nullptr;
  }
  if (SoundModule.Initialised) {
    for (tSoundBlackbox& box : SoundModule.Chain.Boxes) {
      progress("Deleting DSP blackbox");
      BlackBox_Free(&box);
      box.Chirp.FreeBuffers();
    }
  }
  // A command runs only if its side was started and its first character is above a blank, so an
  // empty text or a leading blank disables it. The unsigned cast lets a first byte of 0x80 or more
  // count as above a blank where char is signed.
  const auto runStop = [](const std::atomic<int>& started, const char* command) {
    if (started.load() != 0 && static_cast<unsigned char>(command[0]) > ' ')
      CFG_RunSettingsCommand(command);
  };
  runStop(SoundModule.AdcFileConsumerStarted, UConfig.AudioFileIo.CmdToStopADCfile);
  runStop(SoundModule.DacFileProducerStarted, UConfig.AudioFileIo.CmdToStopDACfile);
  if (SoundModule.AudioMsgSocket != platform::net::kInvalidSocket) {
    platform::net::close_socket(SoundModule.AudioMsgSocket);
    SoundModule.AudioMsgSocket = platform::net::kInvalidSocket;
    SoundModule.AudioMsgSocketState = 0;
  }
  PerAvg_Destroy(&SoundModule.Chain.PeriodicAverager);
  if (SOUND_Peers.SrCalFree != nullptr) SOUND_Peers.SrCalFree();
  progress("Closing audio-resampler ...");
  Resampler_Free(&SoundModule.InputResampler);
  for (T_OutputResampler& r : SoundModule.Chain.OutputConverters) OutputResampler_Close(&r);
  progress("Closing upsampling buffer ...");
  SoundModule.Chain.AudioMsgInput.FreeBuffer();
  progress("Closing decimating buffers...");
  SoundModule.Chain.Recorder.FreeBuffer();
  progress("Closing input decimator ...");
  SoundModule.Chain.InputDecimator.FreeBuffer();
  SoundModule.Chain.InputDecimatorDivisor = 1;
  progress("Closing DAC output buffer ...");
  SoundModule.Chain.DacOutputBuffer.FreeBuffer();
  progress("Deleting FFT-feeding buffers ...");
  {
    // Readers and the writer are kept out until the last buffer is gone.
    BigBuf_ChangeGuard guard;
    for (T_BigBufferRef& buffer : SoundModule.BigBuffers) BigBuf_Delete(&buffer);
  }
  progress("Deleting audio chunks ...");
  DeleteAudioBuffers();
  progress("Deleting external I/O buffers ...");
  FreeFifo(&SoundModule.ReceiveFifo);
  FreeFifo(&SoundModule.SendFifo);
  SoundModule.InputFile.Shutdown();
  SoundModule.OutputFile.Shutdown();
  // The lock goes last, since SoundLock does nothing once it is gone.
  if (SoundLock_Exists()) {
    progress("Deleting critical section ...");
    SoundLock_Destroy();
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Returning from SOUND_TerminateAll()");
}
