// What the main window asks of modules that are not built into the program yet: receivers, GPS,
// serial ports, palettes, frequency lists, the playlist, the streams, the sound thread's start and
// end, and the tool windows that have no window number here. Each module fills its entries at
// start-up, before the main window is made; an entry left empty is skipped, and where a result is
// needed the neutral one documented beside the entry is taken.
#pragma once

class QWidget;
class TAudalyx;
class TMonitorScope;
class TWatchForm;

struct T_SpecMainPeers {
  // ---- Main form construction ----
  void (*ExportInit)() = nullptr;  // the export module
  void (*RASpInit)() = nullptr;    // the reassigned spectrogram
  void (*RDFInit)() = nullptr;     // direction finding
  void (*AddRecentSettingsFile)(const char* fileName) = nullptr;
  // The traffic monitor's options and columns of the settings into the rig control.
  void (*CopyTrafficMonitorSettings)() = nullptr;
  void (*RdfCompassInit)() = nullptr;
  void (*GpsDecInit)(int mode, int dateRolloverDays) = nullptr;
  void (*SerialPortsInit)() = nullptr;
  void (*SerialPortsOpenAll)() = nullptr;
  // Loads the configured frequency lists; the number of entries loaded.
  int (*FreqListLoadFiles)() = nullptr;
  // The four display channels' 40 frequency-marker images.
  void (*CreateFrequencyMarkers)(TAudalyx* form) = nullptr;
  void (*InitAmplitudeRangeState)() = nullptr;
  void (*ApplyCursorTextColors)(TAudalyx* form) = nullptr;
  void (*RedrawCompassImage)(TAudalyx* form) = nullptr;
  // Loads the playlist file; 1 when loaded.
  int (*PlaylistLoadFromFile)(const char* fileName) = nullptr;

  // ---- Start-up countdown ----
  // Creates the sound thread suspended (SOUND_... start call of the audio engine); 1 when it
  // exists afterwards. Empty: no sound thread is made.
  int (*CreateSoundThread)() = nullptr;
  // Resumes the suspended sound thread; 1 when it runs.
  int (*ResumeSoundThread)() = nullptr;
  // 1 while the sound thread exists. Empty: none exists.
  int (*SoundThreadExists)() = nullptr;

  // ---- The sound thread while it runs (main timer, configuration changes, file input) ----
  // Re-makes the big sample buffers (bit 0x1 the first analyser's, 0x2 the others), handing them
  // over with the sound thread. Empty: the first analyser's FFT input buffers are set up again
  // here (no sound thread writes them).
  void (*InitBigBuffers)(int which) = nullptr;
  // The audio settings check (requests to update the settings or re-open the devices).
  void (*CheckAudioSettings)() = nullptr;
  // Applies the audio settings at once (after a new input was chosen).
  void (*UpdateAudioSettings)() = nullptr;
  void (*ServiceRecorderAndStreamOutput)() = nullptr;
  // The recorder's status 0..7 (the menu bar's icon). Empty: 5 ("not enabled").
  int (*GetRecorderStatus)() = nullptr;
  // The sound thread's stop indicator (0 while it runs); its overload flag and the rate an
  // external source asks for (0 none), and clearing the overload flag. Empty: 0, nothing.
  int (*SoundThreadStopIndicator)() = nullptr;
  int (*SoundThreadOverloaded)() = nullptr;
  void (*ClearSoundThreadOverload)() = nullptr;
  long (*RequiredSampleRate)() = nullptr;
  // 1 while the thread made at start-up waits to be resumed. Empty: 0.
  int (*SoundThreadSuspended)() = nullptr;
  // Channels the audio processing runs now (1 or 2). Empty: what the settings ask for.
  int (*ProcessingChannels)() = nullptr;
  // After a change of the chain's rate: the mixers' oscillators take the new rate.
  void (*SetHilbertFilterRate)() = nullptr;
  int (*PrepareWaveFileOutput)(int flags) = nullptr;
  // The sound thread's lock of the analysed input file, taken only to swap the opened reader in
  // and to mark the input stopped. Empty: nothing to lock (no sound thread reads the file).
  void (*LockInputFile)() = nullptr;
  void (*UnlockInputFile)() = nullptr;

  // ---- Power ----
  // Asks the audio engine to close its devices before a suspend (1) and to open them again after
  // it (0). Empty: the devices stay as they are.
  void (*SuspendAudioDevices)(int suspend) = nullptr;

  // ---- Shutdown ----
  void (*HttpServerStop)() = nullptr;  // the built-in HTTP server
  // The interpreter's program-exit event and one more run of the conditional actions; 1 when
  // they are active (the shutdown then waits 200 ms for them).
  int (*RunExitActions)() = nullptr;
  void (*StopStreams)() = nullptr;  // outbound stream and stream server
  // Closes the analysed input file or stream with the reason, inside the sound thread's
  // input-file lock. Empty: the file is closed without a lock (no sound thread can run).
  void (*CloseInputFileLocked)(const char* reason) = nullptr;
  void (*CloseStreamWindows)() = nullptr;
  void (*CloseTerminals)() = nullptr;  // the four terminal windows
  void (*CloseSpecReplayWindow)() = nullptr;
  // Closes the command, watch, second spectrogram, time-domain scope, playlist and configuration
  // windows and both monitor scopes.
  void (*CloseToolWindows)() = nullptr;
  void (*SetPttLine)(int on) = nullptr;
  // Stops the sound thread, waiting at most 10 s: 1 when it ended or none existed, 0 when it is
  // stuck (it and everything it uses then stay alive). Empty: 1.
  int (*TerminateSoundThread)() = nullptr;
  // Saves the palette of display channel 1 when it was modified; clears the flag.
  void (*SavePaletteIfModified)() = nullptr;
  void (*DCF77StoreAndClose)(int withoutSaving) = nullptr;  // the time-signal decoder window
  void (*CloseExportWindow)() = nullptr;
  void (*RASpExit)() = nullptr;
  void (*SerialPortsExit)() = nullptr;
  void (*RDFFree)() = nullptr;
  void (*FreqListFree)() = nullptr;

  // ---- The configuration dialog ----
  // Creates or shows the dialog for the analyser and display channel; 1 when it is visible then.
  // Empty: 0 (no page is touched).
  int (*ShowConfigDialog)(int analyser, int channel) = nullptr;
  // Selects the page of PC_Config by its name ("TS_FFT_Settings"), and of PC_System when
  // `systemPage` is not null.
  void (*ConfigDialogSelectPage)(const char* page, const char* systemPage) = nullptr;
  // Gives the dialog's control of that name the focus.
  void (*ConfigDialogFocus)(const char* control) = nullptr;

  // ---- The main waterfall's scroll-back (the time slider's functions) ----
  // The offset in lines back from the newest spectrum (0: the waterfall shows the newest), moving
  // the waterfall there, and the time slider's refresh at the next tick. Empty: 0, nothing.
  int (*GetWaterfallScrollOffset)() = nullptr;
  void (*SetWaterfallScrollOffset)(TAudalyx* form, int lines) = nullptr;
  void (*RequestTimeSliderRefresh)() = nullptr;

  // ---- Tool windows the menus open ----
  void (*ShowWinampPluginWindow)() = nullptr;
  void (*ShowWebstreamPanel)() = nullptr;
  void (*ShowStreamOutWindow)() = nullptr;
  void (*ShowStreamServerWindow)() = nullptr;
  void (*ShowPlaylistWindow)() = nullptr;
  // The periodic-actions window on the page of that name ("TS_Periodic", "TS_Schedule",
  // "TS_CondActions", "TS_ScreenCapture").
  void (*ShowPeriodicActionForm)(const char* page) = nullptr;

  // ---- Windows the main timer serves ----
  // The input (0) and output (1) monitor scope, null while that window does not exist.
  TMonitorScope* (*MonitorScope)(int index) = nullptr;
  // The watch window, null while it does not exist.
  TWatchForm* (*WatchWindow)() = nullptr;
  // ---- Read-out, tuning and recording ----
  // A visible configuration dialog shows the frequency marker 0..39 on its page.
  void (*ConfigDialogShowMarker)(int marker) = nullptr;
};
extern T_SpecMainPeers SPECMAIN_Peers;
