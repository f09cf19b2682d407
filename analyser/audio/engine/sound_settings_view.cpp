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

// A byte range of a settings record.
struct T_Span {
  size_t Offset, Size;
};
#define USER_PART(name) \
  T_Span { offsetof(T_UserConfig, name), sizeof(T_UserConfig::name) }
#define MACHINE_PART(name) \
  T_Span { offsetof(T_MachineConfig, name), sizeof(T_MachineConfig::name) }

// The parts of the records that no code of the sound thread reads (through SndU(), SndM() or a
// reference to them). In the user record: the schedule, the periodic and conditional actions,
// the capture, the watch window, the terminals, the expression export, the frequency markers,
// the display settings, the GPS, interpreter, export and monitor-scope settings, and the names
// and texts that only windows show or use (files, streams, the settings' own name), 745 of its
// 760 kB; in the machine record: the remembered parameters of other audio devices, the recent
// files, the web server's names and the spectrum buffer's file, 17 of its 20 kB. Comparing the
// whole records on every tick of the main timer cost more than the signal's own work; these parts
// are compared on every kFullCompareCalls-th call only (about every 2.5 s: the thread's copy of
// them is never read, the comparison only keeps it from growing old), everything the thread reads
// on every call, so what the thread reads still takes effect on the same call.
constexpr T_Span kGuiOnlyUserParts[] = {
    USER_PART(PeriodicActions),
    USER_PART(Capture),
    USER_PART(Schedule),
    USER_PART(ConditionalActions),
    USER_PART(Watch),
    USER_PART(ExpressionExport),
    USER_PART(Terminals),
    USER_PART(FreqMarkers),
    USER_PART(WebStreams.URLHistory),
    USER_PART(FrequencyListFile),
    USER_PART(FilterCoeffFile),
    USER_PART(FilterIIR2DesignFile),
    USER_PART(FilterFIR2DesignFile),
    USER_PART(MenuText),
    USER_PART(InfoText),
    USER_PART(AudioInputStreamID),
    USER_PART(AudioOutputStreamID),
    USER_PART(Remote_UDP_Receivers),
    USER_PART(WebStreams.AnalysedStream),
    USER_PART(WebStreams.OutputStreamConfig),
    USER_PART(WebStreams.InputAudioLog),
    USER_PART(WebStreams.OutputAudioLog),
    USER_PART(Display),
    USER_PART(UserCursorExpr1),
    USER_PART(SpectrumRefFileName),
    USER_PART(Gps),
    USER_PART(Interpreter),
    USER_PART(FftExport),
    USER_PART(MonitorScopes),
    USER_PART(EditorFindText),
};
constexpr T_Span kGuiOnlyMachineParts[] = {
    MACHINE_PART(ExtraInputDevices),
    MACHINE_PART(ExtraInputParams),
    MACHINE_PART(ExtraOutputDevices),
    MACHINE_PART(ExtraOutputParams),
    MACHINE_PART(RecentFiles),
    MACHINE_PART(UpdateCheckURL),
    MACHINE_PART(WebPageDir),
    MACHINE_PART(ServerHostnameOrPublicIP),
    MACHINE_PART(SpectrumBufferFileName),
};
#undef USER_PART
#undef MACHINE_PART
constexpr int kFullCompareCalls = 256;

// A record of `size` bytes less its GUI-only parts: the spans between them, in the record's
// order.
template <size_t N>
std::array<T_Span, N + 1> ThreadReadSpans(const T_Span (&guiOnly)[N], size_t size) {
  std::array<T_Span, N> gui{};
  std::copy(std::begin(guiOnly), std::end(guiOnly), gui.begin());
  std::sort(gui.begin(), gui.end(), [](T_Span a, T_Span b) { return a.Offset < b.Offset; });
  std::array<T_Span, N + 1> spans{};
  size_t from = 0;
  for (size_t k = 0; k < N; ++k) {
    spans[k] = {from, gui[k].Offset - from};
    from = gui[k].Offset + gui[k].Size;
  }
  spans[N] = {from, size - from};
  return spans;
}

template <size_t N>
bool SameSpans(const void* a, const void* b, const std::array<T_Span, N>& spans) {
  for (const T_Span& span : spans) {
    if (std::memcmp(static_cast<const char*>(a) + span.Offset,
                    static_cast<const char*>(b) + span.Offset, span.Size) != 0)
      return false;
  }
  return true;
}

// Whether the published records still hold the live ones: the parts the thread reads on every
// call, the whole records on every kFullCompareCalls-th.
bool PublishedIsCurrent(const T_SoundSettingsRecords& published) {
  static const auto userSpans = ThreadReadSpans(kGuiOnlyUserParts, sizeof(T_UserConfig));
  static const auto machineSpans = ThreadReadSpans(kGuiOnlyMachineParts, sizeof(T_MachineConfig));
  static int calls = 0;
  if (++calls >= kFullCompareCalls) {
    calls = 0;
    return std::memcmp(&published.M, &MConfig, sizeof MConfig) == 0 &&
           std::memcmp(&published.U, &UConfig, sizeof UConfig) == 0;
  }
  return SameSpans(&published.M, &MConfig, machineSpans) &&
         SameSpans(&published.U, &UConfig, userSpans);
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
