// The stream server feed.
#include "analyser/streams/outputs/stream_server.h"

#include <algorithm>
#include <cstdio>

#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/streams/web/audio_stream_page.h"
#include "analyser/streams/web/stream_server_log.h"

namespace {

constexpr int kOptLog = 0x04;
constexpr int kOptTimestamps = 0x40;
constexpr int kOptServerRunning = 0x400;
constexpr int kProtocolRaw = 6;
constexpr int kProtocolTcp = 7;

T_StreamOutputsState& S() { return StreamOutputs_State; }

// Adapts the audio-via-TCP server's one-argument log line to the info callback. The window is
// looked up for each line, so a line that arrives while no server window exists is dropped.
void AudioTcpLine(const char* line) { StreamServer_OnInfo(S().serverWindow, 0, line, 0); }

}  // namespace

void StreamServer_SetOwnerWindow(platform::net::MessageWindow* owner, unsigned message) {
  S().owner = owner;
  S().audioTcpMessage = message;
}

int StreamServer_Open() {
  T_WebStreamsConfig& web = UConfig.WebStreams;
  web.Options |= kOptServerRunning;
  C_VorbisFileIO& feed = S().feed;
  // Callback and user data come from the same pointer: without a window both are null.
  feed.SetInfoCallback(S().serverWindow != nullptr ? StreamServer_OnInfo : nullptr,
                       S().serverWindow);
  // One clock reading serves the time tags in the log name and the start of the stream, so the two
  // agree.
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (web.Options & kOptLog) {
    char log[256];
    CLI_ExpandTimeTags(web.OutputAudioLog, log, sizeof log, now);
    feed.SetStreamLogFile(log);
  } else {
    feed.SetStreamLogFile(nullptr);
  }
  feed.SetParameterByID(1, 3);  // the ring holds Ogg pages
  const int options = (web.Options & kOptTimestamps) ? VORBIS_OPT_TIMESTAMPS : 0;
  if (!feed.OutOpen(nullptr, options, GetRecorderChannelCount(), StreamWriter_OpenRate(), 0.5f,
                    now)) {
    StreamServerLog_Add("Failed to open audio stream ouput server");
    return 0;
  }
  StreamServerLog_Add("Opened output stream 'feeder' for the server");
  // Reached only after a successful open, so a failed one does not hand its feed to the HTTP side.
  HttpApp_SetAudioStreamFeed(&feed);
  // Starts as success because HTTP needs nothing more; only RAW and TCP replace it with the result
  // of their server's start.
  int result = 1;
  const int protocol = web.AudioStreamServerProtocol;
  if (protocol == kProtocolRaw || protocol == kProtocolTcp) {
    result = AudioViaTCP_Start(web.AudioStreamServerPort, 0, S().owner, S().audioTcpMessage,
                               nullptr, AudioTcpLine);
  }
  if (result == 1) PrepareWaveFileOutput(0);
  return result;
}

void StreamServer_Close() {
  // Only the feed ends here. A server started by AudioViaTCP_Start is stopped separately, with
  // AudioViaTCP_StopServer.
  S().feed.CloseFile("to stop server");
  S().feed.Shutdown();
}

int StreamServer_OnInfo(void* window, int kind, const char* text, int /*value*/) {
  // Bit 8 is ignored when the kind is judged: 9 counts as 1 and is kept, 3 is dropped. A negative
  // kind stays negative and is dropped as well.
  const int plain = kind & ~8;
  if (window != nullptr && window == S().serverWindow && plain >= 0 && plain <= 2) {
    StreamRing_Push(&S().serverLines, text);
  }
  return 0;
}

// The first condition that holds decides the line: client, recorder, countdown, then the feed's
// own state. The first three are highlighted whatever the feed is doing, and a countdown of 0
// still counts as waiting.
void StreamServer_StatusText(const T_StreamServerStatus& s, char* text, int size, bool* highlight) {
  const size_t n = static_cast<size_t>(size);
  *highlight = true;
  if (s.clientRunning) {
    SafeStrCopy(text, "wave/stream buffer occupied by the stream output CLIENT", size);
    return;
  }
  if (s.recorderRunning) {
    SafeStrCopy(text, "wave/stream buffer occupied by RECORDER", size);
    return;
  }
  if (s.countdown >= 0) {
    std::snprintf(text, n, "Connection lost; waiting %d seconds until re-connect", s.countdown);
    return;
  }
  *highlight = false;
  if (s.connectionState == 2) {
    char samples[32];
    // The count is scaled with a unit prefix: 2500 frames give a text that ends in " kSamples".
    UTL_FormatFloatWithName(samples, 20, 6 | UNIT_FORMAT_BLANK, "Samples",
                            static_cast<double>(s.framesWritten));
    std::snprintf(text, n, "%s buffered, %d client(s),  %lld timestamp(s), ", samples, s.clients,
                  static_cast<long long>(s.stamps));
  } else {
    StreamWriter_StateText(s.connectionState, s.framesRead, text, size);
    *highlight = s.connectionState == 4 || s.connectionState < 0 || s.connectionState > 6;
  }
}

T_StreamServerStatus StreamServer_CurrentStatus() {
  C_VorbisFileIO& feed = S().feed;
  T_StreamServerStatus s{};
  s.clientRunning = (UConfig.WebStreams.Options & 0x01) != 0;
  s.recorderRunning = SoundModule.Rec.RecordingActive.load() != 0;
  s.countdown = SoundModule.Rec.ReconnectCountdown;
  s.connectionState = feed.GetConnectionState();
  s.framesRead = feed.GetParameterByID(4);
  s.framesWritten = feed.GetNrSamplesWritten();
  HttpSrv_GetConnection(-1, &s.clients, nullptr);
  // A negative parameter is shown as 0 time stamps.
  s.stamps = std::max(feed.GetParameterByID(20), 0);
  return s;
}
