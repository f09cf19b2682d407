// The close of the main window: the question (ConfirmExit), then the shutdown sequence in its
// order: servers and streams stop before the windows that show them close, the settings are
// written after every window stored its placement, the sound thread ends before what it uses is
// freed, the instance number is released last.
#include "analyser/main/shutdown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include "analyser/audio/device/asio_wrapper.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/hit_list.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/main/command_line.h"
#include "analyser/main/debug_form.h"
#include "analyser/main/debug_window.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/display/display_state.h"
#include "analyser/dsp/fft/math_errors.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/window_proc.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/wph_host.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/receivers/sdr/sdr_receivers.h"

// Both flags start at 0. In this file only TerminateSound writes one, fSoundThreadStuck; FormClose
// itself goes by that function's return value.
T_ShutdownState ShutdownState;

namespace {

// The process exit code that TerminateSound stores when the sound thread does not end.
constexpr int kExitSoundThreadStuck = 2;

// Unlike ShowShutdownProgress, this has no check of fTerminating or fSplashVisible and leaves the
// macro button alone.
void Info(const char* text) { SplashScreen_SetTexts(nullptr, text); }

// Serves the entries without arguments or result; those with either, such as SetPttLine or
// RunExitActions, are tested where they are called.
void CallPeer(void (*peer)()) {
  if (peer) peer();
}

// FormClose runs inside one close event, so the event loop paints nothing meanwhile; repaint()
// draws the caption at once.
void SetButton(TAudalyx* form, const char* text) {
  form->ProgressButton->setText(text);
  DEBUG_Printf("%s", text);
  form->repaint();
}

// With one file, user and machine parts go out together under the user file's name. With two, the
// machine file is written only when its part changed, the user file each time. The masks fit
// together: 9 and 22 share no bit and add up to 31, the value used for the single file.
void SaveSettings(bool oneFile) {
  const char* user = CFG_UserFileName();
  const char* machine = oneFile ? user : SettingsFileNames.Machine;
  const uint16_t checksum = CFG_MachineChecksum();
  // Catches changes that did not set CFG_MachineConfigChanged themselves: a checksum that differs
  // from the stored one sets the flag. A flag already set stays set even when the checksums agree.
  if (checksum != CFG_MachineConfigChecksum) {
    CFG_MachineConfigChecksum = checksum;
    CFG_MachineConfigChanged = 1;
  }
  if (oneFile) {
    Info("Saving User+Machine config");
    CFG_SaveSettings(user, 31);
    return;
  }
  if (CFG_MachineConfigChanged) {
    ShowShutdownProgress("Saving machine config");
    Info("Saving machine config");
    CFG_SaveSettings(machine, 9);
  }
  ShowShutdownProgress("Saving user config");
  Info("Saving user config");
  CFG_SaveSettings(user, 22);
}

// The receiver panels' stored visibility (1 when either is shown) unless closing without saving;
// both panels closed.
void CloseReceiverPanels(bool save) {
  // A panel that was never made counts as hidden. The state has to be read before the panel is
  // closed, so each test stands ahead of its close call.
  const auto shown = [](const QWidget* panel) { return panel != nullptr && panel->isVisible(); };
  if (save) UConfig.Sdr.Window.Visible = shown(SdrIqPanel()) ? 1 : 0;
  CloseSdrIqPanel();
  ShowShutdownProgress("Closing PERSEUS..");
  // Only raises the value and never clears it, because both panels share one setting: SDR-IQ
  // hidden and PERSEUS shown gives 0 first, then 1; SDR-IQ shown and PERSEUS hidden stays at 1.
  if (save && shown(PerseusPanel())) UConfig.Sdr.Window.Visible = 1;
  ClosePerseusPanel();
}

// A playlist of fewer than two entries is the file a menu analysis chose, not one the user keeps:
// its name is forgotten, so that the playlist file it came from is not overwritten by it.
void SavePlaylistIfModified() {
  T_AudioPlaylist& playlist = AudioPlaylist;
  // The name goes even when the list is unmodified. With one entry the next line then finds an
  // empty name and returns; with two or more entries and a name, Modified alone decides.
  if (Playlist_LeadingEntries(&playlist) < 2) playlist.FileName[0] = '\0';
  if (playlist.FileName[0] == '\0' || playlist.Modified == 0) return;
  ShowShutdownProgress("Saving audio file playlist");
  Info("Saving audio file playlist");
  // A failed save is only recorded in the error history; the shutdown goes on and the changes to
  // the list are lost.
  if (!Playlist_SaveToFile(&playlist, playlist.FileName)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Could not save the playlist %s",
                            playlist.FileName);
  }
}

// FormClose calls this while the sound thread may still be running and reading the file, hence the
// locked close where a module provides one.
void CloseInputFile() {
  if (SPECMAIN_Peers.CloseInputFileLocked) {
    SPECMAIN_Peers.CloseInputFileLocked("shutdown");
  } else {
    SoundModule.InputFile.CloseFile("shutdown");
  }
}

// Stops the sound thread; false when it is stuck (it and what it uses then stay).
bool TerminateSound() {
  // An empty entry counts as ended, so a program without a sound thread takes the normal path and
  // frees everything.
  const int ended = SPECMAIN_Peers.TerminateSoundThread ? SPECMAIN_Peers.TerminateSoundThread() : 1;
  if (ended == 0) {
    ShutdownState.fSoundThreadStuck = 1;
    StartupState.iExitCode = kExitSoundThreadStuck;
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "The audio thread did not end; its objects are left as they are.");
    return false;
  }
  // Reached only once the thread has ended; after a stuck thread the early return skips it, since
  // the thread may still be using the sound objects.
  SOUND_TerminateAll();
  return true;
}

}  // namespace

// Does nothing until FormClose has set fTerminating, so code that also runs in normal operation
// may call it without overwriting the macro button's caption.
void ShowShutdownProgress(const char* text) {
  if (Audalyx == nullptr || text == nullptr || !StartupState.fTerminating) return;
  Audalyx->Btn_Macro[0]->setText(AnalyserTextToQString(text));
  Audalyx->repaint();
  if (StartupState.fSplashVisible) SplashScreen_SetTexts("Terminating Audalyx ...", text);
}

bool TAudalyx::FormCloseQuery() {
  // On the offscreen platform nobody could answer, and the modal question would block the close
  // for good.
  if (!MConfig.ConfirmExit || QGuiApplication::platformName() == "offscreen") return true;
  const auto answer = QMessageBox::question(
      this, "Closing Audalyx",
      "If not exported or saved as file yet,\n you will lose the buffered spectrogram !\n\n"
      "Click 'Yes' if you really want to quit.",
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // No, Cancel and dismissing the box all keep the program running.
  return answer == QMessageBox::Yes;
}

void TAudalyx::closeEvent(QCloseEvent* event) {
  // The sequence must run once only: a further close event, during it or afterwards, is just
  // accepted, with no second question.
  if (closing_) {
    event->accept();
    return;
  }
  if (!fromSignal_ && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Set before FormClose, so that a close event arriving while the sequence runs takes the branch
  // above instead of starting it again.
  closing_ = true;
  FormClose();
  event->accept();
}

void TAudalyx::CloseFromSignal() {
  // Has to be set before close(), which delivers the close event to closeEvent before it returns.
  fromSignal_ = true;  // a signal is no person who could answer the question
  close();
}

// The numbers in the body mark the steps, whose order matters. Two values steer it: `save` is
// false when closing without saving and skips the settings, window states, palette, playlist,
// device cache and event log; `soundEnded` is false after a stuck sound thread and skips freeing
// what that thread may still use.
void TAudalyx::FormClose() {
  const bool save = !fCloseWithoutSaving;
  const int n = StartupState.iInstanceNr;
  CheckIntegrity('m', __LINE__);
  // Comes ahead of the first progress text, because ShowShutdownProgress is silent while this is
  // 0.
  StartupState.fTerminating = 1;
  SoundModule.MainWindowClosing = 1;
  // Stopped early, so that no tick works on windows and buffers that the following steps take
  // away.
  Timer1->stop();
  SplashScreen_OpenAndInitInstance(false);
  char caption[40];
  if (n > 0) {
    // Instance numbers count from 0 but are shown from 1: n = 1 gives "Closing QX [2]", while n =
    // 0 gets the plain name.
    std::snprintf(caption, sizeof caption, "Closing QX [%d]", n + 1);
  } else {
    std::snprintf(caption, sizeof caption, "Closing Audalyx");
  }
  SplashScreen_SetCaption(caption);
  SplashScreen_SetTexts("Closing Audalyx", "Beginning to close ....");
  // 2, 3
  HttpSrv_Stop();
  HttpSrv_SaveAutoBlacklist();
  // Exit actions run while streams, input file and sound thread are still there; the pause gives
  // active ones time before these are stopped.
  if (SPECMAIN_Peers.RunExitActions && SPECMAIN_Peers.RunExitActions()) QThread::msleep(200);
  // 4
  for (TColorButton* button : Btn_Macro) button->setText("");
  SetButton(this, "TERMINATING 1");
  // 5
  UConfig.SoundThread.StartSoundThread = SpecMain_SoundThreadWantedAtNextStart();
  if (save) FilterCtrl_ApplySpecialRanges();
  // 6
  StopAudioRecording();
  Info("Stopping streams and servers ...");
  CallPeer(SPECMAIN_Peers.StopStreams);
  CloseInputFile();
  // 7
  if (save) SaveWindowStatesToConfig();
  // 8, 9
  ShowShutdownProgress("Closing child forms..");
  Info("Closing app windows ...");
  FreeHiddenWindows();
  CallPeer(SPECMAIN_Peers.CloseStreamWindows);
  CloseWindowByNumber(WINDOW_GENERATOR);
  CloseWindowByNumber(WINDOW_DEBUG);
  Digimode_Exit();
  CallPeer(SPECMAIN_Peers.CloseTerminals);
  // 10
  ShowShutdownProgress("Closing SDR-IQ..");
  // Must stay ahead of SaveSettings, as it still changes UConfig.Sdr.Window.Visible, which would
  // otherwise miss the file.
  CloseReceiverPanels(save);
  // 11, 12
  CallPeer(SPECMAIN_Peers.CloseSpecReplayWindow);
  ShowShutdownProgress("Closing watch/plot forms..");
  CallPeer(SPECMAIN_Peers.CloseToolWindows);
  if (SPECMAIN_Peers.SetPttLine) SPECMAIN_Peers.SetPttLine(0);
  // 13
  SetButton(this, "TERMINATING 2");
  Info("Terminating audio thread");
  // Kept for the rest of the sequence: filters, correlator, spectrum buffer and working spectra
  // are released only when it is true.
  const bool soundEnded = TerminateSound();
  // 14
  SetButton(this, "TERMINATING 3");
  ShowShutdownProgress("Unloading filter plugins");
  if (soundEnded) {
    // The sound thread must be gone before its filters are stopped under it.
    for (CFftFilter& filter : SoundModule.FftFilters) filter.Stop();
    SpecDispCorrelator.FreeBuffers();
  }
  // 15
  if (save) {
    CallPeer(SPECMAIN_Peers.SavePaletteIfModified);
    // Placed after the windows are closed and the sound thread has been dealt with, so the file
    // receives the settings those steps changed.
    SaveSettings(UConfig.UserConfigAndMachineConfigInOneFile != 0);
    SavePlaylistIfModified();
    if (CFG_DeviceInfoCacheModified) {
      ShowShutdownProgress("Saving audio device info");
      Info("Saving audio device info");
      CFG_SaveDeviceInfoCache();
      CFG_DeviceInfoCacheModified = 0;
    }
  }
  // 16, 17
  if (SPECMAIN_Peers.DCF77StoreAndClose) SPECMAIN_Peers.DCF77StoreAndClose(!save);
  CallPeer(SPECMAIN_Peers.CloseExportWindow);
  Info("Terminating CLI");
  CLI_Exit();
  Info("Closing sockets");
  WSOCK_Exit();
  // 18
  SetButton(this, "TERMINATING 4");
  Info("Closing buffers");
  Img_Timescale->setText("Closing spectrum buffer, please wait.");
  // Shows the notice before Free() below, which may hold up the GUI thread.
  repaint();
  if (soundEnded) MainObjects.SpectrumBuffer.Free();
  // The log must be written here, because Clear() near the end empties it whether or not it was
  // saved.
  if (save && MainObjects.SpecEventLog.IsModified()) {
    ShowShutdownProgress("Saving event-log");
    MainObjects.SpecEventLog.SaveToFile(nullptr);
  }
  CallPeer(SPECMAIN_Peers.RASpExit);
  // 19
  SetButton(this, "TERMINATING 5");
  Info("Closing I/O-port driver");
  // The receivers are closed first and their objects deleted only afterwards.
  SdrReceivers_CloseAll();
  SdrReceivers_Delete();
  CallPeer(SPECMAIN_Peers.SerialPortsExit);
  AsioWrap_Exit();
  WPH_DestroyHostWindow();
  // 20
  ShowShutdownProgress("Destroying COMM window");
  IPC_DestroyMessageWindow();
  if (TrayIcon) TrayIcon->hide();
  // 21, 22: what the stuck sound thread may still use stays.
  if (soundEnded) {
    Info("Deleting SPECTRUM objects");
    DeleteWorkingSpectra();
    Info("Deleting other buffers");
    Analysis_ClearChannelBuffers();
    SpecDisp_Exit();
  }
  CallPeer(SPECMAIN_Peers.RDFFree);
  for (T_HitList& list : SpecDispState.HitLists) HitList_Clear(&list);
  CallPeer(SPECMAIN_Peers.FreqListFree);
  MainObjects.SpecEventLog.Clear();
  // 23, 24
  if (const int errors = SoundMaths_GetMathErrorCount()) {
    DEBUG_Printf("Warning: %d floating point / math errors were detected.", errors);
  }
  Info("FormClose done");
  CheckIntegrity('m', __LINE__);
  SplashScreen_Hide();
  SplashScreen_ReleaseInstanceMutex();
}

void TAudalyx::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // This event also comes on maximising and restoring, so the new state is tested for the
  // minimised bit.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    AppMinimizeHook();
  }
}

void TAudalyx::AppMinimizeHook() {
  // Without a tray the window minimises as usual.
  if (!UConfig.MinimizeToSystemTray || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  // fInTray keeps a repeated minimise from showing the icon again; RestoreFromTray resets it.
  if (!WindowProcState.fInTray) TrayIcon->show();
  WindowProcState.fInTray = 1;
  // Hiding waits for the next pass of the event loop, because this runs inside the handling of the
  // state change. With `this` as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { hide(); });
}

void TAudalyx::RestoreFromTray() {
  // Clears only the minimised bit, so a window that was maximised comes back maximised; with the
  // bit left set, show() would bring it back minimised.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  TrayIcon->hide();
  WindowProcState.fInTray = 0;
}

bool TAudalyx::InTray() const { return WindowProcState.fInTray != 0; }
