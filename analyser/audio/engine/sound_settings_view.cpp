// The hand-over of the settings to the sound thread.
#include "analyser/audio/engine/sound_settings_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

#include "analyser/audio/engine/sound_state.h"

namespace {

thread_local bool t_soundThread = false;

// A byte range of the user record.
struct T_Span {
  size_t Offset, Size;
};
#define USER_PART(name) \
  T_Span { offsetof(T_UserConfig, name), sizeof(T_UserConfig::name) }

// The parts of the user record that no code of the sound thread reads (through SndU() or a
// reference to it): the schedule, the periodic and conditional actions, the capture, the watch
// window, the terminals, the expression export and the frequency markers, 730 of its 760 kB.
// Comparing the whole record on every tick of the main timer cost more than the signal's own
// work; these parts are compared on every kFullCompareCalls-th call only, everything the
// thread reads on every call, so what the thread reads still takes effect on the same call.
constexpr T_Span kGuiOnlyParts[] = {
    USER_PART(PeriodicActions),    USER_PART(Capture),     USER_PART(Schedule),
    USER_PART(ConditionalActions), USER_PART(Watch),       USER_PART(ExpressionExport),
    USER_PART(Terminals),          USER_PART(FreqMarkers),
};
#undef USER_PART
constexpr int kFullCompareCalls = 32;
constexpr size_t kGuiOnlyCount = std::size(kGuiOnlyParts);

// The user record less the GUI-only parts: the spans between them, in the record's order.
std::array<T_Span, kGuiOnlyCount + 1> ThreadReadSpans() {
  std::array<T_Span, kGuiOnlyCount> gui{};
  std::copy(std::begin(kGuiOnlyParts), std::end(kGuiOnlyParts), gui.begin());
  std::sort(gui.begin(), gui.end(), [](T_Span a, T_Span b) { return a.Offset < b.Offset; });
  std::array<T_Span, kGuiOnlyCount + 1> spans{};
  size_t from = 0;
  for (size_t k = 0; k < kGuiOnlyCount; ++k) {
    spans[k] = {from, gui[k].Offset - from};
    from = gui[k].Offset + gui[k].Size;
  }
  spans[kGuiOnlyCount] = {from, sizeof(T_UserConfig) - from};
  return spans;
}

bool SameBytes(const void* a, const void* b, T_Span span) {
  return std::memcmp(static_cast<const char*>(a) + span.Offset,
                     static_cast<const char*>(b) + span.Offset, span.Size) == 0;
}

// Whether the published records still hold the live ones: the parts the thread reads on every
// call, the whole user record on every kFullCompareCalls-th.
bool PublishedIsCurrent(const T_SoundSettingsRecords& published) {
  static const std::array<T_Span, kGuiOnlyCount + 1> spans = ThreadReadSpans();
  static int calls = 0;
  if (std::memcmp(&published.M, &MConfig, sizeof MConfig) != 0) return false;
  if (++calls >= kFullCompareCalls) {
    calls = 0;
    return std::memcmp(&published.U, &UConfig, sizeof UConfig) == 0;
  }
  for (const T_Span& span : spans) {
    if (!SameBytes(&published.U, &UConfig, span)) return false;
  }
  return true;
}

void Allocate(T_SoundSettingsCopies& c) {
  if (c.Published == nullptr) {
    c.Published = std::make_unique<T_SoundSettingsRecords>();
    c.Thread = std::make_unique<T_SoundSettingsRecords>();
    std::memcpy(&c.Published->U, &UConfig, sizeof UConfig);
    std::memcpy(&c.Published->M, &MConfig, sizeof MConfig);
    std::memcpy(c.Thread.get(), c.Published.get(), sizeof(T_SoundSettingsRecords));
  }
}

}  // namespace

const T_UserConfig& SndU() {
  const T_SoundSettingsCopies& c = SoundModule.Settings;
  return t_soundThread && c.Thread != nullptr ? c.Thread->U : UConfig;
}

const T_MachineConfig& SndM() {
  const T_SoundSettingsCopies& c = SoundModule.Settings;
  return t_soundThread && c.Thread != nullptr ? c.Thread->M : MConfig;
}

bool SOUND_PublishSettings(bool force) {
  T_SoundSettingsCopies& c = SoundModule.Settings;
  std::lock_guard<std::mutex> lock(c.Mutex);
  const bool fresh = c.Published == nullptr;
  Allocate(c);
  if (!fresh && !force && PublishedIsCurrent(*c.Published)) return false;
  std::memcpy(&c.Published->U, &UConfig, sizeof UConfig);
  std::memcpy(&c.Published->M, &MConfig, sizeof MConfig);
  c.Counter.fetch_add(1, std::memory_order_release);
  return true;
}

void SOUND_RefreshThreadSettings() {
  T_SoundSettingsCopies& c = SoundModule.Settings;
  const unsigned counter = c.Counter.load(std::memory_order_acquire);
  if (counter == c.ThreadCounter) return;
  std::lock_guard<std::mutex> lock(c.Mutex);
  if (c.Published == nullptr) return;
  std::memcpy(c.Thread.get(), c.Published.get(), sizeof(T_SoundSettingsRecords));
  c.ThreadCounter = c.Counter.load(std::memory_order_relaxed);
}

void SOUND_BecomeSettingsReader() {
  // The GUI published before it let the thread run; the thread never reads the live records (a
  // publication from here would compare them while the GUI changes them).
  t_soundThread = true;
}

bool SOUND_IsSoundThread() { return t_soundThread; }
