// The stream output client.
#include "analyser/streams/outputs/stream_out.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"
#include "analyser/common/unit_format.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/outputs/stream_outputs_state.h"

namespace {

// Bits of UConfig.WebStreams.Options.
constexpr int kOptClientRunning = 0x01;
constexpr int kOptLogOutbound = 0x04;
constexpr int kOptTimestamps = 0x40;

T_StreamOutputsState& S() { return StreamOutputs_State; }

// The value behind "key =" at the line's start (after blanks), or null.
const char* ValueOf(const char* line, const char* key) {
  const char* cursor = line;
  SkipBlanksAndTabs(&cursor);
  const size_t n = std::strlen(key);
  // A matching prefix is not enough: in "serverx = no" the key "server" matches, but the next
  // character is 'x' and not '=', so the line is passed over. A line starting with '#' already
  // fails here.
  if (std::strncmp(cursor, key, n) != 0) return nullptr;
  cursor += n;
  SkipBlanksAndTabs(&cursor);
  if (*cursor != '=') return nullptr;
  ++cursor;
  SkipBlanksAndTabs(&cursor);
  return cursor;
}

// The rest of the line without its line end and trailing blanks.
void CopyRest(const char* value, char* out, int size) {
  SafeStrCopy(out, value, size);
  // Trims from the end only, so blanks inside the value stay: "a b \r\n" becomes "a b". A value of
  // nothing but blanks ends up empty.
  for (int n = static_cast<int>(std::strlen(out)); n > 0 && std::strchr(" \t\r\n", out[n - 1]);) {
    out[--n] = '\0';
  }
}

// A decimal number without exponent.
float Quality(const char* value, float fallback) {
  const char* cursor = value;
  const int sign = MatchChar(&cursor, '-') ? -1 : 1;
  const char* digits = cursor;
  double number = 0.0, scale = 1.0;
  bool fraction = false;
  // Stops at the first character that is neither a digit nor the first point, so "1e5" gives 1.
  for (; (*cursor >= '0' && *cursor <= '9') || (*cursor == '.' && !fraction); ++cursor) {
    if (*cursor == '.') {
      fraction = true;
    } else if (fraction) {
      // The scale shrinks before it is used: for "0.25" the 2 counts 0.1 and the 5 counts 0.01,
      // which adds up to 0.25.
      number += (*cursor - '0') * (scale *= 0.1);
    } else {
      number = 10.0 * number + (*cursor - '0');
    }
  }
  // Without a digit or point after the sign the fallback is returned, so a malformed value leaves
  // the setting as it was.
  return cursor == digits ? fallback : static_cast<float>(sign * number);
}

// The result is ignored on purpose of the ring's rule: with 64 lines waiting the new line is lost
// and the older ones stay.
void AddLine(const char* text) { StreamRing_Push(&S().clientLines, text); }

}  // namespace

int StreamOut_ReadConfig(const char* path, T_StreamOutConfig* config) {
  // The defaults are in place before the file is opened, so they hold on failure too. Clearing
  // also leaves server as an empty string, which is how StreamOut_Start recognises that none is
  // configured.
  std::memset(config, 0, sizeof *config);
  config->quality = 0.5f;
  config->fileType = AUDIO_FILE_TYPE_OGG;
  config->sampleFormat = 6;
  char resolved[600];
  // An absolute path is used as it stands; "tcp.txt" becomes the data-files folder, a slash and
  // "tcp.txt".
  std::snprintf(resolved, sizeof resolved, "%s%s%s", path[0] == '/' ? "" : DataFilesFolder,
                path[0] == '/' ? "" : "/", path);
  FILE* file = std::fopen(resolved, "rb");
  if (file == nullptr) return 0;
  char line[256];
  // Lines without a known key are ignored, and when a key occurs twice the later line wins.
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (const char* v = ValueOf(line, "server")) {
      CopyRest(v, config->server, sizeof config->server);
    } else if (const char* v = ValueOf(line, "password")) {
      CopyRest(v, config->password, sizeof config->password);
    } else if (const char* v = ValueOf(line, "quality")) {
      config->quality = Quality(v, config->quality);
    } else if (const char* v = ValueOf(line, "format")) {
      int unusedFormat = config->sampleFormat;  // non-compressed output stays int16
      VorbisIO_ParseFormatSpec(&v, &config->fileType, &unusedFormat);
    }
    // fgets delivers at most 255 characters. Without this skip the tail of a longer line would be
    // read as a line of its own and could be taken for a key. A last line without a line end just
    // meets EOF here.
    if (std::strchr(line, '\n') == nullptr) {  // the rest of an overlong line is no new line
      for (int ch; (ch = std::fgetc(file)) != EOF && ch != '\n';) {
      }
    }
  }
  std::fclose(file);
  return 1;
}

int StreamOut_Start() {
  T_WebStreamsConfig& web = UConfig.WebStreams;
  // Set before anything can fail, so the bit stays on when the start returns 0.
  web.Options |= kOptClientRunning;
  char line[STREAM_RING_TEXT];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s ", TIM_GetCurrentUnixDateAndTime(), line);
  const size_t prefix = std::strlen(line);
  // Appends behind the time text, with the size reduced by what that text already takes.
  std::snprintf(line + prefix, sizeof line - prefix,
                " Starting stream output; loading config from %s", web.OutputStreamConfig);
  AddLine(line);
  T_StreamOutConfig config;
  if (!StreamOut_ReadConfig(web.OutputStreamConfig, &config)) {
    std::snprintf(line, sizeof line, "Audio Stream config not found (%s).", web.OutputStreamConfig);
    AddLine(line);
    // The line contains a configured file name, so it is passed as an argument; used as the format
    // itself, a '%' in the name would be interpreted.
    ErrorHistory_AddMessage(20, 0, -1.0, "%s", line);
    return 0;
  }
  if (config.server[0] == '\0') {
    AddLine("no server configured");
    ErrorHistory_AddMessage(20, 0, -1.0, "Audio Stream: no server configured");
    return 0;
  }
  C_VorbisFileIO& stream = S().client;
  // The stream object is set up completely before OutOpen, which may already report, log and need
  // the password. The window travels as user data so that StreamOut_OnInfo can tell whom a line is
  // for.
  stream.SetInfoCallback(S().clientWindow != nullptr ? StreamOut_OnInfo : nullptr,
                         S().clientWindow);
  stream.SetStreamPassword(config.password);
  stream.SetParameterByID(1, config.fileType);
  stream.SetParameterByID(21, config.sampleFormat);
  // One time serves both the log file's name and the opening of the stream, so the two cannot
  // differ.
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (web.Options & kOptLogOutbound) {
    char log[256];
    CLI_ExpandTimeTags(web.OutputAudioLog, log, sizeof log, now);
    stream.SetStreamLogFile(log);
  } else {
    // The stream object is kept from one start to the next, so a log file set by an earlier start
    // has to be removed explicitly.
    stream.SetStreamLogFile(nullptr);
  }
  const int options = (web.Options & kOptTimestamps) ? VORBIS_OPT_TIMESTAMPS : 0;
  if (!stream.OutOpen(config.server, options, GetRecorderChannelCount(), StreamWriter_OpenRate(),
                      config.quality, now)) {
    return 0;
  }
  PrepareWaveFileOutput(0);
  return 1;
}

void StreamOut_Stop() {
  // Closing comes first, while the context that Shutdown frees still exists.
  S().client.CloseFile("to stop client");
  S().client.Shutdown();
}

int StreamOut_OnInfo(void* window, int kind, const char* text, int /*value*/) {
  // Bit 8 is ignored when the kind is judged: 8 to 10 pass like 0 to 2, while 3 and 11 are
  // dropped.
  const int plain = kind & ~8;
  // Lines for a window that is no longer the current one are dropped. The null check matters
  // because without a window both pointers would be null and match.
  if (window == S().clientWindow && window != nullptr && plain >= 0 && plain <= 2) AddLine(text);
  return 0;
}

// Needs no window, unlike StreamOut_OnInfo: the line waits in the ring in either case.
int StreamOut_Log(const char* text) {
  AddLine(text);
  return 0;
}

// The first condition that holds decides the text: server, recorder, countdown, then connection
// state. The first two return early, so neither the blocked time nor the time stamps are added to
// them.
void StreamOut_StatusText(const T_StreamOutStatus& s, char* text, int size, bool* highlight) {
  *highlight = s.serverRunning || s.recorderRunning;
  if (s.serverRunning) {
    SafeStrCopy(text, "wave/stream buffer occupied by SERVER", size);
    return;
  }
  if (s.recorderRunning) {
    SafeStrCopy(text, "wave/stream buffer occupied by RECORDER", size);
    return;
  }
  const size_t n = static_cast<size_t>(size);
  // 0 still counts as a running countdown; only a negative value means none.
  if (s.countdown >= 0) {
    std::snprintf(text, n, "Connection lost; waiting %d seconds until re-connect", s.countdown);
    return;
  }
  if (s.connectionState == 2) {
    char samples[32];
    UTL_FormatFloatWithName(samples, 15, 4 | UNIT_FORMAT_BLANK, "Samples",
                            static_cast<double>(s.framesWritten));
    // Adding 1023 rounds the rate up: 65536 bit/s shows as 64, 65537 as 65.
    std::snprintf(text, n, "%s sent, %d kBit/sec", samples, (s.bitRate + 1023) / 1024);
    if (s.sendWaitPeakMs > 0) {
      const size_t used = std::strlen(text);
      std::snprintf(text + used, n - used, "; blocked %d ms ", s.sendWaitPeakMs);
    }
  } else {
    StreamWriter_StateText(s.connectionState, s.framesRead, text, size);
  }
  if (s.stamps > 0) {
    // Continues at the terminating NUL with the space that is left, so a text that is already full
    // is cut and not overrun.
    const size_t used = std::strlen(text);
    std::snprintf(text + used, n - used, ", %lld tstamps", static_cast<long long>(s.stamps));
  }
}

T_StreamOutStatus StreamOut_CurrentStatus() {
  C_VorbisFileIO& stream = S().client;
  T_StreamOutStatus s{};
  s.serverRunning = (UConfig.WebStreams.Options & 0x400) != 0;
  s.recorderRunning = SoundModule.Rec.RecordingActive.load() != 0;
  s.countdown = SoundModule.Rec.ReconnectCountdown;
  s.connectionState = stream.GetConnectionState();
  s.framesRead = stream.GetParameterByID(4);
  s.framesWritten = stream.GetNrSamplesWritten();
  s.bitRate = stream.GetBitrate();
  s.sendWaitPeakMs = stream.GetSendWaitPeak();
  // A negative answer becomes 0, which leaves the time stamps out of the status text.
  s.stamps = std::max(stream.GetParameterByID(20), 0);
  return s;
}
