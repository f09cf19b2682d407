// SOUND_InitProcessing, SOUND_ApplyConfig and SOUND_TerminateAll.
#include "analyser/audio/engine/sound_init.h"

#include <cstdlib>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/chunk_buffers.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_command.h"
#include "analyser/settings/user_config.h"
#include "platform/net/socket_calls.h"

void (*SOUND_ConfigurePerseus)() = nullptr;

namespace {

bool g_initialised = false;

void SetUpFrequencyCounter() {
  const T_CounterTimerConfig& c = UConfig.CounterTimer;
  if (SOUND_Peers.FreqCounterInit != nullptr) {
    SOUND_Peers.FreqCounterInit(c.Mode, c.Options, c.TriggerLevel, c.Hysteresis, c.GateTime,
                                c.HoldoffTime);
  }
}

void ReinitFifo(std::atomic<T_AudioMsgFifo*>* holder, double rate, int channels) {
  T_AudioMsgFifo* fifo = holder->load();
  if (fifo != nullptr) AudioMsg_InitFifo(&fifo, rate, channels);
}

void FreeFifo(std::atomic<T_AudioMsgFifo*>* holder) {
  T_AudioMsgFifo* fifo = holder->exchange(nullptr);
  AudioMsg_FreeFifo(&fifo);
}

void CreateBigBuffers() {
  BigBuf_ChangeGuard guard;  // readers and the writer keep out until all nine are new
  for (int i = 0; i < SOUND_BIG_BUFFERS; ++i) {
    int length = 0;
    double rate = 0.0;
    double nco = 0.0;
    int taps[2] = {0, -1};
    GetChainSampleRateInfo(i, nullptr, &length, &rate, nullptr, &nco, taps);
    BigBuf_Delete(&SOUND_BigBuffers[i]);
    T_BigBuffer* buffer = BigBuf_Create(rate, 1, length);
    if (buffer == nullptr) {
      ErrorHistory_AddMessage(ERROR_LEVEL_FATAL, 0, -1.0,
                              "PANIC: cannot allocate sample buffer %d (%d frames)", i, length);
      DEBUG_Printf("PANIC: cannot allocate sample buffer %d (%d frames)", i, length);
      std::exit(-1);
    }
    buffer->NcoFrequency.store(nco);
    buffer->SourceTap1 = taps[0];
    buffer->SourceTap2 = taps[1];
    SOUND_BigBuffers[i].store(buffer);
  }
}

}  // namespace

void SOUND_InitProcessing() {
  SOUND_PASSED_LINE();
  SoundLock_Create();
  SOUND_SdrNcoFrequency.store(UConfig.Sdr.NcoFreqHz);
  if (SOUND_ChunkSize.load() == 0)
    AllocAudioBuffers(static_cast<int>(SOUND_GetNominalSampleRate(TAP_L1)));
  if (!g_initialised) {
    g_initialised = true;
    const double rate = SOUND_GetCalibratedSampleRate(TAP_L1);
    for (T_PhaseAmplMeter& meter : SOUND_PhaseAmplMeters) {
      PhaseAmplMeter_Init(&meter, PAM_MODE_DIRECT, rate, 10000.0, 1.0, 10.0, false);
    }
  }
  SOUND_PASSED_LINE();
  SetUpFrequencyCounter();
  ReinitFifo(&SOUND_ReceiveFifo, SOUND_GetNominalSampleRate(TAP_L1),
             UConfig.SoundThread.ADC_Channels);
  ReinitFifo(&SOUND_SendFifo, SOUND_GetNominalSampleRate(TAP_L5), GetProcessingChannelCount());
  double calibrated = SOUND_GetCalibratedSampleRate(TAP_L0);
  if (calibrated < 1.0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Config error : Calibrated Sampling Rate = %lf", calibrated);
    calibrated = 1.0;
  }
  if (UConfig.SampleRateDivisor > 1) calibrated /= UConfig.SampleRateDivisor;
  SOUND_ProcessingSampleRate.store(calibrated);
  InitNcoCosineTable();
  ArbWave_Clear(ARBWAVE_MAX_POINTS);
  ClearSampleTimestamps();
  TestGen.NoiseSeed = TESTGEN_NOISE_SEED;
  SOUND_PASSED_LINE();
  CreateBigBuffers();
  SetChannelNcoFreqs(0);
  SetChannelNcoFreqs(1);
  SOUND_PASSED_LINE();
}

void SOUND_ApplyConfig() {
  SOUND_SdrNcoFrequency.store(UConfig.Sdr.NcoFreqHz);
  if (UConfig.SrCalibrator.ResampleInputMode > 0) {
    double rate = UConfig.SampleRate;
    if (UConfig.UseDifferentOutputSR != 0 && UConfig.NominalOutputSampleRate > 0)
      rate = UConfig.NominalOutputSampleRate;
    int channels = UConfig.SoundThread.ADC_Channels;
    if (UConfig.SrCalibrator.ResampleInputMode == 1 && channels > 1) --channels;
    Resampler_Init(&SOUND_InputResampler, rate, channels, SOUND_ChunkSize.load());
  }
  SetUpFrequencyCounter();
  const int inputClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  if (inputClass == AUDIO_DEVICE_PERSEUS && SOUND_ConfigurePerseus != nullptr)
    SOUND_ConfigurePerseus();
}

void SOUND_TerminateAll() {
  const auto progress = [](const char* text) {
    DEBUG_Printf("%s", text);
    if (SOUND_Peers.ShowShutdownProgress != nullptr) SOUND_Peers.ShowShutdownProgress(text);
  };
  SOUND_PASSED_LINE();
  if (SoundDev != nullptr) {
    progress("Closing input device...");
    SoundDev->InClose();
    progress("Closing output device...");
    SoundDev->OutClose();
    progress("Deleting SoundDev...");
    delete SoundDev;
    SoundDev = nullptr;
  }
  const auto runStop = [](const std::atomic<int>& started, const char* command) {
    if (started.load() != 0 && static_cast<unsigned char>(command[0]) > ' ')
      CFG_RunSettingsCommand(command);
  };
  runStop(SOUND_AdcFileConsumerStarted, UConfig.AudioFileIo.CmdToStopADCfile);
  runStop(SOUND_DacFileProducerStarted, UConfig.AudioFileIo.CmdToStopDACfile);
  if (SOUND_AudioMsgSocket != platform::net::kInvalidSocket) {
    platform::net::close_socket(SOUND_AudioMsgSocket);
    SOUND_AudioMsgSocket = platform::net::kInvalidSocket;
    SOUND_AudioMsgSocketState = 0;
  }
  progress("Closing audio-resampler ...");
  Resampler_Free(&SOUND_InputResampler);
  progress("Deleting FFT-feeding buffers ...");
  {
    BigBuf_ChangeGuard guard;
    for (T_BigBufferRef& buffer : SOUND_BigBuffers) BigBuf_Delete(&buffer);
  }
  progress("Deleting audio chunks ...");
  DeleteAudioBuffers();
  progress("Deleting external I/O buffers ...");
  FreeFifo(&SOUND_ReceiveFifo);
  FreeFifo(&SOUND_SendFifo);
  SOUND_InputFile.Shutdown();
  SOUND_OutputFile.Shutdown();
  if (SoundLock_Exists()) {
    progress("Deleting critical section ...");
    SoundLock_Destroy();
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Returning from SOUND_TerminateAll()");
}
