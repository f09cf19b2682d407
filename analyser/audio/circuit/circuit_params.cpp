/*
 * Builds one table that describes the circuit's components and parameters, and reads and writes
 * settings through it. A row holds pointers into the user configuration, the circuit state or the
 * running DSP blocks rather than copies, so a lookup sees the present value and a store changes
 * the setting itself. BuildTable fills the rows through TableBuilder on the first call of
 * Circuit_Params, and the rows then stay fixed. Callers find a row by id and pass it to the value
 * and bound functions, which pick the pointer's real type from ValueType. That type must therefore
 * match what pValue, pMin and pMax point to.
 */
#include "analyser/audio/circuit/circuit_params.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/settings/user_config.h"

// Rows 1 and 2 keep the addresses of LoMin and LoMax in this object, so it has to live as long as
// the table.
T_CircuitModule CircuitModule;

namespace {

// Builds the table once; bounds and composed names live in pools with stable addresses that
// outlive the builder.
class TableBuilder {
 public:
  std::vector<T_CircuitParam> rows;

  // A component has no value, so its kind is 0 and its value and bound pointers are null. Without
  // sub-parameters the defaults give the pair -1 and 0.
  void Component(int id, const char* name, int help, int firstSub = -1, int lastSub = 0) {
    rows.push_back({id, 0, nullptr, name, nullptr, nullptr, CIRCUIT_VALUE_NONE, nullptr, nullptr,
                    firstSub, lastSub, help, CIRCUIT_CHECK_WORD});
  }
  // The bound pointers are stored as they are and must outlive the table. BoundValue reads them as
  // int for CIRCUIT_VALUE_FLAG and as double for the other types.
  void Value(int id, int kind, const char* format, const char* name, const char* unit, void* value,
             int type, const void* lo, const void* hi, int help = 0) {
    rows.push_back(
        {id, kind, format, name, unit, value, type, lo, hi, -1, 0, help, CIRCUIT_CHECK_WORD});
  }
  // Takes the bounds by value and puts them in the pool, because a row can hold only addresses.
  void Double(int id, const char* format, const char* name, const char* unit, double* value,
              double lo, double hi, int help = 0) {
    Value(id, 1, format, name, unit, value, CIRCUIT_VALUE_DOUBLE, Bound(lo), Bound(hi), help);
  }
  // The value is an int32_t but the bounds are doubles, since BoundValue reads int bounds for
  // flags only.
  void Int(int id, const char* format, const char* name, const char* unit, int32_t* value,
           double lo, double hi) {
    Value(id, 1, format, name, unit, value, CIRCUIT_VALUE_INT, Bound(lo), Bound(hi));
  }
  // Growing a deque at its end does not move the elements it already has, so addresses handed out
  // earlier stay valid. A vector would move them when it reallocates.
  const double* Bound(double v) { return &bounds_.emplace_back(v); }
  const int* IntBound(int v) { return &intBounds_.emplace_back(v); }
  // The string stays in the pool unchanged, which keeps the returned c_str() pointer valid for the
  // row's Name.
  const char* Text(std::string s) { return names_.emplace_back(std::move(s)).c_str(); }

 private:
  // The pools are static because the builder is a local of BuildTable and is gone when the table
  // comes into use.
  static inline std::deque<double> bounds_;
  static inline std::deque<int> intBounds_;
  static inline std::deque<std::string> names_;
};

// What one parameter looks like in each DSP block that has it. The offset is added to the block's
// base id and also selects the field in DspField; lo and hi are the slider bounds.
struct DspRow {
  int offset;
  const char* stem;
  const char* format;
  const char* unit;
  double lo, hi;
  int help;
};

// The rows of a DSP block, in table order.
constexpr DspRow kDspRows[] = {
    {0, "Blackbox Delay", "#0.000#####", "sec", 0, 1, 721},
    {1, "Blackbox Input Factor", "0.0000", "x", -1, 1, 721},
    {2, "Blackbox Feedback Factor", "0.0000", "x", -1, 1, 721},
    {3, "Blackbox Bypass Factor", "0.0000", "x", -1, 1, 721},
    {4, "Blackbox Adder Factor", "0.0000", "x", -1, 1, 721},
    {6, "(de)Modulator Center Freq", "0.0000", "Hz", 0, 0, 0},
    {7, "(de)Modulator Bandwidth", "0.0000", "Hz", 0, 10000, 0},
    {8, "Modulation Factor", "0.0000", "x", -1, 1, 0},
    {9, "Carrier Amplitude", "0.0000", "x", 0, 1, 0},
    {10, "Hum Filter Freqcy", "0.0000", "x", 1, 10000, 910},
    {11, "NoiseBlk Ramp Time", "0.0000", "sec", 0, 0.1, 915},
    {12, "NoiseBlk Trigger Level", "#0.0", "dB", 1, 100, 915},
    {13, "NoiseBlk Avrg RISE time const", "#0.###", "sec", 0, 10, 915},
    {14, "NoiseBlk Avrg DECAY time const", "#0.###", "sec", 0, 10, 915},
    {22, "NoiseBlk Pretrigger Time", "0.0000#", "sec", 0, 0.1, 915},
    {23, "NoiseBlk Posttrigger Time", "0.0000#", "sec", 0, 0.1, 915},
    {24, "EVE-NB Trigger Level", "0.0000", "ADC-units", 0, 32767, 0},
    {15, "Limiter Level to fullscale", "0.0", "dB", -100, 0, 725},
    {16, "Limiter Level above Avrg", "0.0", "dB", 0, 100, 725},
    {17, "AGC Target Level", "0.0", "dB", -100, 100, 724},
    {18, "AGC Min Gain", "0.0", "dB", -100, 100, 724},
    {19, "AGC Max Gain", "0.0", "dB", -100, 100, 724},
    {20, "AGC Momentary Gain", "0.0", "dB", -100, 100, 724},
    {25, "Chirp Rate", "#0.0", "Hz/sec", 0, 100000, 723},
    {26, "Chirp Start Freq", "#0.0", "Hz", 0, 10000, 723},
    {27, "Chirp Time (length)", "#0.0", "sec", 0, 10, 723},
    {28, "Bandpass center freq", "#0.0", "Hz", 0, 10000, 722},
    {29, "Bandpass bandwidth", "#0.0", "Hz", 0, 10000, 722},
    {30, "Adder gain factor A", "#0.0", "x", -10, 10, 0},
    {31, "Adder gain factor B", "#0.0", "x", -10, 10, 0},
};

// Maps a row offset to the setting in the given block's configuration. Offset 20 has no case here
// because AddDspRows binds that row to the running block instead.
double* DspField(T_BlackboxConfig& c, int offset) {
  switch (offset) {
    case 0:
      return &c.DelaySeconds;
    case 1:
      return &c.InputGain;
    case 2:
      return &c.FeedbackGain;
    case 3:
      return &c.BypassGain;
    case 4:
      return &c.AdderGain;
    case 6:
      return &c.DeModFC;
    case 7:
      return &c.DeModBW;
    case 8:
      return &c.DeModFact;
    case 9:
      return &c.DeModCarr;
    case 10:
      return &c.HumFiltFC;
    case 11:
      return &c.NbRampTime;
    case 12:
      return &c.NbTrigLevel;
    case 13:
      return &c.NbAvrgDetTimeConst;
    case 14:
      return &c.NbAvrgDetFallTimeConst;
    case 15:
      return &c.Limiter_dB_above_FS;
    case 16:
      return &c.Limiter_dB_above_AVRG;
    case 17:
      return &c.AGCTargetLevel;
    case 18:
      return &c.AGCMinGain;
    case 19:
      return &c.AGCMaxGain;
    case 22:
      return &c.NbPreTriggerTime;
    case 23:
      return &c.NbPostTriggerTime;
    case 24:
      return &c.EVE_NB_TrigLevel;
    case 25:
      return &c.ChirpRate;
    case 26:
      return &c.ChirpStartFreq;
    case 27:
      return &c.ChirpLength;
    case 28:
      return &c.BandpassFC;
    case 29:
      return &c.BandpassBW;
    case 30:
      return &c.AdderInputGainA;
    // Among the offsets in kDspRows that reach this function, only 31 ends up here. A new row
    // needs its own case, or it would edit AdderInputGainB.
    default:
      return &c.AdderInputGainB;
  }
}

// The row name of a DSP block's parameter, with the quirks of each group.
std::string DspName(const DspRow& r, int block, const char* suffix) {
  // The usual result is stem, one space and suffix: offset 0 in block 0 gives "Blackbox Delay
  // (L1)". The cases before the last line differ from that in wording or spacing.
  const std::string stem = r.stem;
  // The adder rows name the signal path instead of the block, and the two paths swap sides between
  // blocks 0 and 1. DspRowExists drops these rows for the later blocks, so testing for block 0 is
  // enough.
  if (r.offset == 30) return block == 0 ? stem + " (L1->L2)" : stem + " (R1->R2)";
  if (r.offset == 31) return block == 0 ? stem + " (R1->L2)" : stem + " (L1->R2)";
  if (r.offset == 13 && block != 0)
    return "NoiseBlk Avrg RISE time constant " + std::string(suffix);
  if (r.offset == 23 && block != 3) return stem + "  " + suffix;
  if (r.offset == 25 && block == 3) return stem + "  " + suffix;
  return stem + " " + suffix;
}

// Offset 24 is kept for block 0 only, and the two adder gains for blocks 0 and 1. The other
// offsets are present in all four blocks.
bool DspRowExists(int offset, int block) {
  if (offset == 24) return block == 0;
  if (offset == 30 || offset == 31) return block < 2;
  return true;
}

// Blocks 1 and 2 have no help topic for some gain rows: offsets 1 to 4 in block 1 and offset 4 in
// block 2. A result of 0 means no topic.
int DspHelp(const DspRow& r, int block) {
  if (block == 1 && r.offset >= 1 && r.offset <= 4) return 0;
  if (block == 2 && r.offset == 4) return 0;
  return r.help;
}

// Adds the rows of one block, which must be 0 to 3 because it indexes the suffixes, the
// configuration and the running blocks.
void AddDspRows(TableBuilder& t, int block) {
  static const char* const kSuffix[] = {"(L1)", "(R1)", "(L4)", "(R4)"};
  // Blocks start at ids 60, 100, 140 and 180. Offset 17 in block 2 becomes 140 + 17 = 157. Offsets
  // must stay below 40, or the ids would run into the next block.
  const int base = 60 + 40 * block;
  T_BlackboxConfig& c = UConfig.Blackbox[block];
  tSoundBlackbox& box = SoundModule.Chain.Boxes[block];
  for (const DspRow& r : kDspRows) {
    if (!DspRowExists(r.offset, block)) continue;
    const char* name = t.Text(DspName(r, block, kSuffix[block]));
    const int id = base + r.offset;
    const int help = DspHelp(r, block);
    // This gain is held by the running block as an atomic, so the row needs the live type. Read as
    // a plain double it would bypass the atomic access.
    if (r.offset == 20) {
      t.Value(id, 1, r.format, name, r.unit, &box.AgcGain_dB, CIRCUIT_VALUE_LIVE_DOUBLE,
              t.Bound(r.lo), t.Bound(r.hi), help);
    } else if (r.offset == 6) {
      // The bounds are the addresses of the block's own output range, so they follow the range
      // while the block runs. The lo and hi of this row in kDspRows are not used, and BoundValue
      // recognises the addresses.
      t.Value(id, 1, r.format, name, r.unit, DspField(c, 6), CIRCUIT_VALUE_DOUBLE,
              &box.OutputRangeLow, &box.OutputRangeHigh, help);
    } else {
      t.Double(id, r.format, name, r.unit, DspField(c, r.offset), r.lo, r.hi, help);
    }
  }
}

// The order of the calls is the table order. Lookup goes by id, so the ids need not ascend; the
// DSP rows, for instance, stand before 52 and 53.
std::vector<T_CircuitParam> BuildTable() {
  TableBuilder t;
  T_UserConfig& u = UConfig;
  T_CircuitConfig& cc = u.Circuit;
  t.Component(0, "(not connected)", 0);
  t.Component(20, "Audio Input 1 (L)", 220);
  t.Component(21, "Audio Input 2 (R)", 220);
  t.Component(22, "Audio Output 1 (L)", 220);
  t.Component(23, "Audio Output 2 (R)", 220);
  t.Component(25, "Input Monitor", 400);
  t.Component(27, "Output Monitor", 400);
  // The bounds point at variables, not at pooled constants, so Circuit_UpdateLoFrequencyRange
  // moves the slider limits of both oscillators without rebuilding the table.
  t.Value(1, 1, "#####0.0##", "Local Oscillator 1 frequency", "Hz", &cc.Mixers[0].MixerFrequency,
          CIRCUIT_VALUE_DOUBLE, &CircuitModule.LoMin, &CircuitModule.LoMax, 710);
  t.Value(2, 1, "#####0.0##", "Local Oscillator 2 frequency", "Hz", &cc.Mixers[1].MixerFrequency,
          CIRCUIT_VALUE_DOUBLE, &CircuitModule.LoMin, &CircuitModule.LoMax, 710);
  t.Component(3, "Freqency converter 1", 710);
  t.Component(4, "Freqency converter 2", 710);
  t.Component(15, "Filter 1 (L)", 800);
  t.Component(16, "Filter 2(R)", 800);
  t.Component(28, "Input Adder 1 (L)", 0);
  t.Component(29, "Input Adder 2 (R)", 0);
  t.Component(30, "Output Adder 1 (L)", 0);
  t.Component(31, "Output Adder 2 (R)", 0);
  // The id is the gain index plus 5, which rows 11 and 12 continue with gains 6 and 7. No row is
  // made for id 8.
  const struct {
    int id, gain;
    const char* name;
  } amps[] = {{5, 0, "Left Filter output amplifier"},
              {6, 1, "Right Filter output amplifier"},
              {7, 2, "Modulator output amplifier"},
              {9, 4, "Left Generator output amp"},
              {10, 5, "Right Generator output amp"}};
  // Null bounds make Circuit_ParamMin and Circuit_ParamMax answer 0 and 100.
  for (const auto& a : amps)
    t.Value(a.id, 1, "##0.#", a.name, "dB", &cc.Gain[a.gain], CIRCUIT_VALUE_DOUBLE, nullptr,
            nullptr);
  t.Double(11, "##0.#", "Left to Right output amp", "x", &cc.Gain[6], -10, 10);
  t.Double(12, "##0.#", "Right to Left output amp", "x", &cc.Gain[7], -10, 10);
  static const char* const kFreq[] = {"Generator frequency 1", "Generator frequency 2",
                                      "Generator frequency 3"};
  static const char* const kAmpl[] = {"Generator amplitude 1", "Generator amplitude 2",
                                      "Generator amplitude 3"};
  // The three frequencies take ids 36 to 38 and the amplitudes below take 39 to 41, so a fourth
  // generator would not fit into this numbering.
  for (int i = 0; i < 3; ++i)
    t.Double(36 + i, "####0.0##", kFreq[i], "Hz", &u.Generator.Generators[i].SinFreq, 0, 10000);
  for (int i = 0; i < 3; ++i)
    t.Double(39 + i, "##0.#", kAmpl[i], "V", &u.Generator.Generators[i].SinAmpl, 0, 100);
  t.Value(42, 1, "##0.#", "Generator Noise Level", "dB", &u.Generator.NoiseLevel,
          CIRCUIT_VALUE_DOUBLE, nullptr, nullptr);
  t.Component(45, "Wave File INPUT", 0);
  t.Component(46, "Wave File OUTPUT", 0);
  t.Component(47, "Digimode Modulator", 0);
  t.Component(48, "Digimode Demodulator", 0);
  t.Component(50, "Analyser 1", 0);
  t.Component(51, "Analyser 2", 0);
  // The last two numbers are the first and last sub-parameter id. They span base + 0 to base + 31,
  // here 60 to 91. Some ids inside a span have no row, such as 65 or 170, and a lookup of those
  // gives null.
  t.Component(55, "DSP for left input", 720, 60, 91);
  t.Component(56, "DSP for right input", 720, 100, 131);
  t.Component(57, "DSP for left output", 720, 140, 171);
  t.Component(58, "DSP for right output", 720, 180, 211);
  for (int block = 0; block < 4; ++block) AddDspRows(t, block);
  t.Component(52, "Time domain scope, 1st chn", 0);
  t.Component(53, "Time domain scope, 2nd chn", 0);
  t.Component(220, "Sample Rate Calibrator", 0);
  t.Component(221, "Frequency Offset Calibrator", 0);
  t.Component(222, "Universal Trigger", 0, 223, 226);
  t.Double(223, "00000", "Trigger Level", "% of full swing", &cc.TrigLevel, -100, 100);
  t.Double(224, "00000", "Trigger Hysteresis", "% of full swing", &cc.TrigHysteresis, 0, 100);
  t.Double(225, "#0.000", "Pretrigger Time", "sec", &cc.PretriggerTime, -1, 1);
  t.Double(226, "#0.000", "Trigger Timer Interval", "sec", &cc.TrigTimerIntvl, -1, 1);
  // A flag needs bounds from IntBound, because BoundValue reads them through an int pointer.
  t.Value(231, 0, "0.0", "I/Q input adjustment enable", "", &u.SoundThread.IQInputAdjustEnable,
          CIRCUIT_VALUE_FLAG, t.IntBound(0), t.IntBound(1));
  t.Double(232, "#0.00", "I/Q input balance correction", "%", &u.SoundThread.IQAdjustBalance, -10,
           10);
  t.Double(233, "0.00", "I/Q input PHASE adjustment", "\xB0", &u.SoundThread.IQAdjustPhase, -5, 5);
  t.Double(234, "0.00", "Preprocessor Frequency Shift", "Hz", &u.InputPreprocNCOFreq, 0, 10000);
  t.Component(235, "PTT / VOX (Receive/Transmit switch)", 0, 236, 239);
  t.Int(236, "0", "PTT / VOX Lead Time", "ms", &u.RelayLeadTime, 1, 32767);
  t.Int(237, "0", "VOX follow-up time", "ms", &u.FollowUpTime, 1, 32767);
  t.Int(238, "0", "Audio Latency Compensation", "ms", &u.SoundThread.AudioOutputLatency_ms, -200,
        200);
  t.Int(239, "0", "PTT / VOX Trigger Level", "steps", &u.VoxTrigLevel, 1, 32767);
  T_CounterTimerConfig& ct = u.CounterTimer;
  t.Component(240, "Counter/Timer", 0, 241, 244);
  t.Double(241, "0.0", "Counter/Timer Trigger Level", "%", &ct.TriggerLevel, 0, 100);
  t.Double(242, "0.0", "Counter/Timer Trigger Hysteresis", "%", &ct.Hysteresis, 0, 100);
  t.Double(243, "0.0", "Counter Gate Time", "sec", &ct.GateTime, 0.1, 100);
  t.Double(244, "0.0000", "Counter Holdoff Time", "sec", &ct.HoldoffTime, 0, 1);
  t.Component(245, "Recorder or Stream-Out", 0);
  // The closing row ends the search in Circuit_FindParam. Rows added after it would not be found.
  t.rows.push_back({-1, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, -1, 0, 0,
                    CIRCUIT_CHECK_WORD});
  // The rows are a member of the builder, so returning them without the move would copy the whole
  // vector.
  return std::move(t.rows);
}

// Turns a bound pointer into a number. The fallback serves rows without a bound, and the flag test
// comes before the double read because flag bounds are ints.
double BoundValue(const T_CircuitParam* row, const void* bound, double fallback) {
  if (bound == nullptr) return fallback;
  if (row->ValueType == CIRCUIT_VALUE_FLAG) return *static_cast<const int*>(bound);
  // The demodulated output's range belongs to the running block: its copy under the chain lock.
  for (int b = 0; b < SOUND_BLACKBOXES; ++b) {
    // Only addresses are compared at this point, so the block's range is not read outside the call
    // below.
    const tSoundBlackbox& box = SoundModule.Chain.Boxes[b];
    if (bound != &box.OutputRangeLow && bound != &box.OutputRangeHigh) continue;
    double low = 0.0, high = 0.0;
    SOUND_GetBlackboxOutputRange(b, &low, &high);
    return bound == &box.OutputRangeLow ? low : high;
  }
  return *static_cast<const double*>(bound);
}

}  // namespace

// The table is built on the first call, and C++ lets only one thread run that initialisation. The
// reference and the row pointers taken from it stay valid because the vector is not changed
// afterwards.
const std::vector<T_CircuitParam>& Circuit_Params() {
  static const std::vector<T_CircuitParam> table = BuildTable();
  return table;
}

const T_CircuitParam* Circuit_FindParam(int id) {
  for (const T_CircuitParam& row : Circuit_Params()) {
    // The stop comes before the comparison, so asking for id -1 gives null and not the closing
    // row, whose name is null.
    if (row.Id == -1) break;
    if (row.Id == id) return &row;
  }
  return nullptr;
}

const char* Circuit_ComponentName(int id) {
  const T_CircuitParam* row = Circuit_FindParam(id);
  return row != nullptr ? row->Name : "(unknown)";
}

// A missing row, a component and an unknown type all read as 0.0, so the result alone does not
// tell them from a real zero.
double Circuit_GetParamValue(const T_CircuitParam* row) {
  if (row == nullptr || row->pValue == nullptr) return 0.0;
  switch (row->ValueType) {
    case CIRCUIT_VALUE_INT:
    case CIRCUIT_VALUE_FLAG:
      return *static_cast<const int32_t*>(row->pValue);
    case CIRCUIT_VALUE_DOUBLE:
      return *static_cast<const double*>(row->pValue);
    // The sound thread publishes this value, so it is read with an atomic load.
    case CIRCUIT_VALUE_LIVE_DOUBLE:
      return static_cast<const std::atomic<double>*>(row->pValue)->load();
    default:
      return 0.0;
  }
}

// Stores the value as given, without holding it to the row's bounds, so a caller that needs the
// limits applies them first. Ints round half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
// Flags take any nonzero value as 1.
bool Circuit_SetParamValue(const T_CircuitParam* row, double value) {
  if (row == nullptr || row->pValue == nullptr) return false;
  switch (row->ValueType) {
    case CIRCUIT_VALUE_INT:
      *static_cast<int32_t*>(row->pValue) = static_cast<int32_t>(std::lround(value));
      return true;
    case CIRCUIT_VALUE_FLAG:
      *static_cast<int32_t*>(row->pValue) = value != 0.0 ? 1 : 0;
      return true;
    case CIRCUIT_VALUE_DOUBLE:
      *static_cast<double*>(row->pValue) = value;
      return true;
    case CIRCUIT_VALUE_LIVE_DOUBLE:
      static_cast<std::atomic<double>*>(row->pValue)->store(value);
      return true;
    default:
      return false;
  }
}

// Unlike the value functions, these two read the row at once, so it must not be null.
double Circuit_ParamMin(const T_CircuitParam* row) { return BoundValue(row, row->pMin, 0.0); }
double Circuit_ParamMax(const T_CircuitParam* row) { return BoundValue(row, row->pMax, 100.0); }

// Has to run again after the nominal rate or the FreqCvtQuadLO setting changes, since the bounds
// are stored and not worked out when read.
void Circuit_UpdateLoFrequencyRange() {
  const int r = static_cast<int>(SOUND_GetNominalSampleRate(TAP_L1));
  if (r <= 10) return;
  // The rate is an int, so the half is rounded down: 11025 gives 5512. At 48000 the maximum is
  // 24000, and the minimum is -24000 or 0.
  CircuitModule.LoMax = r / 2;
  CircuitModule.LoMin = UConfig.Circuit.FreqCvtQuadLO != 0 ? -(r / 2) : 0;
}
