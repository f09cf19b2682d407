// CheckAudioSettings and the device and chain set-up it serves.
#include "analyser/audio/engine/audio_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/chunk_buffers.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/test_generator.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

// Brings the audio devices and the buffers of the processing chain in line with MConfig and
// UConfig. Requests arrive as flags in SoundModule, and CheckAudioSettings, called tick by tick,
// works them off in order: new settings, suspend, device re-open, input restart, calibrators, then
// messages and files. UpdateAudioSettings and the re-open do their work with the sound thread
// parked and publish the settings before they release it; if it cannot be parked, their flag stays
// set for a later tick. Received sample messages end up in Ch().AudioMsgInput together with their
// time.
static int SdrIqStartStop(int start);

namespace {

T_AudioSettingsState& A() { return SoundModule.Audio; }
T_ChainState& Ch() { return SoundModule.Chain; }

int InClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver,
                                 MConfig.AudioInputDriverParamStr);
}
int OutClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioOutputDeviceOrDriver,
                                 MConfig.AudioOutputDriverParamStr);
}
bool FileAnalysed() { return SOUND_AnalysedFileRate() > 0.0; }

std::atomic<int> Audio50msLine{0};
#define AUDIO50_LINE() Audio50msLine.store(__LINE__, std::memory_order_relaxed)

// Step 3d: the output converters for the output rate.
void RemakeOutputConverters(double rate) {
  // The converters are closed before the test below, so they stay closed when no resampling is
  // wanted or a rate is 0.
  for (T_OutputResampler& r : Ch().OutputConverters) {
    if (OutputResampler_IsOpen(&r)) DEBUG_Printf("Closing audio resampler");
    OutputResampler_Close(&r);
  }
  const double out = CFG_GetNominalSampleRate();
  if (IsOutputResampled() == 0 || !(rate > 0.0) || !(out > 0.0)) return;
  double ratio = out / rate;
  const double chain = SOUND_GetNominalSampleRate(TAP_L1);
  const double calibratedOut = CFG_GetCalibratedOutputRate(out);
  // The calibrated output rate takes over when rate lies within 10 % of the L1 rate and
  // calibration has moved the output by less than 10 %. With rate and chain at 48000 and a
  // calibrated 48012 the ratio becomes 1.00025; a calibrated value far off, or 0, leaves the
  // nominal ratio.
  if (rate > 0.9 * chain && rate < 1.1 * chain && calibratedOut > 0.9 * out &&
      calibratedOut < 1.1 * out) {
    ratio = calibratedOut / chain;
  }
  Ch().OutputRatio = ratio;
  for (T_OutputResampler& r : Ch().OutputConverters) {
    OutputResampler_Open(&r, UConfig.ResampleQuality1, 0.95 * ratio, 1.05 * ratio);
  }
  DEBUG_Printf("Opening resampler");
}

// Step 3e: the input decimator. True when it was set up again.
bool RemakeInputDecimator(double inputRate) {
  // A divisor outside 1 .. 64 is brought to the nearest end, so 0 means no decimation. The result
  // tells UpdateParked whether the black boxes have to start afresh.
  int divisor = std::clamp(UConfig.SampleRateDivisor, 1, 64);
  if (divisor == Ch().InputDecimatorDivisor) return false;
  const double nco = (UConfig.InputPreprocFlags & 1) != 0 ? UConfig.InputPreprocNCOFreq : 0.0;
  Ch().InputDecimator.Init(0, inputRate, divisor, nco, 0, UConfig.SoundThread.ADC_Channels);
  Ch().InputDecimatorDivisor = divisor;
  // Samples from the old decimator would otherwise sit next to new ones, so these buffers fill
  // from index 0 again. An empty slot is null and is passed over.
  for (int i = 0; i < 4; ++i) {
    T_BigBuffer* b = SoundModule.BigBuffers[i].load();
    if (b != nullptr) b->WriteIndex.store(0);
  }
  return true;
}

void RemakeBlackBoxes() {
  const double rate1 = GetProcessingSampleRate(TAP_L1);
  const double rate2 = GetProcessingSampleRate(TAP_L5);
  for (int i = 0; i < SOUND_BLACKBOXES; ++i) {
    tSoundBlackbox& box = Ch().Boxes[i];
    std::memcpy(&box.Config, &UConfig.Blackbox[i], sizeof(T_BlackboxConfig));
    BlackBox_Init(&box, i < 2 ? rate1 : rate2);
  }
}

// The work of an update, with the thread parked.
void UpdateParked() {
  // Parking is a precondition, as buffers and converters in use by the chain are freed and made
  // anew here.
  T_AudioSettingsState& a = A();
  const double rate =
      FileAnalysed() ? SOUND_AnalysedFileRate() : std::trunc(SOUND_GetNominalSampleRate(TAP_L1));
  const T_ChunkAllocation wanted{static_cast<int>(std::max(rate, 2.0)), MConfig.AudioChunkSize_ms,
                                 UConfig.SrCalibrator.ResampleInputMode};
  if (std::memcmp(&wanted, &a.BuffersMadeFor, sizeof wanted) != 0) {
    DEBUG_Printf("Deleting audio chunk buffers");
    DeleteAudioBuffers();
    AllocAudioBuffers(static_cast<int>(rate));
    a.BuffersMadeFor = wanted;
  }
  // The rate is the file's own or the calibrated one of the input; a calibrated rate of 0 or less
  // falls back to the nominal rate. The divisor then gives the processing rate: 48000 with a
  // divisor of 4 makes 12000.
  double inputRate = FileAnalysed() ? SOUND_AnalysedFileRate()
                                    : GetCalibratedRateForNominal(static_cast<int>(rate));
  if (!(inputRate > 0.0)) inputRate = rate;
  double processing = inputRate;
  if (UConfig.SampleRateDivisor > 1) processing /= UConfig.SampleRateDivisor;
  SoundModule.Thread.CalibratedInputRate.store(processing);
  SoundModule.ProcessingSampleRate.store(processing);
  RemakeOutputConverters(SOUND_GetNominalSampleRate(TAP_L5));
  const bool decimatorRemade = RemakeInputDecimator(inputRate);
  Ch().InputChannels = UConfig.SoundThread.ADC_Channels;
  Ch().ChainChannels =
      GetProcessingChannelCount() > 1 || UConfig.SoundThread.ChainBothChannels != 0 ? 2 : 1;
  a.BigBufferCheckRequested.store(1);
  // Room for 1.25 s of audio, 60000 frames at 48000 S/s, and never less than one chunk.
  const int size = std::max(static_cast<int>(rate + rate / 4), SoundModule.ChunkSize.load());
  DEBUG_Printf("Init upsampling buffer");
  Ch().AudioMsgInput.Init(size, static_cast<float>(rate), 1, 0.0f, 0,
                          UConfig.SoundThread.ADC_Channels);
  // Both counters number the frames of AudioMsgInput, so they start at 0 together with the new
  // buffer. Old counts would put wrong sample indices into later records.
  Ch().AudioMsgFramesEntered = Ch().AudioMsgFramesRead = 0;
  DEBUG_Printf("Init decimating buffer");
  Ch().DacOutputBuffer.Init(size, rate, 1, 0.0, 0, UConfig.SoundThread.ADC_Channels);
  RemakeBlackBoxes();
  DEBUG_Printf("Init FFT input buffers");
  InitBigBuffers(3);
  a.CalibratorReinitRequested.store(1);
  Ch().SrCalReconfigure.store(1);
  Ch().FoCalReconfigure.store(1);
  // A new decimator or a pending device re-open breaks the sample stream, so the boxes are asked
  // to start afresh.
  if (decimatorRemade || SoundModule.DeviceReinitRequested.load() != 0) {
    for (tSoundBlackbox& box : Ch().Boxes) box.ReinitRequested.store(1);
  }
  if ((UConfig.WaveSave.Flags & 1) != 0) PrepareWaveFileOutput(0);
}

// Calls repeated while the suspend lasts do nothing, because each direction is tested for being
// open first. The request flags and the noted device classes are left alone.
void CloseForSuspend() {
  CSound* sound = SoundModule.Device;
  if (sound == nullptr) return;
  if (sound->IsOutputOpen()) {
    sound->OutClose();
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Closed '%s' before suspend.",
                            sound->GetOutputDeviceName());
  }
  if (sound->IsInputOpen()) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Closed '%s' before suspend.",
                            sound->GetInputDeviceName(0));
    sound->InClose();
  }
}

// Joins the chain's rates and taps for buffer i with the FFT settings of the given analyser.
// Buffer 1 takes the second parameter set unless Same4AllChnls makes it share the first.
void SetUpBigBuffer(int i, int analyser) {
  int length = 0, decimation = 1, taps[2] = {0, -1};
  double rate = 0.0, nco = 0.0;
  GetChainSampleRateInfo(i, nullptr, &length, &rate, &decimation, &nco, taps);
  const T_FftConfig& f = UConfig.Fft[analyser];
  const double sweep = (f.LoSweepMode & 1) != 0 ? f.LoSweepRate : 0.0;
  const T_FftParams& p = f.Params[i == 1 && f.Same4AllChnls == 0 ? 1 : 0];
  const int complexMode = p.ComplexFFT == 2
                              ? BIGBUF_COMPLEX
                              : (p.ComplexFFT == 1 ? BIGBUF_REAL_TO_COMPLEX : BIGBUF_REAL);
  BigBuf_Setup(&SoundModule.BigBuffers[i], taps[0], taps[1], rate, decimation, nco, sweep,
               complexMode, 1, length);
  T_BigBuffer* b = SoundModule.BigBuffers[i].load();
  if (b != nullptr) b->Enabled.store(1);
}

}  // namespace

// Returns true when the work is done or there was none, and false when the thread did not pause;
// the requests then stay set and the next tick tries again. Without a device the answer is true,
// so that CheckAudioSettings drops the request instead of repeating it.
bool UpdateAudioSettings() {
  if (SoundModule.Device == nullptr) return true;
  const int inClass = InClass();
  const int outClass = OutClass();
  if (!FileAnalysed()) {
    const int rate = static_cast<int>(std::trunc(SOUND_GetNominalSampleRate(TAP_L1)));
    if (rate != SoundModule.Device->GetInputSampleRate()) {
      Ch().SrCalReconfigure.store(1);
      Ch().FoCalReconfigure.store(1);
    }
  }
  const bool outputOpen = SoundModule.Device->IsOutputOpen();
  // The devices have to be reopened when the output is open but not wanted or the reverse, or when
  // a device class has changed. With ConsADCactive or ProdDACactive set the open functions refuse
  // to run, so the re-initialisation closes that device and leaves it closed. An output that
  // failed to open also counts as a mismatch, which gives it another attempt with the next update.
  if (outputOpen != (UsesOutputDevice() != 0) || inClass != A().InputDeviceClass ||
      outClass != A().OutputDeviceClass ||
      (UConfig.AudioFileIo.ConsADCactive != 0 && SoundModule.Device->IsInputOpen()) ||
      (UConfig.AudioFileIo.ProdDACactive != 0 && outputOpen)) {
    RequestAudioDeviceReinit();
  }
  if (SoundModule.DeviceReinitRequested.load() == 0 &&
      SoundModule.SettingsUpdateRequested.load() == 0)
    return true;
  if (!SOUND_ParkThread()) {
    if (!A().Postponed) {
      ErrorHistory_AddMessage(
          ERROR_LEVEL_WARNING, 0, -1.0,
          "UpdateAudioSettings: the sound thread did not pause; postponed to the next tick");
    }
    A().Postponed = true;
    return false;
  }
  A().Postponed = false;
  UpdateParked();
  SoundModule.SettingsUpdateRequested.store(0);
  DEBUG_Printf("Leaving critial section");
  // Published while the thread is still parked, so that it sees the new settings when it runs on.
  SOUND_PublishSettings(true);
  SOUND_ReleaseThread();
  DEBUG_Printf("Returning from UpdateAudioSettings");
  // InitFrequencyCalibrators parks the thread itself, so it runs after the release. The exchange
  // takes the request away, which keeps CheckAudioSettings from doing the same work again.
  if (A().CalibratorReinitRequested.exchange(0) != 0) InitFrequencyCalibrators();
  return true;
}

void InitFrequencyCalibrators() {
  DEBUG_Printf("Initialising frequency calibrator");
  if (SOUND_Peers.SrCalConfigure != nullptr && SOUND_ParkThread()) {
    SOUND_Peers.SrCalConfigure(0);
    SOUND_Peers.SrCalConfigure(1);
    SOUND_ReleaseThread();
  }
  DEBUG_Printf("Back from InitFrequencyCalibrator.");
  A().CalibratorReinitRequested.store(0);
}

// Closes what is open before anything is opened, then starts the device once both directions have
// been tried. CheckAudioSettings calls it with the thread parked, which keeps the thread off a
// device that is being closed.
void InitAudioDevices() {
  CSound* sound = SoundModule.Device;
  if (sound == nullptr) return;
  DEBUG_Printf("InitAudioDevices, IN:  DeviceName='%s' -> DeviceType=%s .",
               MConfig.AudioInputDeviceOrDriver, CFG_AudioDeviceTypeName(InClass()));
  DEBUG_Printf("InitAudioDevices, OUT: DeviceName='%s' -> DeviceType=%s .",
               MConfig.AudioOutputDeviceOrDriver, CFG_AudioDeviceTypeName(OutClass()));
  if (sound->IsInputOpen()) {
    DEBUG_Printf("Closing audio input");
    sound->InClose();
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Input device (\"%s\") closed.",
                            MConfig.AudioInputDeviceOrDriver);
    // The exchange reads the code and clears it, so an error is reported once and is not taken for
    // one of the device opened next.
    const int code = sound->m_InputErrorCode.exchange(0);
    if (code != 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "%s in SoundInClose",
                              ErrorCodeToText(code));
    } else {
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Sound input closed");
    }
  }
  if (sound->IsOutputOpen()) {
    DEBUG_Printf("Closing audio output");
    sound->OutClose();
    const int code = sound->m_OutputErrorCode.exchange(0);
    if (code != 0) {
      ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "%s in SoundOutClose",
                              ErrorCodeToText(code));
    } else {
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Sound output closed");
    }
  }
  if (A().ExchangeReader.IsInputOpen() != 0) A().ExchangeReader.CloseFile("re-init");
  SdrIqStartStop(0);
  // A failure flag left from an earlier attempt would make SoundInOpen return at once, so each
  // flag is cleared before its open call.
  A().InputOpenFailed.store(0);
  SoundInOpen();
  A().OutputOpenFailed.store(0);
  SoundOutOpen();
  sound->Start();
  DEBUG_Printf("Sound devices started");
  // Cleared whether or not the opens worked, so one request leads to one attempt.
  SoundModule.DeviceReinitRequested.store(0);
}

// Opens the input if the selected source needs a device and nothing forbids it; the early refusals
// return without a message. A failed open sets InputOpenFailed, which blocks further attempts
// until it is cleared, as InitAudioDevices does.
void SoundInOpen() {
  CSound* sound = SoundModule.Device;
  if (sound == nullptr || IsInputDeviceOpen() || FileAnalysed()) return;
  const int kind = SoundModule.InputKind.load();
  if (kind != SOUND_IN_ADC && kind != SOUND_IN_PLUGIN && kind != SOUND_IN_COM_PORT &&
      kind != SOUND_IN_UDP && kind != SOUND_IN_TCP) {
    return;
  }
  if (SoundModule.InputRunning.load() == 0 || UConfig.AudioFileIo.ConsADCactive != 0 ||
      A().InputOpenFailed.load() != 0 || (UConfig.WebStreams.Options & (1 << 13)) != 0) {
    return;
  }
  const int inClass = InClass();
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Opening or re-opening %s for input",
                          CFG_AudioDeviceTypeName(inClass));
  // Noted before the open is tried, so UpdateAudioSettings does not take a failed open for a
  // change of class.
  A().InputDeviceClass = inClass;
  // A receiver that is no longer selected is stopped before the new input is opened. A stream or
  // no device at all needs nothing more and ends after that.
  if (inClass != AUDIO_DEVICE_SDR_IQ) SdrIqStartStop(0);
  if (inClass != AUDIO_DEVICE_PERSEUS && SOUND_Peers.ReceiverStop != nullptr)
    SOUND_Peers.ReceiverStop(AUDIO_DEVICE_PERSEUS);
  if (inClass == AUDIO_DEVICE_STREAM || inClass == AUDIO_DEVICE_NONE) return;
  if (inClass == AUDIO_DEVICE_PERSEUS) {
    if (SOUND_Peers.ReceiverStart != nullptr) SOUND_Peers.ReceiverStart(AUDIO_DEVICE_PERSEUS);
    return;
  }
  if (inClass == AUDIO_DEVICE_SDR_IQ) {
    if (SdrIqStartStop(1) == 0) {
      A().InputOpenFailed.store(1);
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Error configuring SDR-IQ !");
    }
    return;
  }
  const int rate = static_cast<int>(CFG_GetInputSampleRate());
  const int chunk = std::max(SoundModule.NominalChunkSize, 64);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "Open input \"%s\", %d bit/sample, %d S/sec, %d S/chunk, %d channel[s] .",
                          MConfig.AudioInputDeviceOrDriver, UConfig.BitsPerSample, rate, chunk,
                          UConfig.SoundThread.ADC_Channels);
  sound->SetExtIOFrequency(static_cast<int>(std::lround(UConfig.Sdr.NcoFreqHz)));
  sound->SetInputTimeout(MConfig.InputTimeout_ms);
  const int r = sound->InOpen(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr,
                              nullptr, nullptr, rate, UConfig.BitsPerSample,
                              UConfig.SoundThread.ADC_Channels, chunk, 0, 0);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Back from SoundDev->InOpen, result=%s",
                          ErrorCodeToText(r));
  sound->SetInputChannelMask(static_cast<uint32_t>(MConfig.ASIOInputSelector));
  sound->SetOutputChannelMask(static_cast<uint32_t>(MConfig.ASIOOutputSelector));
  if (r != 0) {
    ErrorHistory_AddMessage(
        ERROR_LEVEL_ERROR, 0, -1.0, "%s in CSound::InOpen",
        sound->m_InputErrorText[0] != '\0' ? sound->m_InputErrorText : ErrorCodeToText(r));
    A().InputOpenFailed.store(1);
    return;
  }
  const int deviceRate = sound->GetInputSampleRate();
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "Input device opened, \"%s\", %ld S/sec, %d S/chunk, %d chunks .",
                          MConfig.AudioInputDeviceOrDriver, static_cast<long>(deviceRate),
                          sound->GetInputBufferSize(), sound->GetNumInputBuffers());
  // The device's rate replaces the configured one when it is more than 10 % off. With 48000
  // configured, a device at 44100 changes nothing (441000 is not below 432000), while one at 96000
  // does (960000 is above 528000).
  if (deviceRate * 10 < UConfig.SampleRate * 9 || deviceRate * 10 > UConfig.SampleRate * 11)
    UConfig.SampleRate = deviceRate;
  sound->SetExtIOFrequency(static_cast<int>(std::lround(UConfig.Sdr.NcoFreqHz)));
}

void SoundOutOpen() {
  CSound* sound = SoundModule.Device;
  if (sound == nullptr || sound->IsOutputOpen() || UsesOutputDevice() == 0 ||
      OutClass() == AUDIO_DEVICE_NONE || SoundModule.OutputStarted.load() == 0 ||
      A().OutputOpenFailed.load() != 0 || UConfig.AudioFileIo.ProdDACactive != 0) {
    return;
  }
  DEBUG_Printf("Opening audio device for output");
  A().OutputDeviceClass = OutClass();
  const int outRate = CFG_GetNominalSampleRate();
  int block = std::max(SoundModule.NominalChunkSize, 64);
  const int inRate = static_cast<int>(SOUND_GetNominalSampleRate(TAP_L1));
  if (outRate < inRate) {
    // For an output slower than the input, the block is halved while it exceeds 4096 and the rate
    // ratio allows. Example: 48000 in, 8000 out and a block of 16384 give q = 48000 / 8001 = 5,
    // then block 8192 with q = 2, then block 4096 with q = 1, which ends the loop. The + 1 keeps
    // an output rate of 0 from dividing by zero.
    int q = inRate / (outRate + 1);
    while (q > 1 && block > 4096) {
      block /= 2;
      q /= 2;
    }
  }
  const int channels = std::clamp(UConfig.SoundThread.DAC_Channels, 1, 2);
  ErrorHistory_AddMessage(
      ERROR_LEVEL_INFO, 0, -1.0, "Open output \"%s\": %d S/sec, %d S/chunk, %d channels, %d bit .",
      MConfig.AudioOutputDeviceOrDriver, outRate, block, channels, UConfig.BitsPerSample);
  const int r = sound->OutOpen(MConfig.AudioOutputDeviceOrDriver, MConfig.AudioOutputDriverParamStr,
                               nullptr, 0, outRate, UConfig.BitsPerSample, channels, block, 0);
  DEBUG_Printf("Back from SoundDev->OutOpen, result=%s", ErrorCodeToText(r));
  if (r != 0) {
    ErrorHistory_AddMessage(
        ERROR_LEVEL_ERROR, 0, -1.0, "%s in SoundOutOpen",
        sound->m_OutputErrorText[0] != '\0' ? sound->m_OutputErrorText : ErrorCodeToText(r));
    // A value other than 0 keeps SoundOutOpen from trying again until the flag is back at 0, as
    // InitAudioDevices sets it.
    A().OutputOpenFailed.store(500);
    return;
  }
  ErrorHistory_AddMessage(
      ERROR_LEVEL_INFO, 0, -1.0, "Output device opened, \"%s\", %ld S/sec, %d S/chunk, %d chunks .",
      MConfig.AudioOutputDeviceOrDriver, static_cast<long>(sound->GetOutputSampleRate()),
      sound->GetOutputBufferSize(), sound->GetNumOutputBuffers());
}

// Starts (1) or stops (0) the SDR-IQ through the receivers' peers; the running state.
static int SdrIqStartStop(int start) {
  // Stopping reports 1 even when no peer is registered. Starting without a peer reports 0, which
  // SoundInOpen turns into an open failure.
  if (start == 0) {
    if (SOUND_Peers.ReceiverStop != nullptr) SOUND_Peers.ReceiverStop(AUDIO_DEVICE_SDR_IQ);
    return 1;
  }
  if (SOUND_Peers.ReceiverStart == nullptr) return 0;
  // A clock setting more than 2000 Hz away from 66666667 Hz, such as 0, is replaced in MConfig
  // itself before the receiver starts.
  if (MConfig.SdrIqAdcClockFrequency < 66664667.0 || MConfig.SdrIqAdcClockFrequency > 66668667.0) {
    MConfig.SdrIqAdcClockFrequency = 66666667.0;
  }
  const int running = SOUND_Peers.ReceiverStart(AUDIO_DEVICE_SDR_IQ);
  const double rate = SOUND_Peers.ReceiverSampleRate != nullptr
                          ? SOUND_Peers.ReceiverSampleRate(AUDIO_DEVICE_SDR_IQ)
                          : 0.0;
  if (rate > 0.0) {
    double processing = rate;
    if (UConfig.SampleRateDivisor > 1) processing /= UConfig.SampleRateDivisor;
    SoundModule.Thread.CalibratedInputRate.store(processing);
  }
  ErrorHistory_AddMessage(running != 0 ? ERROR_LEVEL_INFO : ERROR_LEVEL_ERROR, 0, -1.0,
                          "SDR-IQ/IP started, 'running' = %d, clkin=%lf Hz, fs=%lf Hz, vfo=%lf Hz.",
                          running, MConfig.SdrIqAdcClockFrequency, rate, UConfig.Sdr.NcoFreqHz);
  return running;
}

// groups is a bit mask: 1 sets up buffers 0 and 1 for the first analyser, 2 sets up buffer 4 for
// the second, and 3 does both.
void InitBigBuffers(int groups) {
  if ((groups & 1) != 0) {
    SetUpBigBuffer(0, 0);
    SetUpBigBuffer(1, 0);
    SetChannelNcoFreqs(0);
    const int mode = UConfig.Fft[0].Params[0].NeedPhaseInfo;
    T_BigBuffer* b0 = SoundModule.BigBuffers[0].load();
    if (b0 != nullptr && (mode == 1 || mode == 2)) b0->UserWord.store(1);
  }
  if ((groups & 2) != 0) {
    SetUpBigBuffer(4, 1);
    SetChannelNcoFreqs(1);
  }
  DEBUG_Printf("Returning from InitBigBuffers");
}

void CheckBigBufferSources() {
  // A buffer fits when its input rate is within 2 Hz, decimation and mode match the settings and
  // it is enabled; otherwise its group is set up again. A misfit in buffer 0 renews buffer 1 as
  // well, and since the pointer is loaded inside the loop, the renewed buffer is the one judged
  // next.
  const double l1 = std::trunc(SOUND_GetNominalSampleRate(TAP_L1));
  for (int i = 0; i <= 4; ++i) {
    T_BigBuffer* b = SoundModule.BigBuffers[i].load();
    if (i == 2 || i == 3) continue;  // not set up from the analysers here
    const int analyser = i == 4 ? 1 : 0;
    // This choice of parameter set has to match the one in SetUpBigBuffer. If they differed, a
    // buffer could be judged unfit on each check and be set up again each time.
    const T_FftParams& p =
        UConfig.Fft[analyser].Params[i == 1 && UConfig.Fft[0].Same4AllChnls == 0 ? 1 : 0];
    const int decimation = std::max(p.RateDivisor, 1);
    const int mode = p.ComplexFFT == 2 ? BIGBUF_COMPLEX
                                       : (p.ComplexFFT == 1 ? BIGBUF_REAL_TO_COMPLEX : BIGBUF_REAL);
    const bool fits = b != nullptr && std::fabs(b->InputSampleRate.load() - l1) <= 2.0 &&
                      b->Decimation == decimation && b->ComplexMode == mode &&
                      b->Enabled.load() != 0;
    if (!fits) InitBigBuffers(i == 4 ? 2 : 1);
  }
}

void SetTapSampleRates() {
  const T_FftConfig& f0 = UConfig.Fft[0];
  const T_FftConfig& f1 = UConfig.Fft[1];
  // The guard lasts until the function returns, so the connections of the four buffers change
  // within one guarded section.
  BigBuf_ChangeGuard guard;
  const auto set = [](int i, int a, int b) {
    T_BigBuffer* x = SoundModule.BigBuffers[i].load();
    if (x == nullptr) return;
    x->SourceTap1 = a;
    x->SourceTap2 = b;
  };
  set(0, f0.ConnectSpectrumTo, f0.ConnectSpectrumTo_Q);
  set(1, f0.ConnectSpectrumCh2To, f0.ConnectSpectrumCh2To_Q);
  set(3, f0.ConnectSpectrumCh4To, f0.ConnectSpectrumCh4To_Q);
  set(4, f1.ConnectSpectrumTo, f1.ConnectSpectrumTo_Q);
}

int GetChainBufferCount(int stage) {
  // Stage 16 reports the input device's buffers if it has some. The other stages from 1 to 21
  // count as one buffer, as does 16 without a device, and numbers outside that range give 0.
  if (stage < 1 || stage > 21) return 0;
  if (stage == 16 && SoundModule.Device != nullptr &&
      SoundModule.Device->GetNumInputBuffers() > 0) {
    return SoundModule.Device->GetNumInputBuffers();
  }
  return 1;
}

int GetFileInputOpenMode() {
  if (UsesOutputDevice() != 0) return 2;
  return SoundModule.InputRunning.load() != 0 ? 1 : 3;
}

void ServiceExtIONotifications() {
  T_AIOHost* host = AIO_Host_GetCurrentExtIOHost();
  CSound* sound = SoundModule.Device;
  if (sound == nullptr || host == nullptr) return;
  if (host->SampleRateChanged.exchange(false)) {
    const int r = static_cast<int>(std::lround(SOUND_GetNominalSampleRate(TAP_L1)));
    const int d = AIO_Host_GetExtIOSampleRate(host);
    // A difference above 2 S/s is written to the settings, but the input is restarted only beyond
    // about 10 %. With the host at 48000, a nominal 47990 corrects the setting alone, while 96000,
    // above 4800 * 11 = 52800, also stops the hardware and asks for new settings, calibrators and
    // a restart.
    if (d > 0 && (r < d - 2 || r > d + 2)) {
      UConfig.SampleRate = d;
      if (r < d / 10 * 9 || r > d / 10 * 11) {
        sound->StopInputHardware();
        RequestAudioSettingsUpdate();
        A().CalibratorReinitRequested.store(1);
        SoundModule.Thread.InputRestartRequested.store(1);
      }
    }
  }
  if (host->StopRequested.exchange(false)) sound->StopInputHardware();
  // StartRequested is read without clearing it. CheckAudioSettings clears it after starting the
  // device, so a request made during a suspend or with the input stopped is not lost.
  if (host->StartRequested.load() && SoundModule.Thread.Suspended.load() == 0 &&
      SoundModule.InputRunning.load() != 0) {
    SoundModule.Thread.InputRestartRequested.store(1);
  }
}

void CheckAudioSettings() {
  T_AudioSettingsState& a = A();
  AUDIO50_LINE();
  ServiceExtIONotifications();
  TestGen_TakeTriggerEnds();
  if (SoundModule.SettingsUpdateRequested.load() != 0) {
    if (a.UpdateMessages < 2)
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Updating audio settings..");
    if (UpdateAudioSettings()) {
      if (a.UpdateMessages < 2)
        ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Back from UpdateAudioSettings .");
      ++a.UpdateMessages;
      SoundModule.SettingsUpdateRequested.store(0);
    }
  }
  AUDIO50_LINE();
  const bool suspended = SoundModule.Thread.Suspended.load() != 0;
  // A thread that does not park leaves the devices open for now; the next tick tries again for as
  // long as the suspend lasts.
  if (suspended && SOUND_ParkThread()) {
    CloseForSuspend();
    SOUND_ReleaseThread();
  }
  // The re-initialisation waits on later ticks until the thread holds: a failing input asks for
  // it again and again, and waiting for the thread inside its read's time-out held the GUI for
  // seconds each time.
  const bool reinit = SoundModule.DeviceReinitRequested.load() != 0 && !suspended;
  if (reinit && SOUND_TryParkThread()) {
    a.ReinitParkAsked = false;
    if (a.ReinitMessages < 2)
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "(Re-)Initialising audio devices..");
    InitAudioDevices();
    if (a.ReinitMessages < 2)
      ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Back from InitAudioDevices .");
    ++a.ReinitMessages;
    SOUND_PublishSettings(true);
    SOUND_ReleaseThread();
  } else if (reinit) {
    // Remembers a park that was asked for but not yet granted. If the need for the
    // re-initialisation goes away, also through a suspend, the branch below has to take the
    // request back, or the thread would stay parked with nobody to release it.
    a.ReinitParkAsked = true;
  } else if (a.ReinitParkAsked) {
    a.ReinitParkAsked = false;  // another path did the work
    SOUND_ReleaseThread();
  }
  AUDIO50_LINE();
  // The restart waits until no settings update is pending, since the device would otherwise start
  // on the old settings. Clearing the host's StartRequested keeps ServiceExtIONotifications from
  // asking for the same restart on the next tick.
  if (SoundModule.Thread.InputRestartRequested.load() != 0 &&
      SoundModule.SettingsUpdateRequested.load() == 0 && !suspended) {
    if (SoundModule.Device != nullptr) SoundModule.Device->Start();
    if (T_AIOHost* host = AIO_Host_GetCurrentExtIOHost(); host != nullptr)
      host->StartRequested.store(false);
    SoundModule.Thread.InputRestartRequested.store(0);
  }
  if (a.CalibratorReinitRequested.load() != 0 && !suspended) InitFrequencyCalibrators();
  // The countdown moves once in 20 ticks and stops at 0. The increment stands first in the
  // condition, so the ticks are counted even while there is nothing to count down.
  if (++a.Ticks % 20 == 0 && SoundModule.Rec.ReconnectCountdown > 0)
    --SoundModule.Rec.ReconnectCountdown;
  if (a.BigBufferCheckRequested.exchange(0) != 0) CheckBigBufferSources();
  AUDIO50_LINE();
  ServiceAudioMessageSocket();
  // A false result ends the tick here, so file output and the spectrum player wait for a later
  // one.
  if (!ServiceAudioFileInput()) return;
  ServiceAudioFileOutput();
  if (SOUND_Peers.SpectrumPlayerRunning != nullptr && SOUND_Peers.SpectrumPlayerRunning() != 0 &&
      SOUND_Peers.SpectrumPlayerNextSpectrum != nullptr) {
    SOUND_Peers.SpectrumPlayerNextSpectrum();
  }
}

// SampleIndex receives the number of the first frame within the message stream. The counter then
// moves on by the frames accepted, not by count, so a partial entry keeps later indices in step
// with the buffer.
int AudioMsg_EnterFrames(const float* frames, int count, int channels, T_ChunkInfo* ci) {
  ci->SampleIndex = Ch().AudioMsgFramesEntered;
  const int entered = Ch().AudioMsgInput.EnterSamples(frames, count, channels, ci);
  Ch().AudioMsgFramesEntered += entered;
  return entered;
}

int AudioMsg_EnterFrames16(const int16_t* frames, int count, int channels, T_ChunkInfo* ci) {
  ci->SampleIndex = Ch().AudioMsgFramesEntered;
  const int entered = Ch().AudioMsgInput.EnterSamples16(frames, count, channels, ci);
  Ch().AudioMsgFramesEntered += entered;
  return entered;
}

// Dates the next frame to be read from a record that dates another one. With SampleIndex 1000, a
// rate of 8000 and 1400 frames read, the result is 400 / 8000 = 0.05 s after the record's time.
// Without a valid time or rate it returns false and leaves utc unwritten.
bool AudioMsg_TimeOfNextRead(const T_ChunkInfo& record, int64_t framesRead, long double* utc) {
  if ((record.ValidityFlags & CHUNK_INFO_TIME_VALID) == 0 || !(record.PrecSamplingRate > 0.0))
    return false;
  *utc = record.UnixDateAndTime +
         (framesRead - record.SampleIndex) / static_cast<long double>(record.PrecSamplingRate);
  return true;
}

void AudioMsg_CheckAndEnter(const uint8_t* datagram, int length) {
  if (datagram == nullptr || length <= AUDIO_MSG_TYPE1_HEADER) return;
  T_AudioMsgHeader header;
  std::memcpy(&header, datagram, sizeof header);
  const bool known = (header.Type == 1 && header.HeaderSize == AUDIO_MSG_TYPE1_HEADER) ||
                     (header.Type == 2 && header.HeaderSize == AUDIO_MSG_TYPE2_HEADER) ||
                     (header.Type == 3 && header.HeaderSize == AUDIO_MSG_TYPE3_HEADER);
  if (header.Sync != AUDIO_MSG_SYNC || !known) return;
  // The samples follow the header of the datagram's own type, which must be there whole.
  const int headerSize = static_cast<int>(header.HeaderSize);
  if (length <= headerSize) return;
  AudioMsg_EnterSamples(datagram, reinterpret_cast<const int16_t*>(datagram + headerSize),
                        length - headerSize);
}

// bytes is the size of the samples alone. The header has to be present in full for its type, as it
// is copied here without a length test; AudioMsg_CheckAndEnter makes sure of that first.
void AudioMsg_EnterSamples(const uint8_t* message, const int16_t* samples, int bytes) {
  T_AudioMsgHeader header;
  std::memcpy(&header, message, sizeof header);
  double rate = 0.0;
  int channels = 1;
  int frames = 0;
  long double utc = -1.0L;
  if (header.Type == 1 || header.Type == 3) {
    T_AudioMsgType3 fields;  // types 1 and 3 agree up to byte 59
    std::memcpy(&fields, message, header.Type == 3 ? sizeof fields : 60);
    rate = fields.SampleRate;
    channels = fields.Channels;
    // A type-1 message is measured by its bytes: 1000 bytes of stereo make 250 frames. The max
    // keeps a channel count of 0 from dividing by zero before the range check below rejects it.
    frames = header.Type == 3 ? fields.Frames : bytes / 2 / std::max(channels, 1);
    if (header.Type == 3) utc = fields.Utc;
  } else if (header.Type == 2) {
    T_AudioMsgType2 fields;
    std::memcpy(&fields, message, sizeof fields);
    rate = fields.SampleRate;
    channels = fields.Channels;
    frames = fields.Frames;
  } else {
    return;
  }
  if (channels < 1 || channels > AUDIO_MSG_MAX_CHANNELS || !(rate > 0.0)) return;
  // The frames the message announces, as far as it carries them.
  const int points = std::min(frames, bytes / 2 / channels);
  if (points < 1) return;
  T_AudioSettingsState& a = A();
  if (utc > 0.0L) a.ReceivedUtc = utc;  // the sender's time; else the running one
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = rate;
  ci.NrSamplePoints = static_cast<uint32_t>(points);
  ci.NrChannels = channels;
  if (a.ReceivedUtc > 0.0L) {
    ci.UnixDateAndTime = a.ReceivedUtc;
    ci.ValidityFlags |= CHUNK_INFO_TIME_VALID;
  }
  // The free space is tested first, so that a message goes in whole or not at all; one that does
  // not fit counts as lost.
  if (Ch().AudioMsgInput.GetFreeSpace() >= points &&
      AudioMsg_EnterFrames16(samples, points, channels, &ci) == points) {
    ++a.ReceivedMessages;
  } else {
    ++a.LostMessages;
  }
  // Both times advance even for a lost message, because its span has passed at the sender: 1000
  // frames at 8000 S/s add 0.125 s. A following message without a time of its own is then dated
  // with the gap included.
  a.ReceivedStreamTime += points / rate;
  if (a.ReceivedUtc > 0.0L) a.ReceivedUtc += points / rate;
}
