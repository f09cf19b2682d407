// The direction finder ("ColorDF") and the time-domain scope ("TDScope", "TDScope_Chn0",
// "TDScope_Chn1"), written between "DISPLAY2" and "FREQ_MARKERS".
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"

namespace {

using R = T_RdfSettings;
using S = T_TDScopeConfig;
using SC = T_TDScopeChannel;
using U = T_UserConfig;

// The pointer loses its type here, so the function has to be paired in ScopeSections with keys
// naming fields of the same record: R for this one, S for Scope and SC for ScopeChannel.
void* DirectionFinder(const T_CfgRecords& records, int) {
  return &records.Modules->DirectionFinder;
}
void* Scope(const T_CfgRecords& records, int) { return &records.User->TDScope; }
// `c` counts from 0 and picks the array element, so "TDScope_Chn1" fills Channels[1].
void* ScopeChannel(const T_CfgRecords& records, int c) {
  return &records.User->TDScope.Channels[c];
}

// On loading, a missing key leaves the held value in place unless a default is attached: without
// its key ExtraColourSat goes back to 0, whereas NullPowerCorr keeps what it had. CalibFile is cut
// to 254 characters, so a text of 300 keeps its first 254.
constexpr T_CfgKey ColorDfKeys[] = {
    CFG_KEY(R, AntennaSetup, "AntennaSetup"),
    CFG_KEY(R, IntensityScaling, "IntensityScaling"),
    CFG_KEY(R, IntensitySource, "IntensitySource"),
    CFG_KEY(R, ColourSchemeNr, "ColourSchemeNr"),
    CFG_KEY(R, RotationalDir, "RotationalDir"),
    CFG_KEY(R, AngleOffset, "AngleOffset"),
    CFG_KEY(R, ExtraColourSat, "ExtraColourSat").Fixed(0),
    CFG_KEY(R, CalibFile, "CalibFile").MaxLen(254),
    CFG_KEY(R, UseCalib, "UseCalib"),
    CFG_KEY(R, NullingCardioid, "NullingCardioid"),
    CFG_KEY(R, NullDirection, "NullDirection"),
    CFG_KEY(R, NullDirection2, "NullDirection2"),
    CFG_KEY(R, NullDirection3, "NullDirection3"),
    CFG_KEY(R, Null_H_E_Weight, "Null_H_E_Weight"),
    CFG_KEY(R, NullPowerCorr, "NullPowerCorr"),
};

// The window's position lies in the user record, not in the scope's own, so its entry switches the
// base with In while still being stored under "TDScope". The colour, grid and display buffer
// entries carry fixed defaults and therefore don't keep earlier values when their keys are
// missing.
constexpr T_CfgKey ScopeKeys[] = {
    CFG_KEY(U, TDScopeWindow, "").In(T_CfgBase::User),
    CFG_KEY(S, Active, "Active"),
    CFG_KEY(S, NrOfChannels, "NrOfChannels"),
    CFG_KEY(S, Mode, "Mode"),
    CFG_KEY(S, DebugMode, "DebugMode"),
    CFG_KEY(S, AutoRanging, "AutoRanging"),
    CFG_KEY(S, Decimation, "Decimation"),
    CFG_KEY(S, Averages, "Averages"),
    CFG_KEY(S, UseMovingAverage, "UseMovingAverage"),
    CFG_KEY(S, PeakDetect, "PeakDetect"),
    CFG_KEY(S, Persistance, "Persistance"),
    CFG_KEY(S, SlowFadeImage, "SlowFadeImage").Fixed(0),
    CFG_KEY(S, HorzScalePercent, "HorzScalePercent").Fixed(100),
    CFG_KEY(S, DispBufSamples, "DispBufSamples").Fixed(0),
    CFG_KEY(S, DispZoomedStart, "DispZoomedStart").Fixed(0),
    CFG_KEY(S, TriggerMode, "TriggerMode"),
    CFG_KEY(S, TriggerSlope, "TriggerSlope"),
    CFG_KEY(S, TriggerSource, "TriggerSource"),
    CFG_KEY(S, TriggerCoupling, "TriggerCoupling"),
    CFG_KEY(S, PretriggerPercent, "PretriggerPercent"),
    CFG_KEY(S, TriggerLevel, "TriggerLevel"),
    CFG_KEY(S, TriggerSyncTime, "TriggerSyncTime"),
    CFG_KEY(S, DispPhaseRange, "DispPhaseRange"),
    CFG_KEY(S, BkgndColor, "BkgndColor").Fixed(0x000000),
    CFG_KEY(S, ScaleColor, "ScaleColor").Fixed(0xCFCFCF),
    CFG_KEY(S, LabelColor, "LabelColor").Fixed(0xCFCFCF),
    CFG_KEY(S, GridColor, "GridColor").Fixed(0xCFCFCF),
    CFG_KEY(S, GridVisible, "GridVisible").Fixed(0),
};

// Ranges at the old "unlimited" marks return to usable ones.
void LowerEndInRange(const T_CfgIo&, void* field) {
  // The field arrives untyped, so this hook fits double fields only.
  double& value = *static_cast<double*>(field);
  // Written as a negation so that NaN, which fails every comparison, is replaced as well. -32000
  // becomes -100 and -31999 stays.
  if (!(value > -32000.0)) value = -100.0;
}

void UpperEndInRange(const T_CfgIo&, void* field) {
  double& value = *static_cast<double*>(field);
  // The mark itself is included: 32000 becomes 100, while 31999.9 is kept.
  if (value >= 32000.0) value = 100.0;
}

// Channel 1's pen and phase colours are marker colours 24 and 25, channel 2's 26 and 27.
double PenColour(const T_CfgIo& io) { return CFG_MarkerColours[24 + 2 * io.Instance]; }
// Instance 0 gives index 25 and instance 1 gives 27, so the colour table must reach at least 27
// for two channels.
double PhaseColour(const T_CfgIo& io) { return CFG_MarkerColours[25 + 2 * io.Instance]; }

// Restricts a key to the final instance, so a value shared by the channels is stored once.
bool LastChannel(const T_CfgIo& io) { return io.Instance == CFG_TDSCOPE_CHANNELS - 1; }

// One table serves each channel; the instance number selects the record and the default colours.
// The last entry lies outside the channel record, hence its own base, and is handled in
// "TDScope_Chn1" only: the same key under "TDScope_Chn0" is ignored on loading.
constexpr T_CfgKey ScopeChannelKeys[] = {
    CFG_KEY(SC, ShowWhat, "ShowWhat"),
    CFG_KEY(SC, DisplayStyle, "DisplayStyle"),
    CFG_KEY(SC, ConnectTo, "ConnectTo"),
    CFG_KEY(SC, RefFrequency, "RefFrequency"),
    CFG_KEY(SC, AmplMin, "AmplMin").After(LowerEndInRange),
    CFG_KEY(SC, AmplMax, "AmplMax").After(UpperEndInRange),
    CFG_KEY(SC, LogScale, "LogScale"),
    CFG_KEY(SC, ZeroDecibelValue, "ZeroDecibelValue").Fixed(100),
    CFG_KEY(SC, UseFOCalib, "UseFOCalib"),
    CFG_KEY(SC, PenColor, "PenColor").Computed(PenColour),
    CFG_KEY(SC, PhzColor, "PhzColor").Computed(PhaseColour),
    CFG_KEY(U, TDScope.SameLoForPhaseMeters, "SameLoForPhaseMeters")
        .In(T_CfgBase::User)
        .When(LastChannel),
};

// The channel entry repeats its keys for each instance, with the number from 0 appended to the
// name. The order of the entries is the order of the sections in the file.
const T_CfgSection ScopeSections[] = {
    {"ColorDF", DirectionFinder, ColorDfKeys},
    {"TDScope", Scope, ScopeKeys},
    {.Name = "TDScope_Chn",
     .Record = ScopeChannel,
     .Keys = ScopeChannelKeys,
     .Instances = CFG_TDSCOPE_CHANNELS,
     .Naming = T_CfgNaming::NumberFrom0},
};

}  // namespace

// The span refers to an array with static lifetime, so it stays valid after the return.
std::span<const T_CfgSection> CFG_ScopeSections() { return ScopeSections; }
