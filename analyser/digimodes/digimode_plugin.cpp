// The channels' mode plug-ins: loading, binding and the mode block they read.
//
// Every plug-in call is made under the channel lock, and the bound entries change only under it,
// so once an unload holds the lock no call is in progress and none can start: the library is
// closed at once.
#include <cstring>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/digimode_neighbours.h"
#include "analyser/dsp/fftfilter/filter_paths.h"
#include "platform/plugin/runtime_library.h"

namespace {

// The cast checks nothing, so the name and the function type must belong together.
template <typename Fn>
Fn Export(void* library, const char* name) {
  return reinterpret_cast<Fn>(platform::plugin::find_symbol(library, name));
}

// The caller holds the channel lock. The entries are cleared before the library is closed, so none
// is left pointing into unloaded code.
void Unbind(t_DigM_Vars& v) {
  v.dll_in_use = false;
  v.DIGM_GetParamString = nullptr;
  v.DIGM_SetMode = nullptr;
  v.DIGM_DecodeAudio = nullptr;
  v.DIGM_GenerateAudio = nullptr;
  platform::plugin::close_library(v.dll_module);
  v.dll_module = nullptr;
}

}  // namespace

bool Digimode_LoadModeDll(int channel, const char* file_name) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  // The old plug-in goes first, so a blank name or a failed load leaves the channel without one;
  // passing null is therefore a way to unload.
  Unbind(*v);
  // A blank or a control character in front: the settings name no plug-in.
  if (file_name == nullptr || static_cast<unsigned char>(file_name[0]) <= ' ') return false;
  void* library = platform::plugin::open_library(FilterCtrl_SystemPath(file_name).c_str(), nullptr);
  if (library == nullptr) {
    Digimode_ShowMessage("Couldn't load DLL.");
    return false;
  }
  // Stored before the exports are checked, because Unbind closes the library through this handle.
  v->dll_module = library;
  v->DIGM_GetParamString = Export<DIGM_GetParamString_t>(library, "DIGM_GetParamString");
  v->DIGM_SetMode = Export<DIGM_SetMode_t>(library, "DIGM_SetMode");
  v->DIGM_DecodeAudio = Export<DIGM_DecodeAudio_t>(library, "DIGM_DecodeAudio");
  v->DIGM_GenerateAudio = Export<DIGM_GenerateAudio_t>(library, "DIGM_GenerateAudio");
  // Only DIGM_SetMode is mandatory. The other entries may stay null, so callers must test them
  // before use.
  if (v->DIGM_SetMode == nullptr) {
    Unbind(*v);
    return false;
  }
  Digimode_ClearSharedRecords(*v, channel);
  // Must be set before the update below, which calls the plug-in's DIGM_SetMode only when it is
  // set. That result is ignored: the load succeeds whatever the plug-in answers.
  v->dll_in_use = true;
  Digimode_UpdateModeBlock(channel, 0);
  return true;
}

// Returns 0 for a channel that does not exist, 4 without a plug-in, and otherwise what
// DIGM_SetMode returns.
int Digimode_UpdateModeBlock(int channel, int param) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return 0;
  // Digimode_LoadModeDll calls this with the lock already held, which works because the mutex is
  // recursive.
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  const T_DigimodeConfig& c = DigimodeConfig[channel];
  T_DigimodeModeBlock& m = v->mode_block;
  m.size = DIGM_MODE_BLOCK_SIZE;
  m.OperMode = c.OperMode;
  m.CodesetNr = c.CodesetNr;
  m.Modulation = c.Modulation;
  // The receive centre goes through the RF conversion, while the transmit centre is only folded
  // into the audio range.
  m.rx_center = Digimode_RfToAf(c.fc_rx, 1);
  m.tx_center = Digimode_FoldAudio(c.fc_tx);
  m.f_shift = c.f_shift;
  m.symbol_rate = c.symbol_rate;
  // Any non-zero setting becomes 1, as the record allows only 0 or 1.
  m.rev_keying = c.rev_keying ? 1 : 0;
  m.pulse_shaping = c.pulse_shaping;
  m.shape_percent = c.shape_percent;
  m.output_level = c.output_level;
  m.squelch_thrsh = c.squelch_thrsh;
  m.use_afc = c.use_afc ? 1 : 0;
  m.narrow_afc = c.narrow_afc ? 1 : 0;
  m.afc_tune_range = c.afc_tune_range;
  m.tx_freq_multiplier = c.tx_freq_multiplier;
  m.ChrDisplayMode = c.ChrDisplayMode;
  m.channel = channel;
  m.BitSyncAlgo = c.BitSyncAlgo;
  // Zeroes the whole field first, so nothing of a longer earlier text remains behind the new one.
  std::memset(m.RejectedMessages, 0, sizeof(m.RejectedMessages));
  SafeStrCopy(m.RejectedMessages, c.RejectedMessages, sizeof(m.RejectedMessages) - 1);
  // Each update puts the tracked frequency back to the configured centre, discarding what AFC had
  // reached.
  v->shared.rx_frequency = m.rx_center;
  if (v->dll_in_use && v->DIGM_SetMode != nullptr) {
    return v->DIGM_SetMode(channel, param, &v->mode_block, &v->shared, &v->rx_fifo, &v->tx_fifo);
  }
  return 4;
}

const char* Digimode_GetDllParamString(int channel, int index) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  if (!v->dll_in_use || v->DIGM_GetParamString == nullptr) return "-- no DLL --";
  const char* text = v->DIGM_GetParamString(index);
  // The plug-in's own pointer is passed on without a copy, so the caller must finish with it
  // before the next plug-in call or unload. A null answer becomes an empty text; null itself means
  // that there is no such channel.
  return text != nullptr ? text : "";
}
