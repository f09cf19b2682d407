// CI-V framing and decoding of the frames from the radio and the clients.
#include <cstdio>
#include <cstring>

#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_traffic.h"

namespace {

// Links a subcommand to a parameter id and to the factor that turns the radio's raw number into
// the stored value.
struct T_ScaledParam {
  int sub;
  int id;
  double scale;
};

// A raw level of 255 is full scale: with the factor 100 / 255 a raw 128 is stored as about 50.2.
constexpr T_ScaledParam kLevels[] = {
    {0x01, RIG_PARAM_AudioVolume, 100.0 / 255},     {0x02, RIG_PARAM_RFGain, 100.0 / 255},
    {0x03, RIG_PARAM_SquelchLevelSet, 100.0 / 255}, {0x06, RIG_PARAM_NoiseReduction, 100.0 / 255},
    {0x07, RIG_PARAM_PassbandT1, 100.0 / 255},      {0x08, RIG_PARAM_PassbandT2, 100.0 / 255},
    {0x09, RIG_PARAM_CW_Pitch, 900.0 / 255},        {0x0A, RIG_PARAM_PowerSet, 100.0 / 255},
    {0x0B, RIG_PARAM_MicGain, 100.0 / 255},         {0x0C, RIG_PARAM_KeyerSpeed, 100.0 / 255},
    {0x0D, RIG_PARAM_NotchPos, 100.0 / 255},        {0x0E, RIG_PARAM_CompSet, 100.0 / 255},
    {0x0F, RIG_PARAM_BkInDelay, 100.0 / 255},       {0x12, RIG_PARAM_NoiseBlanker, 100.0 / 255},
    {0x15, RIG_PARAM_MonitorGain, 100.0 / 255},     {0x16, RIG_PARAM_VoxGain, 100.0 / 255},
    {0x17, RIG_PARAM_AntiVoxGain, 100.0 / 255},     {0x19, RIG_PARAM_Brightness, 100.0 / 255}};

// Each meter has its own raw value for its full reading; a raw 241 from subcommand 0x15 becomes
// 16000, for example.
constexpr T_ScaledParam kMeters[] = {
    {0x01, RIG_PARAM_SquelchStatus, 1.0},           {0x02, RIG_PARAM_SMeterLevel, 114.0 / 241},
    {0x11, RIG_PARAM_PowerMeter, 100.0 / 213},      {0x12, RIG_PARAM_SWRMeter, 100.0 / 120},
    {0x13, RIG_PARAM_ALCMeter, 100.0 / 120},        {0x14, RIG_PARAM_CompMeter, 30.0 / 241},
    {0x15, RIG_PARAM_SupplyVoltage, 16000.0 / 241}, {0x16, RIG_PARAM_DrainCurrent, 25000.0 / 241}};

constexpr T_ScaledParam kFunctions[] = {
    {0x02, RIG_PARAM_PreampSet, 1},        {0x12, RIG_PARAM_AGCSpeed, 1},
    {0x22, RIG_PARAM_NoiseBlankerON, 1},   {0x40, RIG_PARAM_NoiseReductON, 1},
    {0x41, RIG_PARAM_AutoNotchON, 1},      {0x42, RIG_PARAM_RptrToneON, 1},
    {0x43, RIG_PARAM_ToneSquelchON, 1},    {0x44, RIG_PARAM_CompressON, 1},
    {0x45, RIG_PARAM_MonitorON, 1},        {0x46, RIG_PARAM_VoxON, 1},
    {0x47, RIG_PARAM_BreakInON, 1},        {0x48, RIG_PARAM_ManualNotchON, 1},
    {0x4F, RIG_PARAM_TwinPeakFilterON, 1}, {0x50, RIG_PARAM_DialLockON, 1},
    {0x56, RIG_PARAM_DSP_SharpSoft, 1},    {0x57, RIG_PARAM_ManualNotchWidth, 1},
    {0x58, RIG_PARAM_SSB_Tx_BW, 1}};

// The array is taken by reference so that its size is known here. Null means an unknown
// subcommand, which DecodeScaled then logs by its number and does not store.
template <size_t N>
const T_ScaledParam* Find(const T_ScaledParam (&table)[N], int sub) {
  for (const T_ScaledParam& p : table) {
    if (p.sub == sub) return &p;
  }
  return nullptr;
}

// What decoding one frame found.
struct T_Decoded {
  // The defaults are what a command without a decoder leaves behind: category unknown and an empty
  // text.
  int category = CIV_CAT_UNKNOWN;
  char text[RIG_TRAFFIC_TEXT] = "";
  bool unsolicited = false;
  // Set when the frame answers the command being waited for; CIV_DecodeFrame then ends the wait
  // and marks the logged line as a reply.
  bool matched = false;
  template <typename... A>
  void say(const char* format, A... args) {
    // Longer texts are cut to the size of the buffer.
    std::snprintf(text, sizeof text, format, args...);
  }
};

// A view of one frame that copies nothing, so the frame's bytes must stay in place while it is
// used.
class CFrame {
 public:
  CFrame(const uint8_t* frame, int length) : f_(frame), n_(length) {}
  int length() const { return n_; }
  // The closing byte and everything beyond it read as 0, so a decoder may look at a field before
  // it has checked that the frame is long enough.
  int at(int i) const { return i >= 0 && i < n_ - 1 ? f_[i] : 0; }
  long be(int offset, int digits) const { return CIV_ReadBigEndianBcd(f_, n_, offset, digits); }
  long le(int offset, int digits) const { return CIV_ReadLittleEndianBcd(f_, n_, offset, digits); }

 private:
  const uint8_t* f_;
  int n_;
};

void StoreMode(T_RigControl* rig, int mode) {
  if (rig->state.OpMode != mode) rig->state.OpMode = mode;
}

int ModeWithFilter(int civMode, int filter) {
  // Filters 2 and 3 set a bit above the mode code, and other numbers add nothing: CI-V mode 1 with
  // filter 2 is 3 | 0x20 = 0x23.
  int mode = CIV_ModeToRigMode(civMode);
  if (filter == 2)
    mode |= 0x20;
  else if (filter == 3)
    mode |= 0x40;
  return mode;
}

// "%s ?" for a short frame, else "%s:%ld" with the value.
void NameAndValue(T_Decoded& d, const char* name, bool shortFrame, long value) {
  if (shortFrame)
    d.say("%s ?", name);
  else
    d.say("%s:%ld", name, value);
}

// Serves the radio's reports and a client's set command alike, so the stored frequency follows a
// client's command before the radio has confirmed it.
void DecodeFrequency(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_VFO;
  d.unsolicited = f.at(4) == 0x00;
  // A frame without digits is a request and must not set the frequency to 0.
  if (f.length() < 8) return;
  // Two digits a byte, without the five bytes before the data and the closing one: a frame of 11
  // bytes gives 2 * (11 - 6) = 10 digits.
  const double hz = static_cast<double>(f.le(5, 2 * (f.length() - 6)));
  // While a frequency of our own is still pending, a report from the radio may be the old one and
  // must not overwrite it. The counter moves only on a real change.
  if (!(rig->pending & RIG_PENDING_FREQUENCY) && rig->state.VFOfreq != hz) {
    rig->state.VFOfreq = hz;
    ++rig->freqChangeCounter;
  }
  d.say("%.1f Hz", hz);
}

void DecodeMode(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_MODE;
  if (f.length() < 7) return;
  // The filter byte is optional; without it the mode is stored with no filter bit.
  const int mode = ModeWithFilter(f.at(5), f.length() >= 8 ? f.at(6) : 0);
  StoreMode(rig, mode);
  if (f.length() >= 8)
    d.say("%s, filter=%d", RigControl_ModeName(mode), f.at(6));
  else
    d.say("%s", RigControl_ModeName(mode));
}

// `storeFrom` is the frame length from which the value is complete: 9 for a value of two bytes, 8
// for one. A shorter frame is a request, logged with "?" and not stored. `unknownFormat` must take
// exactly one integer, the subcommand.
void DecodeScaled(T_RigControl* rig, const CFrame& f, T_Decoded& d, const T_ScaledParam* p,
                  const char* unknownFormat, int storeFrom) {
  d.category = CIV_CAT_OTHER;
  if (f.length() < 7) return;
  char name[24];
  if (p)
    std::snprintf(name, sizeof name, "%s", RigParam_Name(p->id));
  else
    std::snprintf(name, sizeof name, unknownFormat, f.at(5));
  // The value starts after the subcommand: 9 bytes give 2 * 9 - 14 = 4 digits, and a request of 7
  // bytes gives none and so 0.
  const long raw = f.be(6, 2 * f.length() - 14);
  // The state receives the scaled value while the log shows the raw one: a raw 128 of a level is
  // logged as 128 and stored as 50.2.
  if (p && f.length() >= storeFrom) RigParam_Store(&rig->state, p->id, raw * p->scale);
  NameAndValue(d, name, f.length() < storeFrom, raw);
}

void DecodeScan(const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_OTHER;
  if (f.length() < 7) return;
  char name[24];
  switch (f.at(5)) {
    case 0x00:
      std::snprintf(name, sizeof name, "Scan stop");
      break;
    case 0x01:
      std::snprintf(name, sizeof name, "P/M scan start");
      break;
    case 0x02:
      std::snprintf(name, sizeof name, "P scan start");
      break;
    case 0x03:
      std::snprintf(name, sizeof name, "F scan start");
      break;
    case 0x12:
      std::snprintf(name, sizeof name, "FP scan start");
      break;
    default:
      std::snprintf(name, sizeof name, "Scan[%02X]", f.at(5));
      break;
  }
  if (f.length() >= 8)
    d.say("%s:%ld", name, f.be(6, 2 * f.length() - 14));
  else
    d.say("%s", name);
}

// For commands without a subcommand, whose value starts at byte 5: a frame of 7 bytes gives 2 * 7
// - 12 = 2 digits. An id of 0 means that the value is only logged, as for the tuning step.
void DecodeFiveOn(T_RigControl* rig, const CFrame& f, T_Decoded& d, int id, const char* name) {
  const long value = f.be(5, 2 * f.length() - 12);
  if (id && f.length() >= 7) RigParam_Store(&rig->state, id, value);
  NameAndValue(d, name, f.length() < 7, value);
}

void DecodeModel(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_RADIO_ID;
  if (f.length() < 8 || f.at(5) != 0) return;
  // The menu and setting lookups go by this id, so their names appear only once the model is
  // known.
  rig->modelId = f.at(6);
  const T_RigModel* model = RigModel_Find(rig->modelId);
  // An unknown model gets all sixteen bits, so that no cleared bit rules out a feature it may
  // have.
  rig->capabilities = model ? model->capabilities : 0xFFFF;
  d.say("rig=%s", RigModel_Name(rig->protocol, rig->modelId));
}

void DecodeMemory(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_OTHER;
  if (f.length() < 7) return;
  const int sub = f.at(5);
  switch (sub) {
    case 0x00:
      d.say("mem[%d]", f.at(6));
      break;
    case 0x01:
      d.say("band stack");
      break;
    case 0x02:
      d.say("keyer mem");
      break;
    case 0x03:
      rig->state.FilterBW = static_cast<int32_t>(f.be(6, 2) * 85 + 50);
      d.say("%s=%d Hz", "FilterBW", rig->state.FilterBW);
      break;
    case 0x04:
      d.say("AGC speed");
      break;
    case 0x05: {
      // The item number fills bytes 6 and 7, so a shorter frame names no item.
      if (f.length() < 9) break;
      // The same item has different ids on different models: item 71 on model 0x94 stands at index
      // 13 of its table and gives 80 + 13 = 93. The value that follows is logged but not stored.
      const int id = RigParam_IdForMenuItem(rig, static_cast<int>(f.be(6, 4)));
      char name[24];
      if (id)
        std::snprintf(name, sizeof name, "%s", RigParam_Name(id));
      else
        std::snprintf(name, sizeof name, "Cfg[%04ld]", f.be(6, 4));
      if (f.length() < 10)
        d.say("%s ?", name);
      else
        d.say("%s=%ld", name, f.be(8, 2 * f.length() - 18));
      break;
    }
    case 0x06:
      if (f.length() < 8) {
        d.say("%s ?", "DataMode");
      } else {
        rig->state.DataMode = static_cast<int32_t>(f.be(7, 2));
        d.say("%s=%d", "DataMode", rig->state.DataMode);
      }
      break;
    case 0x07:
    case 0x08:
    case 0x09: {
      // Which of these three subcommands has a parameter depends on the model; without one the
      // frame is logged by number and nothing is stored.
      const int id = RigParam_IdForSetting(rig, sub);
      char name[24];
      if (id)
        std::snprintf(name, sizeof name, "%s", RigParam_Name(id));
      else
        std::snprintf(name, sizeof name, "0x1A[%02X]", sub);
      const long value = f.be(6, 2 * f.length() - 14);
      if (id && f.length() >= 8) RigParam_Store(&rig->state, id, value);
      if (f.length() < 8)
        d.say("%s ?", name);
      else
        d.say("%s=%ld", name, value);
      break;
    }
    default:
      break;
  }
}

void DecodeTone(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_OTHER;
  if (f.length() < 7) return;
  const int sub = f.at(5);
  const int id = sub == 0 ? RIG_PARAM_RptrTone : sub == 1 ? RIG_PARAM_ToneSquelch : 0;
  char name[24];
  if (id)
    std::snprintf(name, sizeof name, "%s", RigParam_Name(id));
  else
    std::snprintf(name, sizeof name, "0x1B[%02X]", sub);
  // Tones come in tenths of a hertz: the bytes 00 08 85 read as 885 and give 88.5 Hz. Three value
  // bytes make a frame of 10, the length tested next.
  const double hz = f.be(6, 2 * f.length() - 14) * 0.1;
  if (f.length() < 10) {
    d.say("%s ?", name);
  } else {
    if (id) RigParam_Store(&rig->state, id, hz);
    d.say("%s:%.1f Hz", name, hz);
  }
}

void DecodeTransceiver(T_RigControl* rig, const CFrame& f, T_Decoded& d) {
  d.category = CIV_CAT_OTHER;
  if (f.length() < 7) return;
  static constexpr int kIds[] = {RIG_PARAM_transmitting, RIG_PARAM_ATU_enabled,
                                 RIG_PARAM_XFC_pressed, RIG_PARAM_TX_freq, RIG_PARAM_CIV_for_ANT};
  const int sub = f.at(5);
  // The subcommand indexes the table, so the test against 4, its last index, must change along
  // with the table.
  const int id = sub <= 4 ? kIds[sub] : 0;
  char name[24];
  if (id)
    std::snprintf(name, sizeof name, "%s", RigParam_Name(id));
  else
    std::snprintf(name, sizeof name, "TrxSt[%02X]", sub);
  const long value = f.be(6, 2 * f.length() - 14);
  if (id && f.length() >= 8) RigParam_Store(&rig->state, id, value);
  NameAndValue(d, name, f.length() < 8, value);
}

void DecodeOtherVfo(T_RigControl* rig, const CFrame& f, T_Decoded& d, int cmd) {
  if (f.length() < 7) return;
  const char* vfo = f.at(5) == 0 ? "SelVFO" : f.at(5) == 1 ? "UnselVFO" : "UnknVFO";
  if (cmd == 0x25) {
    d.category = CIV_CAT_VFO;
    const char* name = f.at(5) == 0   ? "SelVFOFreq"
                       : f.at(5) == 1 ? "UnselVFOFreq"
                                      : "SomeOtherFreq";
    // This frequency is only logged; neither VFOfreq nor its change counter moves.
    NameAndValue(d, name, f.length() < 8, f.le(6, 2 * f.length() - 14));
    return;
  }
  d.category = CIV_CAT_MODE;
  if (f.length() < 8) {
    d.say("%sMode ?", vfo);
    return;
  }
  const int mode = ModeWithFilter(f.at(6), f.length() >= 9 ? f.at(7) : 0);
  StoreMode(rig, mode);
  char text[RIG_TRAFFIC_TEXT];
  int n = std::snprintf(text, sizeof text, "%s:%s", vfo, RigControl_ModeName(mode));
  if (f.length() >= 9) n += std::snprintf(text + n, sizeof text - n, ",FIL%d", f.at(6));
  if (f.length() >= 10) std::snprintf(text + n, sizeof text - n, ",Data=%d", f.at(7));
  d.say("%s", text);
}

// Handles the scope's waveform data and its settings. `frame` is passed beside `f` because the
// waveform goes on as raw bytes, while the settings are read through the view.
void DecodeScope(T_RigControl* rig, int slot, const CFrame& f, const uint8_t* frame, T_Decoded& d) {
  d.category = CIV_CAT_SCOPE;
  if (f.length() < 7) return;
  const int sub = f.at(5);
  // Builds the same key as CIV_ReplyKey, so a scope reply from the radio ends the wait for it:
  // subcommand 0x14 answers 0x2714.
  if (slot == 0 && 0x2700 + sub == rig->awaitedKey) {
    rig->replyCountdown_ms = 0;
    rig->awaitedKey = -1;
  }
  // Byte 6 says which scope is meant. Most settings below are kept for 0 alone; for another scope
  // they are neither stored nor given a text.
  const bool main = f.at(6) == 0;
  const int n = f.length();
  switch (sub) {
    case 0x00:
      d.category = CIV_CAT_WAVEFORM;
      d.unsolicited = true;
      // Each waveform frame starts the watchdog afresh, whether its data is wanted or not.
      rig->scopeWatchdog_ms = RIG_SCOPE_WATCHDOG_MS;
      if (rig->rigFlags & RIG_FLAG_SPECTRUM_WANTED) {
        // The data runs from byte 6 up to the closing byte, which makes n - 7 bytes.
        RigScope_AddFragment(rig, frame + 6, n - 7, d.text, sizeof d.text);
      } else {
        // Data that nobody wants is dropped, and the pending bit notes that the scope needs
        // attention.
        rig->pending |= RIG_PENDING_SCOPE;
      }
      break;
    case 0x11:
      if (n < 8)
        d.say("Scope data on ?");
      else if (f.at(6) == 0) {
        d.say("Scope data off");
        rig->state.ScopeMode = 0;
      } else {
        d.say("Scope data on");
        // Mode 0 is off, 1 fixed and 2 center. "On" says nothing about which of the two applies,
        // so a mode already known is kept.
        if (rig->state.ScopeMode == 0) rig->state.ScopeMode = 1;
      }
      break;
    case 0x14:
      if (n < 9)
        d.say("Scope C/F ?");
      else if (main) {
        rig->state.ScopeMode = f.at(7) == 0 ? 2 : 1;
        d.say(f.at(7) == 0 ? "Scope:Center" : "Scope:Fixed");
      }
      break;
    case 0x15:
      if (n < 9)
        d.say("Scope span ?");
      else if (main) {
        // Five bytes of span make a frame of 13 bytes and 2 * 13 - 16 = 10 digits, lowest pair
        // first.
        rig->state.ScopeSpan = static_cast<double>(f.le(7, 2 * n - 16));
        d.say("span=%ld Hz", f.le(7, 2 * n - 16));
      }
      break;
    case 0x16:
      if (n < 9)
        d.say("Scope edge# ?");
      else if (main) {
        rig->state.ScopeEdge = f.at(7);
        d.say("edge=%d", f.at(7));
      }
      break;
    case 0x17:
      if (n < 9)
        d.say("Scope hold ?");
      else if (main) {
        rig->state.ScopeHold = f.at(7);
        d.say("hold=%d", f.at(7));
      }
      break;
    case 0x18:
      if (n < 9)
        d.say("Scope att ?");
      else if (main) {
        rig->state.ScopeAtt = static_cast<double>(f.le(7, 2 * n - 16));
        d.say("att=%.1f dB", rig->state.ScopeAtt);
      }
      break;
    case 0x19:
      if (n < 9)
        d.say("Scope ref ?");
      else if (main) {
        // Four digits in hundredths of a dB, then a sign byte where 1 means minus: 10 50 01 gives
        // 1050 * 0.01 * -1 = -10.5 dB.
        rig->state.ScopeRef = f.be(7, 4) * 0.01 * (f.at(9) == 1 ? -1.0 : 1.0);
        d.say("ref=%.1f dB", rig->state.ScopeRef);
      }
      break;
    case 0x1A:
      if (n < 9)
        d.say("Scope speed ?");
      else if (main && f.at(7) <= 2) {
        static constexpr const char* kSpeeds[] = {"Scope:FAST", "Scope:MID", "Scope:SLOW"};
        rig->state.ScopeSpeed = f.at(7);
        // The test above keeps the index within the three names; other speeds change nothing.
        d.say("%s", kSpeeds[f.at(7)]);
      }
      break;
    case 0x1B:
      if (n < 8)
        d.say("Scope on TX ?");
      else
        d.say("Scope on TX:%s", f.at(6) ? "ON" : "OFF");
      break;
    case 0x1C:
      if (n < 8)
        d.say("CenterMode ?");
      else {
        rig->CenterMode = f.at(7);
        d.say("CenterMode=%d", rig->CenterMode);
      }
      break;
    case 0x1D:
      if (n < 8)
        d.say("VideoBW ?");
      else if (main) {
        rig->VideoBW = f.at(7);
        d.say("VideoBW=%d", rig->VideoBW);
      }
      break;
    case 0x1E: {
      // Read before the length is checked, since a request contains these two numbers as well and
      // is logged with them.
      const long range = f.le(6, 2), edge = f.le(7, 2);
      if (n < 10) {
        d.say("rng[%ld],edg[%ld] ?", range, edge);
      } else if (range >= 1 && range <= 15 && edge >= 1 && edge <= 3) {
        // Two frequencies of five bytes each, at 8 and at 13.
        const long lower = f.le(8, 10), upper = f.le(13, 10);
        // Range and edge number count from 1 on the wire and from 0 in the array. The test above
        // is also its bounds check: 15 ranges with 3 edges each.
        rig->edges[range - 1][edge - 1][0] = static_cast<double>(lower);
        rig->edges[range - 1][edge - 1][1] = static_cast<double>(upper);
        // Stored in Hz but logged in kHz, so 14000000 shows as 14000.
        d.say("%ld..%ld kHz", lower / 1000, upper / 1000);
      }
      break;
    }
    default:
      break;
  }
}

void DecodeNotOk(T_RigControl* rig, int slot, T_Decoded& d) {
  d.category = CIV_CAT_NOT_OK;
  if (slot != 0) return;
  // A refusal does not say which command it refers to; only the key being waited for tells. It
  // must therefore be read before it is cleared below.
  const int key = rig->awaitedKey;
  if (key != -1) {
    switch (key) {
      case 0x2714:
        d.say("no scope-C/F");
        break;
      case 0x2715:
        d.say("no scope-span");
        break;
      case 0x2716:
        d.say("no scope edges");
        break;
      case 0x2717:
        d.say("no scope-hold");
        break;
      case 0x2718:
        d.say("no scope-att");
        break;
      case 0x271E:
        d.say("Rejected cmd 0x%X", key);
        break;
      default:
        d.say("NotOK for 0x%X", key);
        break;
    }
  }
  // The refusal is an answer too. Ending the wait here lets the next command go out without
  // waiting for the timeout.
  rig->replyCountdown_ms = 0;
  rig->awaitedKey = -1;
}

// Picks the decoder by the command byte. Commands that only set a category are logged without a
// text, and a command not listed keeps the category unknown. Frames from the radio and from
// clients both pass here; `slot` is 0 for the radio.
void DecodeByCommand(T_RigControl* rig, int slot, const CFrame& f, const uint8_t* frame,
                     T_Decoded& d) {
  const int cmd = f.at(4);
  const int n = f.length();
  switch (cmd) {
    case 0x00:
    case 0x03:
    case 0x05:
      DecodeFrequency(rig, f, d);
      break;
    case 0x01:
    case 0x04:
      DecodeMode(rig, f, d);
      break;
    case 0x07:
      d.category = CIV_CAT_OTHER;
      if (n < 7)
        d.say("SelVFO ?");
      else
        d.say("SelVFO:%02X", f.at(5));
      break;
    case 0x0E:
      DecodeScan(f, d);
      break;
    case 0x0F:
      d.category = CIV_CAT_OTHER;
      if (n >= 6) DecodeFiveOn(rig, f, d, RIG_PARAM_SplitMode, "SplitMode");
      break;
    case 0x10:
      d.category = CIV_CAT_OTHER;
      if (n >= 6) DecodeFiveOn(rig, f, d, 0, "TuningStep");
      break;
    case 0x11:
      d.category = CIV_CAT_RF_GAIN;
      DecodeFiveOn(rig, f, d, RIG_PARAM_Attenuator, "Attenuator");
      break;
    case 0x14:
      // Levels and meters have values of two bytes, hence 9 as the full length; the switches of
      // 0x16 have one byte and need 8.
      DecodeScaled(rig, f, d, Find(kLevels, f.at(5)), "0x14[%02X]", 9);
      break;
    case 0x15:
      DecodeScaled(rig, f, d, Find(kMeters, f.at(5)), "Meter[%02X]", 9);
      break;
    case 0x16:
      DecodeScaled(rig, f, d, Find(kFunctions, f.at(5)), "0x16[%02X]", 8);
      break;
    case 0x17:
      d.category = CIV_CAT_OTHER;
      d.say("CWmsg:%02X", f.at(5));
      break;
    case 0x18:
      d.category = CIV_CAT_POWER;
      if (n >= 7) d.say("Power:%s", f.at(5) ? "ON" : "OFF");
      break;
    case 0x19:
      DecodeModel(rig, f, d);
      break;
    case 0x1A:
      DecodeMemory(rig, f, d);
      break;
    case 0x1B:
      DecodeTone(rig, f, d);
      break;
    case 0x1C:
      DecodeTransceiver(rig, f, d);
      break;
    case 0x1E:
      d.category = CIV_CAT_OTHER;
      if (n >= 7) {
        char name[24];
        std::snprintf(name, sizeof name, "TxBands[%02X]", f.at(5));
        NameAndValue(d, name, n < 8, f.be(6, 2 * n - 14));
      }
      break;
    case 0x21:
      d.category = CIV_CAT_RIT;
      break;
    case 0x25:
    case 0x26:
      DecodeOtherVfo(rig, f, d, cmd);
      break;
    case 0x27:
      DecodeScope(rig, slot, f, frame, d);
      break;
    case 0x02:
    case 0x06:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x12:
    case 0x13:
    case 0x28:
    case 0x29:
      d.category = CIV_CAT_OTHER;
      break;
    case 0xFA:
      DecodeNotOk(rig, slot, d);
      break;
    case 0xFB:
      d.category = CIV_CAT_OK;
      // The radio's OK names no command either, so it counts as the answer to whichever one is
      // waited for.
      if (slot == 0) d.matched = true;
      break;
    default:
      break;
  }
}

// A client's menu frame of the emulated echo setting: answered here, never sent to the radio.
bool AnswerEchoMenuFrame(T_RigControl* rig, int slot, const CFrame& f, const uint8_t* frame) {
  // A frame of fewer than 9 bytes has no complete item number. The item is looked up by model, so
  // the echo setting is recognised only when the model's table has it.
  if (f.at(4) != 0x1A || f.at(5) != 0x05 || f.length() < 9 ||
      RigParam_IdForMenuItem(rig, static_cast<int>(f.be(6, 4))) != RIG_PARAM_CIV_USB_echo) {
    return false;
  }
  T_RigClientPort& port = rig->ports[slot];
  // The reply is built in the port's own buffer, so its bytes remain after this function returns.
  uint8_t* r = port.reply;
  int n = 0;
  r[n++] = 0xFE;
  r[n++] = 0xFE;
  r[n++] = frame[3];  // back to the client
  r[n++] = frame[2];  // from the radio's address
  // Ten bytes or more contain a value, so this is a set command: the echo is switched and
  // acknowledged with 0xFB. A shorter frame asks for the setting.
  if (f.length() >= 10) {
    port.echo = f.at(8) ? 1 : 0;
    r[n++] = 0xFB;
  } else {
    // A query is answered with its command, subcommand and item number repeated, followed by the
    // current value as 0 or 1.
    for (int i = 4; i < 8; ++i) r[n++] = frame[i];
    r[n++] = static_cast<uint8_t>(port.echo);
  }
  r[n++] = 0xFD;
  port.replyLength = n;
  RigControl_SendToPort(rig, slot, r, n, 0, CIV_CAT_OTHER, "emulated CIV_USB_echo");
  return true;
}

void RelayFromClient(T_RigControl* rig, int slot, const CFrame& f, const uint8_t* frame,
                     const T_CivFilterRecord& record, int key, const T_Decoded& d) {
  T_RigClientPort& port = rig->ports[slot];
  // The echo goes out before any answer, so the client sees its own frame first, as on a bus that
  // all stations share.
  if (port.echo) RigControl_SendToPort(rig, slot, frame, f.length(), 0, 0x101, d.text);
  if (AnswerEchoMenuFrame(rig, slot, f, frame)) return;
  // Only one command may be under way to the radio, because its OK and refusal do not say what
  // they answer. Further frames wait in the queue.
  if (rig->replyCountdown_ms > 0) {
    ClientFifo_Push(rig, slot, frame, f.length());
    return;
  }
  // The client is registered and the wait started before the frame goes to the radio in slot 0, so
  // that everything is in place for the reply.
  ClientFilter_Register(rig, slot, record);
  rig->awaitedKey = key;
  rig->replyCountdown_ms = rig->replyTimeout_ms;
  RigControl_SendToPort(rig, 0, frame, f.length(), 0, d.category, d.text);
}

}  // namespace

// Takes one whole frame through decoding, logging and passing on, in that order, since the log
// line and the clients' copies use the category and text that decoding found. Frames from the
// radio go to the clients, and a client's frame goes towards the radio. Returns the category.
int CIV_DecodeFrame(T_RigControl* rig, int slot, int source, const uint8_t* frame, int length) {
  // The mutex is recursive because RigControl_OnReceivedBytes already holds it when it calls here.
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  const CFrame f(frame, length);
  T_Decoded d;
  // A frame addressed to the radio and coming from our own address is our command returning on the
  // bus. It is logged but neither decoded nor passed to the clients.
  const bool echo = slot == 0 && f.at(2) == rig->radioAddress && f.at(3) == rig->controllerAddress;
  const T_CivFilterRecord record{f.at(4), -1, -1, -1, 0x60};
  const int key = CIV_ReplyKey(frame, length);
  if (echo) {
    d.category = CIV_CAT_ECHO;
  } else {
    // The comparison must come before decoding, because the scope decoder clears awaitedKey
    // itself.
    if (slot == 0 && key == rig->awaitedKey) d.matched = true;
    DecodeByCommand(rig, slot, f, frame, d);
    if (d.matched && slot == 0) {
      rig->replyCountdown_ms = 0;
      rig->awaitedKey = -1;
    }
  }
  // Hiding a category affects the log alone; the frame is still passed on.
  if (!RigTraffic_Hidden(d.category)) {
    RigControl_LogTraffic(
        rig, slot, source, frame, length,
        d.category | RIG_TRAFFIC_RECEIVED | RIG_TRAFFIC_CIV | (d.matched ? RIG_TRAFFIC_REPLY : 0),
        d.text);
  }
  if (echo) return d.category;
  if (slot == 0) {
    RigControl_ForwardToClients(rig, frame, length, record, d.category, d.unsolicited, d.text);
  } else {
    RelayFromClient(rig, slot, f, frame, record, key, d);
  }
  return d.category;
}

// Collects bytes into frames. The state lives in the port, so a frame may arrive spread over
// several calls, and one call may contain several frames.
void RigControl_OnReceivedBytes(T_RigControl* rig, int slot, int source, const uint8_t* bytes,
                                int count) {
  if (slot < 0 || slot >= RIG_PORT_SLOTS) return;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  if (rig->enabled != RIG_ENABLED) return;
  T_RigClientPort& port = rig->ports[slot];
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    // Once the buffer is full, further bytes are dropped and counted.
    if (port.frameLength < RIG_FRAME_BYTES)
      port.frame[port.frameLength++] = b;
    else
      ++port.discardedBytes;
    if (rig->protocol != RIG_PROTOCOL_CIV) {
      // For other protocols the bytes are only gathered up to a line end or a zero byte; nothing
      // is decoded from them here.
      if (b == 0 || b == '\n' || b == '\r') port.frameLength = 0;
    } else if (b == 0xFD) {
      // In a very short frame this byte may be left over from an earlier one; the length test that
      // follows then rejects the frame.
      const int dest = port.frame[2];
      // The shortest frame accepted is the two 0xFE, two addresses and the closing byte. Address 0
      // is the broadcast address; frames for other stations on the bus are counted as discarded.
      if (port.frameLength >= 5 && port.frame[0] == 0xFE && port.frame[1] == 0xFE &&
          (dest == rig->controllerAddress || dest == rig->radioAddress || dest == 0)) {
        ++port.rxFrames;
        CIV_DecodeFrame(rig, slot, source, port.frame, port.frameLength);
      } else {
        port.discardedBytes += port.frameLength;
      }
      port.frameLength = 0;
    } else if (b == 0xFE && port.lastByte == 0xFE) {
      // Whatever stood before this pair was no frame.
      if (port.frameLength > 2) port.discardedBytes += port.frameLength - 2;
      // Two 0xFE in a row start a frame wherever they come, so reception recovers after a lost
      // closing byte. With three stray bytes before the pair, frameLength is 5: three are counted
      // as discarded and collecting goes on from 2.
      port.frame[0] = port.frame[1] = 0xFE;
      port.frameLength = 2;
    }
    // Kept across calls, so a pair of 0xFE split between two blocks is still recognised.
    port.lastByte = b;
  }
}
