#include "analyser/main/startup_registrations.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/automation/export.h"
#include "analyser/common/help_launcher.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/main/start_stop.h"

#include "analyser/main/adapt_config.h"
#include "analyser/main/display_zoom.h"
#include "analyser/main/plot_windows.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/main/analysis_peers.h"
#include "analyser/main/analysis_window_hooks.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/filter_window_wiring.h"
#include "analyser/main/analysis_state.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <cstring>
#include <string>

#include "analyser/audio/circuit/circuit_script.h"
#include "analyser/audio/circuit/circuit_sources.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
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
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/audio/engine/freq_converter.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/main/main_timer_duties.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/web/owrx.h"
#include "analyser/web/web_registration.h"
#include "analyser/web/web_peers.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/main/debug_window.h"
#include "analyser/common/window_text.h"
#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/digimodes/ask_fsk_mod.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_objects.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/digimodes/dtmf_modem.h"
#include "analyser/digimodes/hell_mod.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/digimodes/rtcm_dec.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/digimodes/windows/time_dec_object.h"
#include "analyser/display/direction_colours.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_objects.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/display/reassigned_spectrogram.h"
#include "analyser/display/windows/second_spectrogram.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/display/windows/spec_replay_form.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/main/adapt_config.h"
#include "analyser/streams/files/wph_host.h"
#include "analyser/streams/outputs/stream_outputs_peers.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/webstream_form.h"
#include "analyser/main/command_line.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/interpreter_peers.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/macro_buttons_panel.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/web_wiring.h"
#include "analyser/main/config_dialog_wiring.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/shutdown.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/status_icons.h"
#include "analyser/main/svc_control.h"
#include "analyser/receivers/calibration/sound_calibrators.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/calibration/window/srcalib_window_peers.h"
#include "analyser/receivers/gps/gps_dec_object.h"
#include "analyser/receivers/gps/window/gps_window_peers.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_registration.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/receivers/gps/lat_lon_text.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_counter_object.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_spectrum_functions.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/freq_counter.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/spectrum/spectrum_player.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/web/audio_stream_page.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/receivers/sdr/receiver_panel.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "platform/ipc/messenger.h"
#include "platform/ipc/window_handles.h"
#include "analyser/main/freq_marker_widgets.h"
#include "analyser/main/frequency_entry.h"

namespace {

// An audio message to another program's window, from its handle (any thread; the sound thread
// sends one per block). The handle's name takes a listing of the IPC folder: it is looked up when
// the handle changes or the last message failed, not for every message.
int DeliverAudioMessage(intptr_t, intptr_t target, const T_AudioMsgCopyData* message) {
  thread_local intptr_t namedHandle = 0;
  thread_local std::string name;
  if (target != namedHandle) {
    name = platform::ipc::NameOfHandle(StartupState.szIpcFolder, target);
    namedHandle = name.empty() ? 0 : target;
  }
  T_IpcWindow window{};
  std::strncpy(window.name, name.c_str(), sizeof window.name - 1);
  platform::ipc::Message frame;
  frame.message = platform::ipc::kCopyData;
  frame.data_word = static_cast<uint32_t>(message->Kind);
  frame.sender = IPC_GetOwnerWindow().name;
  const auto* bytes = static_cast<const uint8_t*>(message->Data);
  frame.data.assign(bytes, bytes + message->Size);
  const auto result = platform::ipc::SendMessage(StartupState.szIpcFolder, window.name, frame);
  if (!result) namedHandle = 0;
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
  Digimode_RegisterWithInterpreter();
  SPECDISP_RegisterInterpreterObjects();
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
  CLI_Peers.ShowStatusText = [](int field, const char* text) { ShowStatusText(field, text); };
  SpecMainGuards.ppFirstInterpreterSpectrum = &MainObjects.Spectra.Interpreter[0];
}

void RegisterModems() {
  AskFskMod_RegisterWithEngine();
  AsyncCoDec_RegisterWithEngine();
  DtmfModem_RegisterWithEngine();
  HellMod_RegisterWithEngine();
  MskModem_RegisterWithEngine();
  RtcmDec_RegisterWithEngine();
  // Radio frequencies of the channels' settings and scripts become audio frequencies.
  DigimodePeers.RfToAfFrequency = CLI_RfToAfFrequency;
  DigimodePeers.FoldAudioFrequency = CLI_FoldAudioFrequency;
  DigimodePeers.ShowMessage = [](const char* text) {
    auto* box = new QMessageBox(QMessageBox::Information, "Audalyx", AnalyserTextToQString(text),
                                QMessageBox::Ok, Audalyx);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();  // never modal: the caller goes on
  };
}

// The rig control, the serial ports and the GPS decoder: their entries in the other modules' peer
// tables, and what the main window's start-up and shutdown call of them.
void RegisterReceivers(TAudalyx* form) {
  SdrReceivers_Create();
  SdrReceivers_RegisterWithPeers();
  SdrPanels_SetOwner(form);
  SPECDISP_Peers.SdrIqApplyVfo = SdrIq_ApplyVfo;
  SPECDISP_Peers.PerseusApplyVfo = [] {
    Perseus_ApplyVfo();
    return SdrReceivers.perseus != nullptr && SdrReceivers.perseus->IsOpen() ? 1 : 0;
  };
  RigControl_RegisterWithPeers();
  GpsDec_RegisterWithPeers();
  // The waterfall's time labels carry the position in the receiver window's format.
  SPECDISP_Peers.FormatLatLon = [](int format, int latitude, int longitude, char* destination) {
    FormatLatLon(destination, LATLON_TEXT_SIZE, format, latitude, longitude);
  };
  SPECMAIN_Peers.CopyTrafficMonitorSettings = RigControl_CopyTrafficMonitorSettings;
  SPECMAIN_Peers.GpsDecInit = [](int mode, int dateRolloverDays) {
    GpsDec_Init(mode);
    GpsDec_SetDateRolloverCorrection(dateRolloverDays);
  };
  SPECMAIN_Peers.SerialPortsInit = SerialPorts_Init;
  SPECMAIN_Peers.SerialPortsOpenAll = [] { SerialPorts_OpenAll(); };
  AdaptConfigHooks.SerialPortsCloseAll = [] { SerialPorts_CloseAll(); };
  AdaptConfigHooks.SerialPortsOpenAll = [] { SerialPorts_OpenAll(); };
  SPECMAIN_Peers.SetPttLine = [](int on) { SetPttLine(on); };
  SOUND_Peers.IsPttOn = [] { return SerialPort_GetLineStates().ptt; };  // the pilot tone's
  SPECMAIN_Peers.SerialPortsExit = SerialPorts_Exit;
  SPECDISP_Peers.SerialPortsSetRigFrequency = [](double hz, int) {
    return SerialPorts_SetRigFrequency(hz);
  };
  // The display's band-scope channels: the newest sweep's range and its number of points.
  SPECDISP_Peers.RigScopeGetFreqRange = [](double* lower, double* upper, int* points) {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    int newest = -2;
    T_RigScopeSweep sweep;
    const int found = RigScope_GetFragment(&RigControl, &newest, &sweep);
    RigScope_GetFreqRange(&RigControl, lower, upper, nullptr);
    *points = found ? sweep.points : 0;
    return found;
  };
  // The rig control keeps no display scale or offset of its own: only the CW pitch moves the
  // scope's frequencies.
  SPECDISP_Peers.RigScopeDisplayMapping = [](double* scale, double* displayOffset,
                                             double* pitchOffset) {
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    RigMode_UpdatePitchOffset(&RigControl);
    *scale = 1.0;
    *displayOffset = 0;
    *pitchOffset = RigControl.pitchOffset;
  };
}

// The terminals and the time-signal window: the main window opens them by window number and
// closes them at shutdown; they reach the splash window and other windows through their peers.
void RegisterDigimodeWindows(TAudalyx* form) {
  TerminalWindows_Register(form);
  TerminalPeers.SetSplashText = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
  TerminalPeers.ShowWindowByNumber = ShowWindowByNumber;
  DigimodePeers.ShowTerminal = [](int channel) {
    ShowWindowByNumber(WINDOW_TERMINAL_FIRST + channel, 1);
  };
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
  // The frequency scale marks each enabled decoder's receive centre.
  SPECDISP_Peers.DecoderFrequency = [](int channel, double* hz) {
    if (channel < 0 || channel >= DIGIMODE_CHANNELS || DigimodeConfig[channel].Active <= 0)
      return 0;
    *hz = Digimode_GetRxFrequency(channel);
    return 1;
  };
  SPECMAIN_Peers.DCF77StoreAndClose = DCF77_StoreAndClose;
  // The chain feeds the time-signal decoder while its setting is on.
  SOUND_Peers.TimeSignalDecoderActive = [] { return SndU().Dcf77.Active > 0 ? 1 : 0; };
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

// The circuit window's ways to the other windows, to the start-up line and to the error history.
void RegisterCircuitWindow(TAudalyx* form) {
  static QPointer<TAudalyx> owner;
  owner = form;
  CircuitForm_Register(form);
  CircuitForm_Peers.ShowWindowByNumber = [](int number) { ShowWindowByNumber(number, 3); };
  CircuitForm_Peers.ShowTerminalForm = [](int index, int flags) { ShowTerminalForm(index, flags); };
  CircuitForm_Peers.ShowMainWindow = [] { ShowWindowByNumber(WINDOW_MAIN, 3); };
  CircuitForm_Peers.RefreshGenerator = RefreshGeneratorForm;
  CircuitForm_Peers.SetGeneratorCaption = SetGeneratorFormCaption;
  CircuitForm_Peers.ShowStartupStatus = [](const char* text) {
    SplashScreen_SetTexts(nullptr, text);
  };
  CircuitForm_Peers.ErrorHistoryFindAndSelect = [](const char* text) {
    return ErrorHistory_FindAndSelect(text) != 0;
  };
  CircuitForm_Peers.DebugWindowShowPage = [](int page) { DebugWindow_ShowPage(page); };
  CircuitForm_Peers.ShowCalibrator = [](const char* page, bool dropResample) {
    ShowSRCalibForm(owner);
    TSRCalibForm* calibrator = SRCalibForm_Existing();
    auto* pages = calibrator ? calibrator->findChild<QTabWidget*>("PageControl1") : nullptr;
    if (pages == nullptr) return;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == page) pages->setCurrentIndex(i);
    auto* resample = calibrator->findChild<QComboBox*>("Cb_SyncdResample");
    if (!dropResample || resample == nullptr) return;
    resample->setFocus();
    resample->showPopup();
  };
  CircuitForm_Peers.ShowScopeWindow = [] { ShowWindowByNumber(7, 3); };
  CircuitForm_Peers.MonitorScopeVisible = [](int which) {
    const QWidget* monitor = PlotWindows_ExistingMonitor(which == 0 ? 0 : 1);
    return monitor != nullptr && monitor->isVisible();
  };
  HumFilterForm_StartupText = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
}

// The configuration dialog of analyser 1, channel 1, on the page with that tab caption ("Audio
// I/O", "TRX Control" ...); nothing more when the dialog cannot be shown.
// The tab of that caption in the dialog's page control of that name.
void SelectConfigDialogTab(const char* control, const char* caption) {
  auto* pages = ConfigDlg()->Control<QTabWidget>(control);
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->tabText(i) == QLatin1String(caption)) pages->setCurrentIndex(i);
  }
}

void ShowConfigDialogOnPage(const char* caption) {
  if (ShowConfigDialog(0, 0)) SelectConfigDialogTab("PC_Config", caption);
}

// The configuration dialog's ways to the main window, the circuit's taps, the recorder and the
// windows it opens; and the other windows' ways to the dialog's pages.
void RegisterConfigDialog(TAudalyx* form) {
  static QPointer<TAudalyx> owner;
  owner = form;
  ConfigDlg_Peers.MainForm = []() -> QWidget* { return owner; };
  ConfigDlg_Peers.DisplayUpdateRequests = &DisplayUpdateMask;
  ConfigDlg_Peers.CheckIntegrity = CheckIntegrity;
  ConfigDlg_Peers.StatusLine = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
  ConfigDlg_Peers.AvailableTapMask = [] {
    return static_cast<uint32_t>(Circuit_GetAvailableTapMask());
  };
  ConfigDlg_Peers.TapList = [](uint32_t mask, int options) {
    std::vector<T_TapListEntry> list;
    int selected = -1;
    for (const T_CircuitListEntry& e :
         Circuit_FillSourceCombo(mask, -1, static_cast<unsigned>(options), &selected))
      list.push_back({e.Text, e.Code});
    return list;
  };
  ConfigDlg_Peers.TapDisplayNameToCode = Circuit_TapDisplayNameToCode;
  ConfigDlg_Peers.OutputTapMask = [] { return static_cast<uint32_t>(GetOutputChannelMask()); };
  ConfigDlg_Peers.ClearRecorderTriggerIfIdle = [](int previousFlags) {
    ClearRecorderTriggerIfIdle(static_cast<uint8_t>(previousFlags));
  };
  ConfigDlg_Peers.ShowCircuitWindow = [](bool) { ShowWindowByNumber(WINDOW_CIRCUIT, 3); };
  ConfigDlg_Peers.WaveInputDevices = [] { return WaveDevices(platform::TPcmDirection::Capture); };
  ConfigDlg_Peers.WaveOutputDevices = [] { return WaveDevices(platform::TPcmDirection::Playback); };
  SPECMAIN_Peers.ShowConfigDialog = [](int analyser, int channel) {
    return ShowConfigDialog(analyser, channel) ? 1 : 0;
  };
  SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* page, const char* systemPage) {
    ConfigDlg()->ShowPage(page);
    if (systemPage != nullptr) {
      auto* system = ConfigDlg()->Control<QTabWidget>("PC_System");
      if (QWidget* inner = ConfigDlg()->Control<QWidget>(systemPage))
        system->setCurrentWidget(inner);
    }
  };
  SPECMAIN_Peers.ConfigDialogFocus = [](const char* control) {
    if (QWidget* widget = ConfigDlg()->Control<QWidget>(control)) widget->setFocus();
  };
  CircuitForm_Peers.ShowConfigDialog = ShowConfigDialogOnPage;
  TerminalPeers.ShowConfigDialogTrxControl = [] { ShowConfigDialogOnPage("TRX Control"); };
  SRCalibWindowPeers.ShowConfigAudioIo = [] { ShowConfigDialogOnPage("Audio I/O"); };
  SRCalibWindowPeers.TapFromName = Circuit_TapDisplayNameToCode;
  SRCalibWindowPeers.FillSourceCombo = [](QComboBox* box, int tapMask, int selectedTap) {
    int selected = -1;
    box->clear();
    for (const T_CircuitListEntry& e :
         Circuit_FillSourceCombo(static_cast<unsigned>(tapMask), selectedTap, 0, &selected))
      box->addItem(AnalyserTextToQString(e.Text.c_str()));
    box->setCurrentIndex(selected);
  };
  GpsWindowPeers.ShowTimeSourceSettings = [] {
    if (!ShowConfigDialog(0, 0)) return;
    SelectConfigDialogTab("PC_Config", "System");
    SelectConfigDialogTab("PC_System", "Loc, Timezone, Time source");
  };
}

// A question of the main timer without a modal loop: Yes, No and Cancel, the answer handed to
// `answered` (1 Yes, 0 otherwise) once the box closes.
void AskNonModal(const char* text, void (*answered)(int yes)) {
  auto* box = new QMessageBox(QMessageBox::Question, "Audalyx", AnalyserTextToQString(text),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Audalyx);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished,
                   [answered](int button) { answered(button == QMessageBox::Yes ? 1 : 0); });
  box->open();
}

// The sound thread's flags and rates that the main timer and AdaptConfig read, and the calls
// they make of the running chain.
void RegisterSoundThreadFlags() {
  // The stop indicator counts the thread's exits from its loop; the resume clears it.
  SPECMAIN_Peers.SoundThreadStopIndicator = [] { return SoundModule.Thread.ExitCount.load(); };
  SPECMAIN_Peers.ResumeSoundThread = [] {
    SoundModule.Thread.ExitCount.store(0);
    return SOUND_ResumeThread();
  };
  SPECMAIN_Peers.SoundThreadSuspended = [] {
    return SoundModule.SoundThread != nullptr && SoundModule.SoundThread->IsSuspended() ? 1 : 0;
  };
  // Overload: the thread turned the processing off.
  SPECMAIN_Peers.SoundThreadOverloaded = [] {
    return SoundModule.Thread.ProcessingDisabled.load();
  };
  SPECMAIN_Peers.ClearSoundThreadOverload = [] { SoundModule.Thread.ProcessingDisabled.store(0); };
  // The rate an output device of another rate asks for, until the settings take it.
  SPECMAIN_Peers.RequiredSampleRate = []() -> long {
    const int wanted = SoundModule.Thread.OutputRateWanted.load();
    return wanted != UConfig.SampleRate ? wanted : 0;
  };
  // The chain's channel count, which the thread sets when it starts: read under the chain lock.
  SPECMAIN_Peers.ProcessingChannels = [] {
    SoundLock();
    const int channels = SoundModule.Chain.ChainChannels;
    SoundUnlock();
    return channels;
  };
  // The mixers' oscillators take the chain's new rate; their frequencies stay.
  SPECMAIN_Peers.SetHilbertFilterRate = [] {
    SoundLock();
    for (int i = 0; i < 2; ++i)
      SetHilbertFilterRate(&SoundModule.Chain.Converters[i],
                           static_cast<int>(UConfig.Circuit.Mixers[i].MixerFrequency));
    SoundUnlock();
  };
  SOUND_Peers.SoundThdPrintf = [](const char* text) { SoundThd_Printf(8, "%s", text); };
  MainTimerHooks.AskOverload = [](const char* text) {
    AskNonModal(text, MainTimer_OnOverloadAnswer);
  };
  MainTimerHooks.AskSampleRate = [](const char* text) {
    AskNonModal(text, MainTimer_OnSampleRateAnswer);
  };
}

// The frequency lists (loaded at start, freed at shutdown), the frequency counter (set up with
// the chain, fed by the sound thread, read by the interpreter), the recent settings files, the
// reassigned spectrogram, the direction finder's azimuth spectrum, its colours and compass.
void RegisterSpectrumTools() {
  SPECMAIN_Peers.FreqListLoadFiles = [] { return FreqList_LoadFiles(UConfig.FrequencyListFile); };
  SPECMAIN_Peers.FreqListFree = FreqList_Free;
  SOUND_Peers.FreqCounterInit = [](int mode, int options, double triggerLevel, double hysteresis,
                                   double gateTime, double holdoffTime) {
    FreqCounter_Init(&FreqCounter, mode, options, triggerLevel, hysteresis, gateTime, holdoffTime,
                     0);
  };
  SOUND_Peers.FreqCounterProcess = [](const float* p, const float* q, const T_ChunkInfo* ci) {
    FreqCounter_Process(&FreqCounter, p, q, ci);
  };
  SPECMAIN_Peers.AddRecentSettingsFile = AddRecentSettingsFile;
  RASp_RegisterWithPeers();
  SPECMAIN_Peers.RASpInit = RASp_Init;
  SPECMAIN_Peers.RASpExit = RASp_Exit;
  RDF_RegisterWithPeers();
  Export_Peers.DirectionFinderHasElevation = RDF_HasElevation;
  SPECMAIN_Peers.RDFInit = RDF_Init;
  SPECMAIN_Peers.RDFFree = RDF_Free;
  RdfColours_RegisterWithPeers();
  SPECMAIN_Peers.RdfCompassInit = RdfCompass_Init;
}

// The spectrum player and its window: the buffer it replays from, started by the chain, fed by
// the audio module's handler, read by the sound thread into the output (added to it when the
// window's "add outputs" is on), reset when the engine ends.
void RegisterSpectrumPlayer() {
  SpectrumPlayer.SetSpectrumBuffer(&MainObjects.SpectrumBuffer);
  SOUND_Peers.SpectrumPlayerRunning = [] { return SpectrumPlayer.IsPlaying() ? 1 : 0; };
  SOUND_Peers.SpectrumPlayerOutput = [](float* left, float* right, const T_ChunkInfo* ci) {
    const int add = SpecReplayState.addOutputs.load();
    const double fullScale = ci->FullScaleValue > 0.0 ? ci->FullScaleValue : 1.0;
    SpectrumPlayer.GetOutputSamples(static_cast<int>(ci->NrSamplePoints), right ? 2 : 1, left,
                                    right, add, fullScale);
  };
  SOUND_Peers.StartSpectrumPlayer = [] { SpectrumPlayer.Start(); };
  SOUND_Peers.SpectrumPlayerNextSpectrum = [] { SpectrumPlayer.ProcessNextSpectrum(); };
  SOUND_Peers.SpectrumPlayerReset = [] { SpectrumPlayer.Reset(); };
  SpecReplayState.peers.IsSoundThreadRunning = IsSoundThreadRunning;
  SPECMAIN_Peers.CloseSpecReplayWindow = CloseSpecReplayWindow;
}

// The analysed input's ways to the windows: its stream lines go into the web-stream panel's log;
// and the main window's small helpers that its create handler and colour handlers call.
void RegisterAnalysisInput() {
  AnalysisInputHooks.StreamLog = [](int, const char* text) { Webstream_LogPrintf(0, "%s", text); };
  AnalysisInputHooks.StreamLogBytes = Webstream_LogReceivedText;
  SPECMAIN_Peers.ApplyCursorTextColors = ApplyCursorTextColors;
  SPECMAIN_Peers.RedrawCompassImage = RedrawCompassImage;
}
// The macro buttons' colours for scripts.
void RegisterMacroButtons() { CLI_RegisterHandler(CLI_HANDLER_BUTTON, EvalButtonObject); }
// The command window, the timed and conditional actions, the captures and the exports.
void RegisterAutomation(TAudalyx* form) { Automation_RegisterWithMain(form); }
// The second spectrogram: the second analyser's big buffer and its re-creation, the circuit's
// choice of that analyser's input, the configuration dialog's pages, the display's dB offset;
// the circuit window's menu opens it.
void RegisterSecondSpectrogram(TAudalyx* form) {
  static QPointer<TAudalyx> owner;
  owner = form;
  CircuitForm_Peers.ShowSecondSpectrogram = [] { ShowSecondSpectrogram(owner); };
  T_ScndGramPeers& p = ScndGram.peers;
  p.BigBuffer = [] { return SoundModule.BigBuffers[4].load(); };
  p.InitBigBuffers = InitBigBuffers;
  p.SelectSource = [] { Circuit_SelectSource(51, 0, 8); };
  p.SourceName = [] { return Circuit_TapDisplayName(UConfig.Fft[1].ConnectSpectrumTo); };
  p.ShowConfigDialog = [](const char* page, const char* focus) {
    if (!SPECMAIN_Peers.ShowConfigDialog || !SPECMAIN_Peers.ShowConfigDialog(1, 0)) return;
    if (SPECMAIN_Peers.ConfigDialogSelectPage) SPECMAIN_Peers.ConfigDialogSelectPage(page, nullptr);
    if (focus != nullptr && SPECMAIN_Peers.ConfigDialogFocus)
      SPECMAIN_Peers.ConfigDialogFocus(focus);
  };
  p.DisplayDbOffset = [] { return Analysis.dblDisplayDbOffset; };
  SPECDISP_Peers.ShowStartupText = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
}

// What a settings file's save and load do to the main window and the windows it opens: the
// window placements, the windows the file shows or closes, the terminals' Hell fonts, the main
// window's palette controls and frequency fields, the cursor colours. (The File menu shows the
// recent files itself.)
void RegisterSettingsFiles(TAudalyx* form) {
  static QPointer<TAudalyx> owner;
  owner = form;
  T_SettingsFilesPeers& p = SettingsFilesPeers;
  p.StoreWindowPlacements = SaveWindowStatesToConfig;
  p.StoreWindowSettings = [] {
    if (TCircuitForm* circuit = TCircuitForm::Existing()) circuit->SaveWindowPosition();
  };
  p.AfterLoadWindowStates = [] {
    if (UConfig.SecondSpectrogram.Visible <= 0 && SecondSpectrogramWindow() != nullptr)
      SecondSpectrogramWindow()->close();
    if (!PlotWindows_ReloadWatchList()) WatchList_LoadFromSettings();
    RestoreWindowStatesFromConfig();
  };
  p.AfterLoadModules = [] {
    for (int n = 0; n < 4; ++n) Terminal_UpdateHellTxFont(n);
    InitAmplitudeRangeState();
  };
  p.AfterLoadDisplayControls = [](int palette) {
    if (owner == nullptr) return;
    const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[palette];
    ++owner->iGuiUpdateNesting;
    owner->SBR_Brightness->setValue(c.ColorPalBrightness);
    owner->SBR_Contrast->setValue(c.ColorPalContrast);
    --owner->iGuiUpdateNesting;
    T_DisplayForm& display = MainObjects.Display;
    if (display.UpdateFrequencyControls)
      display.UpdateFrequencyControls(display.iSelectedChannel, 0);
    if (SPECMAIN_Peers.ApplyCursorTextColors) SPECMAIN_Peers.ApplyCursorTextColors(owner);
    if (SPECMAIN_Peers.RedrawCompassImage) SPECMAIN_Peers.RedrawCompassImage(owner);
  };
  p.AfterLoadOtherWindows = [] {
    if (TSdrIqForm* panel = SdrIqPanel()) panel->UpdateControls();
    if (TPerseusForm* panel = PerseusPanel()) panel->UpdateControls();
    if (UConfig.SecondSpectrogram.Visible > 0) ShowSecondSpectrogram(owner);
    if (UConfig.TDScopeWindow.Visible > 0) {
      ShowWindowByNumber(7, 0);
    } else {
      CloseWindowByNumber(7);
    }
    if (UConfig.Dcf77.Active) {
      ShowDCF77Form();
    } else {
      CloseDCF77Form();
    }
  };
}

}  // namespace

// The sound thread's start, end and power handling for the main window.
void RegisterSoundThread() {
  SPECMAIN_Peers.CreateSoundThread = SOUND_CreateThread;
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
  RegisterSoundThreadFlags();
}

// The shared dialogs' forms that live as long as the main window.
void RegisterSmallDialogs(TAudalyx* form) {
  SplashScreen_SetTexts(nullptr, "creating string-edit dialog");
  SmallDialogs_Create(form);
  SplashScreen_SetTexts(nullptr, "created checklist dialog");
  AnalysisInputHooks.YesNo = [](const char* caption, const char* question) {
    const int answer = YesNo_Run(caption, question, nullptr, nullptr, 0);
    return answer == YESNO_YES ? 1 : answer == YESNO_NO ? 0 : -1;
  };
}

// The zoom history starts with the window.
void RegisterDisplayCommands() { SPECMAIN_Peers.InitAmplitudeRangeState = InitAmplitudeRangeState; }
// The calibration window draws the pulse that the chain's periodic averager rebuilds.
void RegisterPulseAverager() { SRCalibWindowPeers.PulseAverager = SOUND_GetPulseAverager; }

// The frequency markers' images over the scale and the time slider's scroll-back of the waterfall.
void RegisterScaleMarkersAndTimeSlider() {
  SPECMAIN_Peers.CreateFrequencyMarkers = SpecMain_CreateFreqMarkerImages;
  FrequencyEntry_RegisterWithPeers();
}

// A dragged frequency marker is shown on the markers page of a configuration dialog that is open.
void RegisterConfigDialogMarker() {
  SPECMAIN_Peers.ConfigDialogShowMarker = [](int marker) {
    TConfigDlg* dialog = ConfigDlg();
    if (dialog != nullptr && dialog->isVisible()) dialog->ShowMarker(marker);
  };
}

void Startup_RegisterModules(TAudalyx* form) {
  CSound_RegisterComTransport();
  CSound_RegisterNetTransport();
  AIO_Host_RegisterWithSound();
  SOUND_RegisterWithPeers();
  RegisterSoundThread();
  SOUND_RegisterLineTracker(LINE_SPEC_MAIN, &SpecMainGuards.iLastLine);
  SOUND_Peers.ShowShutdownProgress = ShowShutdownProgress;
  SOUND_Peers.WrapFreqIntoNyquist = WrapFreqIntoNyquist;
  SOUND_Peers.TapFromName = Circuit_TapFromName;
  AudioMsg_Deliver = DeliverAudioMessage;
  StatusIcons_RegisterWithPeers();
  ConditionalActions_RegisterWithPeers();
  IpcState.OnAudioMessage = ReceiveAudioMessage;
  RegisterWithInterpreter();
  RegisterModems();
  RegisterDigimodeWindows(form);
  RegisterReceivers(form);
  RegisterCalibrators(form);
  RegisterSpectrumTools();
  RegisterSpectrumPlayer();
  RegisterMacroButtons();
  DebugWindow_Install(form);
  WSOCK_SetHooks(&SpecMain_WsockHooks);
  SPECMAIN_Peers.HttpServerStop = HttpSrv_Stop;
  FilterCtrl_Peers.HostWindow = form;
  RegisterCircuitWindow(form);
  FilterWindow_RegisterWithMain();
  RegisterConfigDialog(form);
  RegisterPulseAverager();
  SPECDISP_Peers.IsMainWindowClosing = [] { return StartupState.fTerminating != 0; };
  SPECDISP_Peers.SelectedDisplayChannel = [] { return MainObjects.Display.iSelectedChannel; };
  Analysis_RegisterPeers();
  RegisterAnalysisInput();
  Analysis_RegisterWindowHooks();
  CFG_Peers.Playlist = &AudioPlaylist;
  CFG_Peers.PlaylistLoadFromFile = Playlist_LoadFromFile;
  CFG_Peers.PlaylistAddEntry = [](T_AudioPlaylist* p, const char* name, int value, int mode) {
    Playlist_AddEntry(p, name, value, mode);
  };
  StreamOutputs_RegisterWithPeers();
  Webstream_RegisterWithInterpreter();
  // The plug-ins are scanned when a file first needs one, with the list the settings gave.
  WPH_RegisterHostWindow();
  CFG_Peers.SetEnabledWinampPlugins = WPH_SetEnabledPlugins;
  CFG_Peers.GetEnabledWinampPlugins = WPH_GetEnabledPlugins;
  CFG_Peers.SetHtmlBrowser = HELP_SetHtmlBrowser;
  CFG_Peers.GetHtmlBrowser = HELP_GetHtmlBrowser;
  // One display channel's share of the analyser's frequency scale at the main waterfall's size
  // (640 x 480 until the window is laid out).
  CFG_Peers.DisplayChannelWidth = [](int analyser, int channel) {
    const T_Bitmap& waterfall = MainObjects.Display.Img_Waterfall.Bitmap;
    T_FreqScaleLayout layout;
    GetFreqScaleLayout(analyser, waterfall.isNull() ? 640 : waterfall.width(),
                       waterfall.isNull() ? 480 : waterfall.height(), 0, &layout);
    return channel >= 0 && channel < FREQSCALE_PARTS ? layout.PartSize[channel] : 0;
  };
  HttpApp_RegisterWithPeers();
  MainTimerHooks.HttpServerOnTimer = HttpApp_OnMainTimer;
  OWRX_Peers.CpuLoadPercent = [] { return MainTimer.iCpuLoad; };
  StartStop_RegisterWithPeers();
  HttpApp_Peers.AudioStreamPage = HttpApp_AudioStreamPage;
  RegisterSmallDialogs(form);
  RegisterDisplayCommands();
  RegisterAutomation(form);
  RegisterInterpreterPeers(form);
  Startup_RegisterWebPages(form);
  RegisterSecondSpectrogram(form);
  RegisterSettingsFiles(form);
  Startup_RegisterToolWindows(form);
  Startup_RegisterConfigDialogPeers(form);
  Startup_RegisterRadioControlPanel();
  MainTimer_RegisterWindows();
  RegisterScaleMarkersAndTimeSlider();
  RegisterConfigDialogMarker();
}
