// Preset 0, "Default settings": every user default, set over a zero-filled user record in the
// order of the groups below. A setting not named here stays 0 or empty. Folder-relative paths are
// stored as written; the paths built from the data-files folder are absolute.
#include <cstring>
#include <string>

#include "analyser/common/units.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_values.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Audio over IP sends to and receives from one address of the local network until the user
// names another.
constexpr const char* LOCAL_NETWORK_PEER = "192.168.1.100";

// Besides the audio settings, this group presets single fields of records that later groups go on
// filling, such as SoundThread and SrCalibrator. The four window placements are reset here, ahead
// of SetReceivers, so that its Visible = 0 for the Sdr window has the last word whatever the reset
// leaves in that field.
void SetGeneralAndAudio(T_UserConfig& u) {
  CFG_SetText(u.MenuText, "Default settings");
  CFG_ResetWindowPlacement(&u.ConfigWindow);
  CFG_ResetWindowPlacement(&u.GeneratorForm);
  CFG_ResetWindowPlacement(&u.FilterControlForm);
  CFG_ResetWindowPlacement(&u.Sdr.Window);

  u.Interpreter.MsgDisplay = 63;
  u.Gps.PosEmitInterval = 10;
  u.Gps.Options = 0;
  u.Gps.SecondsAddedToGPStoSyncSystemTime = 0;
  u.Gps.ExportColumnSeparator = 32;

  T_AudioViaIpConfig& ip = u.AudioViaIp;
  ip.Options = 0;
  // Both directions start with the same peer address and the same port, 1024. They are separate
  // fields, so a user can later receive from one host and send to another.
  CFG_SetText(ip.RcvFromIp, LOCAL_NETWORK_PEER);
  CFG_SetText(ip.SendToIp, LOCAL_NETWORK_PEER);
  ip.RcvFromPort = 1024;
  ip.SendToPort = 1024;

  CFG_SetText(u.FrequencyListFile, CFG_DEFAULT_FREQUENCY_LISTS);
  T_WebStreamsConfig& streams = u.WebStreams;
  CFG_SetText(streams.OutputStreamConfig, "configurations/output_stream_config.txt");
  CFG_SetText(streams.InputAudioLog, "logfiles/stream_log_in.ogg");
  CFG_SetText(streams.OutputAudioLog, "logfiles/stream_log_out.ogg");
  streams.Options = 0;
  streams.OutputStreamReconnTime = 30;
  streams.SaveURLHistory = 1;

  // The helper program is a setting like any other; it is run only where it exists.
  T_AudioFileIoConfig& files = u.AudioFileIo;
  files.ConsADCactive = 0;
  CFG_SetText(files.ConsADCfile, "audio.dat");
  // The command line carries its own sample rate, 11025, as plain text. Nothing derives it from
  // SampleRate below, so a new default rate has to be entered in both places.
  CFG_SetText(files.CmdToStartADCfile, "Feedwell.exe /sr=11025 /ch=1 /chunk=512 /minsize=512");
  CFG_SetText(files.CmdToStopADCfile, "Feedwell.exe /quit");

  // Input and output start at the same nominal rate. UseDifferentOutputSR is 0, so the output
  // follows the input, and NominalOutputSampleRate only gains weight once that switch is set.
  u.SampleRate = 11025;
  u.UseDifferentOutputSR = 0;
  u.ResampleToNominalOutputSR = 0;
  u.NominalOutputSampleRate = 11025;
  u.BitsPerSample = 16;
  u.ExternalAudioOptions = 0;
  u.SrCalibrator.ResampleInputMode = 0;
  u.SoundThread.IQInputSwapChannels = 0;
  u.SoundThread.IQInputAdjustEnable = 0;
  u.SoundThread.IQAdjustBalance = 0;
  u.SoundThread.IQAdjustPhase = 0;
}

// Starting values for the receivers, all in records of their own. The two monitor scopes are
// hidden here as well, index 0 being the input scope and index 1 the output scope; nothing but
// Visible is written, so the rest of their placements stays zero.
void SetReceivers(T_UserConfig& u) {
  u.Sdr.NcoFreqHz = 10700000;
  u.Sdr.Options = 0;
  u.Sdr.TestToneFreq = 0;
  u.Sdr.Window.Visible = 0;
  u.SdrIq.FilterNr = 3;
  u.SdrIq.RFgain_dB = 0;
  u.SdrIq.IFgain_dB = 24;
  u.SdrIq.RefFrequency = 198000;
  u.SdrIq.FftCompensationFile[0] = '\0';
  u.Perseus.BitstreamNr = 0;
  u.Perseus.RFgain_dB = -10;
  u.Perseus.PreselectorNr = 11;
  u.Perseus.RefFrequency = 198000;
  u.Perseus.FftCompensationFile[0] = '\0';
  u.MonitorScopes.Placement[0].Visible = 0;
  u.MonitorScopes.Placement[1].Visible = 0;
}

// Presets the expression export with four columns and then the start-up switches of the sound
// thread. Other fields of the same SoundThread record are written by SetGeneralAndAudio, SetChain
// and SetDigimodesAndKeying, so look there too before concluding that one of them has no default.
void SetExport(T_UserConfig& u) {
  T_ExpressionExportConfig& x = u.ExpressionExport;
  // The number four is written three times: here, as the rows of the table and as the bound of the
  // loop. A fifth column needs all three changed, otherwise it is either not copied or not
  // counted.
  x.NrOfColumns = 4;
  const struct {
    const char *Title, *Exprs, *Format;
  } columns[] = {
      {"Time", "time", "YYYY-MM-DD hh:mm:ss"},
      {"Noise", "noise_n(500,2500)", "##0.0#"},
      {"PeakAmpl", "peak_a(500,2500)", "##0.0#"},
      {"PeakFreq", "peak_f(500,2500)", "###0.0#"},
  };
  // Each row supplies the title, the expression to evaluate and the format of its result. Row 1,
  // for example, becomes the column Noise with the value of noise_n(500,2500), shown as ##0.0#.
  for (int c = 0; c < 4; ++c) {
    CFG_SetText(x.Columns[c].Title, columns[c].Title);
    CFG_SetText(x.Columns[c].Exprs, columns[c].Exprs);
    CFG_SetText(x.Columns[c].Format, columns[c].Format);
  }
  x.Active = 0;
  x.SeparatorChr = 9;
  CFG_SetText(x.FileName, "exported.txt");
  x.PwrFailSafe = 0;
  x.UsePreciseInterval = 1;
  x.WriteIntervalSec = 1.0;

  T_SoundThreadConfig& thread = u.SoundThread;
  thread.PrimaryTimeSource = 1;
  thread.ManualAnalysisStartTime = 0;
  thread.StartSoundInput = 1;
  thread.StartSoundOutput = 0;
  thread.StartSignalGenerator = 0;
  thread.SignalGeneratorUnits = 0;
  thread.StartDigitalFilter = 0;
  thread.DigitalFilterBypass = 1;
}

// Fills the first FFT filter completely, copies it to the second, and then presets the trigger
// part of the circuit. A filter default added after the copy would reach the first filter only.
void SetFilters(T_UserConfig& u) {
  // 3 is 0x1 and 0x2 together, so the filter window shows the input and the output spectrum.
  u.FilterDisplayOptions = 3;
  T_FftFilterConfig& f = u.FftFilter[0];
  f.FilterFftSize = 32768;
  f.FftFilterType = 3;
  f.FftFilterOptions = 0x8000;
  f.FftFilterFC = 650;
  f.FftFilterBW = 200;
  f.FftFilterSW = 50;
  f.FftFreqShift = 0;
  f.FftInvertFrom = 0;
  f.FftInvertTo = 0;
  // The ranges are 500 wide and start at multiples of 1000: r = 0 gives 1000 to 1500, r = 1 gives
  // 2000 to 2500. Flags is 0 for each, so these are only prepared limits.
  for (int r = 0; r < CFG_FILTER_NOTCH_RANGES; ++r) {
    f.NotchRanges[r].Flags = 0;
    f.NotchRanges[r].Start = 1000.0 * (r + 1);
    f.NotchRanges[r].End = 1000.0 * (r + 1) + 500;
  }
  f.FftANotchSpeed = 0.1;
  f.FftANotchWidth = 5;
  f.FftANRegionWidth = 20;
  f.FftANotchThrsh = 4;
  f.FftANotchBurstReject = 6;
  f.FftANotchNumCombLines = 0;
  f.FftANotchCombSpacing = 50;
  f.FftDenoiserLvl = -80;
  f.ChirpRate = 0;
  f.DecimateOutputSRateBy = 1;
  f.GraphMinLevel = -100;
  f.GraphMaxLevel = 0;
  f.FftFilterPlugin[0] = '\0';
  f.When2CallPlugin = 1;
  for (double& parameter : f.FFPluginParam) parameter = 0;
  f.PluginWinX = 10;
  f.PluginWinY = 10;
  f.PluginWinWidth = 320;
  f.PluginWinHeight = 240;
  // Has to follow the last assignment to f, because the second filter receives whatever the first
  // one holds at this moment.
  CFG_CopyRecord(u.FftFilter[1], f);
  // The one difference between the two filters: option bit 0x8000 is set in the first and cleared
  // in the second. With the default options this leaves 0x8000 & ~0x8000 = 0.
  u.FftFilter[1].FftFilterOptions &= ~0x8000;

  T_CircuitConfig& c = u.Circuit;
  c.TrigLevel = 0;
  c.TrigHysteresis = 20;
  c.PretriggerTime = 0;
  c.TrigTimerIntvl = 1.0;
  c.TrigSource = 0;
  c.TrigMode = 0;
  c.TrigPolarity = 1;
}

// The first blackbox serves as the template for all others. Its fields must be complete before the
// loop at the end copies it; a value that is to differ in one box belongs after that loop.
void SetBlackboxes(T_UserConfig& u) {
  T_BlackboxConfig& b = u.Blackbox[0];
  b.CompType = 0;
  b.BandpassFC = 1500;
  b.BandpassBW = 1400;
  b.DeModType = 0;
  b.DeModOptions = 0;
  b.AdderInputGainA = 1;
  b.AdderInputGainB = 1;
  b.AdderMultiplierMode = 0;
  b.DCRejectTimeConst = 10;
  b.DelaySeconds = 0.5;
  b.AdderGain = 0;
  b.InputGain = 1;
  b.FeedbackGain = 0.9;
  b.BypassGain = 0;
  b.DeModFC = 2500;
  b.DeModBW = 1000;
  b.DeModFact = 1;
  b.DeModCarr = 1;
  b.DeemphTimeConst = 0.00005;
  b.Limiter_dB_above_FS = -6;
  b.Limiter_dB_above_AVRG = 10;
  b.NbRampTime = 0.002;
  b.NbTrigLevel = 10;
  b.NbAvrgDetTimeConst = 5;
  b.NbAvrgDetFallTimeConst = 0;
  b.NbPreTriggerTime = 0.0005;
  b.NbPostTriggerTime = 0.0005;
  b.EVE_NB_TrigLevel = 1500;
  b.HumFiltFC = 50;
  b.HumFiltEndStop = 0.5;
  b.HumFiltSlewRate = 0.01;
  b.HumFiltTrkCycle = 0.5;
  b.HumFiltStages = 4;
  b.HumFiltTrackAlgo = 11;
  b.HumFiltFlags = 0;
  // The search range 49.8 to 50.2 lies evenly around HumFiltFC, 50. The text is not built from
  // that field, so another default hum frequency means changing both.
  CFG_SetText(b.HumFreqExpr, "peak_f(#1,49.8,50.2)");
  b.AGCMode = 0;
  b.AGCFlags = 0;
  b.AGCTargetLevel = -3;
  b.AGCMinGain = -20;
  b.AGCMaxGain = 80;
  b.AGCCustomAttack = 1;
  b.AGCCustomDecay = 0.1;
  for (int i = 1; i < CFG_BLACKBOXES; ++i) CFG_CopyRecord(u.Blackbox[i], b);
}

void SetChain(T_UserConfig& u) {
  u.InputPreprocFlags = 0;
  u.InputPreprocNCOFreq = 0;
  // A divisor of 1 leaves the input rate as it is: 11025 / 1 = 11025 S/s. It must be written out,
  // since the zero-filled record would otherwise hold 0, which is no usable divisor. The same goes
  // for the other factors that are set to 1, such as RateDivisor of the FFT.
  u.SampleRateDivisor = 1;
  u.ResampleQuality1 = 1;
  u.SpectrumPlayer.FinMin = 0;
  u.SpectrumPlayer.FinMax = 3000;
  u.SpectrumPlayer.FoutMin = 0;

  u.UseRelativePaths = 1;
  u.LockWindows = 0;
  u.UseMousewheelToZoomOrScroll = 1;
  // -1 stands for no preference. The zero of an untouched record would be read as a frequency of 0
  // Hz, so both fields need an explicit value.
  u.PrefRxAudioCenterFreq = -1;
  u.PrefTxAudioCenterFreq = -1;
  T_SoundThreadConfig& thread = u.SoundThread;
  thread.ADC_Channels = 1;
  thread.DAC_Channels = 1;
  thread.MinimizeLatency = 0;
  thread.ChainBothChannels = 0;
  thread.DAC_Switches = 9;
  u.MaxSpectrumBufferFftBins = 2048;
  u.PeriodicUpdateOvw = 0;
  u.WaveAnalysis.WaveAnalysisSp = 1;
  u.WaveAnalysis.WaveAnalysisFullScaleSampleValue = 1.0;
  u.WaveAnalysis.WaveAnalysisNumThreads = 1;
}

// Fills the display of the first analyser only; SetSecondAnalyserAndFft copies it to the second
// one later. The colours of the same record come from SetMarkersAndColours.
void SetDisplay(T_UserConfig& u) {
  T_SpectrumDisplayConfig& d = u.Display[0];
  d.ChnIndividualContrast = 0;
  // Gives every display part the same contrast, palette and amplitude range. It has to run before
  // the single parts are adjusted below, since it also writes the correlogram part, whose AmplMin
  // and AmplMax of -120 and 0 are then replaced by -1 and 10.
  for (T_SpectrumChannelDisplay& channel : d.Channels) {
    channel.VisualAGCMode = 0;
    channel.VisualAGCRef = -100;
    channel.AmplMin = -120;
    channel.AmplMax = 0;
    channel.ColorPalContrast = 100;
    channel.ColorPalBrightness = 128;
    channel.ColorPalSaturation = 128;
    CFG_SetPaletteFile(u, channel, "sunrise");
  }
  u.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
  d.Channels[0].OnePixelPerBin = 0;
  d.Channels[1].OnePixelPerBin = 0;
  d.WaterStripPixels = 100;
  d.SplitFreqScale = 0;
  d.SplitFreqPercent[0] = 50;
  d.CorrelogramVisible = 0;
  d.CorrelogramOptions = 0;
  d.CorrelogramWidthPercent = 33;
  // The correlogram keeps its lag range and amplitude range in its own display part.
  T_SpectrumChannelDisplay& correlogram = d.Channels[CFG_CORRELOGRAM_PART];
  correlogram.FreqMin = -0.1;
  correlogram.FreqMax = 0.1;
  correlogram.AmplMin = -1.0;
  correlogram.AmplMax = 10.0;
  d.AmplitudeBar = 0;
  d.AmplitudeBarOpts = 2;
  d.AmplitudeBarSize = 75;
  d.AmplitudeBarRange = 100;
  d.AmplBarShowChannelsFromWatchWindow = 0;
  d.FrequencyGrid = 1;
  d.WaterFreqGrid = 0;
  d.FreqGridStyle = 1;
  CFG_SetText(d.WaterLabelFontName, "Arial");
  d.WaterLabelFontSize = 8;
  CFG_SetText(d.ScaleFontName, "Courier New");
  d.ScaleFontSize = 8;
  CFG_SetText(d.SpectrumGridFontName, "Arial");
  d.SpectrumGridFontSize = 8;
  d.SpectrumGridFontStyle = 0;
  d.TimeGridSource[0] = '\0';
  d.WaterTimeLabel = 3;
  d.TDTimeLabel = 1;
  CFG_SetText(d.UserTimeLabel, "YYYY-MM-DD hh:mm:ss");
  d.TimeGridStyle = 1;
  d.TDDisplayOptions = 1;
  CFG_SetText(d.TDFontName, "Arial");
  d.TDFontSize = 9;
  d.Channels[0].FreqMin = 0;
  // The upper edge stays below half the default sample rate, 11025 / 2 = 5512.5 Hz, so the whole
  // visible range can carry signal. Raising it goes together with a higher SampleRate.
  d.Channels[0].FreqMax = 5000;
  d.Channels[1].FreqMin = 600;
  d.Channels[1].FreqMax = 800;
  d.FreqOffset = 0;
  d.EditFWithoutOffset = 0;
  d.WaterScrollEnabled = 1;
  d.SmoothScroll = 1;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 2;
  d.WaterTimeGrid = 3;
  d.TimeGridSeconds = 60;
}

// Presets both calibrators, the test generator and the circuit's generator and monitor
// connections. Both calibrators start disabled, with their reference frequency and limits already
// filled in for when they are switched on.
void SetCalibratorsAndGenerator(T_UserConfig& u) {
  T_SrCalibratorConfig& sr = u.SrCalibrator;
  sr.Enabled = 0;
  sr.Options = 0;
  sr.MeasureOnly = 0;
  sr.Algorithm = 1;
  sr.ConnectTo = 1;
  sr.MinRefAmpl = -80;
  sr.RefFrequency = 15625;
  sr.UpdateCycle = 10;
  sr.CalibBandwidth = 1.0;
  sr.MaxOffset_ppm = 5.0;
  sr.Averages = 200;
  sr.ScopeOpt = 0;

  T_TestGeneratorConfig& g = u.Generator;
  g.UseSineTable = 0;
  g.IQOutput = 0;
  g.NoiseLevel = -50;
  g.NoiseOn = 0;
  g.AmModFreq = 1;
  g.AmModFactor = 1;
  g.AmModCarrier = 1;
  g.AmDutyCyclePcnt = 50;
  g.AmModWave = 0;
  g.FmModWave = 0;
  g.FmModFreq = 100;
  g.FmModDeviation = 240.5;
  g.FmDutyCyclePcnt = 50;
  g.ArbitraryWaveformFile[0] = '\0';
  g.LoadAWFromFile = 0;
  CFG_SetText(g.ArbitraryWaveformFormula, "sin(2*pi*x)");
  // The sine frequencies rise in steps of 100: i = 0 gives 900, i = 1 gives 1000, i = 2 gives
  // 1100. All oscillators are enabled at the same amplitude, but without modulation, so the AM and
  // FM values above wait for AmMod or FmMod to be set.
  for (int i = 0; i < CFG_FUNCTION_GENERATORS; ++i) {
    T_FunctionGeneratorConfig& oscillator = g.Generators[i];
    oscillator.Enabled = 1;
    oscillator.AmMod = 0;
    oscillator.FmMod = 0;
    oscillator.SinFreq = 900 + 100 * i;
    oscillator.SinAmpl = 0.1;
  }
  u.Circuit.ConnectGeneratorToInput = 3;
  u.Circuit.ConnectGeneratorToOutput = 0;
  u.Circuit.InputMonitorSource = 1;
  u.Circuit.OutputMonitorSource = 3;

  T_FoCalibratorConfig& fo = u.FoCalibrator;
  fo.Enabled = 0;
  fo.ConnectTo = 1;
  fo.MinRefAmpl = -60;
  fo.RefFrequency = 2000;
  fo.CalibBandwidth = 10;
  fo.MaxFreqOffset = 10;
  fo.Averages = 200;
}

void SetRecording(T_UserConfig& u) {
  u.WaveAnalysis.PlayInLoops = 0;
  u.WaveAnalysis.StopAnalyzerOnEOF = 1;
  u.WaveAnalysis.PlayUpsampled = 1;
  T_WaveSaveConfig& w = u.WaveSave;
  w.Downsampled = 0;
  w.SampleRate = 4000;
  w.WaveFileFormat = 2;
  w.WaveSaveFileMode = 2;
  w.InfoInHeader = 1;
  w.TimestampsMandatory = 0;
  w.WriteAuxFile = 0;
  w.MaxFileSize = 1400;
  w.BitsPerSample = 16;
  w.Flags = 0;
  w.Source = 259;
  w.FileIndex = 0;
  CFG_SetText(w.TrigRecorderFile, "RecordedAudio_nnnn.WAV");
  w.TrigRecorderFileMode = 0;
  w.PreTrigSeconds = 5;
  w.PostTrigSeconds = 5;
}

// Keying times are in milliseconds: the relay leads by 50 and the follow-up lasts 500. The second
// half continues the circuit record that SetFilters and SetCalibratorsAndGenerator began.
void SetDigimodesAndKeying(T_UserConfig& u) {
  u.Dcf77.Active = 0;
  u.Dcf77.F_center = 650;
  u.VoxSource = 0;
  u.RelayLeadTime = 50;
  u.FollowUpTime = 500;
  u.VoxTrigLevel = 1024;
  u.SoundThread.AudioOutputLatency_ms = 0;

  T_CircuitConfig& c = u.Circuit;
  T_FreqMixerConfig& mixer = c.Mixers[0];
  mixer.FreqMixerEnabled = 0;
  mixer.MixerDcReject = 0;
  mixer.MixerFrequency = 700;
  mixer.MixerSideband = 0;
  c.MixerHilbertLength = 37;
  c.ConnectSlider1 = 5;
  c.ConnectInfoText = -1;
  // Gain 0 passes the signal unchanged, while 6 and 7 are set to 0. Gains 1 to 5 are not named in
  // any group and therefore keep the zero of the cleared record.
  c.Gain[0] = 1.0;
  c.Gain[6] = 0;
  c.Gain[7] = 0;
}

void SetAutomation(T_UserConfig& u) {
  T_PeriodicActionConfig& periodic = u.PeriodicActions;
  periodic.Time_From = 0;
  // Times of day count in seconds, so 0 to 86399 covers the whole day: 24 * 3600 - 1 = 86399.
  periodic.Time_To = 86399;
  periodic.TimeInterval = 900;
  periodic.TimerActive = 0;
  CFG_SetText(periodic.Actions[0], "capture");
  T_ScreenCaptureConfig& capture = u.Capture;
  // The folder and the file name are joined without a separator, so this relies on
  // CFG_GetSubdirPath ending its result with one. The two paths built in SetMarkersAndColours
  // depend on the same rule.
  CFG_SetText(capture.SequenceName,
              (std::string(CFG_GetSubdirPath("screenshots")) + "capt").c_str());
  capture.UseJpegFormat = 1;
  capture.JpegQuality = 50;
  capture.Options = 2;
  capture.InfoOvl = 1;
  capture.InfoPos = 1;
  capture.InfoStk = 1;
  // The stored text is an expression in its own right, so the escaped quotes are part of the
  // value: they enclose the literal pieces that are joined with the results of str().
  CFG_SetText(capture.InfoDef[0],
              "\"Date=\"+str(\"YYYY-MM-DD\",now)+\" Time=\"+str(\"hh:mm\",now)");
  CFG_SetText(capture.InfoDef[1],
              "\"Freq= \"+str(\"###0.#\",water.f_min)+\"...\"+"
              "str(\"###0.#\",water.f_max)+\" Hz\"");
  u.ConditionalActions.Active = 0;
  u.ConditionalActions.EvalIntv = 200;

  // Captures at 22:00, 00:00, 04:00 and 06:00; the other entries are unused.
  T_ScheduleConfig& schedule = u.Schedule;
  schedule.NumEvents = 12;
  // Must come before the four real entries are written. 0 is a valid time, midnight, as the second
  // entry shows, so a zero-filled entry would look scheduled; -1 marks it as unused.
  for (T_ScheduleEntry& entry : schedule.Entries) entry.Time = -1;
  const int32_t times[] = {79200, 0, 14400, 21600};
  for (int e = 0; e < 4; ++e) {
    // Seconds since midnight: 79200 / 3600 = 22, 14400 / 3600 = 4, 21600 / 3600 = 6. Entries from
    // index 4 on keep -1, although NumEvents counts twelve.
    schedule.Entries[e].Time = times[e];
    CFG_SetText(schedule.Entries[e].ActionCmd, "capture");
  }
}

void SetMarkersAndColours(T_UserConfig& u) {
  // Reads one colour per marker, so the table CFG_MarkerColours needs at least CFG_FREQ_MARKERS
  // elements; whoever raises that number must extend the table.
  for (int n = 0; n < CFG_FREQ_MARKERS; ++n) u.FreqMarkers[n].Color = CFG_MarkerColours[n];
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  T_FreqMarker& decoder = u.FreqMarkers[0];
  CFG_SetText(decoder.Name, "decoder");
  // The two texts belong together: SetProc assigns the marker's position x to the variable that
  // GetFunc reads back. If only one were renamed, the marker would no longer follow the value it
  // sets.
  CFG_SetText(decoder.SetProc, "digimode.decoder.afc.freq=x");
  CFG_SetText(decoder.GetFunc, "digimode.decoder.afc.freq");

  T_SpectrumDisplayConfig& d = u.Display[0];
  d.SpectrumBgColor = 0x000000;
  d.SpectrumGridColor = 0x808080;
  const int32_t pens[8] = {0x00FFFF, 0xFF7F7F, 0x00FF00, 0x800000,
                           0x0000FF, 0x4080FF, 0x8000FF, 0xFF80FF};
  // Copies 8 * 4 = 32 bytes whatever the size of the target, so SpectrumPenColor has to hold at
  // least eight 32-bit values.
  std::memcpy(d.SpectrumPenColor, pens, sizeof(pens));
  d.FreqscaleBgColor = 0xFFFFFF;
  d.FreqscaleFgColor = 0x000000;
  d.StationFreqColor = 0xFFFF00;
  d.AmplBarBgColor = 0xFF0000;
  d.WaterBadColor = 0x3F3F3F;
  d.WaterGridColor = 0xFFFFFF;
  d.WaterLabelTextColor = 0xFFFFFF;
  d.WaterLabelBkgndColor = 0x000000;
  d.WaterLabelTransparent = 1;
  d.CursorTextColor = 0x7F7FFF;
  d.CursorBkgndColor = 0x000000;
  u.ReadCursorMode = 1;
  u.ReadCursorOpts = 40;
  u.PeakDetCursor = 1;

  CFG_SetText(u.SpectrumRefFileName, (std::string(CFG_GetSubdirPath("")) + "spectrum.ref").c_str());
  u.SpectrumRefColor = 0xFF7F7F;
  u.SpectrumRefVisible = 0;
  u.SpectrumRefSubtract = 0;
  // Every instance has a script of its own.
  const std::string script =
      InstanceNumber == 0 ? "testcmd.txt" : "testcmd" + std::to_string(InstanceNumber) + ".txt";
  // Instance 0 gets testcmd.txt and instance 2 gets testcmd2.txt. InstanceNumber must therefore be
  // final before the defaults are set. The numbering differs from CFG_UserMenuFileName, which adds
  // one to the instance.
  CFG_SetText(u.Interpreter.CommandFileName,
              (std::string(CFG_GetSubdirPath("command_files")) + script).c_str());
}

// The FFT export and the time-domain scope; the watch window's pens are one pixel wide, the
// narrowest a file can give them.
void SetFftExportScopeAndPens(T_UserConfig& u) {
  T_FftExportConfig& e = u.FftExport;
  e.FftExportOptions = 0;
  e.FftExportFormat = 0;
  e.FftExportHeaders = 0;
  e.FftExportSeparator = 9;
  e.FftExportMaxNrBins = 1024;
  e.FftExportMaxFileSize = 0;
  e.FftExportStartFreqHz = 0;
  CFG_SetText(e.FftExportTimeFormat, "YYYY-MM-DD hh:mm:ss.s");
  CFG_SetText(e.FftExportFileName, "FftLog1.txt");
  // These two repeat values from SetCalibratorsAndGenerator, and this group runs later. A new
  // default for either field has to be entered here to take effect.
  u.SrCalibrator.MaxOffset_ppm = 5.0;
  u.SrCalibrator.MinRefAmpl = -80;

  T_TDScopeConfig& s = u.TDScope;
  s.NrOfChannels = 1;
  s.Mode = 0;
  s.HorzScalePercent = 100;
  s.DispBufSamples = 0;
  s.DispZoomedStart = 0;
  s.Averages = 0;
  s.UseMovingAverage = 1;
  s.Decimation = 1;
  s.TriggerCoupling = 0;
  s.PretriggerPercent = 50;
  s.TriggerLevel = 0;
  s.TriggerSyncTime = 0.07499;
  s.DispPhaseRange = 360;
  s.BkgndColor = 0x000000;
  s.ScaleColor = 0xCFCFCF;
  s.LabelColor = 0xCFCFCF;
  s.GridColor = 0xCFCFCF;
  // Prepares all scope channels, though NrOfChannels shows just one at first. ConnectTo counts
  // from 1, so channel 0 is tied to 1 and channel 1 to 2. The first channel has its own reference
  // frequency and colours; all later ones share the second set.
  for (int c = 0; c < CFG_TDSCOPE_CHANNELS; ++c) {
    T_TDScopeChannel& channel = s.Channels[c];
    channel.DisplayStyle = 2;
    channel.ShowWhat = 4;
    // Full scale, so that a loud input shows as the sine it is (not clipped to a square wave).
    channel.AmplMin = -100;
    channel.AmplMax = 100;
    channel.ConnectTo = c + 1;
    channel.RefFrequency = c == 0 ? 650 : 800;
    channel.ZeroDecibelValue = 100;
    channel.UseFOCalib = 1;
    channel.PenColor = c == 0 ? 0x0000FF : 0xFF7F7F;
    channel.PhzColor = c == 0 ? 0x00FF00 : 0xFF00FF;
  }
  for (T_WatchChannel& pen : u.Watch.Channels) pen.PenWidth = 1;
}

// Analyser 2 shows what analyser 1 shows, but stays switched off; both analyse the same way.
void SetSecondAnalyserAndFft(T_UserConfig& u) {
  // The copy on the next line replaces the whole record, this flag included, so the second
  // analyser's own flag is kept aside and put back. In a zero-filled record it is 0, which means
  // off.
  const int32_t secondActive = u.Display[1].SpectrumActive;
  CFG_CopyRecord(u.Display[1], u.Display[0]);
  u.Display[1].SpectrumActive = secondActive;

  T_FftConfig& fft = u.Fft[0];
  CFG_ConnectSpectrumInputs(fft, 1, 0, 0, 0);
  T_FftParams& channel = fft.Params[0];
  channel.RateDivisor = 1;
  // At 11025 S/s and a divisor of 1, 8192 samples span about 0.74 s, which gives a resolution of
  // 11025 / 8192, or about 1.35 Hz.
  channel.NrOfSamples = 8192;
  channel.Average = 0;
  channel.WindowFunc = 2;
  channel.ComplexFFT = 0;
  channel.CenterFrequency = 0;
  // This is the unit that remains: SetDisplay writes the same field earlier, and the loop below
  // carries the value set here to the other channels.
  channel.PhysicalUnit = UNIT_dB;
  channel.NeedPhaseInfo = 0;
  fft.ApplyFOCalib = 0;
  fft.TrigOptions = 0;
  fft.TriggeredAverages = 0;
  fft.LoSweepRate = 0;
  fft.LoSweepMode = 0;
  fft.AntiAlias = 1;
  // The copies build on each other: first channel 0 goes to the other channels, then the finished
  // analyser goes to the second one. ConnectSpectrumTo follows last, because the copy would
  // overwrite it.
  for (int c = 1; c < CFG_FFT_CHANNELS; ++c) CFG_CopyRecord(fft.Params[c], channel);
  CFG_CopyRecord(u.Fft[1], fft);
  u.Fft[1].ConnectSpectrumTo = 2;
}

}  // namespace

// Sets defaults that live outside the user record: two fields of the machine settings, the input
// scaling values and the digital-mode channels. It changes global state directly, so unlike
// CFG_SetUserDefaults it cannot be tried on a separate record.
void CFG_SetModuleDefaults() {
  MConfig.StopBuggingMe = 0;
  MConfig.AutoOpenErrorWindow = 1;
  AdcFullScaleInputVoltage = 1.0;
  AdcInputImpedance = 600.0;
  // The digital-mode channels are the engine's records; channels 2 to 4 copy channel 1.
  T_DigimodeConfig& channel = DigimodeConfig[0];
  channel.Active = 0;
  channel.DemodSource1 = 1;
  channel.ComplexInput = 0;
  channel.ModulatorDest1 = 3;
  channel.ModulatorDest2 = 0;
  channel.ScopeHorzOpt = 4;
  // Copies the whole record, so fields of the first channel that are not named above reach the
  // other channels with whatever value they have at that time.
  for (int c = 1; c < DIGIMODE_CHANNELS; ++c) CFG_CopyRecord(DigimodeConfig[c], channel);
}

// Expects a zero-filled record, since many settings get their default simply by not being written.
// It neither clears the record nor writes GuardStart and GuardEnd. The order matters: where two
// groups write one field the later wins, and SetSecondAnalyserAndFft must stay behind SetDisplay
// and SetMarkersAndColours, because it copies the display that those two fill.
void CFG_SetUserDefaults(T_UserConfig& u) {
  SetGeneralAndAudio(u);
  SetReceivers(u);
  SetExport(u);
  SetFilters(u);
  SetBlackboxes(u);
  SetChain(u);
  SetDisplay(u);
  SetCalibratorsAndGenerator(u);
  SetRecording(u);
  SetDigimodesAndKeying(u);
  SetAutomation(u);
  SetMarkersAndColours(u);
  SetFftExportScopeAndPens(u);
  SetSecondAnalyserAndFft(u);
}
