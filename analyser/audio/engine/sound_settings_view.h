// The sound thread's own copy of the user and machine settings. The GUI thread changes UConfig and
// MConfig whenever it likes; the thread reads only its copy, which it refreshes at the top of a
// block when the GUI has published a change (a counter and a short mutex guard the hand-over).
// Code that runs in both threads reads through SndU() and SndM(): the thread's copy in the sound
// thread, the live records everywhere else.
#pragma once

#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

const T_UserConfig& SndU();
const T_MachineConfig& SndM();

// GUI thread: publishes the live records when they differ from what was published last (or
// always with force). True when something was published. The parts of the records that the
// thread never reads (actions, schedule, capture, watch, terminals, expression export,
// frequency markers, display, GPS and interpreter settings, stream history, the names of files,
// streams and of the web server; other devices' remembered parameters, recent files) are
// compared on every 256th call only; a change elsewhere is published on the call that first
// sees it.
bool SOUND_PublishSettings(bool force);
// Sound thread, top of a block: takes a published change into the thread's copy.
void SOUND_RefreshThreadSettings();
// Marks the calling thread as the sound thread (its reads go to the copy from now on).
void SOUND_BecomeSettingsReader();
// True in the sound thread.
bool SOUND_IsSoundThread();
