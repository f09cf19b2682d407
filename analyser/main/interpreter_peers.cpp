#include "analyser/main/interpreter_peers.h"

#include <QApplication>
#include <mutex>
#include <string>

#include "analyser/common/widgets/window_place.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/long_term_average_header.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/startup_state.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/webstream_form.h"
#include "platform/ipc/endpoint_folder.h"
#include "platform/ipc/window_handles.h"

namespace {

std::string CaptionText;  // a title as the 8-bit text the interpreter reads

intptr_t MessageWindowHandle() {
  return platform::ipc::HandleOfPath(
      platform::ipc::EndpointPath(StartupState.szIpcFolder, IPC_GetOwnerWindow().name));
}

// A named file replaces the playlist; without a name the playlist's entry is opened again.
bool OpenInputForAnalysis(const char* name, int mode) {
  if (name[0] != '\0') {
    Playlist_Clear(&AudioPlaylist);
    Playlist_AddEntry(&AudioPlaylist, name, 0, 0);
  }
  return OpenAudioInputForAnalysis(&AudioPlaylist, mode, 1, 0);
}

// A named recording takes the name as its pattern of time tags; without a name the file recorded
// to last, or before the first recording the recorder's next file name.
bool StartRecording(TAudalyx* form, const char* name) {
  char pattern[512];
  if (name[0] != '\0') {
    SafeStrCopy(pattern, name, sizeof pattern);
  } else if (SoundModule.Rec.FileName[0] != '\0') {
    SafeStrCopy(pattern, SoundModule.Rec.FileName, sizeof pattern);
  } else {
    GetNextRecordingFileName(TIM_GetCurrentUnixDateAndTime(), pattern, sizeof pattern);
  }
  return StartAudioRecording(form, pattern, UConfig.WaveSave.WaveSaveFileMode == 1) != 0;
}

void StopRecordingAndFileInput() {
  StopAudioRecording();
  if (IsFileOrStreamInput()) CloseAudioInputFile();
}

// Continuing after a pause starts at the newest sample of the first analyser's buffer.
void SetDisplayPause(int paused) {
  if (paused == 0 && Analysis.fPaused != 0) {
    T_BigBufStatus status{};
    if (BigBuf_GetStatus(SoundModule.BigBuffers[0].load(), &status)) {
      Analysis.llNextSampleIndex = status.NewestIndex;
      Analysis.AnalysisTime = status.UnixTimeNewest;
    }
  }
  Analysis.fPaused = paused != 0 ? 1 : 0;
}

void RegisterMainWindowForDisplayObjects(TAudalyx* form) {
  static TAudalyx* owner = nullptr;
  owner = form;
  T_DisplayPeers& p = SPECDISP_Peers;
  p.MainWindowExists = [] { return Audalyx != nullptr; };
  p.AnalysedInputName = [] { return SoundModule.InputFile.GetFileNamePtr(); };
  p.OpenInputForAnalysis = OpenInputForAnalysis;
  p.FileInputPause = &Analysis.fPlaybackPaused;
  p.InputInfoText = Analysis.szComment;
  p.StartAudioRecording = [](const char* name) { return StartRecording(owner, name); };
  p.StopRecordingAndFileInput = StopRecordingAndFileInput;
  p.RecorderEventSeen = [](int which) {
    return CondActions.Previous[which == 0 ? COND_EVENT_REC_STARTED : COND_EVENT_REC_STOPPED];
  };
  SOUND_Peers.RecordingStarted = [] { ConditionalActions_RaiseEvent(COND_EVENT_REC_STARTED); };
  SOUND_Peers.RecordingFinished = [] { ConditionalActions_RaiseEvent(COND_EVENT_REC_STOPPED); };
  p.GetDisplayPause = [] { return Analysis.fPaused; };
  p.SetDisplayPause = SetDisplayPause;
  p.SpectrumUnderCursor = [](int channel) -> const T_SPECTRUM* {
    return Analysis_CursorSpectrum(channel);
  };
  p.RequestScaleAndWaterfallRepaint = [] {
    MainObjects.Display.fScaleOutdated = true;
    ResetDisplayHistory(&SpecDispState.Analysers[0]);
  };
  p.WaterfallLinesMade = [] { return Analysis.llLinesMade; };
  p.View3D = &Analysis.Spectrum3D;
  p.DisplayAreaSize = [](int* width, int* height) {
    *width = MainObjects.Display.GrpSpectraWidth;
    *height = MainObjects.Display.GrpSpectraHeight;
  };
  p.GetMainWindowRect = [](int* left, int* top, int* width, int* height) {
    const QRect r = StoredWindowPlace(owner);
    *left = r.left();
    *top = r.top();
    *width = r.width();
    *height = r.height();
  };
  p.SetMainWindowRect = [](int left, int top, int width, int height) {
    PlaceWindow(owner, left, top, width, height);
  };
  p.GetMainWindowCaption = [] {
    CaptionText = QStringToAnalyserText(owner->windowTitle());
    return CaptionText.c_str();
  };
  p.SetMainWindowCaptionByScript = [](const char* caption) {
    owner->szBaseCaption = AnalyserTextToQString(caption);
    owner->PaintCaptionText();
  };
  CmdLine.CaptionFixedByScript = [] { return SpecDispState.fCaptionSetByScript ? 1 : 0; };
  p.MessageWindowHandle = MessageWindowHandle;
  p.ApplicationHandle = MessageWindowHandle;
  p.GetApplicationTitle = [] {
    CaptionText = QStringToAnalyserText(QApplication::applicationDisplayName());
    return CaptionText.c_str();
  };
  p.SetApplicationTitle = [](const char* title) {
    QApplication::setApplicationDisplayName(AnalyserTextToQString(title));
  };
  CLI_Peers.GetNewestSpectrum = [](int analyser, int channel) -> T_SPECTRUM* {
    const int slot = GetDisplaySpectrumSlot(analyser, channel);
    return slot >= 0 ? Analysis.DisplayCopies[slot] : nullptr;
  };
  ConfigDlg_Peers.ReferenceSpectrum = [] { return &SpecDispState.pRefSpectrum; };
}

// The PTT port's lines: the inputs as the port reads them, the outputs as last switched.
int GetPttPortLine(int line) {
  const T_PttLineStates kept = SerialPort_GetLineStates();
  switch (line) {
    case CLI_PTT_LINE_CTS:
      return SerialPort_GetCTS();
    case CLI_PTT_LINE_DCD:
      return SerialPort_GetDCD();
    case CLI_PTT_LINE_DSR:
      return SerialPort_GetDSR();
    case CLI_PTT_LINE_RI:
      return SerialPort_GetRing();
    case CLI_PTT_LINE_DTR:
      return kept.dtr;
    case CLI_PTT_LINE_RTS:
      return kept.rts;
    default:
      return kept.brk;
  }
}

void SetPttPortLine(int line, int on) {
  if (line == CLI_PTT_LINE_DTR) SerialPort_SetDTR(on);
  if (line == CLI_PTT_LINE_RTS) SerialPort_SetRTS(on);
  if (line == CLI_PTT_LINE_TXD) SerialPort_SetBreak(on);
}

// Tunes the SDR-14 family (device class -2) or the Perseus (-3) receiver object when it exists;
// its panel shows the new frequency at its next refresh.
void TuneReceiver(int deviceClass, double hz) {
  if (deviceClass == -2 && SdrReceivers.sdr14 != nullptr) {
    SdrReceivers.sdr14->SetFrequency(hz);
    Sdr14Module.panelRefresh.store(1);
  }
  if (deviceClass == -3 && SdrReceivers.perseus != nullptr) {
    SdrReceivers.perseus->SetVfoFrequency(hz);
    PerseusModule.panelRefresh.store(1);
  }
}

// The rig control, the web stream, the program folder and the edit box's owner.
void RegisterInterpreterServices(TAudalyx* form) {
  static TAudalyx* owner = nullptr;
  owner = form;
  T_CLI_Peers& p = CLI_Peers;
  p.SoundTone = SerialPorts_Nop;
  p.GetRigFrequency = [] {
    int changes = 0;
    return RigControl_GetVfoFrequency(&changes);
  };
  p.SetRigFrequency = SerialPorts_SetRigFrequency;
  p.RadioPortWrite = [](const char* data, int length) {
    int error = 0;
    int elapsed = 0;
    return RadioPort_Write(&RigControl, 0, reinterpret_cast<const uint8_t*>(data), length, 1,
                           &error, &elapsed);
  };
  p.RigModeName = [] {
    std::lock_guard<std::recursive_mutex> lock(RigControl_Lock());
    return RigControl_ModeName(RigControl.state.OpMode);
  };
  p.GetPttPortLine = GetPttPortLine;
  p.SetPttPortLine = SetPttPortLine;
  p.TuneReceiver = TuneReceiver;
  p.SetWebStreamStatus = Webstream_SetStatus;
  p.NoteVfoFrequency = NoteVfoFrequency;
  p.GetWaterfallSecondsPerLine = GetWaterfallSecondsPerLine;
  p.SetUpAnalyserSpectrum = SetUpLongTermAverageHeader;
  p.ProgramFolder = [] {
    static std::string folder;
    const std::string& exe = StartupState.szProgramPath;
    folder = exe.substr(0, exe.rfind('/') + 1);
    return folder.c_str();
  };
  p.InputBoxOwner = []() -> QWidget* { return owner; };
}

}  // namespace

void RegisterInterpreterPeers(TAudalyx* form) {
  RegisterMainWindowForDisplayObjects(form);
  RegisterInterpreterServices(form);
}
