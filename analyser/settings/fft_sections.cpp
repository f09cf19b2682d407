// The spectrum buffer and the FFT stage of the two analysers: "SPECTRUM_BUFFER", then per
// analyser "FFT_INPUT" and "FFT_OUTPUT" ("FFT_INPUT2", "FFT_OUTPUT2" for the second).
#include <vector>

#include "analyser/common/units.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"

namespace {

using F = T_FftConfig;
using U = T_UserConfig;

void* Analyser(const T_CfgRecords& records, int analyser) { return &records.User->Fft[analyser]; }

constexpr T_CfgKey SpectrumBufferKeys[] = {
    CFG_KEY(U, MaxSpectrumBufferFftBins, "MaxSpectrumBufferFftBins"),
    CFG_KEY(U, PeriodicUpdateOvw, "PeriodicUpdateOvw"),
};

constexpr T_CfgKey InputKeys[] = {
    CFG_KEY(F, ConnectSpectrumTo, "ConnectSpectrumTo"),
    CFG_KEY(F, ConnectSpectrumTo_Q, "ConnectSpectrumTo_Q"),
    CFG_KEY(F, ConnectSpectrumCh2To, "ConnectSpectrumCh2To"),
    CFG_KEY(F, ConnectSpectrumCh2To_Q, "ConnectSpectrumCh2To_Q"),
    CFG_KEY(F, ConnectSpectrumCh3To, "ConnectSpectrumCh3To"),
    CFG_KEY(F, ConnectSpectrumCh3To_Q, "ConnectSpectrumCh3To_Q"),
    CFG_KEY(F, ConnectSpectrumCh4To, "ConnectSpectrumCh4To"),
    CFG_KEY(F, ConnectSpectrumCh4To_Q, "ConnectSpectrumCh4To_Q"),
    CFG_KEY(F, Same4AllChnls, "Same4AllChnls").Fixed(1),
    CFG_KEY(F, Params[0].RateDivisor, "RateDivisor"),
    CFG_KEY(F, AntiAlias, "AntiAlias").Fixed(1),
    CFG_KEY(F, ApplyFOCalib, "ApplyFOCalib"),
    CFG_KEY(F, TrigOptions, "TrigOptions"),
    CFG_KEY(F, TriggeredAverages, "TriggeredAverages"),
    CFG_KEY(F, Params[0].NrOfSamples, "NrOfSamples"),
    CFG_KEY(F, Params[0].Average, "Average"),
    CFG_KEY(F, Params[0].BinSmoothing, "BinSmoothing"),
    CFG_KEY(F, Params[0].WindowFunc, "WindowFunc"),
    CFG_KEY(F, Params[0].ComplexFFT, "ComplexFFT"),
    CFG_KEY(F, Params[0].CenterFrequency, "CenterFrequency"),
};

// Channels 2 to 4 start as copies of channel 1 (its unit and output type as they stand before
// "FFT_OUTPUT" is read); channel 2 may then differ.
void CopyChannel1(T_CfgIo& io) {
  F& fft = *static_cast<F*>(io.Record);
  for (int c = 1; c < CFG_FFT_CHANNELS; ++c) fft.Params[c] = fft.Params[0];
}

bool OwnChannel2(const T_CfgIo& io) { return static_cast<const F*>(io.Record)->Same4AllChnls == 0; }

constexpr T_CfgKey InputChannel2Keys[] = {
    CFG_KEY(F, Params[1].NrOfSamples, "NrOfSamples2").When(OwnChannel2),
    CFG_KEY(F, Params[1].RateDivisor, "RateDivisor2").When(OwnChannel2),
    CFG_KEY(F, Params[1].WindowFunc, "WindowFunc2").When(OwnChannel2),
    CFG_KEY(F, Params[1].CenterFrequency, "CenterFrequency2").When(OwnChannel2),
    CFG_KEY(F, Params[1].ComplexFFT, "ComplexFFT2").When(OwnChannel2),
    CFG_KEY(F, LoSweepRate, "LoSweepRate").Fixed(0),
    CFG_KEY(F, LoSweepMode, "LoSweepMode").Fixed(0),
};

// Units stand in the file by name ("dBfs", "dB\xB5V", ...); an empty name keeps the unit.
void ReadUnit(const T_CfgKey& key, const T_CfgIo& io, void* field) {
  const std::string text = CFG_ReadString(io.Ini, io.Section, CFG_KeyName(key, io), "");
  if (text.empty()) return;
  const char* cursor = text.c_str();
  *static_cast<int32_t*>(field) = UTL_ParseUnitWithPrefix(&cursor, nullptr);
}

void WriteUnit(const T_CfgKey& key, const T_CfgIo& io, const void* field) {
  CFG_WriteString(io.Ini, io.Section, CFG_KeyName(key, io),
                  UTL_GetUnitName(*static_cast<const int32_t*>(field), 1));
}

// Old files chose between a logarithmic and a linear spectrum; they count only while the unit
// is unknown or none.
void UnitOfOldFiles(const T_CfgIo& io, void* field) {
  int32_t& unit = *static_cast<int32_t*>(field);
  const int32_t logarithmic = io.Ini.ReadInteger(io.Section, "LogSpectrum", -1);
  if (unit == 0 || unit == UNIT_V_NRM) unit = logarithmic != 0 ? UNIT_dB : UNIT_V;
}

double Channel1OutputType(const T_CfgIo& io) {
  return static_cast<const F*>(io.Record)->Params[0].NeedPhaseInfo;
}

constexpr T_CfgKey OutputKeys[] = {
    CFG_KEY(F, Params[0].PhysicalUnit, "PhysicalUnit")
        .ReadAs(ReadUnit)
        .WriteAs(WriteUnit)
        .After(UnitOfOldFiles),
    CFG_KEY(F, Params[0].NeedPhaseInfo, "NeedPhaseInfo"),
    CFG_KEY(F, Params[1].PhysicalUnit, "PhysicalUnit2")
        .ReadAs(ReadUnit)
        .WriteAs(WriteUnit)
        .When(OwnChannel2),
    CFG_KEY(F, Params[1].NeedPhaseInfo, "NeedPhaseInfo2")
        .Computed(Channel1OutputType)
        .When(OwnChannel2),
    CFG_KEY(U, Display[0].UserDbOffset, "UserDbOffset")
        .In(T_CfgBase::User)
        .MaxLen(254)
        .PerInstance(sizeof(T_SpectrumDisplayConfig)),
};

const T_CfgSection SpectrumBufferSections[] = {
    {"SPECTRUM_BUFFER", CFG_UserRecord, SpectrumBufferKeys},
};

const T_CfgSection AnalyserSections[] = {
    {"FFT_INPUT", Analyser, InputKeys},
    {.Name = "FFT_INPUT",
     .Record = Analyser,
     .Keys = InputChannel2Keys,
     .BeforeRead = CopyChannel1},
    {"FFT_OUTPUT", Analyser, OutputKeys},
};

}  // namespace

std::span<const T_CfgSection> CFG_FftSections() {
  static const std::vector<T_CfgSection> sections = [] {
    std::vector<T_CfgSection> list(std::begin(SpectrumBufferSections),
                                   std::end(SpectrumBufferSections));
    CFG_AppendInstances(list, AnalyserSections, CFG_ANALYSERS);
    return list;
  }();
  return sections;
}
