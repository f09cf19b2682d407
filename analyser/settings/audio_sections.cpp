// The first user sections: general options, the user side of the audio input and output, the
// receivers, the calibrators, audio-file analysis and recording, the spectrum player and the
// sound thread's start-up.
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"

namespace {

using U = T_UserConfig;
using Modules = T_CfgModules;

// ---- GENERAL -------------------------------------------------------------------------------

constexpr T_CfgKey GeneralKeys[] = {
    CFG_KEY(U, UseRelativePaths, "UseRelativePaths"),
    CFG_KEY(U, UserConfigAndMachineConfigInOneFile, "UserConfigAndMachineConfigInOneFile").Fixed(0),
    CFG_KEY(U, LockWindows, "LockWindows").Fixed(0),
    CFG_KEY(U, UseMousewheelToZoomOrScroll, "UseMousewheelToZoomOrScroll"),
    CFG_KEY(U, EnableDDE, "EnableDDE").Fixed(0),
    CFG_KEY(U, DebugFlags, "DebugFlags").Fixed(0),
    CFG_KEY(Modules, UseOutputDebugString, "UseOutputDebugString").In(T_CfgBase::Modules).Fixed(0),
    CFG_KEY(U, PrefRxAudioCenterFreq, "PrefRxAudioCenterFreq").Fixed(-1),
    CFG_KEY(U, PrefTxAudioCenterFreq, "PrefTxAudioCenterFreq").Fixed(-1),
    CFG_KEY(U, FrequencyListFile, "FrequencyListFile").MaxLen(510).KeepWhenEmpty(),
    CFG_KEY(U, PlainFreqInputFields, "PlainFreqInputFields").Fixed(0),
    CFG_KEY(U, FreqInputFieldsMinMax, "FreqInputFieldsMinMax").Fixed(0),
    CFG_KEY(U, FreqInputFieldsNumDecimalPlaces, "FreqInputFieldsNumDecimalPlaces"),
    CFG_KEY(U, RigControlFlags, "RigControlFlags").Fixed(0),
    CFG_KEY(U, CATMonitorFlags, "CATMonitorFlags").Fixed(0),
};

// The record of this row is the whole T_UserConfig, so its keys are written with U and direct
// member names. UseOutputDebugString differs: its field lies in T_CfgModules, and the entry says
// so twice, in CFG_KEY and in .In(T_CfgBase::Modules). The two have to agree, because a member of
// one record looked up in the other would reach unrelated data.
const T_CfgSection GeneralSections[] = {{"GENERAL", CFG_UserRecord, GeneralKeys}};

// ---- SOUNDCARD, AUDIO_VIA_IP, AUDIO_FILE_IO, SIMPLE_AUDIO_VIA_UDP ----------------------------

constexpr T_CfgKey SoundcardKeys[] = {
    CFG_KEY(U, SampleRate, "SampleRate"),
    CFG_KEY(U, UseDifferentOutputSR, "UseDifferentOutputSR"),
    CFG_KEY(U, ResampleToNominalOutputSR, "ResampleToNominalOutputSR"),
    CFG_KEY(U, TEST_JitterFreeTimestamps, "TEST_JitterFreeTimestamps").Fixed(0),
    CFG_KEY(U, NominalOutputSampleRate, "NominalOutputSampleRate"),
    CFG_KEY(U, BitsPerSample, "BitsPerSample").Fixed(16),
    CFG_KEY(U, SampleRateDivisor, "SampleRateDivisor"),
    CFG_KEY(U, InputPreprocFlags, "InputPreprocFlags"),
    CFG_KEY(U, InputPreprocNCOFreq, "InputPreprocNCOFreq").Fixed(0),
    CFG_KEY(U, ResampleQuality1, "ResampleQuality1"),
    CFG_KEY(U, ExternalAudioOptions, "ExternalAudioOptions").Fixed(0),
    CFG_KEY(U, AudioInputStreamID, "AudioInputStreamID").MaxLen(254).FixedText(""),
    CFG_KEY(U, AudioOutputStreamID, "AudioOutputStreamID").MaxLen(254).FixedText(""),
};

// The member paths go through AudioViaIp while the section's record stays the whole user record,
// so no record function of its own is needed. The key text is just the last part: "Options" also
// occurs in WEB_STREAMS, SDR, SR_CALIBRATOR and SpectrumPlayer, and the section name keeps them
// apart.
constexpr T_CfgKey AudioViaIpKeys[] = {
    CFG_KEY(U, AudioViaIp.Options, "Options"),
    CFG_KEY(U, AudioViaIp.RcvFromPort, "RcvFromPort"),
    CFG_KEY(U, AudioViaIp.SendToPort, "SendToPort"),
    CFG_KEY(U, AudioViaIp.RcvFromIp, "RcvFromIp"),
    CFG_KEY(U, AudioViaIp.SendToIp, "SendToIp"),
};

// The level units need a positive full-scale voltage and impedance.
void PositiveOr(void* field, double fallback) {
  // The field arrives as void*, so nothing checks its type. Attach this to keys whose field is a
  // double; a smaller field would be read and written past its end.
  double& value = *static_cast<double*>(field);
  // The negated comparison replaces NaN too, since NaN > 0.0 is false, whereas value <= 0.0 would
  // let it through. With the fallback 600.0, the values 0, -50 and NaN become 600.0 and 0.5 stays.
  if (!(value > 0.0)) value = fallback;
}
// This wrapper and the next give PositiveOr() the signature that .After() takes. The T_CfgIo is
// not needed, as the fallback is a constant: a voltage of 0 becomes 1.0.
void PositiveVoltage(const T_CfgIo&, void* field) { PositiveOr(field, 1.0); }
void PositiveImpedance(const T_CfgIo&, void* field) { PositiveOr(field, 600.0); }

// The last two keys belong to T_CfgModules, the others to the AudioFileIo member of the user
// record. Voltage and impedance are corrected in the field itself by their .After() functions, so
// a new key that serves as a divisor or a reference level can be given such a function in the same
// way.
constexpr T_CfgKey AudioFileIoKeys[] = {
    CFG_KEY(U, AudioFileIo.ConsADCactive, "ConsADCactive"),
    CFG_KEY(U, AudioFileIo.ConsADCfile, "ConsADCfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.CmdToStartADCfile, "CmdToStartADCfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.CmdToStopADCfile, "CmdToStopADCfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.ProdDACactive, "ProdDACactive"),
    CFG_KEY(U, AudioFileIo.MaxServerFileSizeKb, "MaxServerFileSizeKb").Fixed(64),
    CFG_KEY(U, AudioFileIo.ProdDACfile, "ProdDACfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.CmdToStartDACfile, "CmdToStartDACfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.CmdToStopDACfile, "CmdToStopDACfile").MaxLen(255).KeepWhenEmpty(),
    CFG_KEY(U, AudioFileIo.RcvAudioViaCopydata, "RcvAudioViaCopydata").Fixed(0),
    CFG_KEY(U, AudioFileIo.SendAudioViaCopydata, "SendAudioViaCopydata").Fixed(0),
    CFG_KEY(U, AudioFileIo.SendCopydataTo, "SendCopydataTo").MaxLen(254).FixedText(""),
    CFG_KEY(Modules, AdcFullScaleInputVoltage, "AdcFullScaleInputVoltage")
        .In(T_CfgBase::Modules)
        .After(PositiveVoltage),
    CFG_KEY(Modules, AdcInputImpedance, "AdcInputImpedance")
        .In(T_CfgBase::Modules)
        .After(PositiveImpedance),
};

// Both fields are direct members of the user record and not part of its AudioViaIp group, hence
// the plain member names.
constexpr T_CfgKey SimpleUdpKeys[] = {
    CFG_KEY(U, SendAudioViaUDP, "SendAudioViaUDP"),
    CFG_KEY(U, Remote_UDP_Receivers, "Remote_UDP_Receivers").MaxLen(254).FixedText(""),
};

// ---- WEB_STREAMS ---------------------------------------------------------------------------

using W = T_WebStreamsConfig;
// The base for the keys written with W, whose members are those of T_WebStreamsConfig. Because the
// result is void*, the compiler does not notice a section row that pairs a key table with the
// wrong record function. The pointer leads into the caller's user record, which must not be null,
// and passes on no ownership. The int is unused, as there is one such structure.
void* WebStreams(const T_CfgRecords& records, int) { return &records.User->WebStreams; }

// SaveURLHistory stands in this first part because HistorySaved() looks at the field and not at
// the file. The field must hold the file's value before the history keys are dealt with; moved to
// the tail table, it would still hold the previous one.
constexpr T_CfgKey WebStreamHeadKeys[] = {
    CFG_KEY(W, AnalysedStream, "AnalysedStream").MaxLen(254).FixedText(""),
    CFG_KEY(W, StreamFormat, "StreamFormat").Fixed(0),
    CFG_KEY(W, SaveURLHistory, "SaveURLHistory").Fixed(1),
};

// The history is read and written only while it is to be saved.
bool HistorySaved(const T_CfgIo& io) { return io.Records.User->WebStreams.SaveURLHistory != 0; }

// One entry serves the whole history. It names element 0, and its row in AudioSections adds the
// count CFG_URL_HISTORY and the naming by index. PerKey(256) is the distance from one text to the
// next, enough for 254 characters and the terminating zero, so index 3 lies 768 bytes behind
// element 0. The distance has to follow the array if its element size changes.
constexpr T_CfgKey UrlHistoryKeys[] = {
    CFG_KEY(W, URLHistory[0], "URLHistory")
        .MaxLen(254)
        .FixedText("")
        .PerKey(256)
        .When(HistorySaved),
};

// The remaining single keys of WEB_STREAMS. They cannot share a table with the history, since the
// key count and the naming by index are set for a whole row.
constexpr T_CfgKey WebStreamTailKeys[] = {
    CFG_KEY(W, Options, "Options").Fixed(0),
    CFG_KEY(W, OutputStreamConfig, "OutputStreamConfig").MaxLen(254).FixedText(""),
    CFG_KEY(W, OutputStreamReconnTime, "OutputStreamReconnTime").Fixed(30),
    CFG_KEY(W, InputAudioLog, "InputAudioLog").MaxLen(254),
    CFG_KEY(W, OutputAudioLog, "OutputAudioLog").MaxLen(254),
    CFG_KEY(W, AudioStreamServerPort, "AudioStreamServerPort").Fixed(0),
    CFG_KEY(W, AudioStreamServerProtocol, "AudioStreamServerProtocol").Fixed(0),
    CFG_KEY(W, AudioStreamServerFormatAndCompression, "AudioStreamServerFormatAndCompression")
        .Fixed(0),
    CFG_KEY(W, DataTypeFlags, "DataTypeFlags").Fixed(0),
    CFG_KEY(W, SizeOfDataType, "SizeOfDataType").Fixed(2),
};

// ---- SDR, SDR_IQ, PERSEUS, SR_CALIBRATOR, FO_CALIBRATOR --------------------------------------

constexpr T_CfgKey SdrKeys[] = {
    CFG_KEY(U, Sdr.NcoFreqHz, "NcoFreqHz"),
    CFG_KEY(U, Sdr.Options, "Options"),
    CFG_KEY(U, Sdr.TestToneFreq, "TestToneFreq"),
    CFG_KEY(U, Sdr.Window, ""),
};

// RFgain_dB, RefFrequency and FftCompensationFile have the same key texts in PERSEUS. A line
// copied between the two tables needs its SdrIq or Perseus prefix changed, or both sections would
// work on one field.
constexpr T_CfgKey SdrIqKeys[] = {
    CFG_KEY(U, SdrIq.FilterNr, "FilterNr"),
    CFG_KEY(U, SdrIq.RFgain_dB, "RFgain_dB"),
    CFG_KEY(U, SdrIq.IFgain_dB, "IFgain_dB"),
    CFG_KEY(U, SdrIq.RefFrequency, "RefFrequency").Precise(),
    CFG_KEY(U, SdrIq.FftCompensationFile, "FftCompensationFile").MaxLen(254).FixedText(""),
};

constexpr T_CfgKey PerseusKeys[] = {
    CFG_KEY(U, Perseus.BitstreamNr, "BitstreamNr"),
    CFG_KEY(U, Perseus.RFgain_dB, "RFgain_dB"),
    CFG_KEY(U, Perseus.PreselectorNr, "PreselectorNr"),
    CFG_KEY(U, Perseus.RefFrequency, "RefFrequency").Precise(),
    CFG_KEY(U, Perseus.FftCompensationFile, "FftCompensationFile").MaxLen(254).FixedText(""),
};

using SR = T_SrCalibratorConfig;
void* SrCalibrator(const T_CfgRecords& records, int) { return &records.User->SrCalibrator; }

// Enabled, ConnectTo, MinRefAmpl, RefFrequency, CalibBandwidth and Averages also exist in
// FO_CALIBRATOR, as members of another structure. These entries compile with either type, so take
// care that SR or FO in CFG_KEY fits the record function of the section row; the members need not
// lie at the same place in both.
constexpr T_CfgKey SrCalibratorKeys[] = {
    CFG_KEY(SR, Enabled, "Enabled"),
    CFG_KEY(SR, Options, "Options"),
    CFG_KEY(SR, MeasureOnly, "MeasureOnly").Fixed(0),
    CFG_KEY(SR, TestPulseOutput, "TestPulseOutput").Fixed(0),
    CFG_KEY(SR, SubtractPulseFromInput, "SubtractPulseFromInput").Fixed(0),
    CFG_KEY(SR, Algorithm, "Algorithm").Fixed(1),
    CFG_KEY(SR, PhasesLockedToGPS, "PhasesLockedToGPS"),
    CFG_KEY(SR, NMEA_late, "NMEA_late"),
    CFG_KEY(SR, AlternativeAlgorithm, "AlternativeAlgorithm"),
    CFG_KEY(SR, ResampleInputMode, "ResampleInputMode").Fixed(0),
    CFG_KEY(SR, ConnectTo, "ConnectTo"),
    CFG_KEY(SR, MinRefAmpl, "MinRefAmpl"),
    CFG_KEY(SR, RefFrequency, "RefFrequency").Precise(),
    CFG_KEY(SR, RefPeriodicity, "RefPeriodicity").Precise(),
    CFG_KEY(SR, RefPulseWidth, "RefPulseWidth").Fixed(0),
    CFG_KEY(SR, UpdateCycle, "UpdateCycle"),
    CFG_KEY(SR, CalibBandwidth, "CalibBandwidth"),
    CFG_KEY(SR, MaxOffset_ppm, "MaxOffset_ppm"),
    CFG_KEY(SR, Averages, "Averages"),
    CFG_KEY(SR, ScopeOpt, "ScopeOpt"),
};

using FO = T_FoCalibratorConfig;
void* FoCalibrator(const T_CfgRecords& records, int) { return &records.User->FoCalibrator; }

constexpr T_CfgKey FoCalibratorKeys[] = {
    CFG_KEY(FO, Enabled, "Enabled"),
    CFG_KEY(FO, ConnectTo, "ConnectTo"),
    CFG_KEY(FO, MinRefAmpl, "MinRefAmpl"),
    CFG_KEY(FO, RefFrequency, "RefFrequency"),
    CFG_KEY(FO, CalibBandwidth, "CalibBandwidth"),
    CFG_KEY(FO, MaxFreqOffset, "MaxFreqOffset"),
    CFG_KEY(FO, Averages, "Averages"),
};

// ---- WAVE_ANALYSIS, WAVE_SAVE, SpectrumPlayer ------------------------------------------------

using WA = T_WaveAnalysisConfig;
void* WaveAnalysis(const T_CfgRecords& records, int) { return &records.User->WaveAnalysis; }

// Raw files are taken at the input rate unless the file says otherwise.
double InputSampleRate(const T_CfgIo& io) { return io.Records.User->SampleRate; }

// The raw file rate falls back to the user record's SampleRate, which is a key of SOUNDCARD. With
// 48000 there and no raw rate in the file, 48000 is taken. The SOUNDCARD row therefore stands in
// front of WAVE_ANALYSIS in AudioSections; behind it, the fallback would see the rate from before
// the file was read.
constexpr T_CfgKey WaveAnalysisKeys[] = {
    CFG_KEY(WA, PlayInLoops, "PlayInLoops"),
    CFG_KEY(WA, StopAnalyzerOnEOF, "StopAnalyzerOnEOF"),
    CFG_KEY(WA, PlayUpsampled, "PlayUpsampled"),
    CFG_KEY(WA, WaveAnalysisSp, "WaveAnalysisSp"),
    CFG_KEY(WA, WaveAnalysisScMode, "WaveAnalysisScMode"),
    CFG_KEY(WA, WaveAnalysisOptions, "WaveAnalysisOptions").Fixed(0),
    CFG_KEY(WA, WaveAnalysisNumThreads, "WaveAnalysisNumThreads").Fixed(1),
    CFG_KEY(WA, WaveAnalysisRawDataType, "WaveAnalysisRawDataType").Fixed(2),
    CFG_KEY(WA, WaveAnalysisRawTypeFlags, "WaveAnalysisRawTypeFlags").Fixed(0),
    CFG_KEY(WA, WaveAnalysisRawNChannels, "WaveAnalysisRawNChannels").Fixed(0),
    CFG_KEY(WA, WaveAnalysisRawFileSampleRate, "WaveAnalysisRawFileSampleRate")
        .Computed(InputSampleRate),
    CFG_KEY(WA, WaveAnalysisFullScaleSampleValue, "WaveAnalysisFullScaleSampleValue").Fixed(1),
};

using WS = T_WaveSaveConfig;
void* WaveSave(const T_CfgRecords& records, int) { return &records.User->WaveSave; }

// SampleRate and BitsPerSample are members of T_WaveSaveConfig here. SOUNDCARD has keys of the
// same names for the fields of the user record, so the recording format and the input format are
// set independently.
constexpr T_CfgKey WaveSaveKeys[] = {
    CFG_KEY(WS, Downsampled, "Downsampled"),
    CFG_KEY(WS, SampleRate, "SampleRate"),
    CFG_KEY(WS, BitsPerSample, "BitsPerSample").Fixed(16),
    CFG_KEY(WS, AsComplexPairs, "AsComplexPairs"),
    CFG_KEY(WS, InvertQChannel, "InvertQChannel"),
    CFG_KEY(WS, CenterFrequency, "CenterFrequency"),
    CFG_KEY(WS, WaveFileFormat, "WaveFileFormat"),
    CFG_KEY(WS, WaveSaveFileMode, "WaveSaveFileMode"),
    CFG_KEY(WS, InfoInHeader, "InfoInHeader"),
    CFG_KEY(WS, WriteAuxFile, "WriteAuxFile"),
    CFG_KEY(WS, TimestampsMandatory, "TimestampsMandatory"),
    CFG_KEY(WS, MaxFileSize, "MaxFileSize"),
    CFG_KEY(WS, Flags, "Flags").Fixed(0),
    CFG_KEY(WS, Source, "Source").Fixed(3),
    CFG_KEY(WS, FileIndex, "FileIndex").Fixed(0),
    CFG_KEY(WS, TrigRecorderFile, "TrigRecorderFile").MaxLen(254).KeepWhenEmpty(),
    CFG_KEY(WS, TrigRecorderFileMode, "TrigRecorderFileMode").Fixed(0),
    CFG_KEY(WS, PreTrigSeconds, "PreTrigSeconds"),
    CFG_KEY(WS, PostTrigSeconds, "PostTrigSeconds"),
};

using SP = T_SpectrumPlayerConfig;
void* SpectrumPlayer(const T_CfgRecords& records, int) { return &records.User->SpectrumPlayer; }

constexpr T_CfgKey SpectrumPlayerKeys[] = {
    CFG_KEY(SP, Options, "Options").Fixed(0),  CFG_KEY(SP, LoopMode, "LoopMode").Fixed(0),
    CFG_KEY(SP, Gain_dB, "Gain_dB").Fixed(0),  CFG_KEY(SP, FinMin, "FinMin").Fixed(0),
    CFG_KEY(SP, FinMax, "FinMax").Fixed(3000), CFG_KEY(SP, FoutMin, "FoutMin").Fixed(0),
};

// ---- SOUND_THREAD --------------------------------------------------------------------------

using ST = T_SoundThreadConfig;
// The base for the ST keys. ChannelsFromOldKey() reaches the same structure through io.Records, so
// the fallback and the ADC_Channels key work on one field.
void* SoundThread(const T_CfgRecords& records, int) { return &records.User->SoundThread; }

// Old files tell stereo input by "StereoProcessing"; its value + 1 is the number of channels.
double ChannelsFromOldKey(const T_CfgIo& io) {
  // The count the record holds now serves when the old key is missing as well. It is folded to the
  // old two-way setting first: 1 channel gives 0, while 2, 3 or 4 give 1.
  const ST& thread = io.Records.User->SoundThread;
  // StereoProcessing=0 gives 1 channel and StereoProcessing=1 gives 2. Without that key, a record
  // with 4 channels gives 1 + 1 = 2. The result is a double because .Computed() takes such
  // functions, as with InputSampleRate().
  return io.Ini.ReadInteger(io.Section, "StereoProcessing", thread.ADC_Channels > 1 ? 1 : 0) + 1;
}

// ADC_Channels is held within 1 to 4, so an entry of 9 ends as 4. StereoProcessing has no entry of
// its own in this table; it is known just as the source of the fallback for ADC_Channels.
constexpr T_CfgKey SoundThreadKeys[] = {
    CFG_KEY(ST, StartSoundThread, "StartSoundThread"),
    CFG_KEY(ST, StartSoundInput, "StartSoundInput"),
    CFG_KEY(ST, StartSoundOutput, "StartSoundOutput"),
    CFG_KEY(ST, StartSignalGenerator, "StartSignalGenerator"),
    CFG_KEY(ST, SignalGeneratorUnits, "SignalGeneratorUnits"),
    CFG_KEY(ST, StartDigitalFilter, "StartDigitalFilter"),
    CFG_KEY(ST, DigitalFilterBypass, "DigitalFilterBypass"),
    CFG_KEY(ST, FreeRunningSpeedPcnt, "FreeRunningSpeedPcnt").Fixed(100),
    CFG_KEY(ST, ADC_Channels, "ADC_Channels").Computed(ChannelsFromOldKey).Clamp(1, 4),
    CFG_KEY(ST, MinimizeLatency, "MinimizeLatency"),
    CFG_KEY(ST, AudioInputLatency_ms, "AudioInputLatency_ms"),
    CFG_KEY(ST, AudioOutputLatency_ms, "AudioOutputLatency_ms"),
    CFG_KEY(ST, ChainBothChannels, "ChainBothChannels").Fixed(0),
    CFG_KEY(ST, DAC_Switches, "DAC_Switches").Fixed(9),
    CFG_KEY(ST, DAC_Channels, "DAC_Channels"),
    CFG_KEY(ST, IQInputSwapChannels, "IQInputSwapChannels").Fixed(0),
    CFG_KEY(ST, IQInputAdjustEnable, "IQInputAdjustEnable").Fixed(0),
    CFG_KEY(ST, IQAdjustBalance, "IQAdjustBalance").Fixed(0),
    CFG_KEY(ST, IQAdjustPhase, "IQAdjustPhase").Fixed(0),
    CFG_KEY(ST, PrimaryTimeSource, "PrimaryTimeSource"),
    CFG_KEY(ST, ManualAnalysisStartTime, "ManualAnalysisStartTime").Fixed(0),
};

// The three WEB_STREAMS rows form one section of the file and must stay in this order, because the
// middle one depends on a flag from the first. That middle row alone sets KeyNaming and KeyCount;
// the others leave them at their defaults. The names are the ones looked up in the settings file,
// so renaming a section would leave values stored under the old name unread.
const T_CfgSection AudioSections[] = {
    {"SOUNDCARD", CFG_UserRecord, SoundcardKeys},
    {"AUDIO_VIA_IP", CFG_UserRecord, AudioViaIpKeys},
    {"AUDIO_FILE_IO", CFG_UserRecord, AudioFileIoKeys},
    {"SIMPLE_AUDIO_VIA_UDP", CFG_UserRecord, SimpleUdpKeys},
    {"WEB_STREAMS", WebStreams, WebStreamHeadKeys},
    {.Name = "WEB_STREAMS",
     .Record = WebStreams,
     .Keys = UrlHistoryKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_URL_HISTORY},
    {"WEB_STREAMS", WebStreams, WebStreamTailKeys},
    {"SDR", CFG_UserRecord, SdrKeys},
    {"SDR_IQ", CFG_UserRecord, SdrIqKeys},
    {"PERSEUS", CFG_UserRecord, PerseusKeys},
    {"SR_CALIBRATOR", SrCalibrator, SrCalibratorKeys},
    {"FO_CALIBRATOR", FoCalibrator, FoCalibratorKeys},
    {"WAVE_ANALYSIS", WaveAnalysis, WaveAnalysisKeys},
    {"WAVE_SAVE", WaveSave, WaveSaveKeys},
    {"SpectrumPlayer", SpectrumPlayer, SpectrumPlayerKeys},
    {"SOUND_THREAD", SoundThread, SoundThreadKeys},
};

}  // namespace

// GENERAL is handed out apart from the audio sections, so its place among the others is up to the
// caller. Both spans refer to constant arrays that last as long as the program: they can be kept
// and must not be freed.
std::span<const T_CfgSection> CFG_GeneralSections() { return GeneralSections; }
// A new section has to be added to AudioSections to be seen through this span; a key table alone
// has no effect.
std::span<const T_CfgSection> CFG_AudioSections() { return AudioSections; }
