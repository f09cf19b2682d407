// The recorder's set-up, its files and its main-timer service.
#include "analyser/audio/engine/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/chunk_buffers.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/error_history.h"
#include "analyser/common/file_checks.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/settings/user_config.h"

namespace {

// Moves sample points from a decimating buffer to an audio file, a stream server and an outgoing
// stream. Preparation, done under the sound lock, chooses the buffer's layout, rate and length,
// and discards its contents only when the present set-up no longer fits. The service call first
// feeds the buffer if the source is the FFT input, then lets the trigger states or the active flag
// decide whether to write, closes a file that is no longer wanted, and finally copies out what has
// accumulated. These steps share the read index, state and trigger time in SoundModule.Rec, so the
// order of the service steps matters.
constexpr int kPointsPerWrite = 4096;
// Indexed by the recorder state, so the order must follow REC_OFF to REC_ERROR.
const char* const kStateNames[] = {"off", "preTrig", "beginRec", "on", "postTrig", "error"};
// Indexed by the conversion mode that PrepareWaveFileOutput chooses; modes 1 and 2 put out two
// values per channel.
const char* const kModeNames[] = {"real in, real out", "complex in, complex out",
                                  "real in, complex out", "complex in, real out"};

T_RecorderState& R() { return SoundModule.Rec; }
CSoundDecimatingBuffer& Buffer() { return SoundModule.Chain.Recorder; }
bool Triggered() { return (UConfig.WaveSave.Flags & 1) != 0; }
bool StreamOutputEnabled() { return (UConfig.WebStreams.Options & 0x401) != 0; }
int FftComplexMode() { return UConfig.Fft[0].Params[0].ComplexFFT; }
int FftDecimation() { return UConfig.Fft[0].Params[0].RateDivisor; }
bool ComplexPairs() {
  return UConfig.WaveSave.Downsampled != 0 && UConfig.WaveSave.AsComplexPairs != 0;
}

void Show(const char* text) {
  if ((UConfig.Interpreter.MsgDisplay & 8) != 0) CLI_PrintTimestamped(0, 0, "%s", text);
}

int64_t Newest() { return Buffer().GetTotalSampleCount(); }
int64_t Oldest() { return Buffer().GetOldestIndex(); }

// Back to the history before a new trigger.
void RewindToPreTrigger(double rate) {
  // With 8000 S/s, 2 s of pre-trigger and a newest index of 100000 this gives 84000. If the
  // buffer's oldest point is 90000, the next line starts there instead.
  int64_t start = Newest() - static_cast<int64_t>(UConfig.WaveSave.PreTrigSeconds * rate);
  R().ReadIndex = std::max(start, Oldest());
  R().TriggerTime = Buffer().GetTimestampOfIndex(R().ReadIndex);
}

// Step 1 of the service: the decimated FFT input from big buffer 0.
void FeedFromFftInput() {
  T_BigBuffer* b = SoundModule.BigBuffers[0].load();
  T_BigBufStatus status;
  if (BigBuf_GetStatus(b, &status) == 0) return;
  T_RecorderState& r = R();
  // The big buffer's indices count single values, not frames, so two seconds at 5000 S/s with two
  // values per frame are 20000.
  const int64_t slack =
      static_cast<int64_t>(2.0 * status.DecimatedSampleRate) * status.ValuesPerFrame;
  // An index that has fallen out of the buffer, or lies more than two seconds ahead of it, cannot
  // be continued. It is set to the newest value, so this call finds nothing to read and a later
  // one goes on from there.
  if (r.FftReadIndex < status.OldestIndex || r.FftReadIndex > status.NewestIndex + slack)
    r.FftReadIndex = status.NewestIndex;
  const int64_t count = status.NewestIndex - r.FftReadIndex;
  // An index slightly ahead of the newest value passes the test above and makes the count
  // negative; returning here keeps it from becoming a vector size.
  if (status.ValuesPerFrame < 1 || count < status.ValuesPerFrame) return;
  std::vector<float> values(static_cast<size_t>(count));
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  const int got =
      BigBuf_ReadSamples(b, 0, static_cast<int>(count), &r.FftReadIndex, &ci, values.data());
  if (got <= 0) return;
  // Negating every second value turns 1, 2, 3, 4 into 1, -2, 3, -4: the complex conjugate, which
  // mirrors the spectrum around 0 Hz. Real data has no Q values and must not be touched.
  if (UConfig.WaveSave.InvertQChannel != 0 && status.ValuesPerFrame == 2) {
    for (int i = 1; i < got; i += 2) values[i] = -values[i];
  }
  // The read returns a number of values, the block record wants points: 4096 values at two per
  // frame are 2048 points.
  ci.NrSamplePoints = static_cast<uint32_t>(got / status.ValuesPerFrame);
  ci.NrChannels = status.ValuesPerFrame;
  Buffer().EnterSamples(values.data(), nullptr, r.ConvMode, &ci);
}

// Step 3: the triggered recorder's states; whether to write.
bool TriggeredStep(double rate) {
  T_RecorderState& r = R();
  // Flag 2 makes a new sample time stamp act as a trigger. A stamp counts as new when it is more
  // than a microsecond later than the last trigger time.
  if ((UConfig.WaveSave.Flags & 2) != 0) {
    const long double s = GetNewestSampleTimestamp();
    if (s > r.TriggerTime + 1e-6L) {
      r.TriggerTime = s;
      r.TriggerPending = true;
    } else if (s > 0.0L && s < r.TriggerTime - 0.1L) {
      // A stamp more than 0.1 s in the past means that the time was set back. The trigger time
      // follows without triggering, or later stamps would not count as new until they had passed
      // the old time.
      r.TriggerTime = s;
    }
  }
  // The time of the next point to be read, not the clock's: the limits below are measured along
  // the recorded signal, whatever the delay of the service.
  long double now = Buffer().GetTimestampOfIndex(r.ReadIndex);
  bool writing = false;
  switch (r.State.load()) {
    case REC_OFF:
      // A trigger that is already pending survives this step and is served by the next call.
      r.State.store(REC_PRE_TRIG);
      r.ErrorLogged = false;
      break;
    case REC_PRE_TRIG:
      r.RecordingActive.store(1);
      if (r.TriggerPending) {
        const int64_t start = std::max(
            Newest() - static_cast<int64_t>(UConfig.WaveSave.PreTrigSeconds * rate), Oldest());
        r.ReadIndex = start;
        // The trigger time becomes that of the first point to be written, and the same time names
        // and stamps the new file below.
        now = r.TriggerTime = Buffer().GetTimestampOfIndex(start);
        r.State.store(REC_BEGIN);
        r.TriggerPending = false;
        writing = true;
      }
      break;
    case REC_BEGIN:
    case REC_ON:
      if (r.TriggerPending) {
        // A further trigger prolongs the recording. With the read position at 100.0 s and an old
        // trigger at 99.0 s the trigger time becomes 99.9 s, so the post-trigger state waits until
        // the position has passed 100.4 s.
        r.TriggerTime = std::max(r.TriggerTime, now - 0.1L);
        r.TriggerPending = false;
      } else if (r.TriggerTime + 0.5L < now) {
        r.State.store(REC_POST_TRIG);
      }
      writing = true;
      break;
    case REC_POST_TRIG:
      writing = true;
      if (r.TriggerPending) {
        // The trigger time needs no change here, because both places that set the pending flag
        // from outside this switch have set it already.
        r.State.store(REC_ON);
        r.TriggerPending = false;
      } else if (UConfig.WaveSave.PostTrigSeconds > 0.0) {
        // With a trigger at 100 s and 3 s of post-trigger, a read position of 102.5 s leaves 0.5
        // s, and one of 103.2 s gives -0.2 and ends the recording. A setting of zero or less has
        // no time limit here; then UpdateRecorderTrigger ends the recording when the trigger goes
        // away.
        r.RemainingPostSeconds =
            static_cast<double>(r.TriggerTime + UConfig.WaveSave.PostTrigSeconds - now);
        if (r.RemainingPostSeconds < 0.0) {
          r.State.store(REC_PRE_TRIG);
          writing = false;
        }
      }
      break;
    // REC_ERROR ends up here: nothing is written and the state stays as it is.
    default:
      break;
  }
  // Runs in any writing state, not just at the start, so a file that was closed in the middle of a
  // recording is followed by a new one.
  if (writing && SoundModule.OutputFile.IsOutputOpen() == 0 &&
      OpenRecordingFile(static_cast<double>(now)) == 0) {
    r.State.store(REC_ERROR);
    writing = false;
  }
  return writing;
}

bool AnyOutputOpen() {
  // The peers are optional function pointers; one that is not set counts as a closed output.
  const bool stream =
      SOUND_Peers.StreamServerIsOpen != nullptr && SOUND_Peers.StreamServerIsOpen() != 0;
  const bool out = SOUND_Peers.StreamOutIsOpen != nullptr && SOUND_Peers.StreamOutIsOpen() != 0;
  return SoundModule.OutputFile.IsOutputOpen() != 0 || stream || out;
}

void ServeReconnect() {
  T_RecorderState& r = R();
  if ((UConfig.WebStreams.Options & 0x10) == 0) {
    // -1 means that no reconnection is pending, and 0 that one is due.
    r.ReconnectCountdown = -1;
    return;
  }
  const bool lost =
      SOUND_Peers.StreamOutParameter10 != nullptr && SOUND_Peers.StreamOutParameter10() != 0;
  // Armed only when idle, so that a loss seen again in later calls does not restart a running
  // countdown. The minimum of 1 keeps a setting of zero from making the reconnection due at once.
  if (lost && r.ReconnectCountdown < 0)
    r.ReconnectCountdown = std::max(UConfig.WebStreams.OutputStreamReconnTime, 1);
  if (r.ReconnectCountdown == 0) {
    // Reloaded before the start is tried, so a failed attempt is followed by another full wait.
    r.ReconnectCountdown = std::max(UConfig.WebStreams.OutputStreamReconnTime, 1);
    if (SOUND_Peers.StreamOutStart != nullptr) SOUND_Peers.StreamOutStart();
  }
}

// The block record of points read from the recorder's buffer. The buffer's own lookup keeps one
// description per period and, asked for an index whose description a newer block replaced, skips
// ahead to that block; the recorder reads without it and describes the points itself, so no point
// is lost.
T_ChunkInfo DescribeRead(int64_t index, int points, int values) {
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ChunkInfo_SetGpsPosition(&ci);
  ci.NrSamplePoints = static_cast<uint32_t>(points);
  ci.NrChannels = values;
  ci.SampleIndex = index;
  ci.PrecSamplingRate = Buffer().GetOutputSampleRate();
  ci.UnixDateAndTime = Buffer().GetTimestampOfIndex(index);
  ci.RadioFrequency = GetRecorderRadioFrequency();
  // The 0x08 flag is set only when the buffer knows a time above zero. WriteOutputs tests it
  // before it sends a block to the outgoing stream.
  ci.ValidityFlags = 0x02 | (ci.UnixDateAndTime > 0.0L ? 0x08 : 0);
  return ci;
}

// Step 8: what has accumulated, 4096 points a call.
void WriteOutputs() {
  T_RecorderState& r = R();
  const int values = Buffer().GetComponentsPerPoint();
  // Room for a full read with all components of each point. The service returns before this call
  // when the buffer has no components yet.
  std::vector<float> scratch(static_cast<size_t>(values) * kPointsPerWrite);
  int got = 0;
  // A read of more than 4000 points suggests a backlog, so the loop goes on within the same call.
  // A backlog of 10000 points is taken as 4096, 4096 and 1808, and the last read ends it.
  do {
    const int64_t start = r.ReadIndex.load();
    int64_t index = start;  // published once the samples are taken: the thread reads it for room
    got = Buffer().GetSamples(kPointsPerWrite, &index, scratch.data(), nullptr, nullptr);
    r.ReadIndex.store(index);
    if (got <= 0) break;
    // The first point is counted back from where the read ended: if it began at 1000 but left the
    // index at 9096 after 4096 points, the block is described from 5000. It is never described as
    // earlier than the requested start.
    const T_ChunkInfo ci = DescribeRead(index - got < start ? start : index - got, got, values);
    // The time expected for the point after this block: 4096 points at 8192 S/s add 0.5 s. The
    // test avoids a division by zero before the buffer has a rate.
    if (ci.PrecSamplingRate > 0.0) r.ExpectedUtc = ci.UnixDateAndTime + got / ci.PrecSamplingRate;
    if (SoundModule.OutputFile.IsOutputOpen() != 0) {
      SoundModule.OutputFile.WriteSamples(scratch.data(), &ci, nullptr);
      // The step from beginning to recording is made only after a block has gone to an open file.
      if (r.State.load() == REC_BEGIN) r.State.store(REC_ON);
    }
    if (SOUND_Peers.StreamServerIsOpen != nullptr && SOUND_Peers.StreamServerIsOpen() != 0) {
      SOUND_Peers.StreamServerWrite(scratch.data(), got, values, &ci);
    }
    // With option 0x40 a block without a valid time is withheld from the outgoing stream alone;
    // the file and the stream server still get it.
    const bool timed = (ci.ValidityFlags & 0x28) != 0 || (UConfig.WebStreams.Options & 0x40) == 0;
    if (SOUND_Peers.StreamOutIsOpen != nullptr && SOUND_Peers.StreamOutIsOpen() != 0 && timed) {
      // A failed write is logged and the loop goes on, so trouble with the stream does not stop
      // the file.
      if (SOUND_Peers.StreamOutWrite(scratch.data(), got, values, &ci) == 0) {
        const char* text =
            SOUND_Peers.StreamOutErrorText != nullptr ? SOUND_Peers.StreamOutErrorText() : nullptr;
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Vorbis Streaming Error: %s",
                                text != nullptr && text[0] != '\0' ? text : "write failed");
      } else if (SOUND_Peers.StreamOutParameter10 != nullptr &&
                 SOUND_Peers.StreamOutParameter10() == 0) {
        // The write succeeded and the loss indication is gone, so a pending reconnection is called
        // off.
        r.ReconnectCountdown = -1;
      }
    }
  } while (got > 4000);
}

// A pattern's run of 'n' or '#' before the extension, replaced by the index.
bool NumberedName(const char* expanded, int index, char* out, int size) {
  // "rec_nnn.wav" with index 7 becomes "rec_007.wav". The run's length is a minimum width, so
  // index 1234 gives "rec_1234.wav". Without an extension or a run the output stays unwritten and
  // the caller keeps the expanded name.
  const char* dot = std::strrchr(expanded, '.');
  if (dot == nullptr) return false;
  const char* run = dot;
  while (run > expanded && (run[-1] == 'n' || run[-1] == '#')) --run;
  const int width = static_cast<int>(dot - run);
  if (width == 0) return false;
  std::snprintf(out, static_cast<size_t>(size), "%.*s%0*d%s", static_cast<int>(run - expanded),
                expanded, width, index, dot);
  return true;
}

}  // namespace

const char* GetRecorderStateName(int state) {
  return state >= REC_OFF && state <= REC_ERROR ? kStateNames[state] : "illegal";
}

int GetRecorderSource() {
  // A configured tap wins. If there is none but the stream server is in use, the recorder takes
  // the output pair when sound output runs, else the input pair.
  int source = UConfig.WaveSave.Source;
  if ((source & 0xFF) == 0 && UConfig.WebStreams.AudioStreamServerProtocol != 0) {
    const bool output = UConfig.SoundThread.StartSoundOutput != 0;
    source = output ? (TAP_L6 | TAP_PAIR) : (TAP_L1 | TAP_PAIR);
    // Keeping only the low byte drops the pair flag, as a chain with one channel has no partner to
    // offer.
    if (GetProcessingChannelCount() < 2) source &= 0xFF;
  }
  return source;
}

int GetRecorderChannelCount() {
  if (ComplexPairs()) return 2;
  const int source = GetRecorderSource();
  // Only the decimated FFT input can be complex here; without decimation it counts as one real
  // channel.
  if ((source & 0xFF) == TAP_FFT_INPUT && FftDecimation() >= 2)
    return FftComplexMode() == 1 || FftComplexMode() == 2 ? 2 : 1;
  // An I/Q pair is written as the buffer converts it: one real channel, or I and Q.
  if ((source & TAP_PAIR) != 0 && IsRecorderInputComplex() != 0)
    return UConfig.WaveSave.AsComplexPairs != 0 ? 2 : 1;
  if ((source & TAP_PAIR) != 0) return GetProcessingChannelCount();
  return 1;
}

double GetRecorderInputRate(double* ratio) {
  double rate = SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(GetRecorderSource() & 0xFF));
  int q = 1;
  if (UConfig.WaveSave.Downsampled != 0 && UConfig.WaveSave.SampleRate > 0.0) {
    // Rounded to the nearest whole divisor: 48000 S/s with 11025 wanted gives 4.35 and so 4. The
    // search below may settle on another ratio, so the wanted rate is a target, not a promise.
    const int d = static_cast<int>(rate / UConfig.WaveSave.SampleRate + 0.5);
    q = FindBestDecimationRatio(std::max(d, 1), 12);
    rate /= q;
  }
  // While a triggered recorder has unread points, the rate they were stored at is the true one.
  // PrepareWaveFileOutput then sees no difference in rate and does not throw the history away on
  // that account.
  if (Triggered() && Buffer().GetSamplesAvailableFrom(R().ReadIndex) > 0)
    rate = Buffer().GetOutputSampleRate();
  if (ratio != nullptr) *ratio = q;
  return rate;
}

double GetRecorderFftNcoFrequency() {
  const bool fft = (GetRecorderSource() & 0xFF) == TAP_FFT_INPUT;
  if (fft && FftDecimation() >= 2 && (FftComplexMode() == 1 || FftComplexMode() == 2)) {
    return UConfig.Fft[0].Params[0].CenterFrequency;
  }
  return 0.0;
}

double GetRecorderRadioFrequency() {
  // The sum of the frequency shifts ahead of the recorder, each counted only when its stage is in
  // use: 7000000 Hz from the receiver and 12000 Hz from the input decimator give 7012000 Hz.
  double f = (UConfig.Sdr.Options & 2) != 0 ? UConfig.Sdr.NcoFreqHz : 0.0;
  if (UConfig.SampleRateDivisor > 1) f += UConfig.InputPreprocNCOFreq;
  if ((GetRecorderSource() & 0xFF) == TAP_FFT_INPUT) f += UConfig.Display[0].FreqOffset;
  f += GetRecorderFftNcoFrequency();
  if (ComplexPairs()) f -= UConfig.WaveSave.CenterFrequency;
  return f;
}

double PrepareWaveFileOutput(int /*unused*/) {
  // The buffer may be set up anew below, which must not happen while another holder of the lock is
  // using it. There is one way out, so the unlock is always reached; an early return would have to
  // unlock too.
  SoundLock();
  const int source = GetRecorderSource();
  const double in = SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(source & 0xFF));
  const double centre = ComplexPairs() ? UConfig.WaveSave.CenterFrequency : 0.0;
  double ratio = 1.0;
  const double out = GetRecorderInputRate(&ratio);
  double result = 0.0;
  // Until the chunk size is complete the buffer is left alone and the result is 0.
  if (SoundModule.CompleteChunkSize > 0 &&
      SoundModule.ChunkSize.load() == SoundModule.CompleteChunkSize) {
    int length = static_cast<int>(out);
    if (Triggered()) {
      length = static_cast<int>(out * (UConfig.WaveSave.PreTrigSeconds + 1.0));
      const int s = R().State.load();
      // A recording in progress and the error state are kept; any other value, even one out of
      // range, becomes waiting for a trigger.
      if (s < REC_BEGIN || s > REC_ERROR) R().State.store(REC_PRE_TRIG);
    }
    // The length is in points. At 8000 S/s a pre-trigger time of 5 s asks for 48000, while 1 s
    // asks for 16000 and is raised to the minimum of three seconds, 24000.
    length = std::max(length, static_cast<int>(3.0 * out));
    int mode = 0, channels = 1;
    if ((source & 0xFF) == TAP_FFT_INPUT) {
      mode = FftComplexMode() == 1 || FftComplexMode() == 2
                 ? 1
                 : (UConfig.WaveSave.AsComplexPairs != 0 ? 2 : 0);
    } else if ((source & TAP_PAIR) != 0) {
      if (IsRecorderInputComplex() != 0) {
        mode = UConfig.WaveSave.AsComplexPairs != 0 ? 1 : 3;
      } else {
        channels = 2;
      }
    } else {
      mode = UConfig.WaveSave.AsComplexPairs != 0 ? 2 : 0;
    }
    // Complex output doubles the values: an I/Q pair in mode 1 has one channel and two values per
    // point. A real stereo pair in mode 0 also has two, and an I/Q pair turned into a real signal
    // in mode 3 has one.
    const int perPoint = (mode == 1 || mode == 2) ? 2 * channels : channels;
    CSoundDecimatingBuffer& b = Buffer();
    // The rate may differ by 50 S/s, so small changes of the calibrated rate do not cost the
    // buffered history. A buffer that is longer than needed also fits.
    const bool fits = std::fabs(b.GetOutputSampleRate() - out) <= 50.0 &&
                      centre == R().PreparedCentre &&
                      UConfig.WaveSave.AsComplexPairs == R().PreparedComplexPairs &&
                      b.GetBufferSize() >= length && b.GetComponentsPerPoint() == perPoint &&
                      R().ConvMode == mode;
    if (!fits) {
      // Cleared before the buffer is rebuilt and set again at the end. The read index must restart
      // too, since the old one referred to the former contents.
      R().RecordingActive.store(0);
      b.Init(length, in, static_cast<int>(ratio + 0.5), centre, mode, channels);
      R().ConvMode = mode;
      R().Channels = channels;
      R().ReadIndex = 0;
      R().PreparedCentre = centre;
      R().PreparedComplexPairs = UConfig.WaveSave.AsComplexPairs;
      ErrorHistory_AddMessage(
          ERROR_LEVEL_INFO, 0, -1.0,
          "prepare WaveFile output : ConvMode=%s, %d comps/sample, source=%d, %lg S/s",
          kModeNames[mode], perPoint, source, out);
    }
    // The result uses the ratio that the buffer really has, which need not equal the one asked
    // for.
    const int d = b.GetDecimationRatio();
    result = d > 0 ? in / d : in;
  }
  R().RecordingActive.store(1);
  SoundUnlock();
  return result;
}

int GetNextRecordingFileName(double t, char* path, int size) {
  const T_WaveSaveConfig& w = UConfig.WaveSave;
  char pattern[512];
  ResolveDataFileName(w.TrigRecorderFile, pattern, sizeof pattern);
  // These two modes use the configured name as it is, without time tags or numbering.
  if (w.TrigRecorderFileMode == 1 || w.TrigRecorderFileMode == 2) {
    SafeStrCopy(path, pattern, size);
    return 1;
  }
  char expanded[512];
  char numbered[600];
  const char* result = expanded;
  // With index 7 and files 007 and 008 present, the loop ends at 009 and leaves the setting at 9,
  // so the next search starts there. A pattern without a run of digits to fill leaves at the first
  // pass with the expanded name.
  for (int attempt = 0; attempt < 9999; ++attempt) {
    CLI_ExpandTimeTags(pattern, expanded, sizeof expanded, t);
    if (!NumberedName(expanded, UConfig.WaveSave.FileIndex, numbered, sizeof numbered)) break;
    result = numbered;
    if (UTL_FileOrParentDirExists(numbered) != 2) break;
    ++UConfig.WaveSave.FileIndex;
  }
  SafeStrCopy(path, result, size);
  return 1;
}

int OpenRecordingFile(double startTime) {
  T_RecorderState& r = R();
  r.RecordingActive.store(0);
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ChunkInfo_SetGpsPosition(&ci);
  ci.UnixDateAndTime = startTime;
  // Must come before the file is opened: it returns the rate for the file's block record and makes
  // sure that the buffer matches the settings.
  ci.PrecSamplingRate = PrepareWaveFileOutput(0);
  ci.RadioFrequency = GetRecorderRadioFrequency();
  // The same two flags that DescribeRead sets for a block with a known time.
  ci.ValidityFlags = 0x0A;
  GetNextRecordingFileName(startTime, r.FileName, sizeof r.FileName);
  const T_WaveSaveConfig& w = UConfig.WaveSave;
  int options = 0;
  if (w.InfoInHeader != 0) options |= AUDIO_OUT_INFO_HEADER;
  if (w.WriteAuxFile != 0) options |= AUDIO_OUT_AUX_FILE;
  const int mode = w.TrigRecorderFileMode == 1 ? 1 : 2;
  const int bits = w.BitsPerSample > 0 ? w.BitsPerSample : 16;
  char text[400];
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  file.SetComment(SOUND_Peers.RecorderInfoText != nullptr ? SOUND_Peers.RecorderInfoText() : "");
  const T_GpsUserConfig& gps = UConfig.Gps;
  if (file.OutOpen(r.FileName, 0, mode, options, bits, GetRecorderChannelCount(), &ci,
                   gps.PosEmitInterval, gps.ExportColumnSeparator) != 0) {
    std::snprintf(text, sizeof text, "Opened file \"%s\" for triggered recording", r.FileName);
    Show(text);
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Started recording %s, %lg S/sec",
                            r.FileName, SoundModule.OutputFile.GetSampleRate());
    if (SOUND_Peers.RecordingStarted != nullptr) SOUND_Peers.RecordingStarted();
    r.RecordingActive.store(1);
    return 1;
  }
  std::snprintf(text, sizeof text, "Failed to open or create file \"%s\" !", r.FileName);
  Show(text);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "%s", text);
  // Keeps the service from adding its own "not open" message to this one.
  r.ErrorLogged = true;
  r.RecordingActive.store(1);
  return 0;
}

void CloseRecordingFile() {
  if (SoundModule.OutputFile.IsOutputOpen() == 0) return;
  // Worked out before the file is closed, while the count still belongs to this recording.
  const int64_t bytes = SoundModule.OutputFile.GetNrSamplesWritten() * GetRecorderChannelCount() *
                        std::max(UConfig.WaveSave.BitsPerSample / 8, 1);
  SoundModule.OutputFile.CloseFile("recording finished");
  char text[400];
  std::snprintf(text, sizeof text, "Closed file \"%s\" after recording", R().FileName);
  Show(text);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Finished recording, %ld kByte written to %s",
                          static_cast<long>(bytes / 1024), R().FileName);
  if (SOUND_Peers.RecordingFinished != nullptr) SOUND_Peers.RecordingFinished();
}

void ServiceRecorderAndStreamOutput() {
  T_RecorderState& r = R();
  // Comes first, so that the trigger logic and the writing below already see the new points.
  if ((GetRecorderSource() & 0xFF) == TAP_FFT_INPUT) FeedFromFftInput();
  const double rate = Buffer().GetOutputSampleRate();
  bool writing = false;
  if (Triggered()) {
    writing = TriggeredStep(rate);
  } else {
    writing = r.RecordingActive.load() != 0 || StreamOutputEnabled();
  }
  if (!writing && SoundModule.OutputFile.IsOutputOpen() != 0) {
    CloseRecordingFile();
    // Puts the read position back, so the next recording can again begin with the pre-trigger
    // history.
    RewindToPreTrigger(rate);
  }
  if (writing && StreamOutputEnabled() && SOUND_Peers.StreamOutParameter10 != nullptr)
    ServeReconnect();
  if (!writing || Buffer().GetComponentsPerPoint() < 1) return;
  if (!AnyOutputOpen()) {
    // Logged once, not at every timer call; the flag is cleared when the triggered recorder leaves
    // its off state.
    if (!r.ErrorLogged) {
      r.ErrorLogged = true;
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                              "Wave/Stream output: Tried to write, but not open. RecorderState=%s.",
                              GetRecorderStateName(r.State.load()));
    }
    return;
  }
  WriteOutputs();
}

void UpdateRecorderTrigger(int triggered) {
  T_RecorderState& r = R();
  if (triggered == 0) {
    r.TriggerPending = false;
    const double post = UConfig.WaveSave.PostTrigSeconds;
    const int s = r.State.load();
    // A post-trigger time above 0 and up to 60 s is left to run out in TriggeredStep. Any other
    // value ends the recording as soon as the trigger goes away.
    if (!(post > 0.0 && post <= 60.0) && (s == REC_BEGIN || s == REC_ON || s == REC_POST_TRIG))
      r.State.store(REC_PRE_TRIG);
    return;
  }
  // A trigger that has not been served yet keeps its time; repeated calls do not move it.
  if (r.TriggerPending) return;
  // The index must lie within the buffer before its time is looked up, as old points may have been
  // overwritten since the last read.
  r.ReadIndex = std::clamp(r.ReadIndex.load(), Oldest(), Newest());
  r.TriggerTime = Buffer().GetTimestampOfIndex(r.ReadIndex);
  r.TriggerPending = true;
}

bool ClearRecorderTriggerIfIdle(uint8_t stop) {
  // A triggered recorder is left alone even when the stop bit is set; false tells the caller that
  // nothing was cleared.
  if ((stop & 1) == 0 || Triggered()) return false;
  R().TriggerPending = false;
  R().RecordingActive.store(0);
  return true;
}

double GetRecorderBufferedSeconds() {
  const double s = Buffer().GetSecondsAvailableFrom(R().ReadIndex);
  // More may be buffered, but a trigger would use no more than the pre-trigger time.
  return std::min(s, UConfig.WaveSave.PreTrigSeconds);
}

long GetRecorderKilobytesWritten() {
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  // Uses the open file's own format rather than the settings: 48000 samples in 2 channels of 16
  // bits are 192000 bytes, shown as 187.
  return static_cast<long>(file.GetNrSamplesWritten() * file.GetNrChannels() *
                           std::max(file.GetBitsPerSample() / 8, 1) / 1024);
}

int GetRecorderStatus() {
  if (!Triggered()) return 5;
  switch (R().State.load()) {
    case REC_OFF:
      return 0;
    case REC_PRE_TRIG:
      return 1;
    case REC_BEGIN:
    case REC_ON:
      // A recording state without an open file is reported as 4, "Not Writing".
      return SoundModule.OutputFile.IsOutputOpen() != 0 ? 2 : 4;
    case REC_POST_TRIG:
      return 3;
    case REC_ERROR:
      return 7;
    default:
      return 8;
  }
}

const char* GetRecorderStatusText(int* colour) {
  // The returned text is overwritten by the next call in the same thread, so a caller that keeps
  // it must copy it.
  thread_local char text[300];
  switch (GetRecorderStatus()) {
    case 0:
      // No colour is written here, nor for 5 and the undefined states, so the caller must set a
      // default first.
      return "Turned OFF.";
    case 1:
      std::snprintf(text, sizeof text, "Waiting, %d s buffered",
                    static_cast<int>(GetRecorderBufferedSeconds()));
      if (colour != nullptr) *colour = 0x7FFF7F;
      return text;
    case 2: {
      std::snprintf(text, sizeof text, "REC: %ld kByte, %.200s", GetRecorderKilobytesWritten(),
                    R().FileName);
      if (colour != nullptr) *colour = 0x80C0FF;
      return text;
    }
    case 3:
      std::snprintf(text, sizeof text, "Post-trigger: %.1f s until stop", R().RemainingPostSeconds);
      if (colour != nullptr) *colour = 0x00FFFF;
      return text;
    case 4:
      if (colour != nullptr) *colour = 0x0000FF;
      return "Not Writing";
    case 5:
      return "Not enabled.";
    default:
      return "<undefined>";
  }
}

int GetRecorderSourceListIndex(int tap) {
  // Compares the whole value, so the caller must strip the pair flag first; a value without a list
  // entry gives -1. The positions are not continuous: 10, 11 and 20 are never returned.
  switch (tap) {
    case TAP_L1:
      return 0;
    case TAP_R1:
      return 1;
    case TAP_L2:
      return 2;
    case TAP_R2:
      return 3;
    case TAP_L3:
      return 4;
    case TAP_R3:
      return 5;
    case TAP_L4:
      return 6;
    case TAP_R4:
      return 7;
    case TAP_L5:
      return 8;
    case TAP_R5:
      return 9;
    case 19:
      return 12;
    case 20:
      return 13;
    case 22:
      return 14;
    case 23:
      return 15;
    case TAP_L0:
      return 16;
    case TAP_R0:
      return 17;
    case 16:
      return 18;
    case 17:
      return 19;
    case TAP_FFT_INPUT:
      return 21;
    default:
      return -1;
  }
}
