// The menu bar's triggered audio recorder menu (MI_TrigAudioRec): the recorder's state and the
// file it writes, starting and stopping it.
#pragma once

#include <string>

// The texts of the status item and of the start/stop item while the triggered recorder is
// enabled, for the recorder's status (GetRecorderStatus), the seconds it has buffered and the
// post-trigger time.
struct T_RecorderTexts {
  std::string status;     // "Audio Recorder: ..."
  std::string startStop;  // "Start recorder (manually)" or "Stop recorder (manually)"
};
T_RecorderTexts TriggeredRecorderTexts(int status, double bufferedSeconds, double postTrigSeconds);

// Opens the configuration dialog on the recorder's page with its source list in focus (the
// stream output window asks for it).
void ShowAudioRecorderSettings();
