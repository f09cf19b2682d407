// The chain lock and its nesting counter.
#include "analyser/audio/engine/sound_lock.h"

#include "analyser/audio/engine/sound_state.h"

namespace {

// The calling thread's own nesting, so that a thread never releases a lock it does not hold (per
// thread, so not a member of the module's record).
thread_local int t_held = 0;

}  // namespace

void SoundLock_Create() { SoundModule.LockExists.store(true); }
void SoundLock_Destroy() { SoundModule.LockExists.store(false); }
bool SoundLock_Exists() { return SoundModule.LockExists.load(); }
int SoundLock_Depth() { return SoundModule.LockDepth.load(); }

void SoundLock() {
  if (!SoundModule.LockExists.load()) return;
  SoundModule.LockDepth.fetch_add(1);
  SoundModule.Lock.lock();
  ++t_held;
}

void SoundUnlock() {
  if (!SoundModule.LockExists.load() && t_held == 0) return;
  if (SoundModule.LockDepth.fetch_sub(1) <= 0) SoundModule.LockDepth.store(0);
  if (t_held == 0) return;
  --t_held;
  SoundModule.Lock.unlock();
}
