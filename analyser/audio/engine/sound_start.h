// The audio engine's start and its main-timer service, for the main window: the sound module's
// initialisation, the sound thread made suspended and resumed, the settings check, the recorder
// and the audio-via-TCP server served on every tick. GUI thread.
#pragma once

// SOUND_InitProcessing, the input and output selected from the settings, the thread made
// suspended. 1 when the thread exists afterwards.
int SOUND_CreateThread();
// Publishes the settings and resumes the thread; 1 when it runs.
int SOUND_ResumeThread();
int SOUND_ThreadExists();
// Create and resume in one (a start without the main window's countdown).
int SOUND_Start();
// While audio messages go out by copy-data (AUDIO_FILE_IO SendAudioViaCopydata) and no target is
// known, looks the endpoint named SendCopydataTo up (SOUND_Peers.FindAudioEndpoint) and hands it
// to the sound thread, which never looks it up itself and drops it when a message fails.
void SOUND_LookUpAudioMsgTarget();
// One main-timer tick: the settings published to the thread when they changed, then
// CheckAudioSettings, SOUND_LookUpAudioMsgTarget, ServiceRecorderAndStreamOutput and
// AudioViaTCP_OnTimer.
void SOUND_OnMainTimer();
// Closes the analysed input file inside the thread's input-file lock.
void SOUND_CloseInputFileLocked(const char* reason);
// Power suspend (1) and resume (0).
void SOUND_SuspendAudioDevices(int suspend);
