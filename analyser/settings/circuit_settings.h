// The user settings of the processing chain's circuit: switches, trigger, mixers and amplifiers,
// the counter/timer, the two FFT filters, the test generator and the four DSP black boxes. Parts
// of T_UserConfig. Tap codes name taps of the chain (TapCode); gains are linear factors.
#pragma once

#include <cstdint>

inline constexpr int CFG_MIXERS = 2;
inline constexpr int CFG_CIRCUIT_GAINS = 8;
inline constexpr int CFG_COUNTER_SOURCES = 4;
inline constexpr int CFG_FFT_FILTERS = 2;
inline constexpr int CFG_FILTER_NOTCH_RANGES = 5;
inline constexpr int CFG_FILTER_PLUGIN_PARAMS = 32;
inline constexpr int CFG_FILTER_SPECIAL_RANGES = 8;
inline constexpr int CFG_FUNCTION_GENERATORS = 3;
inline constexpr int CFG_BLACKBOXES = 4;

// One frequency mixer of the circuit.
struct T_FreqMixerConfig {
  int32_t FreqMixerEnabled;
  int32_t MixerDcReject;  // the mixer removes DC from its input
  double MixerFrequency;  // Hz of the local oscillator
  int32_t MixerSideband;  // 0 DSB, 1/2 LSB/USB up, 3/4 LSB/USB down, 5 complex
};

struct T_CircuitConfig {
  int32_t ConnectGeneratorToInput;   // 0x1 left, 0x2 right input
  int32_t ConnectGeneratorToOutput;  // 0x1 left, 0x2 right output
  int32_t InputMonitorSource;        // tap codes the monitor scopes show
  int32_t OutputMonitorSource;
  int32_t TrigMode;      // 0 normal, 1 auto
  int32_t TrigSource;    // tap code
  int32_t TrigPolarity;  // 1 positive, -1 negative, 0 any
  double TrigLevel;
  double TrigHysteresis;
  double PretriggerTime;
  double TrigTimerIntvl;       // s, timer of the auto mode
  int32_t MixerHilbertLength;  // taps of the single-sideband mixers' Hilbert FIR
  int32_t FreqCvtSameLO;
  int32_t FreqCvtQuadLO;
  int32_t ConnectSlider1;   // circuit component code of the value slider
  int32_t ConnectInfoText;  // component code of the info box, -1 none
  double Gain[CFG_CIRCUIT_GAINS];
  T_FreqMixerConfig Mixers[CFG_MIXERS];
};

struct T_CounterTimerConfig {
  int32_t Mode;                         // 0 off, 1 counter, 2 pulse duration, 3 pulse difference
  int32_t Options;                      // 0x1 the trigger-slope option
  int32_t Source[CFG_COUNTER_SOURCES];  // tap codes; 0 primary, 1 secondary
  double TriggerLevel;
  double Hysteresis;
  double GateTime;     // s
  double HoldoffTime;  // s
};

// A frequency range to which the automatic notch's detection is limited.
struct T_FftFilterNotchRange {
  int32_t Flags;  // non-zero: active
  double Start;   // Hz
  double End;     // Hz
};

// A special frequency range: 0 none, 1 shift, 2 amplitude, with its four parameters.
struct T_FftFilterRangeConfig {
  int32_t Type;
  double F1;  // Hz
  double F2;  // Hz
  double P[4];
};

// The settings of one FFT filter. Its curves are the filter's curve record (T_FilterCurve).
struct T_FftFilterConfig {
  int32_t FilterFftSize;
  int32_t FftSame4All;    // filter 0 only: 1 both channels use filter 0's values
  int32_t FftFilterType;  // 0 custom curve, 1 lowpass, 2 highpass, 3 bandpass, 4 reject
  int32_t FftFilterOptions;
  double FftFilterFC;  // Hz
  double FftFilterBW;
  double FftFilterSW;
  double FftFreqShift;
  double FftInvertFrom;
  double FftInvertTo;
  T_FftFilterNotchRange NotchRanges[CFG_FILTER_NOTCH_RANGES];
  double FftANotchSpeed;             // 0..1
  double FftANotchWidth;             // Hz
  double FftANRegionWidth;           // Hz
  int32_t FftANotchTransitionWidth;  // FFT bins
  double FftANotchThrsh;             // dB above the region mean
  double FftANotchBurstReject;       // dB
  int32_t FftANotchNumCombLines;
  double FftANotchCombSpacing;  // Hz
  double FftDenoiserLvl;        // dB
  double ChirpRate;
  int32_t DecimateOutputSRateBy;
  double GraphMinLevel;  // dB, level range of the control window's graph
  double GraphMaxLevel;
  char FftFilterResponse[256];  // the filter file
  char FftFilterPlugin[256];    // the filter plug-in library
  int32_t When2CallPlugin;      // 0 never, 1 first, 2 last
  double FFPluginParam[CFG_FILTER_PLUGIN_PARAMS];
  int32_t PluginWinX;
  int32_t PluginWinY;
  int32_t PluginWinWidth;
  int32_t PluginWinHeight;
  T_FftFilterRangeConfig SpecialRanges[CFG_FILTER_SPECIAL_RANGES];
};

// One function generator of the test generator.
struct T_FunctionGeneratorConfig {
  double SinFreq;  // Hz
  double SinAmpl;  // linear, full scale 1.0
  int32_t Enabled;
  int32_t AmMod;
  int32_t FmMod;
  int32_t Wave;  // 0 sine, 1 rectangle, 2 triangle, 3 sawtooth, 4 arbitrary
};

struct T_TestGeneratorConfig {
  int32_t UseSineTable;
  int32_t IQOutput;
  double NoiseLevel;  // dB/sqrt(Hz)
  int32_t NoiseOn;
  double AmModFreq;     // Hz
  double AmModFactor;   // 0..1
  double AmModCarrier;  // 0..1
  int32_t AmModWave;
  double AmDutyCyclePcnt;
  int32_t FmModWave;
  double FmModFreq;       // Hz
  double FmModDeviation;  // Hz
  double FmDutyCyclePcnt;
  char ArbitraryWaveformFile[256];
  char ArbitraryWaveformFormula[256];  // expression in x, 0..1
  int32_t LoadAWFromFile;
  T_FunctionGeneratorConfig Generators[CFG_FUNCTION_GENERATORS];
};

// One DSP black box; the chain copies it whole into the box when the settings are applied.
struct T_BlackboxConfig {
  int32_t CompType;   // components switched on
  double BandpassFC;  // Hz
  double BandpassBW;  // Hz
  int32_t BandpassRespType;
  double AdderInputGainA;
  double AdderInputGainB;
  int32_t AdderMultiplierMode;  // 0 off, 1 adder, 2 multiplier
  double DCRejectTimeConst;     // s
  double DelaySeconds;
  double AdderGain;
  double InputGain;
  double FeedbackGain;
  double BypassGain;
  int32_t SignalSource;  // tap code
  int32_t DeModType;
  int32_t DeModOptions;
  double DeModFC;  // Hz
  double DeModBW;  // Hz
  double DeModFact;
  double DeModCarr;
  double DeemphTimeConst;  // s
  double ChirpRate;
  double ChirpStartFreq;  // Hz
  double ChirpLength;     // s
  int32_t ChirpFilterOpt;
  double Limiter_dB_above_FS;
  double Limiter_dB_above_AVRG;
  double NbRampTime;  // s
  double NbTrigLevel;
  double NbAvrgDetTimeConst;      // s
  double NbAvrgDetFallTimeConst;  // s
  double NbPreTriggerTime;        // s
  double NbPostTriggerTime;       // s
  double EVE_NB_TrigLevel;        // the I/Q impulse blanker's; black box 0's counts
  double HumFiltFC;               // Hz
  double HumFiltEndStop;
  double HumFiltTrkCycle;
  double HumFiltSlewRate;
  int32_t HumFiltStages;
  int32_t HumFiltTrackAlgo;
  int32_t HumFiltFlags;
  char HumFreqExpr[256];  // expression measuring the hum frequency
  int32_t AGCMode;        // 0 off, 1 fast, 2 mid, 3 slow, 4 custom
  int32_t AGCFlags;
  double AGCTargetLevel;  // dB
  double AGCMinGain;      // dB
  double AGCMaxGain;      // dB
  double AGCCustomAttack;
  double AGCCustomDecay;
};
