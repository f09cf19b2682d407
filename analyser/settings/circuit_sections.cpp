// The processing chain's circuit: "CIRCUIT", "CIRCUIT2", "COUNTER_TIMER", "FILTER", "FILTER0",
// "FILTER1", "SIGNAL_GENERATOR" and "CIRCUIT_BLACKBOX0" to "CIRCUIT_BLACKBOX3".
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/settings/float_list.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"

namespace {

using Ci = T_CircuitConfig;
using Mx = T_FreqMixerConfig;
using Ct = T_CounterTimerConfig;
using F = T_FftFilterConfig;
using R = T_FftFilterRangeConfig;
using G = T_TestGeneratorConfig;
using Fg = T_FunctionGeneratorConfig;
using B = T_BlackboxConfig;
using U = T_UserConfig;
using Modules = T_CfgModules;

// Row tables tie each ini key to a field of a settings record, and small record functions like
// this one return the record of one instance for them. A row without a fallback leaves the held
// value alone when its key is missing, while Fixed and Computed rows then set a value of their
// own. Filter curves and the generators' change flags live in the processing modules, so hooks
// reach them through the module records. CFG_CircuitSections joins everything into one list, whose
// order is also the order of keys and sections in the saved file.
void* Circuit(const T_CfgRecords& records, int) { return &records.User->Circuit; }
void* Mixer(const T_CfgRecords& records, int i) { return &records.User->Circuit.Mixers[i]; }
void* Counter(const T_CfgRecords& records, int) { return &records.User->CounterTimer; }
void* Filter(const T_CfgRecords& records, int i) { return &records.User->FftFilter[i]; }
void* Generator(const T_CfgRecords& records, int) { return &records.User->Generator; }
void* Blackbox(const T_CfgRecords& records, int i) { return &records.User->Blackbox[i]; }

// ---- CIRCUIT, CIRCUIT2, COUNTER_TIMER, FILTER ------------------------------------------------

constexpr T_CfgKey CircuitKeys[] = {
    CFG_KEY(Ci, ConnectGeneratorToInput, "ConnectGeneratorToInput"),
    CFG_KEY(Ci, ConnectGeneratorToOutput, "ConnectGeneratorToOutput"),
    CFG_KEY(Ci, InputMonitorSource, "InputMonitorSource"),
    CFG_KEY(Ci, OutputMonitorSource, "OutputMonitorSource"),
    CFG_KEY(Ci, TrigMode, "TrigMode"),
    CFG_KEY(Ci, TrigSource, "TrigSource"),
    CFG_KEY(Ci, TrigPolarity, "TrigPolarity"),
    CFG_KEY(Ci, TrigLevel, "TrigLevel"),
    CFG_KEY(Ci, TrigHysteresis, "TrigHysteresis"),
    CFG_KEY(Ci, PretriggerTime, "PretriggerTime"),
    CFG_KEY(Ci, TrigTimerIntvl, "TrigTimerIntvl"),
    CFG_KEY(Ci, MixerHilbertLength, "MixerHilbertLength"),
    CFG_KEY(Ci, FreqCvtSameLO, "FreqCvtSameLO"),
    CFG_KEY(Ci, FreqCvtQuadLO, "FreqCvtQuadLO"),
    CFG_KEY(Ci, ConnectSlider1, "ConnectSlider1"),
    CFG_KEY(Ci, ConnectInfoText, "ConnectInfoText"),
    CFG_KEY(Ci, Gain[0], "Gain0"),
    CFG_KEY(Ci, Gain[1], "Gain1"),
    CFG_KEY(Ci, Gain[2], "Gain2"),
    CFG_KEY(Ci, Gain[3], "Gain3"),
    CFG_KEY(Ci, Gain[4], "Gain4"),
    CFG_KEY(Ci, Gain[5], "Gain5"),
    CFG_KEY(Ci, Gain[6], "Gain6"),
    CFG_KEY(Ci, Gain[7], "Gain7"),
};

// These rows serve both mixers. Mixer 0 shares the section "CIRCUIT" with the rows above, and
// mixer 1 gets "CIRCUIT2", which holds nothing but these four keys. No row has a fallback, so a
// file without "CIRCUIT2" leaves the second mixer as it was.
constexpr T_CfgKey MixerKeys[] = {
    CFG_KEY(Mx, FreqMixerEnabled, "FreqMixerEnabled"),
    CFG_KEY(Mx, MixerDcReject, "MixerDcReject"),
    CFG_KEY(Mx, MixerFrequency, "MixerFrequency"),
    CFG_KEY(Mx, MixerSideband, "MixerSideband"),
};

// Except for the four sources, a missing key sets the fixed value instead of keeping the held one.
// A held trigger level of 5 therefore becomes 50 after loading a file without this section.
constexpr T_CfgKey CounterKeys[] = {
    CFG_KEY(Ct, Mode, "Mode").Fixed(0),
    CFG_KEY(Ct, Options, "Options").Fixed(0),
    CFG_KEY(Ct, Source[0], "Source0"),
    CFG_KEY(Ct, Source[1], "Source1"),
    CFG_KEY(Ct, Source[2], "Source2"),
    CFG_KEY(Ct, Source[3], "Source3"),
    CFG_KEY(Ct, TriggerLevel, "TriggerLevel").Fixed(50),
    CFG_KEY(Ct, Hysteresis, "Hysteresis").Fixed(1),
    CFG_KEY(Ct, GateTime, "GateTime").Fixed(1),
    CFG_KEY(Ct, HoldoffTime, "HoldoffTime").Fixed(0),
};

// This option belongs to the user record itself and not to a single filter, so it is stored in the
// plain section "FILTER", without a number.
constexpr T_CfgKey FilterDisplayKeys[] = {
    CFG_KEY(U, FilterDisplayOptions, "DisplayOptions"),
};

// ---- FILTER0, FILTER1 ----------------------------------------------------------------------

// The curves are reset for the filter's FFT size before its section is read.
void ResetCurve(T_CfgIo& io) {
  // The reset works with the FFT size held before the load, because the section's own
  // FilterFftSize has not been read yet. A held size of 64 gives 65 points even if the file says
  // 1024. Running it after the keys would wipe the curves just read from the file.
  FftFilter_InitCurve(&io.Records.Modules->FilterCurves[io.Instance], io.Instance);
}

// Range 1 counts as active when a file without its flag gives it a real range.
double RangeGiven(const T_CfgIo& io) {
  // The record still holds the old start and end here, because the flag's row stands before the
  // rows of both limits in FilterKeys.
  const T_FftFilterNotchRange& range = static_cast<const F*>(io.Record)->NotchRanges[0];
  // Both limits are therefore taken straight from the file. A missing key reads as an empty text
  // and yields the held limit, so a file that gives just one limit is compared with the other one
  // as held.
  const auto read = [&](const char* key, double current) {
    return CFG_StrToFloatDef(CFG_ReadString(io.Ini, io.Section, key, "").c_str(), current);
  };
  // The comparison becomes 1 or 0 in the flag. Limits of 50 and 60 give 1, 50 and 50 give 0, and
  // with neither key in the file a held range of 1000 to 1500 gives 1.
  return read("FftANotchFreqRangeStart", range.Start) != read("FftANotchFreqRangeEnd", range.End);
}

// Fallback for a missing FftANRegionWidth. It uses the notch width already in the record, so the
// row of FftANotchWidth has to stay ahead of it in FilterKeys: a file with FftANotchWidth=5 alone
// then gives 20, whatever width was held before.
double FourNotchWidths(const T_CfgIo& io) {
  return 4.0 * static_cast<const F*>(io.Record)->FftANotchWidth;
}

// Curves are kept in the modules' records, apart from the filter's settings, and are found by the
// same instance number. The reference is writable although the io object is const, since the
// records are reached through pointers.
T_FilterCurve& CurveOf(const T_CfgIo& io) { return io.Records.Modules->FilterCurves[io.Instance]; }

// A curve (its row names the first point) is a run-length float list; a longer list raises the
// curve's point count.
void ReadCurve(const T_CfgKey& key, const T_CfgIo& io, void* field) {
  // The key name is built from the row and the instance, the same way as in WriteCurve, so both
  // use the same key.
  const std::string text = CFG_ReadString(io.Ini, io.Section, CFG_KeyName(key, io), "");
  // A missing key and an empty one look alike here, and both keep the curve that ResetCurve has
  // set up.
  if (text.empty()) return;
  // The point limit caps the list at the size of the field's array. A shorter list replaces the
  // first points, and those behind it keep their reset values.
  const int count =
      CFG_TextToFloatArray(text.c_str(), static_cast<float*>(field), FFT_FILTER_CURVE_POINTS);
  T_FilterCurve& curve = CurveOf(io);
  // The count is shared by all three curves of a filter, so a short list must not lower it: ten
  // imaginary points after a full real part would otherwise cut the real part off at the next
  // save.
  if (count > curve.ResponseLength) curve.ResponseLength = count;
}

// Type 0 is the filter type that uses the stored response, so both its real and its imaginary part
// are saved for this type alone.
bool CustomCurve(const T_CfgIo& io) { return static_cast<const F*>(io.Record)->FftFilterType == 0; }
// Bit 0x4 of the filter options decides about the threshold curve independently of the filter
// type, so a filter of type 1 can save its limiter curve without a response.
bool LimiterOn(const T_CfgIo& io) {
  return (static_cast<const F*>(io.Record)->FftFilterOptions & 0x4) != 0;
}

// Every point of the curve is written, however long the text grows. A curve not in use is not
// written but stays in the file, so a custom curve outlives a while of another filter type.
void WriteCurve(const T_CfgKey& key, const T_CfgIo& io, const void* field) {
  // The three curve rows share this function and are told apart by the key's text. Renaming the
  // limiter's key in FilterKeys needs the same change here, or its curve would follow the rule for
  // the response.
  const bool limiter = std::string_view(key.Key) == "LimiterThrsh";
  if (!(limiter ? LimiterOn(io) : CustomCurve(io))) return;
  // The count is clamped to the size of the array because it is derived from an FFT size that may
  // come from a file, and the conversion below reads that many floats from the field.
  const int points = std::clamp(CurveOf(io).ResponseLength, 0, FFT_FILTER_CURVE_POINTS);
  std::string text;
  // The values are written with 6 digits, and SIZE_MAX lifts the length limit: a full curve can
  // take more than 262144 characters.
  CFG_FloatArrayToText(static_cast<const float*>(field), points, 6, &text, SIZE_MAX);
  CFG_WriteString(io.Ini, io.Section, CFG_KeyName(key, io), text);
}

// File names are stored in the user record as one array of 256 characters per filter, outside the
// filter's own record. The row therefore switches its base to the user record and moves on by 256
// bytes for each instance.
#define FILE_NAME(field, key, name) \
  CFG_KEY(U, field[0], key).In(T_CfgBase::User).MaxLen(254).FixedText(name).PerInstance(256)
// Expands to three rows. Without its flag key such a range is switched off, while its limits stay
// as held. Range 1 is spelled out in the table instead, because its flag has a computed fallback.
#define NOTCH_RANGE(n, flags, start, end)                                                    \
  CFG_KEY(F, NotchRanges[n].Flags, flags).Fixed(0), CFG_KEY(F, NotchRanges[n].Start, start), \
      CFG_KEY(F, NotchRanges[n].End, end)
// The row names the first point of filter 0's curve. The instance step of one whole T_FilterCurve
// leads to the same array of the next filter, so the read and write functions get a pointer to the
// right curve's first point.
#define CURVE(field, key)                         \
  CFG_KEY(Modules, FilterCurves[0].field[0], key) \
      .In(T_CfgBase::Modules)                     \
      .PerInstance(sizeof(T_FilterCurve))         \
      .ReadAs(ReadCurve)                          \
      .WriteAs(WriteCurve)

// The order of the rows matters: FftANotchWidth comes before the region width computed from it.
// RangeGiven does not depend on the order, as it looks its two limits up in the file.
constexpr T_CfgKey FilterKeys[] = {
    FILE_NAME(FilterCoeffFile, "CoeffFile", "default.flt"),
    FILE_NAME(FilterIIR2DesignFile, "IIR2DesignFile", "default.flc"),
    FILE_NAME(FilterFIR2DesignFile, "FIR2DesignFile", "default.fir"),
    CFG_KEY(F, FilterFftSize, "FilterFftSize"),
    CFG_KEY(F, FftSame4All, "FftSame4All").Fixed(0),
    CFG_KEY(F, FftANotchSpeed, "FftANotchSpeed"),
    CFG_KEY(F, FftANotchWidth, "FftANotchWidth"),
    CFG_KEY(F, FftANRegionWidth, "FftANRegionWidth").Computed(FourNotchWidths),
    CFG_KEY(F, FftANotchTransitionWidth, "FftANotchTransitionWidth"),
    CFG_KEY(F, FftANotchThrsh, "FftANotchThrsh"),
    CFG_KEY(F, FftANotchBurstReject, "FftANotchBurstReject"),
    CFG_KEY(F, FftANotchNumCombLines, "FftANotchNumCombLines"),
    CFG_KEY(F, FftANotchCombSpacing, "FftANotchCombSpacing"),
    CFG_KEY(F, NotchRanges[0].Flags, "FftANotchRangeFlags1").Computed(RangeGiven),
    CFG_KEY(F, NotchRanges[0].Start, "FftANotchFreqRangeStart"),
    CFG_KEY(F, NotchRanges[0].End, "FftANotchFreqRangeEnd"),
    NOTCH_RANGE(1, "FftANotchRangeFlags2", "FftANotchFreqRangeStart2", "FftANotchFreqRangeEnd2"),
    NOTCH_RANGE(2, "FftANotchRangeFlags3", "FftANotchFreqRangeStart3", "FftANotchFreqRangeEnd3"),
    NOTCH_RANGE(3, "FftANotchRangeFlags4", "FftANotchFreqRangeStart4", "FftANotchFreqRangeEnd4"),
    NOTCH_RANGE(4, "FftANotchRangeFlags5", "FftANotchFreqRangeStart5", "FftANotchFreqRangeEnd5"),
    CFG_KEY(F, FftDenoiserLvl, "FftDenoiserLvl"),
    CFG_KEY(F, ChirpRate, "ChirpRate"),
    CFG_KEY(F, DecimateOutputSRateBy, "DecimateOutputSRateBy").Fixed(1),
    CFG_KEY(F, GraphMinLevel, "GraphMinLevel").Fixed(-100),
    CFG_KEY(F, GraphMaxLevel, "GraphMaxLevel").Fixed(0),
    CFG_KEY(F, FftFilterType, "FftFilterType"),
    CFG_KEY(F, FftFilterOptions, "FftFilterOptions"),
    CFG_KEY(F, FftFilterFC, "FftFilterFC"),
    CFG_KEY(F, FftFilterBW, "FftFilterBW"),
    CFG_KEY(F, FftFilterSW, "FftFilterSW"),
    CFG_KEY(F, FftFreqShift, "FftFreqShift"),
    CFG_KEY(F, FftInvertFrom, "FftInvertFrom").Fixed(0),
    CFG_KEY(F, FftInvertTo, "FftInvertTo").Fixed(0),
    CFG_KEY(F, FftFilterResponse, "FftFilterResponse").MaxLen(254).FixedText("default.frs"),
    CURVE(Response, "ResponseRe"),
    CURVE(ResponseIm, "ResponseIm"),
    CURVE(LimiterThreshold, "LimiterThrsh"),
    CFG_KEY(F, FftFilterPlugin, "FftFilterPlugin").MaxLen(254).FixedText(""),
    CFG_KEY(F, When2CallPlugin, "When2CallPlugin").Fixed(1),
    CFG_KEY(F, PluginWinX, "PluginWinX"),
    CFG_KEY(F, PluginWinY, "PluginWinY"),
    CFG_KEY(F, PluginWinWidth, "PluginWinWidth"),
    CFG_KEY(F, PluginWinHeight, "PluginWinHeight"),
};

// Decides whether the parameter with the current key index is written.
bool NonZeroParameter(const T_CfgIo& io) {
  return static_cast<const F*>(io.Record)->FFPluginParam[io.KeyIndex] != 0.0;
}

// The key gets the index as its suffix and the field moves on by one double, so "FFPluginParam3"
// belongs to element 3. Zeros are left out of the file, which loses nothing because a missing key
// reads as 0. Both halves belong together: with another fallback, a parameter set to 0 would come
// back changed.
constexpr T_CfgKey PluginParamKeys[] = {
    CFG_KEY(F, FFPluginParam[0], "FFPluginParam")
        .Fixed(0)
        .PerKey(sizeof(double))
        .WriteWhen(NonZeroParameter),
};

// "SpecialRangeType5", "SpecialRangeF1_5", ..., "SpecialRangeP2_5".
constexpr T_CfgKey SpecialRangeKeys[] = {
    CFG_KEY(F, SpecialRanges[0].Type, "SpecialRangeType").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].F1, "SpecialRangeF1_").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].F2, "SpecialRangeF2_").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].P[0], "SpecialRangeP0_").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].P[1], "SpecialRangeP1_").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].P[2], "SpecialRangeP2_").Fixed(0).PerKey(sizeof(R)),
    CFG_KEY(F, SpecialRanges[0].P[3], "SpecialRangeP3_").Fixed(0).PerKey(sizeof(R)),
};

// Three tables share each filter's section, since the indexed keys need their own key count. The
// curve reset hangs on the first table alone, which also holds the curve rows; on a later table it
// would discard the curves just read. No instance count is given here, because CFG_CircuitSections
// repeats the group for the filters.
const T_CfgSection FilterSections[] = {
    {.Name = "FILTER",
     .Record = Filter,
     .Keys = FilterKeys,
     .Naming = T_CfgNaming::NumberFrom0,
     .BeforeRead = ResetCurve},
    {.Name = "FILTER",
     .Record = Filter,
     .Keys = PluginParamKeys,
     .Naming = T_CfgNaming::NumberFrom0,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_FILTER_PLUGIN_PARAMS},
    {.Name = "FILTER",
     .Record = Filter,
     .Keys = SpecialRangeKeys,
     .Naming = T_CfgNaming::NumberFrom0,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_FILTER_SPECIAL_RANGES},
};

// ---- SIGNAL_GENERATOR ----------------------------------------------------------------------

void NonZeroIsOne(const T_CfgIo&, void* field) {
  // The row's field has to be an int32_t, as the untyped pointer is cast without a check.
  int32_t& value = *static_cast<int32_t*>(field);
  // Normalises the switch after reading, so NoiseOn=5 in the file is held as 1.
  value = value != 0;
}

// Settings shared by all function generators. Apart from the waveform file and its load switch, a
// missing key keeps the held value.
constexpr T_CfgKey GeneratorKeys[] = {
    CFG_KEY(G, UseSineTable, "UseSineTable"),
    CFG_KEY(G, IQOutput, "IQOutput"),
    CFG_KEY(G, NoiseLevel, "NoiseLevel"),
    CFG_KEY(G, NoiseOn, "NoiseOn").After(NonZeroIsOne),
    CFG_KEY(G, AmModFreq, "AmModFreq"),
    CFG_KEY(G, AmModFactor, "AmModFactor"),
    CFG_KEY(G, AmModCarrier, "AmModCarrier"),
    CFG_KEY(G, AmModWave, "AmModWave"),
    CFG_KEY(G, AmDutyCyclePcnt, "AmDutyCyclePcnt"),
    CFG_KEY(G, FmModWave, "FmModWave"),
    CFG_KEY(G, FmModFreq, "FmModFreq"),
    CFG_KEY(G, FmModDeviation, "FmModDeviation"),
    CFG_KEY(G, FmDutyCyclePcnt, "FmDutyCyclePcnt"),
    CFG_KEY(G, ArbitraryWaveformFile, "ArbitraryWaveformFile").MaxLen(254).FixedText(""),
    CFG_KEY(G, ArbitraryWaveformFormula, "ArbitraryWaveformFormula").MaxLen(254),
    CFG_KEY(G, LoadAWFromFile, "LoadAWFromFile").Fixed(0),
};

// Each row repeats for the function generators, with the index as suffix and a step of one
// generator record: "SinFreq1" is the frequency of Generators[1]. There are no fallbacks, so a
// file that mentions generator 1 alone leaves the values of the others untouched.
constexpr T_CfgKey FunctionGeneratorKeys[] = {
    CFG_KEY(G, Generators[0].Enabled, "Enabled").PerKey(sizeof(Fg)),
    CFG_KEY(G, Generators[0].AmMod, "AmMod").PerKey(sizeof(Fg)),
    CFG_KEY(G, Generators[0].FmMod, "FmMod").PerKey(sizeof(Fg)),
    CFG_KEY(G, Generators[0].Wave, "Wave").PerKey(sizeof(Fg)),
    CFG_KEY(G, Generators[0].SinFreq, "SinFreq").PerKey(sizeof(Fg)),
    CFG_KEY(G, Generators[0].SinAmpl, "SinAmpl").PerKey(sizeof(Fg)),
};

// The chain takes a generator's values once it is told they changed.
void GeneratorLoaded(T_CfgIo& io) { io.Records.Modules->GeneratorParamsChanged[io.KeyIndex] = 1; }

// ---- CIRCUIT_BLACKBOX0 .. 3 ----------------------------------------------------------------

// Only black box 0's trigger level of the I/Q impulse blanker is used: every box is saved with it.
void WriteBlankerLevel(const T_CfgKey& key, const T_CfgIo& io, const void*) {
  // Ignores the field pointer, which would lead to the current box's own level. Reading has no
  // such redirection: a box 2 loaded with 800 holds 800, and the next save writes box 0's level
  // under its key.
  CFG_WriteFloat(io.Ini, io.Section, CFG_KeyName(key, io),
                 io.Records.User->Blackbox[0].EVE_NB_TrigLevel);
}

// Rows marked Precise keep more digits in the file: a delay of 0.1234567890123456 s is saved in
// full, while an ordinary value such as 1500.1234567890123 is shortened to 1500.12345679. Rows
// with a fixed value overwrite the held one when their key is missing; the others leave it alone.
constexpr T_CfgKey BlackboxKeys[] = {
    CFG_KEY(B, CompType, "CompType"),
    CFG_KEY(B, BandpassFC, "BandpassFC"),
    CFG_KEY(B, BandpassBW, "BandpassBW"),
    CFG_KEY(B, BandpassRespType, "BandpassRespType"),
    CFG_KEY(B, AdderInputGainA, "AdderInputGainA").Fixed(1),
    CFG_KEY(B, AdderInputGainB, "AdderInputGainB").Fixed(1),
    CFG_KEY(B, AdderMultiplierMode, "AdderMultiplierMode").Fixed(0),
    CFG_KEY(B, DCRejectTimeConst, "DCRejectTimeConst"),
    CFG_KEY(B, DelaySeconds, "DelaySeconds").Precise(),
    CFG_KEY(B, AdderGain, "AdderGain"),
    CFG_KEY(B, InputGain, "InputGain"),
    CFG_KEY(B, FeedbackGain, "FeedbackGain"),
    CFG_KEY(B, BypassGain, "BypassGain"),
    CFG_KEY(B, SignalSource, "SignalSource"),
    CFG_KEY(B, DeModType, "DeModType"),
    CFG_KEY(B, DeModOptions, "DeModOptions"),
    CFG_KEY(B, DeModFC, "DeModFC"),
    CFG_KEY(B, DeModBW, "DeModBW"),
    CFG_KEY(B, DeModFact, "DeModFact"),
    CFG_KEY(B, DeModCarr, "DeModCarr"),
    CFG_KEY(B, DeemphTimeConst, "DeemphTimeConst").Fixed(0.00005),
    CFG_KEY(B, ChirpRate, "ChirpRate").Precise().Fixed(2000),
    CFG_KEY(B, ChirpStartFreq, "ChirpStartFreq").Precise().Fixed(500),
    CFG_KEY(B, ChirpLength, "ChirpLength").Precise().Fixed(1),
    CFG_KEY(B, ChirpFilterOpt, "ChirpFilterOpt").Fixed(0),
    CFG_KEY(B, Limiter_dB_above_FS, "Limiter_dB_above_FS"),
    CFG_KEY(B, Limiter_dB_above_AVRG, "Limiter_dB_above_AVRG"),
    CFG_KEY(B, NbRampTime, "NbRampTime"),
    CFG_KEY(B, NbTrigLevel, "NbTrigLevel"),
    CFG_KEY(B, NbAvrgDetTimeConst, "NbAvrgDetTimeConst"),
    CFG_KEY(B, NbAvrgDetFallTimeConst, "NbAvrgDetFallTimeConst"),
    CFG_KEY(B, NbPreTriggerTime, "NbPreTriggerTime").Fixed(0.0005),
    CFG_KEY(B, NbPostTriggerTime, "NbPostTriggerTime").Fixed(0.0005),
    CFG_KEY(B, EVE_NB_TrigLevel, "EVE_NB_TrigLevel").Fixed(1500).WriteAs(WriteBlankerLevel),
    CFG_KEY(B, HumFiltFC, "HumFiltFC").Precise(),
    CFG_KEY(B, HumFiltEndStop, "HumFiltEndStop").Fixed(0.5),
    CFG_KEY(B, HumFiltTrkCycle, "HumFiltTrkCycle").Fixed(1),
    CFG_KEY(B, HumFiltSlewRate, "HumFiltSlewRate").Fixed(0.01),
    CFG_KEY(B, HumFiltStages, "HumFiltStages"),
    CFG_KEY(B, HumFiltTrackAlgo, "HumFiltTrackAlgo"),
    CFG_KEY(B, HumFiltFlags, "HumFiltFlags"),
    CFG_KEY(B, HumFreqExpr, "HumFreqExpr").MaxLen(254),
    CFG_KEY(B, AGCMode, "AGCMode"),
    CFG_KEY(B, AGCFlags, "AGCFlags"),
    CFG_KEY(B, AGCTargetLevel, "AGCTargetLevel"),
    CFG_KEY(B, AGCMinGain, "AGCMinGain"),
    CFG_KEY(B, AGCMaxGain, "AGCMaxGain"),
    CFG_KEY(B, AGCCustomAttack, "AGCCustomAttack").Fixed(1),
    CFG_KEY(B, AGCCustomDecay, "AGCCustomDecay").Fixed(0.1),
};

// The mixer table directly follows the circuit's rows, so mixer 0's keys land at the end of
// "CIRCUIT" before "CIRCUIT2" begins. Mixers use the default naming, with no number on the first
// section and 2 on the second, unlike the filters and black boxes, which count from 0.
const T_CfgSection HeadSections[] = {
    {"CIRCUIT", Circuit, CircuitKeys},
    {.Name = "CIRCUIT", .Record = Mixer, .Keys = MixerKeys, .Instances = CFG_MIXERS},
    {"COUNTER_TIMER", Counter, CounterKeys},
    {"FILTER", CFG_UserRecord, FilterDisplayKeys},
};

// The hook after reading raises a change flag for each generator index, even for a generator
// without a key in the file.
const T_CfgSection TailSections[] = {
    {"SIGNAL_GENERATOR", Generator, GeneratorKeys},
    {.Name = "SIGNAL_GENERATOR",
     .Record = Generator,
     .Keys = FunctionGeneratorKeys,
     .AfterRead = GeneratorLoaded,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_FUNCTION_GENERATORS},
    {.Name = "CIRCUIT_BLACKBOX",
     .Record = Blackbox,
     .Keys = BlackboxKeys,
     .Instances = CFG_BLACKBOXES,
     .Naming = T_CfgNaming::NumberFrom0},
};

}  // namespace

// The returned span points into a function-local static vector, so it stays valid after the call.
// The list is built once, on the first call, and C++ guards that initialisation against concurrent
// callers.
std::span<const T_CfgSection> CFG_CircuitSections() {
  static const std::vector<T_CfgSection> sections = [] {
    std::vector<T_CfgSection> list(std::begin(HeadSections), std::end(HeadSections));
    // The filters' group of tables is expanded between the two fixed parts, which is why the list
    // is assembled at run time and the other sections are split into head and tail.
    CFG_AppendInstances(list, FilterSections, CFG_FFT_FILTERS);
    list.insert(list.end(), std::begin(TailSections), std::end(TailSections));
    return list;
  }();
  return sections;
}
