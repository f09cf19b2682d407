// The processing chain's lock: a recursive lock with a nesting counter that serialises the sound
// thread's processing of a block against changes of chain objects by the GUI thread. Both calls
// do nothing before SOUND_InitProcessing made the lock; an unlock by a thread that holds no lock
// only resets a negative counter.
#pragma once

void SoundLock();
void SoundUnlock();
// Made by SOUND_InitProcessing, gone after SOUND_TerminateAll.
void SoundLock_Create();
void SoundLock_Destroy();
bool SoundLock_Exists();
// Nesting counter over all threads.
int SoundLock_Depth();
