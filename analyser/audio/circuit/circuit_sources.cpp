/*
 * Lets the user choose the tap for a component and, for components with a stored setting, writes
 * the choice into the live configuration. A component id leads to a pointer into UConfig or
 * DigimodeConfig and to a mask of the taps on offer. The mask becomes list entries, the dialog
 * hook hands back the chosen text, and that text is turned into a tap code again.
 * Circuit_PickSource only returns the code, while Circuit_SelectSource stores it and then calls
 * SetTapSampleRates.
 */
#include "analyser/audio/circuit/circuit_sources.h"

#include <cstdio>
#include <string>

#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/circuit/circuit_peers.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/circuit_trace.h"
#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/user_config.h"

// The two function pointers used here may be null, so each is tested before its call.
T_CircuitPeers Circuit_Peers;

namespace {

// First of three consecutive caller numbers for the trace; they must not be 0, which marks a free
// trace slot.
constexpr int kTraceSelect = 1;

int* AnalyserInput(int analyser, int subIndex) {
  T_FftConfig& f = UConfig.Fft[analyser];
  // Each channel takes two places, the Q input second, so subIndex 5 gives ConnectSpectrumCh3To_Q.
  int32_t* inputs[] = {&f.ConnectSpectrumTo,    &f.ConnectSpectrumTo_Q,
                       &f.ConnectSpectrumCh2To, &f.ConnectSpectrumCh2To_Q,
                       &f.ConnectSpectrumCh3To, &f.ConnectSpectrumCh3To_Q,
                       &f.ConnectSpectrumCh4To, &f.ConnectSpectrumCh4To_Q};
  return subIndex >= 0 && subIndex < 8 ? inputs[subIndex] : nullptr;
}

// The setting that holds the source of a component, its tap mask and whether it is a
// destination; null for components without one.
int32_t* SourceSetting(int id, int subIndex, unsigned* mask, bool* destination) {
  T_UserConfig& u = UConfig;
  *mask = Circuit_GetAvailableTapMask();
  *destination = false;
  switch (id) {
    case 25:
      return &u.Circuit.InputMonitorSource;
    case 27:
      return &u.Circuit.OutputMonitorSource;
    // Only the codes 1 (L1) and 3 (L5) are offered here, mask 0x0A, whatever the channel counts
    // are.
    case 47:
      *mask = (1u << 1) | (1u << 3);
      *destination = true;
      return &DigimodeConfig[0].ModulatorDest1;
    case 48:
      return &DigimodeConfig[0].DemodSource1;
    case 50:
    case 51:
      return AnalyserInput(id - 50, subIndex);
    case 52:
    case 53:
      return &u.TDScope.Channels[id - 52].ConnectTo;
    case 222:
      return &u.Circuit.TrigSource;
    case 235:
      return &u.VoxSource;
    case 245:
      *mask = static_cast<unsigned>(GetOutputChannelMask());
      return &u.WaveSave.Source;
    default:
      return nullptr;
  }
}

std::string ChannelText(int id, int subIndex) {
  if (id != 50 && id != 51) return "";
  char text[40];
  // Two sub-indices share a channel: 3 gives channel 1, shown as #2, and being odd it is the Q
  // input when the channel is complex.
  const int channel = subIndex / 2;
  if (Circuit_IsComplexChannel(id - 50, channel))
    std::snprintf(text, sizeof text, "Chn #%d, \"%c\"-input", channel + 1,
                  subIndex % 2 == 0 ? 'I' : 'Q');
  else
    std::snprintf(text, sizeof text, "Channel #%d", channel + 1);
  return text;
}

// The code of a chosen list text.
int ChosenCode(const std::string& text) {
  // The entry "-- (none) --" needs its own test because Circuit_TapFromName takes '-' only when
  // the text ends there. "L1=Left Input" is known by its first two characters and gives 1.
  return text[0] == '-' ? 0 : Circuit_TapFromName(text.c_str());
}

int RunList(const char* caption, const char* label, int help, unsigned mask, int current,
            unsigned options, std::string* chosen) {
  // Without a dialog the answer is 0, which both callers treat like a cancelled one.
  if (Circuit_Peers.RunListBox == nullptr) return 0;
  int selected = -1;
  const auto entries = Circuit_FillSourceList(mask, current, options, &selected);
  return Circuit_Peers.RunListBox(caption, label, help, entries, selected, chosen);
}

}  // namespace

bool Circuit_IsComplexChannel(int analyser, int channel) {
  // The range test must come first, as both numbers index arrays in the configuration.
  if (analyser < 0 || analyser > 1 || channel < 0 || channel > 3) return false;
  return UConfig.Fft[analyser].Params[channel].ComplexFFT == 2;
}

int Circuit_PickSource(const char* title, int current, unsigned options) {
  std::string chosen;
  if (RunList(title, "(only currently available sources are listed)", 900,
              Circuit_GetAvailableTapMask(), current, options, &chosen) != 1 ||
      chosen.empty())
    return current;
  return ChosenCode(chosen);
}

int Circuit_SelectSource(int id, int subIndex, unsigned options) {
  char trace[80];
  std::snprintf(trace, sizeof trace, "Selecting source (param=%d, subindex=%d, options=%d)", id,
                subIndex, static_cast<int>(options));
  Circuit_TraceCall(kTraceSelect, trace);
  if (Circuit_Peers.ShowCircuitWindow == nullptr || !Circuit_Peers.ShowCircuitWindow()) return 0;
  unsigned mask = 0;
  bool destination = false;
  int32_t* setting = SourceSetting(id, subIndex, &mask, &destination);
  if (setting == nullptr) return 0;
  Circuit_TraceCall(kTraceSelect + 1, "Filling list box with signal sources");
  std::string caption =
      std::string(destination ? "Destination" : "Source") + " for " + Circuit_ComponentName(id);
  const std::string channel = ChannelText(id, subIndex);
  if (!channel.empty()) caption += ", " + channel;
  const char* label = destination ? "(only currently available destinations are listed)"
                                  : "(only currently available sources are listed)";
  std::string chosen;
  const int answer = RunList(caption.c_str(), label, 902, mask, *setting, options, &chosen);
  Circuit_TraceCall(kTraceSelect + 2, "Finished selecting signal source");
  if (answer != 1 || chosen.empty()) return 0;
  const int code = ChosenCode(chosen);
  // A text without a known code (-1) is not stored, and picking the present tap again skips the
  // rate update; both still return 1.
  if (code >= 0 && code != *setting) {
    *setting = code;
    SetTapSampleRates();
  }
  return 1;
}
