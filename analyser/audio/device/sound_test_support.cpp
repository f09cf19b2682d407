/*
 * Gives the device tests file and byte helpers, a thread count, a clock with a fixed UTC and a
 * transport that opens no real port. FakeUtc swaps the process-wide clock source and keeps the
 * former one in a global, through which the counter functions still reach it. The fake transport's
 * functions record their calls in static counters, which tests read. SoundDeviceTest::TearDown
 * clears those counters and the registered tables, so one test's settings do not reach the next.
 */
#include "sound_test_support.h"

#include <dirent.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "analyser/audio/device/device_host_flags.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/common/clock_source.h"

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cast to unsigned keeps the two's complement bits and drops those above `bytes`: -2 in 3
// bytes becomes FE FF FF.
std::vector<uint8_t> LittleEndian(const std::vector<int64_t>& samples, int bytes) {
  std::vector<uint8_t> out;
  for (int64_t s : samples) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(s) >> (8 * i)));
  }
  return out;
}

int ThreadCount() {
  // ThreadSanitizer's runtime starts a thread of its own beside a program's first thread; one made
  // and ended here first puts it among the threads that were there before.
  static const bool settled = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)settled;
  int count = 0;
  // The directory has one entry per thread besides "." and "..", which the test for a leading dot
  // leaves out. If it cannot be opened, the count is 0.
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (const dirent* entry = ::readdir(tasks)) count += entry->d_name[0] != '.';
    ::closedir(tasks);
  }
  return count;
}

namespace {

std::atomic<int64_t> g_fakeUtc{0};
const T_ClockSource* g_system = nullptr;

int64_t FakeSystemTime() { return g_fakeUtc; }
int64_t Counter() { return g_system->readCounter(); }
int64_t Frequency() { return g_system->readCounterFrequency(); }
// Ignores the new time, so code under test that sets the clock does not move the fake UTC.
int SetTime(int64_t) { return 0; }

const T_ClockSource kFakeUtcSource = {FakeSystemTime, Counter, Frequency, SetTime};

}  // namespace

// g_system and the time are filled in before the source is installed, because the fake source's
// functions read them as soon as they are called.
FakeUtc::FakeUtc(int64_t utc_ns) {
  g_system = &TIM_GetClockSource();
  g_fakeUtc = utc_ns;
  TIM_SetClockSource(&kFakeUtcSource);
}

FakeUtc::~FakeUtc() { TIM_SetClockSource(nullptr); }

// The flags go back to the values T_SoundDeviceModule starts with: 1 for ASIO, 0 for suspended.
void SoundDeviceTest::TearDown() {
  AsioEnabled = 1;
  SystemSuspended = 0;
  for (int kind : {SOUND_KIND_COM, SOUND_KIND_UDP, SOUND_KIND_TCP})
    CSound_SetStreamTransport(kind, nullptr);
  CSound_SetPluginHost(nullptr);
  FakeTransport::Reset();
}

namespace {

// The open is counted and its parameters kept before failWith is looked at, so failed opens show
// up too. A failure leaves just the error code: no FIFO, no open port. On success the open flag
// comes last, when the FIFO already exists.
void OpenFakeInput(CSound* sound, const char* params) {
  ++FakeTransport::inputOpens;
  FakeTransport::lastParams = params ? params : "";
  if (FakeTransport::failWith != 0) {
    sound->m_InputErrorCode = FakeTransport::failWith;
    return;
  }
  sound->AllocInputFifo(sound->GetInputChannels(), sound->GetInputBufferSize());
  std::strcpy(sound->m_InputPort.portText, "UDP:5000");
  sound->m_InputPort.portOpen = 1;
  sound->SetInputOpen(true);
}

void OpenFakeOutput(CSound* sound, const char* params) {
  ++FakeTransport::outputOpens;
  FakeTransport::lastParams = params ? params : "";
  if (FakeTransport::failWith != 0) {
    sound->m_OutputErrorCode = FakeTransport::failWith;
    return;
  }
  sound->AllocOutputFifo(sound->GetOutputChannels(), sound->GetOutputBufferSize());
  std::strcpy(sound->m_OutputPort.portText, "UDP:5000");
  sound->m_OutputPort.portOpen = 1;
  sound->SetOutputOpen(true);
}

// Clears the port's flag and nothing else; the FIFO and the direction's open flag are left to the
// caller.
void CloseFakeInput(CSound* sound) {
  ++FakeTransport::inputCloses;
  sound->m_InputPort.portOpen = 0;
}

void CloseFakeOutput(CSound* sound) {
  ++FakeTransport::outputCloses;
  sound->m_OutputPort.portOpen = 0;
}

}  // namespace

// The order must follow T_SoundStreamTransport. Input and output functions have the same type, so
// a swap would still compile.
const T_SoundStreamTransport FakeTransport::table = {OpenFakeInput, OpenFakeOutput, CloseFakeInput,
                                                     CloseFakeOutput};

void FakeTransport::Reset() {
  inputOpens = outputOpens = inputCloses = outputCloses = failWith = 0;
  lastParams.clear();
}
