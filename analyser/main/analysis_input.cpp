#include "analyser/main/analysis_input.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/spectrogram_texts.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/url_history.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/inet_url.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/windows/audio_file_prop_form.h"

T_SoundThdRing SoundThdRing;
T_AnalysisInputHooks AnalysisInputHooks;

namespace {

constexpr int kProbeBytes = 1024;
constexpr int kWaterfallNotes = 0x1;  // WaveAnalysisOptions: notes in the waterfall
constexpr int kLogInputStream = 0x2;  // WEB_STREAMS Options: the received stream into a log file
constexpr int kDialogAccepted = 1;    // QDialog::Accepted

C_AnyAudioFileIO& File() { return SoundModule.InputFile; }

// The sound thread's lock of the input file, held only while the reader changes.
class InputFileLock {
 public:
  InputFileLock() {
    if (SPECMAIN_Peers.LockInputFile) SPECMAIN_Peers.LockInputFile();
  }
  ~InputFileLock() {
    if (SPECMAIN_Peers.UnlockInputFile) SPECMAIN_Peers.UnlockInputFile();
  }
  InputFileLock(const InputFileLock&) = delete;
  InputFileLock& operator=(const InputFileLock&) = delete;
};

void StreamLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void StreamLog(int level, const char* format, ...) {
  char text[SOUNDTHD_LINE_TEXT];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (AnalysisInputHooks.StreamLog) AnalysisInputHooks.StreamLog(level, text);
}

void StreamLogBytes(const uint8_t* bytes, int count) {
  if (AnalysisInputHooks.StreamLogBytes && count > 0)
    AnalysisInputHooks.StreamLogBytes(bytes, count);
}

void Status(const char* text, int hideAfter_ms = 0) {
  if (AnalysisInputHooks.ShowStatus) AnalysisInputHooks.ShowStatus(text, hideAfter_ms);
}

// The network client's progress and errors (their kinds are the message levels).
int ClientMessage(void*, T_InetClient*, int kind, const char* text, int) {
  StreamClientMessageCallback(kind, text);
  return 0;
}

void WriteRingLine(int level, const char* text) {
  std::lock_guard<std::mutex> lock(SoundThdRing.Mutex);
  int& w = SoundThdRing.iWrite;
  if (w < 0 || w >= SOUNDTHD_RING_LINES) w = 0;
  T_SoundThdLine& line = SoundThdRing.Lines[w];
  line.level = level;
  SafeStrCopy(line.text, text, sizeof line.text);
  w = (w + 1) % SOUNDTHD_RING_LINES;
}

bool IsUrl(const char* name) {
  const char* scheme = std::strstr(name, "://");
  return scheme != nullptr && scheme - name < 8;
}

// A redirector may only lead to another network stream.
bool IsPermittedTarget(const char* target) {
  int kind = 0;
  char host[80];
  int port = 0;
  if (std::strncmp(target, "https://", 8) == 0) return true;
  return INET_ParseURL(target, &kind, host, &port) > 0 &&
         (kind == INET_KIND_HTTP || kind == INET_KIND_TCP) && host[0] != '\0';
}

bool HeaderAcceptable(int format, int channels, double rate) {
  return channels >= 1 && channels <= 8 && rate >= 1 && rate <= 10e6 &&
         std::strcmp(VorbisIO_SampleFormatName(format), "unknown") != 0;
}

// The stream-info or VT_BLOCK header of the first bytes; false when one is found but refused.
bool ReadStreamHeader(const uint8_t* bytes, int n, T_StreamProbe* probe) {
  if (n <= 15) return true;
  const int info = FindRawStreamHeader(bytes, n);
  if (info >= 0) {
    probe->type = AUDIO_FILE_TYPE_UNCOMPRESSED;
    T_StreamInfoRecord record{};
    if (n - info < static_cast<int>(sizeof record) || n < 64) return true;
    std::memcpy(&record, bytes + info, sizeof record);
    if (record.recordType != 1 || record.block.magic != VT_BLOCK_MAGIC) return true;
    probe->sampleFormat = static_cast<int>(record.block.flags & 0xE);
    probe->channels = static_cast<int>(record.block.channels);
    probe->rate =
        record.block.sampleRate * (record.block.rateFactor > 0 ? record.block.rateFactor : 1);
  } else {
    const int vt = FindVtBlockHeader(bytes, n);
    if (vt < 0) return true;
    probe->type = AUDIO_FILE_TYPE_VT_BLOCKS;
    T_VtBlock block{};
    std::memcpy(&block, bytes + vt, std::min<int>(sizeof block, n - vt));
    probe->sampleFormat = static_cast<int>(block.flags & 0xE);
    probe->channels = static_cast<int>(block.channels);
    probe->rate = block.sampleRate;
  }
  return HeaderAcceptable(probe->sampleFormat, probe->channels, probe->rate);
}

int FirstLineInto(const uint8_t* bytes, int n, char* out, int size) {
  int i = 0;
  while (i < n && (bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == ' ')) ++i;
  int k = 0;
  while (i < n && bytes[i] != '\r' && bytes[i] != '\n' && k < size - 1) out[k++] = bytes[i++];
  out[k] = '\0';
  return k;
}

void QueueWaterfallNote(const char* text) {
  T_SPECTRUM* record = NewSpectrum(SPEC_DT_TEXT_MESSAGE, 0, 0);
  if (record == nullptr) return;
  T_SpecTextLabel* label = SpectrumTextLabel(record);
  label->iDisplayPart = 8;
  label->dblUnixTime = TIM_GetCurrentUnixDateAndTime();
  SafeStrCopy(label->szText, text, sizeof label->szText);
  QueueSpectrogramText(label);
  DeleteSpectrum(&record);
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Step 5: a headerless file is read with the format remembered for such files.
void ApplyHeaderlessFormat() {
  const T_AudioFileParams& raw = Analysis.HeaderlessParams;
  C_AnyAudioFileIO& f = File();
  f.SetSampleFormat(raw.BytesPerSample, raw.DataTypeFlags);
  f.SetFullScaleValue(raw.FullScaleValue != 0 ? raw.FullScaleValue : 1.0);
  if (raw.Channels > 0) f.SetNrChannels(raw.Channels);
  if (raw.FileSampleRate > 0) f.SetSampleRate(raw.FileSampleRate);
}

void ApplyOpenedFile(int mode, int options) {
  T_AnalysisState& s = Analysis;
  C_AnyAudioFileIO& f = File();
  if (!(options & 2) || s.dblFileSampleRate <= 0 || s.iFileChannels < 1) {
    double rate = f.GetSampleRate();
    if (rate <= 0) rate = SoundModule.ProcessingSampleRate.load();
    s.dblFileSampleRate = rate;
    s.iFileChannels = f.GetNrChannels();
  }
  s.fComplexInput = UConfig.Fft[0].Params[0].ComplexFFT == 2 ||
                    f.GetFileType() == AUDIO_FILE_TYPE_SETI ||
                    (s.iFileChannels > 1 && f.GetFrequencyOffset() != 0);
  (void)mode;
}

// What is known of the opened file, for the properties dialog.
T_AudioFileParams ParamsOfOpenedFile(int mode) {
  C_AnyAudioFileIO& f = File();
  T_AudioFileParams p = Analysis.ConfirmedParams;
  p.AnalysisMode = mode;
  p.FileSampleRate = Analysis.dblFileSampleRate;
  p.ProcessingSampleRate = SoundModule.ProcessingSampleRate.load();
  p.Channels = Analysis.iFileChannels;
  f.GetSampleFormat(&p.BytesPerSample, &p.DataTypeFlags);
  p.NumberOfSamples = f.GetParameterByID(5);
  p.FrequencyOffset = f.GetFrequencyOffset();
  p.StartTime = f.GetRecordingStartTime();
  return p;
}

void ApplyParams(const T_AudioFileParams& p) {
  C_AnyAudioFileIO& f = File();
  f.SetSampleRate(p.FileSampleRate);
  f.SetFrequencyOffset(p.FrequencyOffset);
  f.SetRecordingStartTime(p.StartTime);
  f.SetSampleFormat(p.BytesPerSample, p.DataTypeFlags);
  if (p.FullScaleValue != 0) f.SetFullScaleValue(p.FullScaleValue);
  f.SetNrChannels(p.Channels);
  Analysis.dblFileSampleRate = p.FileSampleRate;
  Analysis.iFileChannels = p.Channels;
}

// Step 11: a file whose type does not fix its format is confirmed in the properties dialog
// (when interactive) and takes what it shows; false when the dialog was not confirmed.
bool SettleFormat(int mode, int interactive) {
  T_AnalysisState& s = Analysis;
  C_AnyAudioFileIO& f = File();
  if (f.IsSampleFormatFixed() && f.GetParameterByID(1) == 2) return true;
  T_AudioFileParams params = ParamsOfOpenedFile(mode);
  if (interactive) {
    char caption[300];
    std::snprintf(caption, sizeof caption, "File analysis - %.255s", f.GetFileNamePtr());
    if (RunAudioFilePropertiesDialog(caption, &params) != kDialogAccepted) return false;
  }
  ApplyParams(params);
  if (f.IsStream()) {
    StreamLog(9, " %.9f samples/s", s.dblFileSampleRate);
    T_AudioDeviceInfo entry{};
    SafeStrCopy(entry.Name, f.GetFileNamePtr(), sizeof entry.Name);
    entry.SampleRate = s.dblFileSampleRate;
    entry.Channels = s.iFileChannels;
    entry.DeviceType = AUDIO_DEVICE_STREAM;
    entry.IQInfo = s.fComplexInput ? 2 : 0;
    CFG_UpdateDeviceInfoCache(&entry);
  }
  if (interactive) {
    s.ConfirmedParams = params;
    if (f.GetFileType() == AUDIO_FILE_TYPE_RAW) s.HeaderlessParams = params;
    UConfig.WaveAnalysis.WaveAnalysisSp = params.SpeedIndex;
    UConfig.WaveAnalysis.WaveAnalysisScMode = params.ScrollIntervalMode;
  }
  return true;
}

// Step 13: with a real FFT, a display range of channel 0 beyond the file's band is cut to it
// when the confirmed settings ask for the file's bandwidth only.
void LimitDisplayToFileBand() {
  const T_FftParams& set = UConfig.Fft[0].Params[0];
  if (!Analysis.ConfirmedParams.LimitFrequencyRange || set.ComplexFFT != 0) return;
  const double top = Analysis.dblFileSampleRate / (2.0 * std::max(set.RateDivisor, 1));
  T_SpectrumChannelDisplay& channel = UConfig.Display[0].Channels[0];
  if (top <= 0 || (channel.FreqMax <= top && channel.FreqMin <= top)) return;
  channel.FreqMin = 0;
  channel.FreqMax = top;
  T_DisplayForm& form = MainObjects.Display;
  if (form.UpdateFrequencyControls) form.UpdateFrequencyControls(0, 0);
}

// Step 6: the received stream goes into a log file named by the configured pattern at the
// current UTC, when the option asks for it.
void ChooseStreamLog() {
  if (UConfig.WebStreams.Options & kLogInputStream) {
    char name[512];
    CLI_ExpandTimeTags(UConfig.WebStreams.InputAudioLog, name, sizeof name,
                       TIM_GetCurrentUTC_sec());
    Status("Opening stream with logfile");
    StreamLog(9, "Opening stream, logfile %s .", name);
    File().SetStreamLogFile(name);
  } else {
    Status("Opening stream without logfile");
    StreamLog(9, "Opening stream, without logfile .");
    File().SetStreamLogFile(nullptr);
  }
}

// Step 12: a two-channel file with a real FFT may hold I/Q pairs.
bool AskComplex(int interactive) {
  T_AnalysisState& s = Analysis;
  T_FftParams& set = UConfig.Fft[0].Params[0];
  if (s.iFileChannels == 2 && set.ComplexFFT == 0 && UConfig.Fft[0].ConnectSpectrumCh2To == 0 &&
      !s.fComplexInput && interactive && AnalysisInputHooks.YesNo) {
    const int answer = AnalysisInputHooks.YesNo(
        "Audio file analysis..",
        "Set the FFT type to 'complex' because the file has two channels, may be I/Q-samples ?");
    if (answer < 0) return false;
    if (answer > 0) s.fComplexInput = 1;
  }
  if (s.fComplexInput) set.ComplexFFT = 2;
  return true;
}

// Seconds per waterfall line of a file analysis, by the scroll-interval mode: half an FFT, the
// whole file over the waterfall's lines, or the waterfall's own interval, which also stands
// where a mode gives none (a stream, a file shorter than one FFT).
double FileAnalysisInterval(int64_t length, double rate) {
  const T_FftParams& set = UConfig.Fft[0].Params[0];
  const double d = set.RateDivisor >= 2 ? rate / set.RateDivisor : rate;
  double interval = 0.0;
  switch (UConfig.WaveAnalysis.WaveAnalysisScMode) {
    case 1:
      interval = d > 0 ? set.NrOfSamples * 0.5 / d : 0;
      break;
    case 2: {
      const int lines = std::max(SpecDispState.Analysers[0].iLineCapacity, 1);
      if (rate > 0)
        interval = ((length - set.NrOfSamples * std::max(set.RateDivisor, 1)) / rate) / lines;
      break;
    }
    default:
      break;
  }
  return interval > 0 ? interval : UConfig.Display[0].WaterScrollInterval;
}

void StartAnalysis(int mode, int options) {
  T_AnalysisState& s = Analysis;
  C_AnyAudioFileIO& f = File();
  s.iFileInputMode = mode;
  SoundModule.AnalysedFileSampleRate = s.dblFileSampleRate;
  SoundModule.FileInputRunState = mode == FILE_INPUT_ANALYSE ? 1 : 2;
  s.fEndOfInput = 0;
  s.fEndOfInputHandled = 0;
  s.iAcquisitionPercent = 0;
  s.llNextSampleIndex = 0;
  s.AnalysisTime = 0;
  s.dblFileAnalysisInterval = FileAnalysisInterval(f.GetParameterByID(5), s.dblFileSampleRate);
  LimitDisplayToFileBand();
  if (options & 1) UpdateFftInputBuffers(1);
  s.iViewOffset = 0;
  if (SPECMAIN_Peers.RequestTimeSliderRefresh) SPECMAIN_Peers.RequestTimeSliderRefresh();
  ShowStatusText(4, "Input file opened");
  SafeStrCopy(s.szCaptionFileName, BaseName(f.GetFileNamePtr()), sizeof s.szCaptionFileName);
  if (UConfig.Interpreter.MsgDisplay & 0x8)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Opened audio file for input: \"%s\"",
                            f.GetFileNamePtr());
  SoundModule.InputKind = f.IsStream() ? SOUND_IN_STREAM : SOUND_IN_AUDIO_FILE;
  if (mode != FILE_INPUT_ANALYSE) RequestInputStart();
  if (mode == FILE_INPUT_ANALYSE) {
    SpecDispState.Analysers[0].iCurrentLine = -1;
    SpecDispState.Analysers[0].dblSecondsPerLine = s.dblFileAnalysisInterval;
  }
  if (f.IsStream())
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Waiting for samples from %s .",
                            f.GetFileNamePtr());
}

// Step 9: the problem in a message box (interactive), for a stream also in its log with the
// first received bytes.
void ReportOpenProblem(const char* name, const char* error, const T_StreamProbe* probe,
                       int interactive) {
  char text[700];
  std::snprintf(text, sizeof text,
                "Problem:\r\nCould not open \"%s\"\r for analysis. Possibly wrong file format "
                "?\r\n (%s)",
                name, error);
  if (interactive && AnalysisInputHooks.ShowMessageBox) AnalysisInputHooks.ShowMessageBox(text);
  if (probe == nullptr) return;
  StreamLog(9, "%s", text);
  const int shown = std::min(probe->received, 512);
  StreamLog(9, "Dump of the initial bytes below (%d bytes received, %d bytes displayed) :",
            probe->received, shown);
  StreamLogBytes(probe->bytes, shown);
}

// Step 15. Always false.
bool OpenFailed(const char* name, bool stream) {
  ShowStatusText(4, "File-Open-error");
  if (stream)
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Cannot read samples from %s .", name);
  return false;
}

}  // namespace

bool ProbeStream(char* url, int urlSize, T_StreamProbe* probe) {
  Status("Initialising client");
  StreamLog(9, "Trying to detect format of '%s'...", url);
  T_InetClient client;
  INET_InitClient(&client, ClientMessage, nullptr);
  uint8_t* bytes = probe->bytes;
  static_assert(sizeof probe->bytes == kProbeBytes);
  int n = OpenAndRead(&client, url, 2000, INET_OPEN_HEADER_ONLY, nullptr, 0);
  if (n < 0) {
    StreamLog(1, "Web client couldn't open '%s'.", url);
    INET_CloseClient(&client, nullptr);
    return false;
  }
  if (client.contentType[0])
    probe->type = INET_GetStreamTypeFromMIME(client.contentType, probe->type);
  int waited = 0;
  n = INET_ReadFromClient(&client, 3000, INET_READ_FILL, bytes, kProbeBytes, &waited);
  INET_CloseClient(&client, "after analysing the format");
  probe->received = std::max(n, 0);
  if (probe->received <= 64) {
    StreamLog(9, "Didn't receive enough bytes to detect the stream format .");
    return true;
  }
  StreamLog(9, "Analysing first %d bytes from remote server ..", n);
  if (probe->type == AUDIO_FILE_TYPE_PLAYLIST) {
    StreamLog(9, " '%s' is just an M3U redirector .", url);
    char target[512];
    FirstLineInto(bytes, n, target, sizeof target);
    if (!IsPermittedTarget(target)) {
      StreamLog(1, " The redirector names '%s', which is not a network stream .", target);
      return false;
    }
    SafeStrCopy(url, target, urlSize);
    StreamLog(9, " The 'true' audio resource is '%s' .", url);
    probe->type = INET_GetStreamTypeFromName(url, AUDIO_FILE_TYPE_NETWORK);
    return true;
  }
  probe->type = INET_GetStreamTypeFromData(bytes, n, probe->type);
  if (probe->type == AUDIO_FILE_TYPE_NETWORK || probe->type == AUDIO_FILE_TYPE_RAW ||
      probe->type == AUDIO_FILE_TYPE_UNCOMPRESSED || probe->type == AUDIO_FILE_TYPE_VT_BLOCKS) {
    if (!ReadStreamHeader(bytes, n, probe)) {
      StreamLog(1, "  Refused the stream header (dtype code %d, chns=%d, SR=%.0f) .",
                probe->sampleFormat, probe->channels, probe->rate);
      return false;
    }
  }
  if (probe->type != AUDIO_FILE_TYPE_NETWORK && probe->type != AUDIO_FILE_TYPE_NONE) {
    StreamLog(9, "  Format seems to be '%s', dtype=%s, chns=%d, SR=%ld .",
              INET_StreamTypeToMIME(probe->type), VorbisIO_SampleFormatName(probe->sampleFormat),
              probe->channels, static_cast<long>(probe->rate));
  } else {
    StreamLog(9, "  Could not detect format from received bytes; dump below:");
    StreamLogBytes(bytes, n);
  }
  Status("Trying to open stream");
  return true;
}

bool OpenAudioInputForAnalysis(T_AudioPlaylist* playlist, int mode, int options, int interactive) {
  playlist->Count = std::max(playlist->Count, 1);
  playlist->CurrentIndex = std::clamp(playlist->CurrentIndex, 0, playlist->Count - 1);
  char name[512];
  SafeStrCopy(name, playlist->Entries[playlist->CurrentIndex], sizeof name);
  const bool stream = IsUrl(name);
  int type = 0;
  T_StreamProbe probe;
  if (stream) {
    Status("Trying to detect type");
    // The entry's stored type is the hint; none means detected after connecting.
    const int stored = playlist->Values[playlist->CurrentIndex];
    probe.type = INET_GetStreamTypeFromName(name, stored > 0 ? stored : AUDIO_FILE_TYPE_NETWORK);
    if (probe.type == AUDIO_FILE_TYPE_PLAYLIST || probe.type == AUDIO_FILE_TYPE_NETWORK) {
      if (!ProbeStream(name, sizeof name, &probe)) {
        ReportOpenProblem(name, "", &probe, interactive);
        return OpenFailed(name, true);
      }
    }
    type = probe.type;
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Trying to open stream %s ...", name);
  }
  if (!stream) type = INET_GetStreamTypeFromName(name, playlist->Values[playlist->CurrentIndex]);
  char info[1024] = "";
  int opened = 0;
  {
    InputFileLock lock;  // only the reader's change is guarded
    File().CloseFile(nullptr);
    if (type == AUDIO_FILE_TYPE_RAW && !(options & 2)) ApplyHeaderlessFormat();
    if (stream) {
      File().SetInfoCallback(SoundThd_FileInfoCallback, nullptr);
      ChooseStreamLog();
    }
    // Played to a device, the sound thread must keep its pace: its reads do not wait. The
    // direct analysis takes an empty read as the end of the input, so its reads wait.
    const int option = mode != FILE_INPUT_ANALYSE && GetFileInputOpenMode() == 2 ? 9 : 1;
    opened = File().InOpen(name, type, option, info, sizeof info);
  }
  char error[84] = "";
  if (opened) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Opened %s for input", name);
  } else {
    File().GetLastErrorText(error, sizeof error);
    if (error[0])
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Could not open %s - %s", name, error);
    if (stream) StreamLog(9, "Couldn't open '%s' : %s", name, error);
  }
  // A problem stays readable a moment in a status window that is shown.
  if (opened || error[0] == '\0') {
    Status("");
  } else {
    Status(error, 200);
  }
  if (opened) {
    if (stream && UConfig.WebStreams.SaveURLHistory) CFG_AddUrlToHistory(name);
    // The reader took the rate and start time of its block-record text itself.
    if (stream && info[0]) ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Info: %s", info);
    const double start = File().GetRecordingStartTime();
    TIM_SetReferenceTime(start < 999.999 ? TIM_GetCurrentUnixDateAndTime() : start);
    ApplyOpenedFile(mode, options);
    opened = SettleFormat(mode, interactive) && AskComplex(interactive);
    if (!opened) {
      InputFileLock lock;
      File().CloseFile("params not ok");
    }
  } else {
    ReportOpenProblem(name, error, stream ? &probe : nullptr, interactive);
  }
  if (!opened) return OpenFailed(name, stream);
  StartAnalysis(mode, options);
  ConditionalActions_RaiseEvent(COND_EVENT_REPLAY_STARTED);
  return true;
}

int PlayNextListEntry(T_AudioPlaylist* playlist, int mode) {
  CloseAnalysedInput("to play next file from list");
  if (playlist->Count <= 0 || playlist->CurrentIndex + 1 >= playlist->Count) return 0;
  ++playlist->CurrentIndex;
  if (!OpenAudioInputForAnalysis(playlist, mode, mode == FILE_INPUT_ANALYSE ? 2 : 0, 0)) return 0;
  if (SPECMAIN_Peers.UpdateAudioSettings) SPECMAIN_Peers.UpdateAudioSettings();
  return 1;
}

int CloseAnalysedInput(const char* reason) {
  C_AnyAudioFileIO& f = File();
  if (f.IsInputOpen()) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Closing %s, %ld samples read",
                            f.GetFileNamePtr(), static_cast<long>(f.GetParameterByID(4)));
    if (UConfig.WaveAnalysis.WaveAnalysisOptions & kWaterfallNotes) {
      char note[300];
      std::snprintf(note, sizeof note, "Closing %.255s", BaseName(f.GetFileNamePtr()));
      QueueWaterfallNote(note);
    }
  }
  InputFileLock lock;
  return f.CloseFile(reason);
}

bool RestartPlaylist() {
  T_AnalysisState& s = Analysis;
  if (!s.fRepeat || s.iFileInputMode == FILE_INPUT_NONE) return false;
  AudioPlaylist.CurrentIndex = 0;
  return OpenAudioInputForAnalysis(&AudioPlaylist, s.iFileInputMode, 2, 0);
}

bool IsFileOrStreamInput() {
  const int kind = SoundModule.InputKind.load();
  return kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM || kind == SOUND_IN_COM_PORT;
}

void CloseAudioInputFile() {
  T_AnalysisState& s = Analysis;
  const bool hadMode = s.iFileInputMode != FILE_INPUT_NONE;
  const bool mode1 = s.iFileInputMode == FILE_INPUT_ANALYSE;
  bool active = false;
  {
    InputFileLock lock;
    if (IsFileOrStreamInput()) {
      SoundModule.InputRunning = 0;
      active = true;
    }
  }
  s.iFileInputMode = FILE_INPUT_NONE;
  SoundModule.FileInputRunState = 3;
  if (UConfig.WaveAnalysis.WaveAnalysisSp >= 2) RequestDisplayRedraw(0);
  CloseAnalysedInput(nullptr);
  s.fLastFileInputWasMode1 = mode1 ? 1 : 0;
  if (hadMode) SoundModule.InputReselectRequested.store(1);
  if (active || hadMode) {
    ShowStatusText(4, "File analysis done");
    ShowStatusText(5, nullptr);
    if (UConfig.Interpreter.MsgDisplay & 0x8)
      CLI_PrintTimestamped(0, 5, "Closed audio input file.");
  }
}

namespace {
std::atomic<int> g_AnalysisRestartRequested{0};
}  // namespace

void RequestFileAnalysisRestart() { g_AnalysisRestartRequested.store(1); }

void RestartFileAnalysisIfRequested() {
  if (g_AnalysisRestartRequested.exchange(0) == 0) return;
  T_AnalysisState& s = Analysis;
  s.fEndOfInput = 0;
  s.fEndOfInputHandled = 0;
  s.iViewOffset = 0;
  if (SPECMAIN_Peers.RequestTimeSliderRefresh) SPECMAIN_Peers.RequestTimeSliderRefresh();
  RequestDisplayRedraw(0);
}

int AnalyseAudioFileTick(T_DisplayForm* form) {
  int lines;
  switch (UConfig.WaveAnalysis.WaveAnalysisSp) {
    case 0:
      lines = 1;
      break;
    case 1:
      lines = 10;
      break;
    case 2:
      lines = 50;
      break;
    default:
      lines = 5;
      break;
  }
  UpdateSpectrumDisplays(form, lines, PUMP_FILE);
  if (File().IsInputOpen()) return 1;
  if (UConfig.WaveAnalysis.WaveAnalysisSp >= 2) RequestDisplayRedraw(0);
  if (!Analysis.fFileRunning) CloseAudioInputFile();
  return 0;
}

void SoundThd_Printf(int levelAndFlags, const char* format, ...) {
  char text[SOUNDTHD_LINE_TEXT];
  int used = 0;
  if (levelAndFlags & 8) {
    const double t = TIM_GetCurrentUTC_sec();
    const double day = std::fmod(t, 86400.0);
    used = std::snprintf(text, sizeof text, "%02d:%02d:%04.1f ", static_cast<int>(day / 3600),
                         static_cast<int>(std::fmod(day, 3600) / 60), std::fmod(day, 60));
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
  const int level = levelAndFlags & ~8;
  WriteRingLine(level, text);
  if (level == 1) ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "%s", text);
}

void SoundThd_FileMessageCallback(int level, const char* text) {
  if (level < 0 || level > 2) return;
  WriteRingLine(level, text);
  if (level == 1) ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, 0, "%s", text);
}

int SoundThd_FileInfoCallback(void*, int kind, const char* text, int) {
  if (text != nullptr) SoundThd_FileMessageCallback(kind, text);
  return 0;
}

void StreamClientMessageCallback(int level, const char* text) {
  Status(text);
  if (AnalysisInputHooks.StreamLog) AnalysisInputHooks.StreamLog(level, text);
  if (level == 1 || level == 9) ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "%s", text);
}
