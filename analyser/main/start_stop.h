// Starting and stopping the sound thread and the file analysis, and recording the processed
// audio, from the main window's menus and its progress button. GUI thread.
#pragma once

#include <functional>

class TAudalyx;

struct T_StartStopState {
  double startTime = 0;         // the sound thread's start time (Unix seconds)
  bool useStartTime = false;    // its blocks are stamped from startTime on
  int pendingProgressCode = 0;  // else the button acts on the status slot it shows
  bool playing = false;         // a playlist entry is played
  // The sound thread ran until a file was chosen for analysis; the next start starts it again,
  // as it would have without the analysis. Cleared when the thread is started.
  bool threadStoppedForAnalysis = false;
  // The string dialog the start time is edited in (caption, prompt, text, at most size
  // characters); true for OK.
  std::function<bool(const char*, const char*, char*, int)> RunStringEdit;
};
extern T_StartStopState StartStop;

// Makes the sound thread suspended (the main timer resumes it), or asks a running one to apply
// the settings and re-open its devices.
void SpecMain_StartSoundThread(TAudalyx* form);
// Rebuilds a file or stream input first, then starts the thread.
void SpecMain_StartProcessing(TAudalyx* form);
// What the next start does about the sound thread: 1 when it exists now or was stopped only for a
// file analysis.
int SpecMain_SoundThreadWantedAtNextStart();
// Remembers the sound thread's stop count as seen, so that only a later stop is reported.
void SpecMain_TakeErrorCountSnapshot();
// The file selector, then the chosen file analysed in mode 1 or 2 by the main timer; a file that
// does not open shows "File-Open-error".
void SpecMain_AnalyseFiles(TAudalyx* form, int mode);
// Opens the recorder's file (time tags of the pattern replaced by the UTC now); 1 or 0.
int StartAudioRecording(TAudalyx* form, const char* pattern, int append);
int StopAudioRecording();
// The playlist window's command: 1 play entry `value` (1 when it opened), 2 stop, 10 whether an
// entry plays, 11 the current entry; others 0.
struct T_AudioPlaylist;
int PlaylistCommand(T_AudioPlaylist* playlist, int command, int value);
// Writes the first channel's palette into its file when it was edited since it was loaded or
// saved.
void SpecMain_SavePaletteIfModified();
// The main window's entries of other modules' peer tables for these duties.
void StartStop_RegisterWithPeers();
