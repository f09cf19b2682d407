// Audio files and network streams as the analysis input: opening the current playlist entry
// (type from the name, a web stream's first bytes probed, the reader opened, its rate, channels
// and format settled), the next entry, closing with a note, the end of the file input, and the
// message ring through which the sound thread and the stream readers report. GUI thread, except
// SoundThd_Printf and SoundThd_FileMessageCallback, which any thread may call.
#pragma once

#include <cstdint>
#include <mutex>

#include "analyser/settings/neighbour_types.h"

inline constexpr int SOUNDTHD_RING_LINES = 256;
inline constexpr int SOUNDTHD_LINE_TEXT = 512;

// The message ring: writers take the mutex (the sound thread and the stream callbacks write);
// the main timer drains it from its read index.
struct T_SoundThdLine {
  int32_t level;
  char text[SOUNDTHD_LINE_TEXT];  // at most 511 characters
};
struct T_SoundThdRing {
  std::mutex Mutex;
  T_SoundThdLine Lines[SOUNDTHD_RING_LINES] = {};
  int iWrite = 0;  // wraps to 0 at 256
  int iRead = 0;   // the main timer's
};
extern T_SoundThdRing SoundThdRing;

// What the input needs of the main window's other parts. Without the yes/no dialog the question
// about a complex FFT is not asked; without the stream log its lines are dropped.
struct T_AnalysisInputHooks {
  // A yes/no dialog: 1 Yes, 0 No, -1 Cancel.
  int (*YesNo)(const char* caption, const char* question) = nullptr;
  void (*ShowMessageBox)(const char* text) = nullptr;
  // The web-stream panel's log, and received bytes into it (as text or a hex dump).
  void (*StreamLog)(int level, const char* text) = nullptr;
  void (*StreamLogBytes)(const uint8_t* bytes, int count) = nullptr;
  // The status window (the splash window) while a stream is probed and opened: shows the text;
  // an empty text hides it. With hideAfter_ms above 0 the text goes only into a window already
  // shown, which hides that long after.
  void (*ShowStatus)(const char* text, int hideAfter_ms) = nullptr;
};
extern T_AnalysisInputHooks AnalysisInputHooks;

// Opens the playlist's current entry for analysis in file-input mode 1..3. Option bit 0:
// re-create the FFT input buffers afterwards; bit 1: keep the format already set. True when the
// entry was opened.
bool OpenAudioInputForAnalysis(T_AudioPlaylist* playlist, int mode, int options, int interactive);
// The next entry (after closing the current one); 1 when it was opened, 0 when there is none.
int PlayNextListEntry(T_AudioPlaylist* playlist, int mode);
// Closes the analysed input with the reason; the reader's result.
int CloseAnalysedInput(const char* reason);
// With the repeat option and a file-input mode: starts the playlist again at entry 0.
bool RestartPlaylist();
// Ends the file input (mode 0), closes the file and reports "File analysis done".
void CloseAudioInputFile();
// True while the input kind is an audio file, a stream or a serial port.
bool IsFileOrStreamInput();
// The direct file analysis's step of a main-timer tick; 1 while the file is still open.
int AnalyseAudioFileTick(struct T_DisplayForm* form);
// The sound thread rewound a looped file during a fast analysis (any thread): the next call of
// RestartFileAnalysisIfRequested (GUI thread, the main timer) shows the analysis from its start
// again: the view at the newest line, the input's end forgotten, the waterfall rebuilt.
void RequestFileAnalysisRestart();
void RestartFileAnalysisIfRequested();

// The message paths (levels: 1 error, 9 notes; flag 8 puts "hh:mm:ss.s " in front).
void SoundThd_Printf(int levelAndFlags, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void SoundThd_FileMessageCallback(int level, const char* text);
// The analysed file object's info callback: its lines (kind = level) go the way above.
int SoundThd_FileInfoCallback(void* userData, int kind, const char* text, int value);
void StreamClientMessageCallback(int level, const char* text);

// The probe of a web stream's first bytes (exposed for tests): the type, and from a stream-info
// or VT_BLOCK header its format, channels and rate; false when the stream is refused (client
// failed, a redirector to something other than an http/https/tcp URL, or a header outside
// 1..8 channels, 1 Hz..10 MHz or the known sample formats). *url may be replaced by the
// redirector's target.
struct T_StreamProbe {
  int type = 0;
  int sampleFormat = -1;
  int channels = 0;
  double rate = 0;
  int received = 0;
  uint8_t bytes[1024] = {};  // the first bytes received
};
bool ProbeStream(char* url, int urlSize, T_StreamProbe* probe);
