// The sound thread's input: one block from the selected source into the input arrays.
#include <algorithm>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/processing_chain.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"

namespace {

constexpr int64_t kStreamSilence_ns = 10000000000LL;  // a stream without input has ended

T_SoundThreadRecord& T() { return SoundModule.Thread; }
float* Chunk(int i) { return SoundModule.Chunks.Channel[i]; }
bool ReinitPending() { return SoundModule.DeviceReinitRequested.load() != 0; }

void Status(char (&status)[128], const char* text) { SOUND_SetStatusText(status, text); }

int InputClass() {
  const T_MachineConfig& m = SndM();
  return CFG_ClassifyAudioDevice(m.AudioInputDeviceOrDriver, m.AudioInputDriverParamStr);
}

// The left and right input arrays, swapped for I/Q inputs that ask for it.
void InputArrays(float** left, float** right) {
  *left = Chunk(CHUNK_L1);
  *right = Chunk(CHUNK_R1);
  if (SndU().SoundThread.IQInputSwapChannels != 0 && T().InputChannels >= 2)
    std::swap(*left, *right);
}

// Step 8a: an audio file or stream.
void ReadFile(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  T_ChunkInfo& ci = t.Block;
  C_AnyAudioFileIO& file = SoundModule.InputFile;
  bool stream = false;
  {
    std::lock_guard<std::recursive_mutex> lock(t.InputFileLock);
    stream = file.IsStream() != 0;
  }
  SoundModule.InputKind.store(stream ? SOUND_IN_STREAM : SOUND_IN_AUDIO_FILE);
  float *left, *right;
  InputArrays(&left, &right);
  int total = 0;
  bool ended = false;
  loop->DidIo = true;
  for (int pass = 0; pass < 7 && total < chunkSize; ++pass) {
    T_ChunkInfo read = ci;
    char info[84];
    int got = 0;
    {
      // The GUI opens and closes the file under this lock, so its state is read under it too.
      std::lock_guard<std::recursive_mutex> lock(t.InputFileLock);
      if (file.IsInputOpen() == 0) break;
      got = file.ReadSampleBlocks(0, chunkSize - total, left + total, right + total, &read, info,
                                  sizeof info);
      if (stream && file.GetParameterByID(22) > 0) loop->OutputWritten = true;
    }
    if (got < 0) {
      ReopenInputStream();
      break;
    }
    if (got < 1) {
      // A stream that delivers nothing is only waited for; it has ended after 10 s without input.
      ended = !stream || SoundThd_Now_ns() - t.LastInputStopwatch > kStreamSilence_ns;
      break;
    }
    ci.FullScaleValue = read.FullScaleValue;
    ci.RadioFrequency = read.RadioFrequency;
    ci.ValidityFlags = read.ValidityFlags;
    ci.ProcessingFlags = read.ProcessingFlags;
    if (read.PrecSamplingRate > 0.9 * t.InputRate && read.PrecSamplingRate < 1.1 * t.InputRate) {
      ci.PrecSamplingRate = read.PrecSamplingRate;
    }
    // The block's time is that of its first point: from each read that tells its own (less the
    // points read before it), else from the sample count since the last block.
    if (read.UnixDateAndTime > 0.0L) {
      ci.UnixDateAndTime =
          read.UnixDateAndTime - (ci.PrecSamplingRate > 0.0 ? total / ci.PrecSamplingRate : 0.0);
    } else if (total == 0) {
      ci.UnixDateAndTime = t.BlockStartClock;
    }
    std::memcpy(reinterpret_cast<uint8_t*>(&ci) + 208,
                reinterpret_cast<const uint8_t*>(&read) + 208, 48);
    if (SndU().SrCalibrator.PhasesLockedToGPS != 0 && (ci.ValidityFlags & 0x08) != 0)
      ci.ProcessingFlags |= 0x10;
    total += got;
    t.LastInputStopwatch = SoundThd_Now_ns();
  }
  ci.NrSamplePoints = static_cast<uint32_t>(total);
  if (total > 0) {
    // The clock continues after the block read (the file's own time, or the sample count).
    t.SampleClock =
        ci.UnixDateAndTime + (ci.PrecSamplingRate > 0.0 ? total / ci.PrecSamplingRate : 0.0);
    ClearFloats(left + total, chunkSize - total);
    ClearFloats(right + total, chunkSize - total);
    loop->GotInput = true;
    t.InputState.store(1);
    t.InputEndedReported = false;  // an input that delivers again is reported when it ends again
    if (file.GetNrChannels() < 2 && SoundModule.Chain.ChainChannels == 2)
      CopyFloats(left, right, total);
    SoundModule.LastInputBlockTime.store(TIM_GetCurrentUnixDateAndTime());
  }
  const bool atEnd = total < chunkSize && (ended || file.IsInputOpen() == 0);
  if (atEnd && SndU().WaveAnalysis.PlayInLoops != 0) {
    std::lock_guard<std::recursive_mutex> lock(t.InputFileLock);
    if (file.SetParameterByID(4, 0) != 0) {
      t.StreamTime.store(0.0);
      t.SampleClock = file.GetRecordingStartTime();
      loop->Retried = true;
      loop->Rewound = true;
      const int run = SoundModule.FileInputRunState.load();
      if ((run == 1 || run == 2) && SndU().WaveAnalysis.WaveAnalysisSp > 1 &&
          SOUND_Peers.RestartFileAnalysis != nullptr) {
        SOUND_Peers.RestartFileAnalysis();
      }
      return;
    }
  }
  if (atEnd && total == 0) {
    SoundModule.FileInputRunState.store(3);
    t.InputState.store(0);
    if (!t.InputEndedReported) {
      t.InputEndedReported = true;
      char text[300];
      std::snprintf(text, sizeof text, "Audio thread finished reading '%.250s'",
                    file.GetFileNamePtr());
      if (SOUND_Peers.SoundThdPrintf != nullptr) SOUND_Peers.SoundThdPrintf(text);
      DEBUG_Printf("%s", text);
    }
  }
}

// Step 8b: audio messages received from another instance.
void ReadMessages(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  T_AudioMsgFifo* fifo = SoundModule.ReceiveFifo.load();
  loop->DidIo = true;
  if (fifo == nullptr) {
    AudioMsg_InitFifo(&fifo, SOUND_GetNominalSampleRate(TAP_L1), SndU().SoundThread.ADC_Channels);
    SoundModule.ReceiveFifo.store(fifo);
    if (fifo == nullptr) return;
  }
  if (AudioMsg_GetFramesWaiting(fifo) < chunkSize) {
    t.InputState.store(5);
    return;
  }
  long double utc = 0.0L;
  if (AudioMsg_GetTimeOfReadPosition(fifo, &utc) != 0) {
    t.Block.UnixDateAndTime = utc;
    t.SampleClock = utc;
  }
  const double rate = AudioMsg_GetSampleRate(fifo);
  if (rate > 0.0) t.Block.PrecSamplingRate = rate;
  float *left, *right;
  InputArrays(&left, &right);
  const int got = AudioMsg_ReadFrames(fifo, chunkSize, left, right);
  t.Block.NrSamplePoints = static_cast<uint32_t>(got);
  loop->GotInput = got > 0;
  t.InputState.store(1);
}

// Step 8c: the audio-message FIFO fed by the file exchange and by UDP.
void ReadAudioMsgFifo(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  CSoundUpsamplingBuffer& fifo = SoundModule.Chain.AudioMsgInput;
  loop->DidIo = true;
  const int channels = std::clamp(t.InputChannels, 1, 2);
  if (fifo.GetOutputCount() < chunkSize) {
    if (SoundThd_Now_ns() - t.LastInputStopwatch > kStreamSilence_ns) {
      t.InputState.store(3);
      char text[128];
      std::snprintf(text, sizeof text,
                    "Error reading input, only got %d samples from the input buffer",
                    fifo.GetOutputCount());
      Status(t.InputStatus, text);
    }
    return;
  }
  float* interleaved = SoundModule.Chunks.Paired;
  T_ChunkInfo read = t.Block;
  const int got = fifo.GetSamples(chunkSize, channels, 1, interleaved, &read);
  if (got <= 0) return;
  // The block's time from the FIFO's: the sender's or the exchange file's, where they give one.
  long double utc = 0.0L;
  const bool timed = AudioMsg_TimeOfNextRead(read, SoundModule.Chain.AudioMsgFramesRead, &utc);
  SoundModule.Chain.AudioMsgFramesRead += got;
  if (read.PrecSamplingRate > 0.0 &&
      !(read.PrecSamplingRate > 0.9 * t.InputRate && read.PrecSamplingRate < 1.1 * t.InputRate)) {
    RequestAudioSettingsUpdate();
    return;
  }
  float *left, *right;
  InputArrays(&left, &right);
  for (int i = 0; i < chunkSize; ++i) {
    left[i] = interleaved[i * channels];
    if (channels == 2) right[i] = interleaved[i * channels + 1];
  }
  t.Block.NrSamplePoints = static_cast<uint32_t>(chunkSize);
  if (timed) {
    t.Block.UnixDateAndTime = utc;
    t.Block.ValidityFlags |= CHUNK_INFO_TIME_VALID;
    if (read.PrecSamplingRate > 0.0)
      t.SampleClock = utc + chunkSize / static_cast<long double>(read.PrecSamplingRate);
  }
  loop->GotInput = true;
  t.InputState.store(1);
}

// The 2111/2112/2114 ladder of device errors; escalates to a device re-initialisation.
void CountDeviceError(int code) {
  T_SoundThreadRecord& t = T();
  if ((code == SOUND_ERROR_INPUT_NOT_OPEN || code == SOUND_ERROR_INPUT_OVERFLOW ||
       code == SOUND_ERROR_INPUT_TIMEOUT) &&
      !ReinitPending()) {
    if (t.InputErrors.fetch_add(1) + 1 > 10) {
      CSound* sound = SoundModule.Device;
      if (sound != nullptr && sound->IsInputOpen()) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                                "Closing input device (\"%s\") to 'kick it alive' again.",
                                sound->GetInputDeviceName(0));
        sound->InClose();
      }
      t.InputErrors.store(0);
    }
  }
  if (code == 0) return;
  ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "%s in SoundInRead", ErrorCodeToText(code));
  if (t.InputErrors.fetch_add(1) + 1 > 10) {
    if (!ReinitPending()) {
      ErrorHistory_AddMessage(
          ERROR_LEVEL_ERROR, 0, -1.0,
          "About to re-init audio devices, after too many errors (%s) in SoundInRead",
          ErrorCodeToText(code));
    }
    RequestAudioDeviceReinit();
  }
}

// Step 8d: a receiver of the receiver control.
bool ReadReceiver(int deviceClass, int chunkSize) {
  T_SoundThreadRecord& t = T();
  T_ChunkInfo& ci = t.Block;
  ci.ProcessingFlags |= 0x02;
  if (SOUND_Peers.ReceiverSampleRate != nullptr)
    ci.PrecSamplingRate = SOUND_Peers.ReceiverSampleRate(deviceClass);
  ci.ValidityFlags |= 0x02;
  if (SOUND_Peers.ReceiverReadSamples == nullptr) return false;
  for (int attempt = 0; attempt < 10 && t.TerminateRequested.load() == 0; ++attempt) {
    const int got = SOUND_Peers.ReceiverReadSamples(deviceClass, Chunk(CHUNK_L1), Chunk(CHUNK_R1),
                                                    chunkSize, 50);
    if (got > 0) {
      ci.NrSamplePoints = static_cast<uint32_t>(got);
      if (deviceClass == AUDIO_DEVICE_SDR_IQ && SOUND_Peers.ReceiverNcoFrequency != nullptr) {
        ci.RadioFrequency = SOUND_Peers.ReceiverNcoFrequency(deviceClass);
      }
      return true;
    }
  }
  return false;
}

// Step 8d: the sound card or plug-in through CSound.
bool ReadDevice(int chunkSize) {
  T_SoundThreadRecord& t = T();
  CSound* sound = SoundModule.Device;
  T_ChunkInfo& ci = t.Block;
  if (sound == nullptr || ReinitPending()) return false;
  float* dest[4] = {Chunk(CHUNK_L1), Chunk(CHUNK_R1), Chunk(CHUNK_X), Chunk(CHUNK_Y)};
  if (SndU().SoundThread.IQInputSwapChannels != 0 && t.InputChannels >= 2)
    std::swap(dest[0], dest[1]);
  const int timeout = std::max(2 * SndM().AudioChunkSize_ms, 500);
  int waited = 0;
  const int got =
      sound->InRead(dest, std::clamp(t.InputChannels, 1, 4), chunkSize, timeout, &waited, &ci);
  if (SndU().Fft[0].Params[0].ComplexFFT == 2) ci.ProcessingFlags |= 0x02;
  int code = sound->m_InputErrorCode.exchange(0);
  if (code != 0) {
    ErrorHistory_AddMessage(
        ERROR_LEVEL_WARNING, 0, -1.0, "%s in SoundInRead",
        sound->m_InputErrorText[0] != '\0' ? sound->m_InputErrorText : ErrorCodeToText(code));
    t.InputState.store(3);
    Status(t.InputStatus,
           sound->m_InputErrorText[0] != '\0' ? sound->m_InputErrorText : ErrorCodeToText(code));
  }
  const bool sampleClock = SndU().SoundThread.PrimaryTimeSource == 0;
  if (got > 0 && sampleClock) ci.UnixDateAndTime = t.BlockStartClock;  // the sample-based clock
  if (got > 0 && code == SOUND_ERROR_INPUT_OVERFLOW) {
    // Input was lost before this block: it is processed and counted, and with the sampling clock
    // as the time source the clock starts again at the block's arrival.
    t.Overflow2112Blocks.fetch_add(1);
    if (sampleClock) {
      ci.UnixDateAndTime = ci.TimeOfArrival;
      t.SampleClock = static_cast<long double>(ci.TimeOfArrival) +
                      (t.InputRate > 0.0 ? got / static_cast<long double>(t.InputRate) : 0.0L);
    }
    code = 0;
  }
  if (got <= 0) {
    t.InputErrors.fetch_add(1);
    CountDeviceError(code);
    return false;
  }
  if (code != 0) {
    CountDeviceError(code);
  } else {
    // The ladder counts errors in a row: a good block ends the run, so a device that is late
    // now and then is never closed and re-opened for it.
    t.InputErrors.store(0);
  }
  ci.NrSamplePoints = static_cast<uint32_t>(got);
  return true;
}

bool IsDeviceKind(int kind) {
  return kind == SOUND_IN_NONE || kind == SOUND_IN_ADC || kind == SOUND_IN_PLUGIN ||
         kind == SOUND_IN_COM_PORT || kind == SOUND_IN_UDP || kind == SOUND_IN_TCP;
}

// Step 8d/e: a device input, or the ladder when none is usable.
bool ReadDeviceInput(T_SoundLoop* loop, int chunkSize) {
  T_SoundThreadRecord& t = T();
  if (t.TerminateRequested.load() != 0) {
    DEBUG_Printf("Received request to terminate - Aborting audio thread loop");
    t.LoopLeft.store(1);
    return false;
  }
  const int kind = SoundModule.InputKind.load();
  if (kind != SOUND_IN_NONE && !IsInputDeviceOpen()) {
    if (t.InputErrors.fetch_add(1) + 1 > 10) {
      if (!ReinitPending()) {
        ErrorHistory_AddMessage(
            ERROR_LEVEL_ERROR, 0, -1.0,
            "About to re-init audio devices, trying to 'kick it alive' in SoundInRead");
        RequestAudioDeviceReinit();
      }
      t.InputErrors.store(0);
    }
    for (int c : {0, 1, 12, 13}) ClearFloats(Chunk(c), chunkSize);
    loop->DidIo = true;  // nothing blocks: pace the loop
    return true;
  }
  const int deviceClass = InputClass();
  bool got = false;
  if (deviceClass == AUDIO_DEVICE_SDR_IQ || deviceClass == AUDIO_DEVICE_PERSEUS) {
    got = ReadReceiver(deviceClass, chunkSize);
  } else {
    got = ReadDevice(chunkSize);
  }
  loop->ReadBlocked = true;
  if (got) {
    t.InputState.store(1);
    loop->GotInput = true;
    if (SOUND_AnalysedFileRate() <= 0.0)
      TIM_DisciplineClock(TIM_GetCurrentUnixDateAndTime(), t.StreamTime.load());
    ChunkInfo_SetGpsPosition(&t.Block);
    if (SndU().SrCalibrator.Enabled == 0) t.Block.ValidityFlags |= 0x08;
  } else {
    t.InputState.store(3);
    Status(t.InputStatus, "Failed to read from soundcard, ADC, SDR, or similar");
  }
  return true;
}

// A stalled SDR-IQ is stopped and started again.
void KickSdrIq() {
  T_SoundThreadRecord& t = T();
  if (SOUND_Peers.ReceiverStop != nullptr) SOUND_Peers.ReceiverStop(AUDIO_DEVICE_SDR_IQ);
  SoundThd_SleepUntil(SoundThd_Now_ns() + 500000000LL);
  if (SOUND_Peers.ReceiverStart != nullptr && SOUND_Peers.ReceiverStart(AUDIO_DEVICE_SDR_IQ) != 0)
    return;
  if (t.InputStopMessages < 10)
    DEBUG_Printf("SndThrd(%d): Failed to kick the SDR alive again.", __LINE__);
  t.InputState.store(3);
  Status(t.InputStatus, "Failed to configure SDR");
}

// Step 9 without a block: the input seems to have stopped.
void NoBlock(T_SoundLoop* loop) {
  T_SoundThreadRecord& t = T();
  if (SoundThd_Now_ns() - t.LastInputStopwatch <= 500000000LL) return;
  if (t.InputStopMessages < 10) {
    ++t.InputStopMessages;
    DEBUG_Printf("SndThrd(%d): Input seems to have stopped", __LINE__);
  }
  if (t.InputState.load() == 1)
    t.InputState.store(SoundModule.InputKind.load() == SOUND_IN_NONE ? 0 : 5);
  const int kind = SoundModule.InputKind.load();
  if ((kind == SOUND_IN_ADC || kind == SOUND_IN_COM_PORT) && InputClass() == AUDIO_DEVICE_SDR_IQ)
    KickSdrIq();
  if (kind == SOUND_IN_STREAM || kind == SOUND_IN_AUDIO_FILE) {
    ReopenInputStream();  // a stream is opened again; a file stays as it is
    loop->Retried = true;
  }
}

}  // namespace

bool SoundThd_ReadInput(T_SoundLoop* loop) {
  T_SoundThreadRecord& t = T();
  const int chunkSize = static_cast<int>(t.Block.NrSamplePoints);
  const int kind = SoundModule.InputKind.load();
  const T_UserConfig& u = SndU();
  if (SoundModule.InputRunning.load() != 0 || kind == SOUND_IN_NONE) {
    bool fileInput = false;
    if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) {
      std::lock_guard<std::recursive_mutex> lock(t.InputFileLock);
      fileInput = SoundModule.InputFile.IsInputOpen() != 0;
    }
    if (fileInput) {
      ReadFile(loop, chunkSize);
    } else if (kind == SOUND_IN_AUDIO_MESSAGES && u.AudioFileIo.RcvAudioViaCopydata != 0) {
      ReadMessages(loop, chunkSize);
    } else if (kind == SOUND_IN_AD_SERVER || (u.AudioViaIp.Options & 0x5) != 0) {
      ReadAudioMsgFifo(loop, chunkSize);
    } else if (IsDeviceKind(kind)) {
      if (!ReadDeviceInput(loop, chunkSize)) return false;
    }
  }
  if (loop->GotInput) {
    t.SampleCounter += t.Block.NrSamplePoints;
    t.LastInputStopwatch = SoundThd_Now_ns();
    t.InputStopMessages = 0;
    if (u.TEST_JitterFreeTimestamps != 0 && t.InputRate > 0.0) {
      if (t.JitterFreeClock < 0.0L) t.JitterFreeClock = t.Block.UnixDateAndTime;
      t.Block.UnixDateAndTime = t.JitterFreeClock;
      t.JitterFreeClock += t.Block.NrSamplePoints / t.InputRate;
    }
  } else if (SoundModule.InputRunning.load() != 0) {
    NoBlock(loop);
  }
  // A looped file started again: after the block that ended it, its first point is index 0.
  if (loop->Rewound) t.SampleCounter = 0;
  return true;
}
