// The chain lock and its nesting counter.
#include "analyser/audio/engine/sound_lock.h"

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex g_lock;
std::atomic<bool> g_exists{false};
std::atomic<int> g_depth{0};
// The calling thread's own nesting, so that a thread never releases a lock it does not hold.
thread_local int t_held = 0;

}  // namespace

void SoundLock_Create() { g_exists.store(true); }
void SoundLock_Destroy() { g_exists.store(false); }
bool SoundLock_Exists() { return g_exists.load(); }
int SoundLock_Depth() { return g_depth.load(); }

void SoundLock() {
  if (!g_exists.load()) return;
  g_depth.fetch_add(1);
  g_lock.lock();
  ++t_held;
}

void SoundUnlock() {
  if (!g_exists.load() && t_held == 0) return;
  if (g_depth.fetch_sub(1) <= 0) g_depth.store(0);
  if (t_held == 0) return;
  --t_held;
  g_lock.unlock();
}
