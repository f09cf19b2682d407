// The rows of the binding table, page by page. Numbers keep the pictures and defaults their pages
// give; a row whose default is "the old value" keeps the stored value for an empty text.
#include <array>
#include <vector>

#include "analyser/configdialog/config_bindings.h"

namespace {

using K = T_BindKind;
using S = T_BindScope;

// A row under construction; each call gives a changed copy.
struct R : T_Binding {
  // The fields not named here take the defaults of T_Binding: Program scope, no flags, an integer
  // read and shown, Scale 1 and no fallback item. The three pointers are stored as given, so the
  // texts must live as long as the table, which string literals do. R adds no data member, so
  // turning it into a T_Binding at the end of a chain loses nothing.
  constexpr R(const char* control, const char* section, const char* key)
      : T_Binding{control, section, key, K::Check} {}
  // Overwrites the scope, so the last call counts. Without a call it stays Program and
  // Binding_SectionName takes the section name as it stands: the digit in COM_PORT_DUPLICATOR1
  // belongs to the name.
  constexpr R In(S scope) const {
    return With([&](R& r) { r.Scope = scope; });
  }
  // A DISPLAY row without this call, such as Chk_PeakDetCursor, edits the field in DISPLAY
  // whichever analyser the target names.
  constexpr R Analyser() const { return In(S::Analyser); }
  // Binding_Field adds Set times sizeof(T_FftParams) to the field of the key, so the key must lead
  // into the first of several T_FftParams records; any other field would be stepped past its
  // record.
  constexpr R Set() const { return In(S::Set); }
  // The same rule with sizeof(T_SpectrumChannelDisplay): the row gives the key of record 0, such
  // as OnePixelPerBin1.
  constexpr R Channel() const { return In(S::Channel); }
  // Adds to the flags already there, so several calls gather. Combo_FftRateDivisor gets 0x8 and
  // 0x20 from NumberText and 0x2 from Keep, which makes 0x2A.
  constexpr R Also(uint32_t flags) const {
    return With([&](R& r) { r.Flags |= flags; });
  }
  // Wins over Default: in Int(0).Keep() an empty text leaves the stored value and the 0 is not
  // used.
  constexpr R Keep() const { return Also(BIND_KEEP_DEFAULT); }
  // Lets two controls show one field while one of them stores it. Rbtn_SendSettingsToRadio and
  // Rbtn_ReadSettingsFromRadio show bit 0x1 of RigControlFlags and its opposite, and Apply reads
  // just the first. Fields written by a handler of their own, such as FileIndex, take it too, so
  // that Apply does not put an old text over a newer value.
  constexpr R ShowOnly() const { return Also(BIND_SHOW_ONLY); }
  constexpr R Check(int32_t bit = 0) const { return As(K::Check, bit); }
  // For a setting whose sense is the reverse of its label: Chk_NoWaterScroll is checked while
  // WaterScrollEnabled is 0.
  constexpr R CheckNot() const { return As(K::CheckNot, 0); }
  // The argument is a mask, not a bit number: 0x10 means bit 4. Many rows share one word, so a row
  // may change only its own mask. With DrawingOptions at 0x0A, Chk_SpBargraph (0x2) and
  // Chk_PeakHoldInGraph (0x8) are checked; checking Chk_GraphMinMax (0x1) as well gives 0x0B.
  constexpr R Bit(int32_t bit) const { return As(K::Bit, bit); }
  constexpr R BitNot(int32_t bit) const { return As(K::BitNot, bit); }
  // For a combo whose choice is one bit of a shared word. With TrigOptions at 0x3, Chk_TrigSpect1
  // is checked through 0x1 and CB_SpecTrigCtrl stands at item 1 through 0x2; at 0x1 the combo
  // stands at item 0.
  constexpr R ComboBit(int32_t bit) const { return As(K::ComboBit, bit); }
  // Includes Keep, so a combo without a selection leaves the setting alone. With MOD a value past
  // the last item wraps: 4 in a list of three items shows item 1. Without MOD such a value shows
  // FallbackItem, which is -1, no selection, unless FallbackItemOf says otherwise.
  constexpr R Index(uint32_t flags = 0) const { return As(K::Index, 0).Also(flags).Keep(); }
  // The row holds a span, not a copy, so the list must have static storage, as the constexpr
  // arrays beside the tables do. An entry's place in the list is its item number: with 8, 16, 24 a
  // field of 24 shows item 2, while 32 has no entry and shows the fallback item. Unlike Index this
  // does not include Keep, so the row must choose: CB_BitsPerSample stores 16 without a selection,
  // CB_WaveSaveBitsPerSample keeps the old value.
  constexpr R Values(std::span<const int> items, int fallback) const {
    return With([&](R& r) {
      r.Kind = K::Values;
      r.Items = items;
      r.FallbackItem = fallback;
    });
  }
  // Does not include Keep. With neither Keep nor Default an empty text would give 0, so these rows
  // name one of them: the port speeds keep the stored rate, CB_RadioPortBits gives 8.
  constexpr R NumberText(uint32_t flags) const { return As(K::NumberText, 0).Also(flags); }
  constexpr R Colour() const { return As(K::Colour, 0); }
  constexpr R Text() const { return As(K::Text, 0); }
  constexpr R BitList() const { return As(K::BitList, 0); }
  constexpr R Default(double value) const {
    // The function Default hides the field of the same name inside R, so the field needs its
    // qualified name. The flags stay as they are: after Keep this value is not used.
    return With([&](R& r) { r.T_Binding::Default = value; });
  }
  // Without a selection Apply stores the value (instead of keeping the stored one).
  constexpr R NoneGives(double value) const {
    // Must follow Index in the chain, because Index sets the flag that is cleared here. The mask
    // leaves the other flags, so 0x6 becomes 0x4.
    return Default(value).With([](R& r) { r.Flags &= ~BIND_KEEP_DEFAULT; });
  }
  // Cb_SyncdResample uses this so that a stored mode without an item shows item 0 instead of no
  // selection.
  constexpr R FallbackItemOf(int item) const {
    return With([&](R& r) { r.FallbackItem = item; });
  }
  // A decimal integer with the default of an empty text.
  constexpr R Int(double defaultValue) const { return As(K::Number, 0).Default(defaultValue); }
  // A number in a picture, read as a plain number or as an expression of the slot.
  constexpr R Float(int minInt, int minDec, int maxDec) const {
    // Float(1, 1, 2) asks for at least one and at most two decimals, so 3 shows as 3.0 and 2.25 as
    // 2.25. No default is set: an empty text gives 0 unless the row adds Keep or a Default, as
    // Ed_CorrelFmax does with 96000.
    return Pattern(minInt, minDec, maxDec).With([](R& r) { r.Read = T_NumberRead::Float; });
  }
  // The slot picks the context in which the text is evaluated; the other three numbers concern
  // showing only. In Ed_VisualAGCRef, Expr(8, 1, 0, 0).Default(-100) shows a whole number and
  // gives -100 for an empty text.
  constexpr R Expr(int slot, int minInt, int minDec, int maxDec) const {
    return Pattern(minInt, minDec, maxDec).With([&](R& r) {
      r.Read = T_NumberRead::Expression;
      r.Slot = slot;
    });
  }
  // As Expr, but shown with %lg, so MinInt, MinDec and MaxDec play no part. %lg gives up to six
  // significant digits and no padding zeros: 0.5 stays 0.5 and 100 stays 100.
  constexpr R ExprG(int slot) const {
    return As(K::Number, 0).With([&](R& r) {
      r.Read = T_NumberRead::Expression;
      r.Slot = slot;
      r.Show = T_NumberShow::General;
    });
  }
  // Includes Keep, so an emptied address field leaves the stored address. The format %02X pads but
  // does not cut: 5 shows as 0x05 and 300 as 0x12C. A typed 26 and a typed 0x1A give the same
  // value, because the prefix decides the base.
  constexpr R Hex() const {
    return As(K::Number, 0).Keep().With([](R& r) {
      r.Read = T_NumberRead::Hex;
      r.Show = T_NumberShow::Hex2;
    });
  }
  // The field keeps its own unit while the text has another. Ed_UTC_offset_hours uses 1/3600, so
  // 5400 seconds show as 1.5. The scale must not be 0, or the text would tell nothing about the
  // field.
  constexpr R Scaled(double scale) const {
    return With([&](R& r) { r.Scale = scale; });
  }

 private:
  // The change works on a copy, so the row it was called on stays as it was, and calls can be
  // chained on temporaries within a constant expression. F is a template parameter because every
  // lambda has a type of its own.
  template <typename F>
  constexpr R With(F change) const {
    R r = *this;
    change(r);
    return r;
  }
  // Every kind except Values is set through here, which puts Bit back to 0 unless the caller
  // passes a mask. A second kind call replaces the first, while scope, flags and scale stay.
  constexpr R As(K kind, int32_t bit) const {
    return With([&](R& r) {
      r.Kind = kind;
      r.T_Binding::Bit = bit;
    });
  }
  // Base of Float and Expr. It leaves Read as it was, Integer in a new row, so a caller has to set
  // Read as well, or a text with decimals would be read as an integer. minDec must not exceed
  // maxDec.
  constexpr R Pattern(int minInt, int minDec, int maxDec) const {
    return As(K::Number, 0).With([&](R& r) {
      r.Show = T_NumberShow::Pattern;
      r.MinInt = minInt;
      r.MinDec = minDec;
      r.MaxDec = maxDec;
    });
  }
};

constexpr uint32_t MOD = BIND_MODULO;

// ---- TRX Control ------------------------------------------------------------------------------

constexpr T_Binding TrxRows[] = {
    R("LBox_PTTLine", "PTT_CONTROL", "PttLineNr").Index(MOD),
    R("LBox_KeyerLine", "PTT_CONTROL", "KeyerLineNr").Index(MOD),
    R("LBox_AlertLine", "PTT_CONTROL", "AlertBellLineNr").Index(MOD),
    R("Ed_PilotFreqPTT", "PTT_CONTROL", "PTTPilotFreq").Int(0),
    R("CB_RadioPortSpeed", "RADIO_CONTROL", "Baudrate").NumberText(0).Keep(),
    R("CB_RadioPortBits", "RADIO_CONTROL", "SerialDataBits").NumberText(0).Default(8),
    R("CB_RadioPortParity", "RADIO_CONTROL", "SerialParity").Index(MOD),
    R("CB_RadioPortStopbits", "RADIO_CONTROL", "SerialStopbits").Index(MOD),
    R("CB_RadioPortFlowCtrl", "RADIO_CONTROL", "FlowControl").Index(MOD),
    // Any other value selects nothing; without a selection Apply stores 0.
    R("CB_RadioCtrlProtocol", "RADIO_CONTROL", "CtrlProtocol").Index().NoneGives(0),
    R("Ed_RadioAddr", "RADIO_CONTROL", "RadioAddress").Hex(),
    R("Ed_MasterAddr", "RADIO_CONTROL", "MasterAddress").Hex(),
    R("Ed_RadioUserID", "RADIO_CONTROL", "RadioUserID").Text(),
    R("Rbtn_SendSettingsToRadio", "GENERAL", "RigControlFlags").Bit(0x1),
    R("Rbtn_ReadSettingsFromRadio", "GENERAL", "RigControlFlags").BitNot(0x1).ShowOnly(),
    R("CB_COMdup1_PortSpeed", "COM_PORT_DUPLICATOR1", "Baudrate").NumberText(0).Keep(),
    R("CB_COMdup1_NumDataBits", "COM_PORT_DUPLICATOR1", "SerialDataBits").NumberText(0).Keep(),
    R("CB_COMdup1_Parity", "COM_PORT_DUPLICATOR1", "SerialParity").Index(MOD),
    R("CB_COMdup1_Stopbits", "COM_PORT_DUPLICATOR1", "SerialStopbits").Index(MOD),
    R("CB_COMdup1_FlowCtrl", "COM_PORT_DUPLICATOR1", "FlowControl").Index(MOD),
    R("Chk_COMdup1_RejectUnsolicitedMsgs", "COM_PORT_DUPLICATOR1", "ClientOptions").Bit(0x1),
    R("Chk_COMdup1_EmulateEcho", "COM_PORT_DUPLICATOR1", "ClientOptions").Bit(0x2),
    R("CB_COMdup2_PortSpeed", "COM_PORT_DUPLICATOR2", "Baudrate").NumberText(0).Keep(),
    R("CB_COMdup2_NumDataBits", "COM_PORT_DUPLICATOR2", "SerialDataBits").NumberText(0).Keep(),
    R("CB_COMdup2_Parity", "COM_PORT_DUPLICATOR2", "SerialParity").Index(MOD),
    R("CB_COMdup2_Stopbits", "COM_PORT_DUPLICATOR2", "SerialStopbits").Index(MOD),
    R("CB_COMdup2_FlowCtrl", "COM_PORT_DUPLICATOR2", "FlowControl").Index(MOD),
    R("Chk_COMdup2_RejectUnsolicitedMsgs", "COM_PORT_DUPLICATOR2", "ClientOptions").Bit(0x1),
    R("Chk_COMdup2_EmulateEcho", "COM_PORT_DUPLICATOR2", "ClientOptions").Bit(0x2),
};

// ---- System ------------------------------------------------------------------------------------

constexpr T_Binding SystemRows[] = {
    R("Ed_UTC_offset_hours", "SYSTEM", "SecondsAddedToUTC_for_Display")
        .Expr(8, 1, 1, 1)
        .Scaled(1.0 / 3600.0)
        .Keep(),
    R("Chk_GetTimeZoneFromOS", "SYSTEM", "GetTimeZoneFromOS").Check(),
    R("Chk_TEST_JitterFreeTimestamps", "SOUNDCARD", "TEST_JitterFreeTimestamps").Check(),
    // Taken over only by its own Apply button.
    R("Ed_CalibrateTimerFrequency", "SYSTEM", "PerformanceTimerFrequency")
        .Float(1, 8, 10)
        .Scaled(1e-6)
        .ShowOnly(),
    R("Chk_ShowWindowsInTaskBar", "MAIN_WINDOW", "ShowWindowsInTaskBar").Check(),
    R("Chk_MinimizeToSystemTray", "MAIN_WINDOW", "MinimizeToSystemTray").Check(),
    R("Chk_LockWindows", "GENERAL", "LockWindows").Check(),
    R("Chk_UseMousewheelToZoomOrScroll", "GENERAL", "UseMousewheelToZoomOrScroll").Check(),
    R("Chk_EnableDDE", "GENERAL", "EnableDDE").Check(),
    R("Chk_DisableOverloadDetection", "SYSTEM", "DisableOverloadDetection").Check(),
    R("Chk_ConfirmExit", "SYSTEM", "ConfirmExit").Check(),
    R("Ed_DebugFlags", "GENERAL", "DebugFlags").Int(0),
    R("Ed_AudioChunkSize", "SOUNDCARD", "AudioChunkSize_ms").Int(200),
    R("Ed_AThreadPrio", "SYSTEM", "AudioThreadPriority").Int(0),
};

// ---- Audio I/O and AD/DA Server ----------------------------------------------------------------

constexpr std::array<int, 3> BitsPerSampleItems = {8, 16, 24};

// These settings exist once, so no row names a scope. An empty number field stores the row's
// default: 500 for Ed_InputTimeout, 2 for either channel count. CB_BitsPerSample shows item 1,
// that is 16, for a stored value outside its list, and 16 is also what no selection gives, so the
// two numbers must change together. CB_ResampleQuality has no MOD: a value beyond its items
// selects nothing, and Keep then leaves it stored.
constexpr T_Binding AudioRows[] = {
    R("Ed_InputDrvParams", "SOUNDCARD", "AudioInputDriverParamStr").Text(),
    R("Ed_InputTimeout", "SOUNDCARD", "InputTimeout_ms").Int(500),
    R("Ed_InputLatencyComp_ms", "SOUND_THREAD", "AudioInputLatency_ms").Int(0),
    R("Ed_OutputDrvParams", "SOUNDCARD", "AudioOutputDriverParamStr").Text(),
    R("Ed_OutputLatencyComp_ms", "SOUND_THREAD", "AudioOutputLatency_ms").Int(100),
    R("CB_BitsPerSample", "SOUNDCARD", "BitsPerSample").Values(BitsPerSampleItems, 1).Default(16),
    R("Ed_NumInputChannels", "SOUND_THREAD", "ADC_Channels").Int(2),
    R("Ed_NumOutputChannels", "SOUND_THREAD", "DAC_Channels").Int(2),
    R("Chk_MinimizeLatency", "SOUND_THREAD", "MinimizeLatency").Check(),
    R("CB_ResampleQuality", "SOUNDCARD", "ResampleQuality1").Index(),
};

constexpr T_Binding AudioRateRows[] = {
    R("Chk_UseDifferentOutputSR", "SOUNDCARD", "UseDifferentOutputSR").Check(),
    R("Chk_ResampleToNominalOutputSR", "SOUNDCARD", "ResampleToNominalOutputSR").Check(),
    R("Cb_SyncdResample", "SR_CALIBRATOR", "ResampleInputMode").Index().FallbackItemOf(0),
};

// No text row here carries Keep, so file names and commands can be emptied. An empty
// Ed_MaxAudioServerFileSize stores 64.
constexpr T_Binding AudioServerRows[] = {
    R("Chk_ConsADCfile", "AUDIO_FILE_IO", "ConsADCactive").Check(),
    R("Ed_ConsADCfname", "AUDIO_FILE_IO", "ConsADCfile").Text(),
    R("Ed_CmdToStartADserver", "AUDIO_FILE_IO", "CmdToStartADCfile").Text(),
    R("Ed_CmdToStopADserver", "AUDIO_FILE_IO", "CmdToStopADCfile").Text(),
    R("Chk_ProdDACfile", "AUDIO_FILE_IO", "ProdDACactive").Check(),
    R("Ed_ProdDACfname", "AUDIO_FILE_IO", "ProdDACfile").Text(),
    R("Ed_CmdToStartDAserver", "AUDIO_FILE_IO", "CmdToStartDACfile").Text(),
    R("Ed_CmdToStopDAserver", "AUDIO_FILE_IO", "CmdToStopDACfile").Text(),
    R("Ed_MaxAudioServerFileSize", "AUDIO_FILE_IO", "MaxServerFileSizeKb").Int(64),
    R("Chk_RcvCopydataMsg", "AUDIO_FILE_IO", "RcvAudioViaCopydata").Check(),
    R("Chk_SndCopydataMsg", "AUDIO_FILE_IO", "SendAudioViaCopydata").Check(),
    R("Ed_SndCopydataTo", "AUDIO_FILE_IO", "SendCopydataTo").Text(),
    R("Chk_SendAudioViaUDP", "SIMPLE_AUDIO_VIA_UDP", "SendAudioViaUDP").Check(),
    R("Ed_AudioViaUDP_SendTo", "SIMPLE_AUDIO_VIA_UDP", "Remote_UDP_Receivers").Text(),
};

// ---- FFT
// -----------------------------------------------------------------------------------------

constexpr T_Binding FftRows[] = {
    R("Chk_SameFftParams4AllChnls", "FFT_INPUT", "Same4AllChnls").Check().Analyser(),
    R("CHK_FftAntiAlias", "FFT_INPUT", "AntiAlias").Check().Analyser(),
    R("Combo_FftRateDivisor", "FFT_INPUT", "RateDivisor")
        .NumberText(BIND_ADD_MISSING | BIND_IF_ENABLED)
        .Keep()
        .Set(),
    R("Ed_FftCenterFreq", "FFT_INPUT", "CenterFrequency").Expr(6, 1, 1, 6).Keep().Set(),
    R("Ed_FftLoSweepRate", "FFT_INPUT", "LoSweepRate").Expr(8, 1, 1, 4).Default(0).Analyser(),
    R("Chk_FftLoSweepEnable", "FFT_INPUT", "LoSweepMode").Check(0x1).Analyser(),
    R("Chk_SpectrumConsiderFOCal", "FFT_INPUT", "ApplyFOCalib").Check().Analyser(),
    R("Chk_TrigSpect1", "FFT_INPUT", "TrigOptions").Bit(0x1).Analyser(),
    R("Chk_TrigSpect2", "FFT_INPUT", "TrigOptions").Bit(0x1).ShowOnly().Analyser(),
    R("CB_SpecTrigCtrl", "FFT_INPUT", "TrigOptions").ComboBit(0x2).Analyser(),
    R("Ed_SpecTrigAvrg", "FFT_INPUT", "TriggeredAverages").Int(0).Analyser(),
    R("Combo_InputFftSize", "FFT_INPUT", "NrOfSamples")
        .NumberText(BIND_EDIT_TEXT | BIND_IF_ENABLED)
        .Keep()
        .Set(),
    R("CB_FftType", "FFT_INPUT", "ComplexFFT").Index().Set(),
    R("Combo_FftWindow", "FFT_INPUT", "WindowFunc").Index(MOD).Set(),
    R("Ed_FftAverage", "FFT_INPUT", "Average").Int(0).Set(),
    R("Ed_FftSmoothing", "FFT_INPUT", "BinSmoothing").Int(0).Set(),
    R("CB_FftOutType", "FFT_OUTPUT", "NeedPhaseInfo").Index().Set(),
    R("Ed_dBOffsetExpr", "FFT_OUTPUT", "UserDbOffset").Text().Analyser(),
};

// ---- Audio Files -------------------------------------------------------------------------------

constexpr std::array<int, 4> WaveBitsItems = {8, 16, 24, 32};

// Chk_TrigRecording (0x1) and Chk_WSUseUniTrig (0x2) share the word Flags: with 0x2 stored,
// checking the first gives 0x3. CB_WaveSaveBitsPerSample selects nothing for a value outside 8,
// 16, 24 and 32, and Keep then lets that value survive an Apply; a fallback item would be a
// selection and replace it.
constexpr T_Binding AudioFileRows[] = {
    R("Chk_SaveWaveDownsampled", "WAVE_SAVE", "Downsampled").Check(),
    R("Ed_SaveWaveMinRate", "WAVE_SAVE", "SampleRate").Expr(8, 1, 1, 2).Keep(),
    R("CB_WaveSaveBitsPerSample", "WAVE_SAVE", "BitsPerSample").Values(WaveBitsItems, -1).Keep(),
    R("Chk_SaveWaveComplex", "WAVE_SAVE", "AsComplexPairs").Check(),
    R("Chk_SaveWaveInvertQ", "WAVE_SAVE", "InvertQChannel").Check(),
    R("Ed_WaveSaveFshift", "WAVE_SAVE", "CenterFrequency").Expr(6, 1, 1, 7).Keep(),
    R("Chk_SaveWaveInfosInHeader", "WAVE_SAVE", "InfoInHeader").Check(),
    R("Chk_SaveWaveWithTimestamps", "WAVE_SAVE", "TimestampsMandatory").Check(),
    R("Chk_SaveWaveInfosInAuxFiles", "WAVE_SAVE", "WriteAuxFile").Check(),
    R("Ed_SaveWaveMaxSize", "WAVE_SAVE", "MaxFileSize").Int(0).Keep(),
    R("Chk_EndlessPlayLoop", "WAVE_ANALYSIS", "PlayInLoops").Check(),
    R("Chk_StopAnalysisWhenWavEnds", "WAVE_ANALYSIS", "StopAnalyzerOnEOF").Check(),
    R("Chk_PlayWaveUpsampled", "WAVE_ANALYSIS", "PlayUpsampled").Check(),
    R("Ed_WS_Pretrig", "WAVE_SAVE", "PreTrigSeconds").Float(1, 1, 2).Keep(),
    R("Ed_WS_Posttrig", "WAVE_SAVE", "PostTrigSeconds").Float(1, 1, 2).Keep(),
    R("Chk_TrigRecording", "WAVE_SAVE", "Flags").Bit(0x1),
    R("Chk_WSUseUniTrig", "WAVE_SAVE", "Flags").Bit(0x2),
    // Written by its change handler: the recorder counts it up while it records.
    R("Ed_WS_FileNr", "WAVE_SAVE", "FileIndex").Int(0).ShowOnly(),
    R("Cb_WSFileMode", "WAVE_SAVE", "TrigRecorderFileMode").Index(MOD),
    R("Ed_FnRecordedAudio2", "WAVE_SAVE", "TrigRecorderFile").Text(),
};

// ---- Spectrum (1) to (4), up to the cursor expression
// ---------------------------------------------

constexpr T_Binding SpectrumRows[] = {
    // Flag words edited bit by bit.
    R("Chk_GraphMinMax", "DISPLAY", "DrawingOptions").Bit(0x1).Analyser(),
    R("Chk_SpBargraph", "DISPLAY", "DrawingOptions").Bit(0x2).Analyser(),
    R("Chk_PeakHoldInGraph", "DISPLAY", "DrawingOptions").Bit(0x8).Analyser(),
    R("Chk_SpMultiStrip", "DISPLAY", "DrawingOptions").Bit(0x10).Analyser(),
    R("Chk_LongTermAvrg", "DISPLAY", "DrawingOptions").Bit(0x20).Analyser(),
    R("Chk_LabelledDiagrams", "DISPLAY", "DrawingOptions").Bit(0x200).Analyser(),
    R("Chk_StereoColorWaterfall", "DISPLAY", "DrawingOptions").Bit(0x1000).Analyser(),
    R("Chk_ClearNonBufferedWF", "DISPLAY", "DrawingOptions").Bit(0x2000).Analyser(),
    R("Chk_DontRedrawWFAfterChangesInConfig", "DISPLAY", "DrawingOptions").Bit(0x4000).Analyser(),
    R("CB_FreqScaleStyle", "DISPLAY", "FreqScaleOptions").ComboBit(0x1).Analyser(),
    R("Chk_FScaleOtherSide", "DISPLAY", "FreqScaleOptions").Bit(0x10).Analyser(),
    R("Chk_ShowStationList", "DISPLAY", "FreqScaleOptions").Bit(0x20).Analyser(),
    R("Chk_Fscale_SplitterForSpectrum", "DISPLAY", "FreqScaleOptions").Bit(0x100).Analyser(),
    R("Chk_TimeGrid", "DISPLAY", "WaterTimeGrid").Bit(0x1).Analyser(),
    R("Chk_TimeGridAuto", "DISPLAY", "WaterTimeGrid").Bit(0x2).Analyser(),
    R("Chk_AmplBarScale", "DISPLAY", "AmplitudeBarOpts").Bit(0x2).Analyser(),
    R("Chk_FrequencyReassigned", "DISPLAY", "ReassignmentFlags").Bit(0x1).Analyser(),
    R("Chk_TimeReassigned", "DISPLAY", "ReassignmentFlags").Bit(0x2).Analyser(),
    // Page 1.
    R("Combo_SpectrumStyleAndPosition", "DISPLAY", "SpectrumStyleNPos").Index(MOD).Analyser(),
    R("Chk_RotateSpectra", "DISPLAY", "SpectrumOrient").Check().Analyser(),
    R("Chk_AmplGrid", "DISPLAY", "AmplitudeGrid").Check().Analyser(),
    R("Chk_OnePixelPerBin", "DISPLAY", "OnePixelPerBin1").Check().Channel(),
    R("Chk_PeakDetCursor", "DISPLAY", "PeakDetCursor").Check(),
    R("Chk_OptWaterAverage", "DISPLAY", "WaterfallAveraging").Check().Analyser(),
    R("Chk_NoWaterScroll", "DISPLAY", "WaterScrollEnabled").CheckNot().Analyser(),
    R("Chk_AmplBarVis", "DISPLAY", "AmplitudeBar").Check().Analyser(),
    R("Chk_AmplBarVis2", "DISPLAY", "AmplitudeBar").Check().ShowOnly().Analyser(),
    R("Ed_SpecGraphArea", "DISPLAY", "SpecGraphArea").Int(100).Analyser(),
    R("CB_SpectrumMaths", "DISPLAY", "SpectrumMathOptions").Index(MOD).Analyser(),
    R("Ed_SpPeakHoldTime", "DISPLAY", "PeakInterval").Float(1, 0, 1).Keep().Analyser(),
    R("Ed_WfStripPixels", "DISPLAY", "WaterStripPixels").Int(100).Analyser(),
    R("Ed_LTAvrgHalfLife", "DISPLAY", "LTAvrgHalfLife").Float(1, 0, 1).Keep().Analyser(),
    R("CB_TimeLabelType", "DISPLAY", "WaterTimeLabel").Index().Analyser(),
    R("Ed_TimeLabelUsedDefd", "DISPLAY", "UserTimeLabel").Text().Analyser(),
    R("Ed_TimeGridSource", "DISPLAY", "TimeGridSource").Text().Analyser(),
    R("CB_TimeGridStyle", "DISPLAY", "TimeGridStyle").Index().Analyser(),
    // Page 2.
    R("Chk_IndividualChannelSettings", "DISPLAY", "ChnIndividualContrast").Check().Analyser(),
    R("Cb_VisualAGCMode", "DISPLAY", "VisualAGCMode").Index(MOD).Channel(),
    R("Ed_VisualAGCRef", "DISPLAY", "VisualAGCRef").Expr(8, 1, 0, 0).Default(-100).Channel(),
    R("Chk_FreqGridGraph", "DISPLAY", "FrequencyGrid").Check().Analyser(),
    R("Chk_FreqGridDotted", "DISPLAY", "FreqGridStyle").Check().Analyser(),
    R("Chk_FreqGridWater", "DISPLAY", "WaterFreqGrid").Check().Analyser(),
    R("Chk_MirrorForLSB", "DISPLAY", "SpectrumMirror").Check().Analyser(),
    R("Chk_LogFreqScale", "DISPLAY", "LogFreqScale").Check().Analyser(),
    R("Chk_SplitFreqScale", "DISPLAY", "SplitFreqScale").Check().Analyser(),
    R("Ed_FScaleSize", "DISPLAY", "FreqScaleFixedSize").Int(0).Analyser(),
    R("Ed_RadioFreqOffset", "DISPLAY", "FreqOffset").Expr(8, 1, 1, 6).Default(0).Analyser(),
    R("Ed_AmplBarSize", "DISPLAY", "AmplitudeBarSize").Int(50).Analyser(),
    R("Ed_AmplBarRange", "DISPLAY", "AmplitudeBarRange").ExprG(8).Keep().Analyser(),
    R("Ed_AmplBarChnsFromWatchWindow", "DISPLAY", "AmplBarShowChannelsFromWatchWindow")
        .BitList()
        .Analyser(),
    R("Chk_ShowCorrelation", "DISPLAY", "CorrelogramVisible").Check().Analyser(),
    // Written by their change handlers at once.
    R("Ed_Ch1Width", "DISPLAY", "SplitFreqPercent").Int(0).ShowOnly().Analyser(),
    R("Ed_Ch2Width", "DISPLAY", "SplitFreqPercent2").Int(0).ShowOnly().Analyser(),
    R("Ed_Ch3Width", "DISPLAY", "SplitFreqPercent3").Int(0).ShowOnly().Analyser(),
    R("Ed_Ch4Width", "DISPLAY", "SplitFreqPercent4").Int(0).ShowOnly().Analyser(),
    R("Ed_Ch5Width", "DISPLAY", "CorrelogramWidthPercent").Int(0).ShowOnly().Analyser(),
    // Page 3.
    R("Pnl_SpectrumBackgndColor", "DISPLAY", "SpectrumBgColor").Colour().Analyser(),
    R("Pnl_SpectrumGridColor", "DISPLAY", "SpectrumGridColor").Colour().Analyser(),
    R("Pnl_SpectrumPen1Color", "DISPLAY", "SpectrumPenColor0").Colour().Analyser(),
    R("Pnl_SpectrumPen2Color", "DISPLAY", "SpectrumPenColor1").Colour().Analyser(),
    R("Pnl_SpectrumPen3Color", "DISPLAY", "SpectrumPenColor2").Colour().Analyser(),
    R("Pnl_SpectrumPen4Color", "DISPLAY", "SpectrumPenColor3").Colour().Analyser(),
    R("Pnl_SpectrumPen5Color", "DISPLAY", "SpectrumPenColor4").Colour().Analyser(),
    R("Pnl_SpectrumPen6Color", "DISPLAY", "SpectrumPenColor5").Colour().Analyser(),
    R("Pnl_SpectrumPen7Color", "DISPLAY", "SpectrumPenColor6").Colour().Analyser(),
    R("Pnl_SpectrumPen8Color", "DISPLAY", "SpectrumPenColor7").Colour().Analyser(),
    R("Pnl_FreqScaleBgColor", "DISPLAY", "FreqscaleBgColor").Colour().Analyser(),
    R("Pnl_FreqScaleFgColor", "DISPLAY", "FreqscaleFgColor").Colour().Analyser(),
    R("Pnl_RadioStationColor", "DISPLAY", "StationFreqColor").Colour().Analyser(),
    R("Pnl_AmplBarBkgnd", "DISPLAY", "AmplBarBgColor").Colour().Analyser(),
    R("Pnl_WaterBackgndColor", "DISPLAY", "WaterBadColor").Colour().Analyser(),
    R("Pnl_WaterGridColor", "DISPLAY", "WaterGridColor").Colour().Analyser(),
    R("Chk_WaterLabelTransparent", "DISPLAY", "WaterLabelTransparent").Check().Analyser(),
    R("Chk_CursorTextTransparent", "DISPLAY", "ReadCursorOpts").BitNot(0x20),
    // Page 4.
    R("CB_3DTimeLabels", "DISPLAY", "TDTimeLabel").Index().Analyser(),
    R("Chk_3DAmplitudeGrid", "DISPLAY", "TDDisplayOptions").Bit(0x1).Analyser(),
    R("Chk_3DScrollLeft", "DISPLAY", "TDDisplayOptions").Bit(0x2).Analyser(),
    R("Chk_3DHideMainFreqScale", "DISPLAY", "TDDisplayOptions").Bit(0x10).Analyser(),
    R("Ed_FreeRunningSpeed", "SOUND_THREAD", "FreeRunningSpeedPcnt").Int(100),
    R("Chk_CorrelLimitFreq", "DISPLAY", "CorrelogramOptions").Bit(0x1).Analyser(),
    R("Ed_CorrelFmin", "DISPLAY", "CorrelFmin").Float(1, 0, 1).Default(0).Analyser(),
    R("Ed_CorrelFmax", "DISPLAY", "CorrelFmax").Float(1, 0, 1).Default(96000).Analyser(),
    R("Ed_CursorExpression1", "DISPLAY", "UserCursorExpr1").Text(),
};

// The scroll interval's companions, applied after the Memory page.
constexpr T_Binding SpectrumEndRows[] = {
    R("Chk_AutoScrollSpeed", "DISPLAY", "AutoScrollSpeed").Check().Analyser(),
    R("Chk_SmoothScroll", "DISPLAY", "SmoothScroll").Check().Analyser(),
};

// ---- Memory
// --------------------------------------------------------------------------------------

constexpr T_Binding MemoryRows[] = {
    R("Ed_PeriodicSaveSpecBuf", "MEMORY", "PeriodicallySave").Int(0),
    R("Chk_UseFileAsSpectrumBuffer", "MEMORY", "UseFileAsSpectrumBuffer").Check(),
    R("Ed_MaxSpectrumBufSizeMB", "MEMORY", "MaxSpectrumBufferFileSizeMB").Int(40),
    R("Chk_UpdateSpecBufPreview", "SPECTRUM_BUFFER", "PeriodicUpdateOvw").Check(),
    R("Ed_MaxSpectrumBufFftBins", "SPECTRUM_BUFFER", "MaxSpectrumBufferFftBins").Int(16384),
    R("Ed_SpectrumBufferName", "MEMORY", "SpectrumBufferFileName").Text(),
};

// ---- Radio DF
// -------------------------------------------------------------------------------------

constexpr T_Binding RadioDfRows[] = {
    R("CB_CDF_Antenna", "ColorDF", "AntennaSetup").Index(MOD),
    R("CB_CDF_IntScaling", "ColorDF", "IntensityScaling").Index(MOD),
    R("CB_CDF_IntSource", "ColorDF", "IntensitySource").Index(MOD),
    R("CB_CDF_ColorScheme", "ColorDF", "ColourSchemeNr").Index(MOD),
    R("CB_CDF_NullingPattern", "ColorDF", "NullingCardioid").Index(MOD),
    R("Ed_CDF_NullDir", "ColorDF", "NullDirection").Expr(8, 1, 0, 1).Default(0),
    R("Ed_CDF_NullDir2", "ColorDF", "NullDirection2").Expr(8, 1, 0, 1).Default(0),
    R("Ed_CDF_NullDir3", "ColorDF", "NullDirection3").Expr(8, 1, 0, 1).Default(0),
    R("Ed_CDF_HEweight", "ColorDF", "Null_H_E_Weight").Expr(8, 1, 1, 3).Default(1.0),
    R("Ed_CDF_NullPwrCorr", "ColorDF", "NullPowerCorr").Expr(8, 1, 1, 3).Default(0.5),
    R("CB_CDF_RotDir", "ColorDF", "RotationalDir").Index(MOD),
    R("Ed_CDFAngleOffset", "ColorDF", "AngleOffset").Int(0).Keep(),
    R("Ed_CDF_CalFile", "ColorDF", "CalibFile").Text(),
    R("Chk_RdfUseCalib", "ColorDF", "UseCalib").Check(),
};

// ---- Markers, ADC calibration and the reference spectrum
// -----------------------------------------

constexpr T_Binding MarkerRows[] = {
    R("Chk_HideAllMarkers", "FREQ_MARKERS", "Hidden").Check(),
    R("Chk_ShowMarkersInScreenshot", "FREQ_MARKERS", "ShowInScreenshot").Check(),
};

// Two rules protect the two numbers: Keep leaves the stored value for an empty text, and
// BIND_POSITIVE leaves it for 0 or below. A typed 0 in Ed_InputImpedance therefore changes
// nothing.
constexpr T_Binding AdcCalibRows[] = {
    R("Ed_MaxInputVolt", "AUDIO_FILE_IO", "AdcFullScaleInputVoltage")
        .ExprG(8)
        .Keep()
        .Also(BIND_POSITIVE),
    R("Ed_InputImpedance", "AUDIO_FILE_IO", "AdcInputImpedance")
        .Expr(8, 1, 1, 3)
        .Keep()
        .Also(BIND_POSITIVE),
    R("Pnl_SpectrumRef", "SPECTRUM_REF", "Color").Colour(),
    R("Chk_RefVisible", "SPECTRUM_REF", "Visible").Check(),
    R("Chk_RefSubtract", "SPECTRUM_REF", "Subtract").Check(),
};

// ---- Filenames
// -------------------------------------------------------------------------------------

constexpr T_Binding FilenameRows[] = {
    R("Chk_UseRelativePaths", "GENERAL", "UseRelativePaths").Check(),
    R("Chk_NoExtraMachineConfig", "GENERAL", "UserConfigAndMachineConfigInOneFile")
        .Check()
        .ShowOnly(),
    R("Chk_LogInputStream", "WEB_STREAMS", "Options").Bit(0x2),
    R("Chk_LogOutputStream", "WEB_STREAMS", "Options").Bit(0x4),
    R("Ed_HtmlBrowser", "SYSTEM", "HtmlBrowser").Text(),
    // Shown relative to the data-files folder or expanded; stored as they stand.
    R("Ed_SpecRefFilename", "SPECTRUM_REF", "FileName").Text(),
    R("Ed_FnameCaptureImage", "CAPTURE", "SequenceName").Text(),
    R("Ed_FnCommandFile", "INTERPRETER", "CommandFileName").Text(),
    R("Ed_FnRecordedAudio", "WAVE_SAVE", "TrigRecorderFile").Text(),
    R("Ed_StationFrequencyList", "GENERAL", "FrequencyListFile").Text(),
    R("Ed_InputWebstreamLog", "WEB_STREAMS", "InputAudioLog").Text(),
    R("Ed_OutputWebstreamLog", "WEB_STREAMS", "OutputAudioLog").Text(),
    R("Ed_OutputWebstreamConfigFile", "WEB_STREAMS", "OutputStreamConfig").Text(),
};

// N is deduced from the array, so the span's length follows the table and adding a row needs no
// count anywhere. The span refers to the array itself, which has static storage, so it stays valid
// for the whole run.
template <size_t N>
std::span<const T_Binding> Rows(const T_Binding (&rows)[N]) {
  return rows;
}

}  // namespace

// A new group needs an enumerator, a table and a case here. As there is no default label, a
// compiler can warn about an enumerator without a case.
std::span<const T_Binding> ConfigDlg_Bindings(T_BindGroup group) {
  switch (group) {
    case T_BindGroup::Trx:
      return Rows(TrxRows);
    case T_BindGroup::System:
      return Rows(SystemRows);
    case T_BindGroup::AudioIO:
      return Rows(AudioRows);
    case T_BindGroup::AudioRates:
      return Rows(AudioRateRows);
    case T_BindGroup::AudioServer:
      return Rows(AudioServerRows);
    case T_BindGroup::Fft:
      return Rows(FftRows);
    case T_BindGroup::AudioFiles:
      return Rows(AudioFileRows);
    case T_BindGroup::Spectrum:
      return Rows(SpectrumRows);
    case T_BindGroup::SpectrumEnd:
      return Rows(SpectrumEndRows);
    case T_BindGroup::Memory:
      return Rows(MemoryRows);
    case T_BindGroup::RadioDf:
      return Rows(RadioDfRows);
    case T_BindGroup::Markers:
      return Rows(MarkerRows);
    case T_BindGroup::AdcCalib:
      return Rows(AdcCalibRows);
    case T_BindGroup::Filenames:
      return Rows(FilenameRows);
  }
  // Reached just for a number that is no enumerator; the caller then walks no rows.
  return {};
}

std::span<const T_Binding> ConfigDlg_AllBindings() {
  // Built at the first call and not changed afterwards, so the returned span stays valid. The rows
  // are copies: a row here has another address than the same row from ConfigDlg_Bindings, so
  // compare controls or keys, not row pointers. Their texts and Items still lead to the literals
  // and static arrays.
  static const std::vector<T_Binding> all = [] {
    std::vector<T_Binding> rows;
    // Relies on the enumerators counting up from 0 without gaps and on Filenames being the last: g
    // runs from 0 to 13. A group added behind Filenames stays out of this list until the bound is
    // moved.
    for (int g = 0; g <= static_cast<int>(T_BindGroup::Filenames); ++g) {
      const auto group = ConfigDlg_Bindings(static_cast<T_BindGroup>(g));
      rows.insert(rows.end(), group.begin(), group.end());
    }
    return rows;
  }();
  return all;
}
