// The plug-in host of the sound thread's tests.
#include "analyser/audio/engine/fake_audio_host.h"

#include <chrono>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/engine/sound_state.h"

// Read, Write and OpenIn hold this mutex while they use the fields below. One condition variable
// serves both directions, a test waiting for a blocked read and a read waiting for its release,
// which is why notify_all is used.
std::mutex FakeAudioHost::mutex;
std::condition_variable FakeAudioHost::changed;
bool FakeAudioHost::block = false;
int FakeAudioHost::readsWaiting = 0;
int FakeAudioHost::readResult = 0;
int FakeAudioHost::points = 0;
int FakeAudioHost::deviceErrorCode = 0;
bool FakeAudioHost::empty = false;
int FakeAudioHost::lateEvery = 0;
int FakeAudioHost::reads = 0;
int FakeAudioHost::failOpens = 0;
int64_t FakeAudioHost::frame = 0;
std::vector<float> FakeAudioHost::written;
int FakeAudioHost::writtenChannels = 0;
double FakeAudioHost::openedRate = 0.0;
int64_t FakeAudioHost::window = 0;
float (*FakeAudioHost::signal)(int64_t) = nullptr;
int64_t FakeAudioHost::consumed = 0;

namespace {

bool g_loaded = false;
// Only the address matters: it gives Create a handle that is not null, and no function here looks
// at its value.
int g_handle = 0;

void* Create() { return &g_handle; }
void Destroy(void*) {}
int Load(void*, const char*) { return g_loaded = true, 0; }
void Free(void*) { g_loaded = false; }
int IsLoaded(void*) { return g_loaded ? 1 : 0; }
int SetLO(void*, int) { return 0; }
int GetLO(void*) { return 0; }
int HasLO(void*) { return 0; }
int Start(void*) { return 1; }
int Stop(void*) { return 1; }
int HardwareType(void*) { return 0; }
const char* HardwareName(void*) { return "fake"; }
int OpenIn(void*, const char*, const char*, double rate, double* actual, int) {
  std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
  // Counts down, so failOpens = 2 makes two opens return -5 and the third succeed. A failed open
  // leaves openedRate and *actual untouched.
  if (FakeAudioHost::failOpens > 0) {
    --FakeAudioHost::failOpens;
    return -5;
  }
  FakeAudioHost::openedRate = rate;
  *actual = rate;
  return 0;
}
// The controls act in a fixed order: block, window, device error, read error, timeout, empty, and
// only then are frames delivered. An earlier one therefore hides the later ones.
int Read(void*, float* frames, int count, int channels, int, T_ChunkInfo*, int* waited) {
  std::unique_lock<std::mutex> lock(FakeAudioHost::mutex);
  if (FakeAudioHost::block) {
    // The count rises before the notification so that WaitForBlockedRead finds it. The wait gives
    // up the mutex, which lets the test call Release meanwhile.
    ++FakeAudioHost::readsWaiting;
    FakeAudioHost::changed.notify_all();
    FakeAudioHost::changed.wait(lock, [] { return !FakeAudioHost::block; });
    --FakeAudioHost::readsWaiting;
  }
  // Tested before the block is delivered, so the input can overshoot the window. With a window of
  // 4800 and blocks of 1920, reads start at frames 0, 1920 and 3840; the next, at 5760, waits
  // until 960 frames are marked as consumed.
  FakeAudioHost::changed.wait(lock, [] {
    return FakeAudioHost::window <= 0 ||
           FakeAudioHost::frame - FakeAudioHost::consumed <= FakeAudioHost::window;
  });
  if (waited != nullptr) *waited = 1;
  // Setting the device's error code does not end the read: unless a later control stops it, frames
  // are still delivered.
  if (FakeAudioHost::deviceErrorCode != 0 && SoundModule.Device != nullptr) {
    SoundModule.Device->m_InputErrorCode = FakeAudioHost::deviceErrorCode;
  }
  if (FakeAudioHost::readResult < 0) return FakeAudioHost::readResult;
  const int late = FakeAudioHost::lateEvery;
  // Reads are counted only while lateEvery is above 0. With 3, the third, sixth and ninth read
  // time out; `frame` stands still then, so the signal goes on without a gap.
  if (late > 0 && ++FakeAudioHost::reads % late == 0 && SoundModule.Device != nullptr) {
    SoundModule.Device->m_InputErrorCode = SOUND_ERROR_INPUT_TIMEOUT;
    return 0;
  }
  if (FakeAudioHost::empty) return 0;
  const int n = FakeAudioHost::points > 0 ? std::min(FakeAudioHost::points, count) : count;
  for (int i = 0; i < n; ++i) {
    const int64_t f = FakeAudioHost::frame++;
    const float v =
        FakeAudioHost::signal != nullptr ? FakeAudioHost::signal(f) : FakeAudioHost::Ramp(f);
    // The first channel carries the signal and the others its negative, so a test can tell swapped
    // channels apart.
    for (int c = 0; c < channels; ++c) frames[i * channels + c] = c == 0 ? v : -v;
  }
  return n;
}
void CloseIn(void*) {}
int OpenOut(void*, const char*, const char*, double, int) { return 0; }
int Write(void*, const float* frames, int count, int channels, int, const T_ChunkInfo*, int*) {
  std::lock_guard<std::mutex> lock(FakeAudioHost::mutex);
  FakeAudioHost::writtenChannels = channels;
  FakeAudioHost::written.insert(FakeAudioHost::written.end(), frames, frames + count * channels);
  return count;
}
void CloseOut(void*) {}
const char* Text(void*, int) { return "fake error"; }

// Initialised by position: the order must match the members of T_SoundPluginHost.
const T_SoundPluginHost kHost = {Create,  Destroy, Load,  Free,         IsLoaded,     SetLO,  GetLO,
                                 HasLO,   Start,   Stop,  HardwareType, HardwareName, OpenIn, Read,
                                 CloseIn, OpenOut, Write, CloseOut,     Text};

}  // namespace

// Frame 16384 gives 0.5. The wrap at 30000 keeps the peak at about 0.916, below full scale.
float FakeAudioHost::Ramp(int64_t f) { return static_cast<float>(f % 30000) / 32768.0f; }

// Call it with no read waiting: it wakes nobody, and a read that woke later would count
// readsWaiting down from zero.
void FakeAudioHost::Reset() {
  std::lock_guard<std::mutex> lock(mutex);
  block = false;
  readsWaiting = 0;
  readResult = 0;
  points = 0;
  deviceErrorCode = 0;
  empty = false;
  lateEvery = 0;
  reads = 0;
  failOpens = 0;
  frame = 0;
  window = 0;
  consumed = 0;
  signal = nullptr;
  written.clear();
  writtenChannels = 0;
  g_loaded = false;
}

void FakeAudioHost::Install() { CSound_SetPluginHost(&kHost); }

// Takes the total consumed so far, not an increment.
void FakeAudioHost::Consumed(int64_t frames) {
  std::lock_guard<std::mutex> lock(mutex);
  consumed = frames;
  changed.notify_all();
}

void FakeAudioHost::Release() {
  std::lock_guard<std::mutex> lock(mutex);
  block = false;
  window = 0;
  changed.notify_all();
}

// The wait frees the mutex so that a read can enter. False means that none had blocked when the
// time was up.
bool FakeAudioHost::WaitForBlockedRead(double seconds) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                          [] { return readsWaiting > 0; });
}
