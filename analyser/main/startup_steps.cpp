#include "analyser/main/startup_steps.h"

#include <cstdio>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/error_history.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/wph_host.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/streams/outputs/stream_server.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/stream_out_form.h"
#include "analyser/streams/windows/stream_server_form.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "analyser/streams/windows/webstream_form.h"
#include "analyser/common/safe_string.h"

namespace {

constexpr int kWindowSecondSpectrogram = 2;
constexpr int kWindowTimeDomainScope = 7;
// WEB_STREAMS Options.
constexpr int kStreamOutRunning = 0x1;
constexpr int kStartStreamOut = 0x20;
constexpr int kStartStreamInput = 0x2000;
constexpr int kPanelNotAutomatic = 0x8000;
constexpr int kStartStreamServer = 0x4000;

void StartOutboundStream(TAudalyx* form) {
  T_WebStreamsConfig& w = UConfig.WebStreams;
  if (!(w.Options & kStartStreamOut)) return;
  w.Options |= kStreamOutRunning;
  StreamOut_ShowWindow(form);
  if (StreamOut_Start()) return;
  // Left to the recorder's reconnection countdown.
  StreamOutputs_State.client.SetParameterByID(10, 1);
  SoundModule.Rec.ReconnectCountdown = w.OutputStreamReconnTime;
}

void StartAnalysedStream(TAudalyx* form) {
  T_WebStreamsConfig& w = UConfig.WebStreams;
  const char* input = MConfig.AudioInputDeviceOrDriver;
  const bool streamDevice =
      CFG_ClassifyAudioDevice(input, MConfig.AudioInputDriverParamStr) == AUDIO_DEVICE_STREAM;
  if (streamDevice) SafeStrCopy(w.AnalysedStream, input, sizeof w.AnalysedStream);
  if (!streamDevice && !(w.Options & kStartStreamInput)) return;
  Webstream_ShowPanel(form);
  if (!(w.Options & kPanelNotAutomatic)) MainTimer.fWebStreamPanelOpenedAutomatically = 1;
  Webstream_SetStatus(1);  // "Starting..": the connect request the timer serves
}

void ResumePlaylist() {
  const T_AudioPlaylist& p = AudioPlaylist;
  if (!UConfig.PlaylistWindow.Visible || p.FileName[0] == '\0' || p.CurrentIndex < 0 ||
      p.CurrentIndex >= p.Count || p.Entries[p.CurrentIndex][0] == '\0')
    return;
  if (StreamWindows_Peers.PlaylistCommand) StreamWindows_Peers.PlaylistCommand(1, p.CurrentIndex);
}

}  // namespace

void Startup_ShowWindowsThatWereOpen() {
  // "Visible" is -9999 until a save recorded the window: a first start does not open it.
  if (UConfig.SecondSpectrogram.Visible > 0) ShowWindowByNumber(kWindowSecondSpectrogram, 0);
  if (UConfig.TDScope.Active > 0) ShowWindowByNumber(kWindowTimeDomainScope, 0);
  if (UConfig.Dcf77.Active) ShowDCF77Form();
}

void Startup_ScanPlugins() {
  SplashScreen_SetTexts(nullptr, "Scanning for plugins..");
  WPH_RegisterHostWindow();
  WPH_ScanInputPlugins();
  SplashScreen_SetTexts(nullptr, "Plugin-scan done.");
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Loaded %d Winamp input plugin(s).",
                          WPH_State.found);
}

void Startup_LoadCompensationFiles() { RippleTables_LoadConfigured(); }

void Startup_NameNextCapture(TAudalyx* form) {
  const T_ScreenCaptureConfig& c = UConfig.Capture;
  char name[300];
  std::snprintf(name, sizeof name, "%s%02d.%s", c.SequenceName, c.SequenceNr,
                CFG_ImageFileExtension(c.UseJpegFormat));
  form->szCaptureAsFileName = name;
}

void Startup_TakeFileInputSettings() {
  const T_WaveAnalysisConfig& w = UConfig.WaveAnalysis;
  T_AudioFileParams& raw = Analysis.HeaderlessParams;
  raw.BytesPerSample = w.WaveAnalysisRawDataType;
  raw.DataTypeFlags = w.WaveAnalysisRawTypeFlags;
  raw.FullScaleValue = w.WaveAnalysisFullScaleSampleValue;
  raw.Channels = w.WaveAnalysisRawNChannels;
  raw.FileSampleRate = w.WaveAnalysisRawFileSampleRate;
  Analysis.fRepeat = w.PlayInLoops;
}

void Startup_StartStreamsAndPlaylist(TAudalyx* form) {
  for (int channel = 0; channel < CFG_TERMINALS; ++channel) {
    if (UConfig.Terminals[channel].Placement.Visible && DigimodeConfig[channel].Active)
      Digimode_SetTxRxState(channel, DIGIMODE_RECEIVE);
  }
  StartOutboundStream(form);
  SoundModule.InputFile.SetInfoCallback(SoundThd_FileInfoCallback, nullptr);
  StartAnalysedStream(form);
  if (UConfig.WebStreams.Options & kStartStreamServer) {
    StreamServer_ShowWindow(form);
    StreamServer_Open();
  }
  ResumePlaylist();
}
