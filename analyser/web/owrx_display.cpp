/*
 * Each client record holds the values last seen, and a change mark is raised when a fresh reading
 * differs from them. The field vfoHz is used in both directions: a client's request waits there
 * until ApplyWebClientVfoRequests passes it to the SetVfoFrequency hook, while
 * UpdateWebDisplayParams writes the present VFO frequency into it. Pending requests therefore have
 * to be applied before the next update, which would overwrite the wanted frequency.
 */
#include "analyser/web/owrx_display.h"

#include <cmath>
#include <cstring>

#include "analyser/display/web_display_params.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_state.h"

namespace {

bool Active(const T_OwrxClient& client) {
  return client.state != OWRX_PASSIVE && client.address != 0;
}

// Stores the value when it differs; true when it did.
template <typename T, typename U>
bool Store(T* field, U value) {
  // Compared after conversion to the field's type, so a value that is narrowed on storing does not
  // count as changed on every call.
  if (*field == static_cast<T>(value)) return false;
  *field = static_cast<T>(value);
  return true;
}

}  // namespace

void OWRX_GetDemodPassband(int* mode, int* low, int* high, int* beat) {
  const T_RigState& rig = RigControl.state;
  GetDemodPassband(T_RadioDemodState{rig.OpMode, rig.FilterBW, rig.CW_Pitch}, mode, low, high,
                   beat);
}

uint32_t GetRadioStateStamp() {
  const T_RigState& rig = RigControl.state;
  uint32_t stamp = 2166136261u;  // FNV-1a over the fields the clients show
  for (const int32_t value : {rig.OpMode, rig.FilterBW, rig.CW_Pitch, rig.DataMode}) {
    uint32_t word = static_cast<uint32_t>(value);
    // Low byte first: 0x0102 is mixed in as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i, word >>= 8) stamp = (stamp ^ (word & 0xFF)) * 16777619u;
  }
  return stamp;
}

void UpdateWebDisplayParams(int) {
  for (T_OwrxClient& client : OWRX_State.clients) {
    if (!Active(client)) continue;
    bool display = Store(&client.centreHz, GetDisplayCenterFreqHz(client.number));
    // With || instead of |= the first change would skip the later Stores and leave their fields
    // stale.
    display |= Store(&client.bandwidthHz, GetDisplaySpanHz(client.number));
    display |= Store(&client.fftSize, OWRX_LineSize(GetDisplayBinCount(client.number)));
    int mode = 0, low = 0, high = 0, beat = 0;
    OWRX_GetDemodPassband(&mode, &low, &high, &beat);
    bool demod = Store(&client.modulation, mode);
    const bool vfoChanged = Store(&client.vfoHz, GetVfoFreqHz(client.number));
    demod |= vfoChanged;
    demod |= Store(&client.lowCut, low);
    demod |= Store(&client.highCut, high);
    if (vfoChanged && RigControl.state.ScopeMode == 0 &&
        UConfig.Display[0].Channels[0].SpectrumSource == 1) {
      display |= Store(&client.centreHz, client.vfoHz);
    }
    // Flags are only raised here, so a change not yet sent survives a later call that finds
    // nothing new.
    client.spectrumPending |= display ? 1 : 0;
    client.modulationPending |= demod ? 1 : 0;
  }
}

void ApplyWebClientVfoRequests() {
  const long vfo = GetVfoFreqHz(0);
  const bool allowed = (HttpSrv_GetStats().options & HTTPSRV_OPT_REMOTE_RADIO) != 0;
  for (T_OwrxClient& client : OWRX_State.clients) {
    if (!Active(client) || !client.vfoRequestPending) continue;
    // Requests made while remote control is not allowed are dropped, not kept for later.
    if (allowed && client.vfoHz != vfo && OWRX_Peers.SetVfoFrequency != nullptr) {
      // vfo was read before the loop, so of two differing requests both are passed on and the
      // later table entry comes last.
      OWRX_Peers.SetVfoFrequency(static_cast<double>(client.vfoHz));
    }
    client.vfoRequestPending = 0;
  }
}

void NotifyWebClientsOfDisplayChange() {
  const uint32_t stamp = GetRadioStateStamp();
  for (T_OwrxClient& client : OWRX_State.clients) {
    if (Active(client) && Store(&client.radioState, stamp)) client.radioStateChanged = 1;
  }
}
