#include "analyser/main/startup_registrations.h"

#include "analyser/main/analysis_peers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstring>

#include "analyser/audio/circuit/circuit_script.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/script_registration.h"
#include "analyser/audio/device/com_port_audio.h"
#include "analyser/audio/device/net_audio.h"
#include "analyser/audio/engine/audio_messages.h"
#include "analyser/audio/engine/engine_registration.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/web/owrx.h"
#include "analyser/web/web_registration.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/main/debug_window.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/ask_fsk_mod.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/dtmf_modem.h"
#include "analyser/digimodes/hell_mod.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/digimodes/rtcm_dec.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/digimodes/windows/time_dec_object.h"
#include "analyser/display/display_peers.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/command_line.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/shutdown.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/svc_control.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/calibration/window/srcalib_window_peers.h"
#include "analyser/receivers/gps/gps_dec_object.h"
#include "analyser/receivers/gps/window/gps_window_peers.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/rig/rig_registration.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_functions.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/net/wsock.h"
#include "platform/ipc/messenger.h"
#include "platform/ipc/window_handles.h"

namespace {

// An audio message to another program's window, from its handle (any thread).
int DeliverAudioMessage(intptr_t, intptr_t target, const T_AudioMsgCopyData* message) {
  T_IpcWindow window{};
  const std::string name = platform::ipc::NameOfHandle(StartupState.szIpcFolder, target);
  std::strncpy(window.name, name.c_str(), sizeof window.name - 1);
  platform::ipc::Message frame;
  frame.message = platform::ipc::kCopyData;
  frame.data_word = static_cast<uint32_t>(message->Kind);
  frame.sender = IPC_GetOwnerWindow().name;
  const auto* bytes = static_cast<const uint8_t*>(message->Data);
  frame.data.assign(bytes, bytes + message->Size);
  const auto result = platform::ipc::SendMessage(StartupState.szIpcFolder, window.name, frame);
  return result ? static_cast<int>(*result) : 0;
}

// An audio message that arrived: for the receiver when it is enabled and exists.
int64_t ReceiveAudioMessage(const T_IpcMessage* header, const uint8_t* data, int size) {
  T_AudioMsgFifo* fifo = SoundModule.ReceiveFifo.load();
  if (!UConfig.AudioFileIo.RcvAudioViaCopydata || fifo == nullptr) return 0;
  uint32_t kind = 0;
  std::memcpy(&kind, header->szType, 4);
  const T_AudioMsgCopyData message{kind, static_cast<uint32_t>(size), data};
  return AudioMsg_OnReceive(fifo, &message);
}

void RegisterWithInterpreter() {
  ScriptTimersAndFlags_Register();
  Circuit_RegisterScriptObjects();
  CLI_RegisterCommandParts();
  CLI_RegisterSpectrumFunctions();
  CLI_RegisterHandler(CLI_HANDLER_SVC, EvalSvcObject);
  CLI_Services.SpectrumIsValid = SpectrumIsValid;
  CLI_Services.SpectrumTime = [](const T_SPECTRUM* s) { return s ? s->dblUnixTime : 0.0; };
  CLI_Services.DefaultSpectrum = &MainObjects.Spectra.Interpreter[0];
  CLI_Services.DefaultCompanion = &MainObjects.Spectra.Interpreter[1];
  CLI_Peers.SendIpcMessage = [](const char* windowClass, long handle, const char* type,
                                const char* text) {
    return static_cast<int>(IPC_SendMessage(windowClass, handle, type, text));
  };
  CLI_Peers.RequestTerminate = [] { ShutdownState.fCloseRequest = 1; };
  CLI_Peers.Beep = [] { QApplication::beep(); };
  SpecMainGuards.ppFirstInterpreterSpectrum = &MainObjects.Spectra.Interpreter[0];
}

void RegisterModems() {
  AskFskMod_RegisterWithEngine();
  AsyncCoDec_RegisterWithEngine();
  DtmfModem_RegisterWithEngine();
  HellMod_RegisterWithEngine();
  MskModem_RegisterWithEngine();
  RtcmDec_RegisterWithEngine();
  DigimodePeers.ShowMessage = [](const char* text) {
    auto* box = new QMessageBox(QMessageBox::Information, "Audalyx", AnalyserTextToQString(text),
                                QMessageBox::Ok, Audalyx);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();  // never modal: the caller goes on
  };
}

// The rig control, the serial ports and the GPS decoder: their entries in the other modules' peer
// tables, and what the main window's start-up and shutdown call of them.
void RegisterReceivers() {
  RigControl_RegisterWithPeers();
  GpsDec_RegisterWithPeers();
  SPECMAIN_Peers.CopyTrafficMonitorSettings = RigControl_CopyTrafficMonitorSettings;
  SPECMAIN_Peers.GpsDecInit = [](int mode, int dateRolloverDays) {
    GpsDec_Init(mode);
    GpsDec_SetDateRolloverCorrection(dateRolloverDays);
  };
  SPECMAIN_Peers.SerialPortsInit = SerialPorts_Init;
  SPECMAIN_Peers.SerialPortsOpenAll = [] { SerialPorts_OpenAll(); };
  SPECMAIN_Peers.SetPttLine = [](int on) { SetPttLine(on); };
  SPECMAIN_Peers.SerialPortsExit = SerialPorts_Exit;
}

// The terminals and the time-signal window: the main window opens them by window number and
// closes them at shutdown; they reach the splash window and other windows through their peers.
void RegisterDigimodeWindows(TAudalyx* form) {
  TerminalWindows_Register(form);
  TerminalPeers.SetSplashText = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
  TerminalPeers.ShowWindowByNumber = ShowWindowByNumber;
  TerminalPeers.InstanceIndex = [] { return StartupState.iInstanceNr; };
  TerminalPeers.RequestMainRefresh = [](unsigned word) { DisplayUpdateMask |= word; };
  TerminalPeers.RequestFrequencyScaleRepaint = [] { MainObjects.Display.fScaleOutdated = true; };
  TerminalPeers.SetAmplitudeBar = [](int on) { UConfig.Display[0].AmplitudeBar = on; };
  TerminalPeers.MainWindowState = [](double* rate, double* bin, int* orientation, double* scroll) {
    *rate = CFG_GetNominalSampleRate();
    *bin = CFG_GetFftBinWidth(0.0, &UConfig.Fft[0], 0);
    *orientation = UConfig.Display[0].SpectrumOrient;
    *scroll = UConfig.Display[0].WaterScrollInterval;
    return true;
  };
  SPECMAIN_Peers.CloseTerminals = Terminals_CloseAll;
  SPECMAIN_Peers.DCF77StoreAndClose = DCF77_StoreAndClose;
  CLI_RegisterHandler(CLI_HANDLER_TIME_DEC, EvalTimeDecObject);
}

// The sample-rate and frequency-offset calibrators: the engine's and the interpreter's entries,
// their window for the GPS window, and the window's start-up line.
void RegisterCalibrators(TAudalyx* form) {
  SrCal_RegisterWithPeers();
  static QPointer<TAudalyx> owner;
  owner = form;
  GpsWindowPeers.ShowSRCalibForm = [] { ShowSRCalibForm(owner); };
  SRCalibWindowPeers.ShowStartupText = [](const char* text) {
    SplashScreen_SetTexts(nullptr, text);
  };
}

}  // namespace

// The sound thread's start, end and power handling for the main window.
void RegisterSoundThread() {
  SPECMAIN_Peers.CreateSoundThread = SOUND_CreateThread;
  SPECMAIN_Peers.ResumeSoundThread = SOUND_ResumeThread;
  SPECMAIN_Peers.SoundThreadExists = SOUND_ThreadExists;
  SPECMAIN_Peers.TerminateSoundThread = SOUND_TerminateAndDeleteThread;
  SPECMAIN_Peers.CloseInputFileLocked = SOUND_CloseInputFileLocked;
  SPECMAIN_Peers.SuspendAudioDevices = SOUND_SuspendAudioDevices;
  // The main timer's service of the running engine: the settings published to the thread before
  // they are checked, the recorder, the audio-via-TCP server, the input file's lock.
  SPECMAIN_Peers.CheckAudioSettings = [] {
    if (!SOUND_ThreadExists()) return;
    SOUND_PublishSettings(false);
    CheckAudioSettings();
  };
  SPECMAIN_Peers.UpdateAudioSettings = [] { UpdateAudioSettings(); };
  SPECMAIN_Peers.InitBigBuffers = InitBigBuffers;
  SPECMAIN_Peers.ServiceRecorderAndStreamOutput = ServiceRecorderAndStreamOutput;
  SPECMAIN_Peers.GetRecorderStatus = GetRecorderStatus;
  SPECMAIN_Peers.PrepareWaveFileOutput = [](int flags) {
    return PrepareWaveFileOutput(flags) > 0.0 ? 1 : 0;
  };
  SPECMAIN_Peers.LockInputFile = [] { SoundModule.Thread.InputFileLock.lock(); };
  SPECMAIN_Peers.UnlockInputFile = [] { SoundModule.Thread.InputFileLock.unlock(); };
  MainTimerHooks.AudioViaTcpOnTimer = AudioViaTCP_OnTimer;
}

void Startup_RegisterModules(TAudalyx* form) {
  CSound_RegisterComTransport();
  CSound_RegisterNetTransport();
  AIO_Host_RegisterWithSound();
  SOUND_RegisterWithPeers();
  RegisterSoundThread();
  SOUND_RegisterLineTracker(LINE_SPEC_MAIN, &SpecMainGuards.iLastLine);
  SOUND_Peers.ShowShutdownProgress = ShowShutdownProgress;
  AudioMsg_Deliver = DeliverAudioMessage;
  IpcState.OnAudioMessage = ReceiveAudioMessage;
  RegisterWithInterpreter();
  RegisterModems();
  RegisterDigimodeWindows(form);
  RegisterReceivers();
  RegisterCalibrators(form);
  DebugWindow_Install(form);
  WSOCK_SetHooks(&SpecMain_WsockHooks);
  FilterCtrl_Peers.HostWindow = form;
  CircuitForm_Register(form);
  SPECDISP_Peers.IsMainWindowClosing = [] { return StartupState.fTerminating != 0; };
  Analysis_RegisterPeers();
  CFG_Peers.Playlist = &AudioPlaylist;
  HttpApp_RegisterWithPeers();
  MainTimerHooks.HttpServerOnTimer = HttpApp_OnMainTimer;
  OWRX_Peers.CpuLoadPercent = [] { return MainTimer.iCpuLoad; };
}
