// Starting and stopping the sound thread and the analysers, the analysis of audio files chosen
// in a file selector, recording the processed audio, the captions of the "&File" and
// "&Start/Stop" menus and the progress button.
#include "analyser/main/start_stop.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/palette.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_state.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/audio_file_choice.h"
#include "analyser/main/frequency_entry.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/palette_files.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/stream_windows_peers.h"

T_StartStopState StartStop;

namespace {

constexpr const char* kTimeTemplate = "YYYY-MM-DD hh:mm:ss";

QAction* Item(TAudalyx* form, const char* name) { return form->findChild<QAction*>(name); }

void SetText(TAudalyx* form, const char* name, const std::string& text) {
  if (QAction* a = Item(form, name)) a->setText(AnalyserTextToQString(text.c_str()));
}

T_SoundThreadConfig& Thread() { return UConfig.SoundThread; }

bool SoundThreadExists() {
  return SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists();
}

// Stops the thread and an open analysis; the files chosen in the selector (which starts at the
// file analysed last) fill the playlist.
bool ChooseFileForAnalysis(TAudalyx* form, const char* title) {
  Analysis.fPlaybackPaused = 1;
  if (SoundThreadExists()) StartStop.threadStoppedForAnalysis = true;
  SOUND_TerminateAndDeleteThread();
  if (IsFileOrStreamInput() || Analysis.iFileInputMode != FILE_INPUT_NONE) CloseAudioInputFile();
  Playlist_CheckIndices(&AudioPlaylist);
  char* current = AudioPlaylist.Entries[AudioPlaylist.CurrentIndex];
  if (current[0] == '\0')
    SafeStrCopy(current, CFG_Carried.AnalysedFileName, sizeof AudioPlaylist.Entries[0]);
  if (!SelectAudioFiles(form, title, &AudioPlaylist)) return false;
  SafeStrCopy(CFG_Carried.AnalysedFileName, AudioPlaylist.Entries[0],
              sizeof CFG_Carried.AnalysedFileName);
  return true;
}

bool AnalysisInputOpen() { return SoundModule.InputFile.IsInputOpen() != 0; }

// The input runs: a file or stream that is open, a sound card or library that is open; the other
// inputs (sockets, ports, exchange files) while they are selected.
bool InputActive() {
  const int kind = SoundModule.InputKind.load();
  if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM) return AnalysisInputOpen();
  if (SoundModule.InputRunning.load() == 0) return false;
  return kind == SOUND_IN_ADC || kind == SOUND_IN_PLUGIN ? IsInputDeviceOpen() : true;
}

// The output runs: its file for file and stream outputs, the device for the sound card and a
// library; the other outputs while they are selected.
bool OutputActive() {
  if (SoundModule.OutputStarted.load() == 0) return false;
  const int kind = SoundModule.OutputKind.load();
  if (kind == SOUND_IN_AUDIO_FILE || kind == SOUND_IN_STREAM)
    return SoundModule.OutputFile.IsOutputOpen() != 0;
  if (kind == SOUND_OUT_DAC || kind == SOUND_OUT_PLUGIN)
    return SoundDev != nullptr && SoundDev->IsOutputOpen();
  return true;
}

// The status slot whose text the progress button shows: the slot chosen to be shown, else the one
// the rotation stands on; 0 when the button shows nothing.
int ShownStatusSlot() {
  const int chosen = SpecDispState.iStatusSlotShown;
  const int slot = chosen >= 1 && chosen <= 15 ? chosen : MainTimer.iRotationIndex;
  return slot >= 0 && slot < SPECDISP_STATUS_SLOTS && SpecDispState.StatusTexts[slot][0] != '\0'
             ? slot
             : 0;
}

}  // namespace

void SpecMain_StartSoundThread(TAudalyx* form) {
  StartStop.threadStoppedForAnalysis = false;
  if (SoundModule.SoundThread != nullptr && !IsSoundThreadRunning())
    SOUND_TerminateAndDeleteThread();
  if (SoundModule.SoundThread != nullptr) {
    RequestAudioSettingsUpdate();
    RequestAudioDeviceReinit();
  } else {
    T_SoundThreadRecord& t = SoundModule.Thread;
    // The processed input time starts anew with a new thread only: a running thread's would
    // step back under the blocks it already stamped.
    t.StreamTime.store(0.0);
    t.StartTime = StartStop.startTime;
    t.UseStartTime.store(StartStop.useStartTime ? 1 : 0, std::memory_order_release);
    SOUND_CreateThread();  // suspended: the main timer resumes it
    FilterCtrl_ApplyToFilter(0);
    FilterCtrl_ApplyToFilter(1);
  }
  ShowStatusText(12, nullptr);
  SpecMain_SetWaterfallScrollOffset(form, 0);
}

void SpecMain_StartProcessing(TAudalyx* form) {
  SOUND_ApplyConfig();
  if (Analysis.iFileInputMode != FILE_INPUT_NONE ||
      SoundModule.InputReselectRequested.load() != 0 || IsFileOrStreamInput()) {
    Analysis.iFileInputMode = FILE_INPUT_NONE;
    SoundModule.InputReselectRequested.store(0);
    Analysis_InitBigBuffers(3);  // the FFT inputs fill anew
    // The first analyser's two inputs start aligned with each other.
    for (int b = 0; b < 2; ++b)
      if (T_BigBuffer* buffer = SoundModule.BigBuffers[b].load()) buffer->UserWord.store(1);
    SelectInputSource(static_cast<uint8_t>(Thread().StartSoundInput != 0),
                      static_cast<uint8_t>(Thread().StartSoundOutput != 0));
  }
  Analysis.fPaused = 0;
  Analysis.fPlaybackPaused = 0;
  SoundModule.Thread.Paused.store(0);  // no input file is being opened any more
  SpecMain_StartSoundThread(form);
}

int SpecMain_SoundThreadWantedAtNextStart() {
  return SoundThreadExists() || StartStop.threadStoppedForAnalysis ? 1 : 0;
}

void SpecMain_TakeErrorCountSnapshot() {
  MainTimer.iStopIndicatorSeen =
      SPECMAIN_Peers.SoundThreadStopIndicator ? SPECMAIN_Peers.SoundThreadStopIndicator() : 0;
}

void SpecMain_AnalyseFiles(TAudalyx* form, int mode) {
  if (!ChooseFileForAnalysis(form, "Analyse Input from audio file(s)")) return;
  if (OpenAudioInputForAnalysis(&AudioPlaylist, mode, 1, 1)) {
    Analysis.fPlaybackPaused = 0;
    Analysis.fPaused = 0;
    UConfig.Display[0].SpectrumActive = 1;
    SpecMain_TakeErrorCountSnapshot();
    UpdateAudioSettings();
    ShowStatusText(12, nullptr);
  } else {
    ShowStatusText(4, "File-Open-error");
  }
}

int StartAudioRecording(TAudalyx* form, const char* pattern, int append) {
  (void)form;
  StopAudioRecording();
  const double now = TIM_GetCurrentUnixDateAndTime();
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ChunkInfo_SetGpsPosition(&ci);
  ci.UnixDateAndTime = now;
  ci.PrecSamplingRate = PrepareWaveFileOutput(1);
  ci.RadioFrequency = GetRecorderRadioFrequency();
  ci.ValidityFlags = 0x0A;
  const T_WaveSaveConfig& w = UConfig.WaveSave;
  int flags = 0;
  if (w.TimestampsMandatory) flags |= AUDIO_OUT_TIMESTAMPS;
  if (w.InfoInHeader) flags |= AUDIO_OUT_INFO_HEADER;
  if (w.WriteAuxFile) flags |= AUDIO_OUT_AUX_FILE;
  char name[256];
  CLI_ExpandTimeTags(pattern, name, sizeof name, now);
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  file.SetComment(SpecDispState.szRecordInfo);
  const int bits = w.BitsPerSample > 0 ? w.BitsPerSample : 16;
  if (!file.OutOpen(name, 0, append ? 1 : 2, flags, bits, GetRecorderChannelCount(), &ci,
                    UConfig.Gps.PosEmitInterval, UConfig.Gps.ExportColumnSeparator))
    return 0;
  T_RecorderState& r = SoundModule.Rec;
  SafeStrCopy(r.FileName, name, sizeof r.FileName);
  if (w.Flags & 0x1) r.State.store(REC_BEGIN);
  r.RecordingActive.store(1);
  if (UConfig.Interpreter.MsgDisplay & 0x8)
    CLI_PrintTimestamped(0, 0, "Started recording to wave file \"%s\"", name);
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Started recording %s, %lg S/sec", name,
                          ci.PrecSamplingRate);
  return 1;
}

int StopAudioRecording() {
  C_AnyAudioFileIO& file = SoundModule.OutputFile;
  T_RecorderState& r = SoundModule.Rec;
  const bool open = file.IsOutputOpen() != 0;
  const int kBytes = open ? file.GetParameterByID(2) : 0;  // the file's size in kB
  file.CloseFile("stop logging");
  r.RecordingActive.store(0);
  if (open) {
    if (UConfig.Interpreter.MsgDisplay & 0x8)
      CLI_PrintTimestamped(0, 0, "Closed file \"%s\" after recording", r.FileName);
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Finished recording, %ld kByte written to %s",
                            static_cast<long>(kBytes), r.FileName);
    MainTimer_ShowStatus(6, "Stopped logging", 5000);
    MainTimer.iStatusTime_ms[7] = 5000;
  }
  return 1;
}

int PlaylistCommand(T_AudioPlaylist* playlist, int command, int value) {
  switch (command) {
    case 1: {
      playlist->CurrentIndex = value;
      if (!OpenAudioInputForAnalysis(playlist, FILE_INPUT_ANALYSE_AND_PLAY, 1, 0)) return 0;
      Thread().StartSoundInput = Thread().StartSoundOutput = 1;
      StartStop.playing = true;
      C_AnyAudioFileIO& f = SoundModule.InputFile;
      const double rate = std::max(f.GetSampleRate(), 1.0);
      Analysis.iFileLength_s = std::max(1, static_cast<int>(f.GetParameterByID(5) / rate));
      Analysis.iFilePosition_s = std::max(1, static_cast<int>(f.GetParameterByID(4) / rate));
      if (SoundModule.SoundThread == nullptr && Audalyx != nullptr) {
        UpdateAudioSettings();
        SpecMain_StartSoundThread(Audalyx);
      }
      return 1;
    }
    case 2:
      CloseAudioInputFile();
      StartStop.playing = false;
      Analysis.fFileRunning = 0;
      Analysis.fEndOfInput.store(1);
      return 0;
    case 10:
      StartStop.playing = AnalysisInputOpen() && Analysis.fEndOfInput.load() == 0;
      return StartStop.playing ? 1 : 0;
    case 11:
      return playlist->CurrentIndex;
    default:
      return 0;
  }
}

void SpecMain_SavePaletteIfModified() {
  if (!SpecDispState.fPaletteModified) return;
  const char* name = UConfig.Display[0].Channels[0].WaterColorPalette;
  if (name[0] != '\0' && Palette_SaveToIniFile(name, &SpecDispState.Palettes[0][0]))
    SpecDispState.fPaletteModified = false;
}

void StartStop_RegisterWithPeers() {
  StreamWindows_Peers.PlaylistCommand = [](int command, int index) {
    PlaylistCommand(&AudioPlaylist, command, index);
  };
  SPECMAIN_Peers.SavePaletteIfModified = SpecMain_SavePaletteIfModified;
}

void TAudalyx::MI_StartWithArbitraryTimestampClick() {
  double& start = Thread().ManualAnalysisStartTime;
  if (start <= 0) start = TIM_GetCurrentUnixDateAndTime();
  char text[40];
  UTL_FormatDateAndTime(kTimeTemplate, start, text);
  if (!StartStop.RunStringEdit("Start processing with arbitrary date & time",
                               "Enter start time (YYYY-MM-DD hh:mm:ss)", text, 39))
    return;
  // Only a text the template gives back unchanged is a time: no month 13, nothing left over.
  double parsed = 0;
  const char* cursor = text;
  char again[40] = "";
  const bool read = UTL_ParseDateAndTime(kTimeTemplate, &parsed, &cursor) != 0;
  if (read) UTL_FormatDateAndTime(kTimeTemplate, parsed, again);
  if (!read || std::strcmp(again, text) != 0) {
    QMessageBox::warning(this, "Audalyx",
                         QString("\"%1\" is no time of the form YYYY-MM-DD hh:mm:ss ;\n"
                                 "nothing was started.")
                             .arg(AnalyserTextToQString(text)));
    return;
  }
  start = parsed;
  StartStop.startTime = parsed;
  StartStop.useStartTime = true;
  SpecMain_StartProcessing(this);
}

void TAudalyx::MI_StartStopClick() {
  Item(this, "Menu_StartSoundThd")->setChecked(IsSoundThreadRunning());
  const bool running = IsSoundThreadRunning();
  const char* notRunning = running ? "" : ", thread NOT ACTIVE";
  SetText(this, "Menu_AudioOutputActive",
          "Audio output: " + Circuit_OutputDescription(80) +
              (OutputActive() ? ", active" : ", waiting") + notRunning);
  Item(this, "Menu_AudioOutputActive")->setChecked(Thread().StartSoundOutput != 0);
  SetText(this, "Menu_AudioInputActive",
          "Audio input: " + Circuit_InputDescription(80) +
              (InputActive() ? ", active" : ", waiting") + notRunning);
  Item(this, "Menu_AudioInputActive")->setChecked(Thread().StartSoundInput != 0);
  const T_SpectrumDisplayConfig* d = UConfig.Display;
  SetText(this, "Menu_MainSpectrumActive",
          Analysis.fPaused ? "Spectrum Analyser  #1 (PAUSED!)" : "Spectrum Analyser  #1");
  Item(this, "Menu_MainSpectrumActive")->setChecked(d[0].SpectrumActive != 0);
  QAction* second = Item(this, "Menu_RightSpectrumActive");
  second->setChecked(d[1].SpectrumActive != 0);
  second->setEnabled(Thread().ADC_Channels > 1 || Thread().ChainBothChannels != 0);
  SetText(this, "MI_StartStopRigControl",
          std::string("Rig Control : ") + RigControl_StatusText(&RigControl));
}

void TAudalyx::MI_FileClick() {
  SetText(this, "Menu_SaveSettings",
          UConfig.UserConfigAndMachineConfigInOneFile ? "Save Settings (User+Machine) &As .."
                                                      : "Save User Settings &As ..");
  char capture[300];
  std::snprintf(capture, sizeof capture, "%s%02d.%s", UConfig.Capture.SequenceName,
                UConfig.Capture.SequenceNr, CFG_ImageFileExtension(UConfig.Capture.UseJpegFormat));
  SetText(this, "Menu_CaptureScreenNow",
          std::string("Capture screen NOW (as ") + capture + ", no fileselector)");
  const T_RecorderState& r = SoundModule.Rec;
  if (SoundModule.OutputFile.IsOutputOpen()) {
    SetText(this, "MI_File_StartRecording", std::string("Stop recording ") + r.FileName);
  } else {
    char next[260];
    GetNextRecordingFileName(TIM_GetCurrentUnixDateAndTime(), next, sizeof next);
    SetText(this, "MI_File_StartRecording",
            std::string("Start recording ") + Circuit_TapDisplayName(GetRecorderSource()) + ", " +
                next);
  }
  Playlist_CheckIndices(&AudioPlaylist);
  QAction* stop = Item(this, "MI_StopFileAnalysis");
  const bool open = AnalysisInputOpen();
  stop->setText(
      open ? QString("Stop analysing \"%1\"")
                 .arg(AnalyserTextToQString(AudioPlaylist.Entries[AudioPlaylist.CurrentIndex]))
           : QString("Stop file analysis"));
  stop->setEnabled(open);
  const char* items[] = {"AnalyseInputFile", "AnalyseWaveWithDSP_NoPlayback", "AnalyseAndPlayWAV",
                         "AnalyseAndPlayURL"};
  for (const char* name : items) Item(this, name)->setChecked(false);
  if (open) {
    const int mode = Analysis.iFileInputMode;
    Item(this, SoundModule.InputFile.IsStream()       ? items[3]
               : mode == FILE_INPUT_CHAIN_NO_PLAYBACK ? items[1]
               : mode == FILE_INPUT_ANALYSE_AND_PLAY  ? items[2]
                                                      : items[0])
        ->setChecked(true);
  }
  const struct {
    const char* name;
    bool checked;
  } checks[] = {
      {"MI_AudioStreamOutClient", StreamOut_CurrentStatus().connectionState != 0},
      {"Menu_PeriodicActions", UConfig.PeriodicActions.TimerActive != 0},
      {"Menu_ScheduledActions", UConfig.Schedule.Enabled != 0},
      {"Menu_CondActions", UConfig.ConditionalActions.Active != 0},
      {"MI_FftExpt", (UConfig.FftExport.FftExportOptions & 0x1) != 0},
      {"MI_CalcExpt", UConfig.ExpressionExport.Active != 0},
  };
  for (const auto& c : checks) {
    if (QAction* item = Item(this, c.name)) {
      item->setCheckable(true);
      item->setChecked(c.checked);
    }
  }
  const T_SPECTRUM* reference = SpecDispState.pRefSpectrum;
  if (QAction* save = Item(this, "Menu_SaveReference"))
    save->setEnabled(reference != nullptr && reference->dblBinWidth_Hz > 0);
}

void TAudalyx::ProgressButtonClick() {
  int code = StartStop.pendingProgressCode;
  if (code == 0) code = ShownStatusSlot();
  switch (code) {
    case 3:
      if (SPECMAIN_Peers.ShowPeriodicActionForm)
        SPECMAIN_Peers.ShowPeriodicActionForm(UConfig.PeriodicActions.TimerActive ? "TS_Periodic"
                                                                                  : "TS_Schedule");
      ShowStatusText(3, nullptr);
      StartStop.pendingProgressCode = 0;
      break;
    case 4:
      if (AnalysisInputOpen()) {
        Analysis.fPaused = 1;
        CloseAudioInputFile();
      }
      break;
    case 6:
      StopAudioRecording();
      break;
    case 8:
      Analysis.fPaused = 0;
      ShowStatusText(8, nullptr);
      StartStop.pendingProgressCode = 0;
      break;
    case 12:  // error messages: their page of the debug window
      ShowStatusText(12, nullptr);
      StartStop.pendingProgressCode = 0;
      SpecMain_TakeErrorCountSnapshot();
      DebugWindow_ShowPage(1);
      break;
    default:
      if (code > 0) ShowStatusText(code, nullptr);
      break;
  }
}

void TAudalyx::BuildStartStopItems() {
  StartStop.RunStringEdit = [](const char* caption, const char* label, char* text, int size) {
    return RunStringEditDialog(caption, label, text, size, 0);
  };
  QMenu* s = MI_StartStop;
  auto checkable = [](QAction* a) {
    a->setCheckable(true);
    return a;
  };
  checkable(AddMenuItem(s, "Menu_StartSoundThd", "Start Sound Thread", [this] {
    StartStop.startTime = TIM_GetCurrentUnixDateAndTime();
    StartStop.useStartTime = false;
    RequestAudioDeviceReinit();
    SoundModule.Audio.InputOpenFailed.store(0);  // both devices are tried again at once
    SoundModule.Audio.OutputOpenFailed.store(0);
    SpecMain_StartProcessing(this);
  }));
  AddMenuItem(s, "MI_StartWithArbitraryTimestamp", "Start with arbitrary date && time ..",
              [this] { MI_StartWithArbitraryTimestampClick(); });
  AddMenuItem(s, "Stop1", "Stop Sound Thread", [] { SOUND_TerminateAndDeleteThread(); });
  s->addSeparator();
  checkable(AddMenuItem(s, "Menu_AudioInputActive", "Audio input", [] {
    Thread().StartSoundInput = !Thread().StartSoundInput;
    SelectInputSource(static_cast<uint8_t>(Thread().StartSoundInput != 0),
                      static_cast<uint8_t>(Thread().StartSoundOutput != 0));
  }));
  checkable(AddMenuItem(s, "Menu_AudioOutputActive", "Audio output", [] {
    Thread().StartSoundOutput = !Thread().StartSoundOutput;
    SelectInputSource(static_cast<uint8_t>(Thread().StartSoundInput != 0),
                      static_cast<uint8_t>(Thread().StartSoundOutput != 0));
  }));
  checkable(AddMenuItem(s, "Menu_MainSpectrumActive", "Spectrum Analyser  #1", [this] {
    int32_t& active = UConfig.Display[0].SpectrumActive;
    if (Analysis.fPaused) {
      Analysis.fPaused = 0;
      active = 1;
    } else {
      active = !active;
      if (!active) Analysis.fPaused = 1;
    }
    if (active) SpecMain_SetWaterfallScrollOffset(this, 0);
  }));
  checkable(AddMenuItem(s, "Menu_RightSpectrumActive", "Spectrum Analyser  #2", [this] {
    if (iGuiUpdateNesting == 0)
      UConfig.Display[1].SpectrumActive = !UConfig.Display[1].SpectrumActive;
  }));
  connect(s, &QMenu::aboutToShow, this, [this] { MI_StartStopClick(); });

  QMenu* f = MI_File;
  QAction* first = f->actions().isEmpty() ? nullptr : f->actions().first();
  // The items go in front of what the menu holds already.
  auto item = [this, f, first](const char* name, const char* caption,
                               std::function<void()> handler) {
    auto* a = new QAction(QString::fromLatin1(caption), f);
    a->setObjectName(name);
    a->setCheckable(a->objectName().startsWith("Analyse"));
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    f->insertAction(first, a);
    return a;
  };
  item("AnalyseInputFile", "Analyse audio file (without DSP, no playback) ..",
       [this] { SpecMain_AnalyseFiles(this, FILE_INPUT_ANALYSE); });
  item("AnalyseWaveWithDSP_NoPlayback", "Analyse audio file with DSP, no playback ..",
       [this] { SpecMain_AnalyseFiles(this, FILE_INPUT_CHAIN_NO_PLAYBACK); });
  item("AnalyseAndPlayWAV", "Analyse and play audio file ..", [this] {
    if (!ChooseFileForAnalysis(this, "Analyse and Play audio file(s)")) return;
    Analysis.iFileInputMode = FILE_INPUT_ANALYSE_AND_PLAY;
    if (!OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE_AND_PLAY, 1, 1)) return;
    Analysis.fPlaybackPaused = 0;
    Thread().StartSoundInput = Thread().StartSoundOutput = 1;
    UpdateAudioSettings();
    SpecMain_StartSoundThread(this);
  });
  item("AnalyseAndPlayURL", "Analyse and play audio stream ..", [] {
    Analysis.fPlaybackPaused = 1;
    SOUND_TerminateAndDeleteThread();
    if (Analysis.iFileInputMode != FILE_INPUT_NONE) CloseAudioInputFile();
    if (SPECMAIN_Peers.ShowWebstreamPanel) SPECMAIN_Peers.ShowWebstreamPanel();
  });
  item("MI_StopFileAnalysis", "Stop file analysis", [] {
    Analysis.fPaused = 1;
    CloseAudioInputFile();
  });
  item("MI_File_StartRecording", "Start recording", [this] { MI_TAR_StartStopClick(); });
  connect(f, &QMenu::aboutToShow, this, [this] { MI_FileClick(); });
  connect(ProgressButton, &QPushButton::clicked, this, [this] { ProgressButtonClick(); });
}
