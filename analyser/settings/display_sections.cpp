// The displays of the two analysers: "DISPLAY" and "DISPLAY2".
#include <vector>

#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"

namespace {

using D = T_SpectrumDisplayConfig;
using C = T_SpectrumChannelDisplay;
using U = T_UserConfig;
using Modules = T_CfgModules;

// The base for the keys of T_SpectrumDisplayConfig: analyser 0 is "DISPLAY", 1 is "DISPLAY2". Keys
// marked with In(...) are not offsets into this record but into the one named there.
void* Display(const T_CfgRecords& records, int analyser) {
  return &records.User->Display[analyser];
}

// Both sections hold the read-out cursor keys; only those of "DISPLAY" count.
bool FirstAnalyser(const T_CfgIo& io) { return io.Instance == 0; }

// The correlogram's lag and amplitude ranges are kept where the display takes them from.
#define CORRELOGRAM(field) Channels[CFG_CORRELOGRAM_PART].field

// The cursor keys at the top lie outside the display record, so each needs its In(...) to match
// the type given to CFG_KEY; a mismatch would apply the offset to the wrong record. They are
// written in both sections, but the values in "DISPLAY2" are not read back. The correlogram's
// amplitude range appears under two pairs of names: "CorrelAmplMin" and "CorrelAmplMax" are only
// written, while "CorrelatorAmplMin" and "CorrelatorAmplMax" are also read. Keys with Fixed or
// FixedText go back to that value when the file lacks them; the others keep the current one.
constexpr T_CfgKey DisplayKeys[] = {
    CFG_KEY(U, ReadCursorMode, "ReadCursorMode").In(T_CfgBase::User).ReadWhen(FirstAnalyser),
    CFG_KEY(U, ReadCursorOpts, "ReadCursorOpts").In(T_CfgBase::User).ReadWhen(FirstAnalyser),
    CFG_KEY(U, PeakDetCursor, "PeakDetCursor").In(T_CfgBase::User).ReadWhen(FirstAnalyser),
    CFG_KEY(Modules, PeakDetCursorFreq, "PeakDetCursorFreq")
        .In(T_CfgBase::Modules)
        .ReadWhen(FirstAnalyser),
    CFG_KEY(U, UserCursorExpr1, "UserCursorExpr1")
        .In(T_CfgBase::User)
        .MaxLen(254)
        .ReadWhen(FirstAnalyser),
    CFG_KEY(D, Channels[0].SpectrumSource, "SpectrumSource").Fixed(0),
    CFG_KEY(D, Channels[0].FreqMin, "FreqMin"),
    CFG_KEY(D, Channels[0].FreqMax, "FreqMax"),
    CFG_KEY(D, Channels[1].SpectrumSource, "SpectrumSource2").Fixed(0),
    CFG_KEY(D, Channels[1].FreqMin, "FreqMin2"),
    CFG_KEY(D, Channels[1].FreqMax, "FreqMax2"),
    CFG_KEY(D, FreqOffset, "FreqOffset"),
    CFG_KEY(D, EditFWithoutOffset, "EditFWithoutOffset"),
    CFG_KEY(D, Channels[0].AmplMin, "AmplMin"),
    CFG_KEY(D, Channels[0].AmplMax, "AmplMax"),
    CFG_KEY(D, Channels[1].AmplMin, "AmplMin2"),
    CFG_KEY(D, Channels[1].AmplMax, "AmplMax2"),
    CFG_KEY(D, CORRELOGRAM(AmplMin), "CorrelAmplMin").WriteOnly(),
    CFG_KEY(D, CORRELOGRAM(AmplMax), "CorrelAmplMax").WriteOnly(),
    CFG_KEY(D, SpectrumActive, "SpectrumActive"),
    CFG_KEY(D, SpectrumOrient, "SpectrumOrient"),
    CFG_KEY(D, SpecGraphArea, "SpecGraphArea").Fixed(100),
    CFG_KEY(D, DrawingOptions, "DrawingOptions"),
    CFG_KEY(D, LongTermAvrgOptions, "LongTermAvrgOptions"),
    CFG_KEY(D, Channels[0].OnePixelPerBin, "OnePixelPerBin1"),
    CFG_KEY(D, Channels[1].OnePixelPerBin, "OnePixelPerBin2"),
    CFG_KEY(D, LogFreqScale, "LogFreqScale"),
    CFG_KEY(D, WaterStripPixels, "WaterStripPixels"),
    CFG_KEY(D, SplitFreqScale, "SplitFreqScale"),
    CFG_KEY(D, SplitFreqPercent[0], "SplitFreqPercent"),
    CFG_KEY(D, SplitFreqPercent[1], "SplitFreqPercent2"),
    CFG_KEY(D, SplitFreqPercent[2], "SplitFreqPercent3"),
    CFG_KEY(D, SplitFreqPercent[3], "SplitFreqPercent4"),
    CFG_KEY(D, CorrelogramVisible, "CorrelogramVisible"),
    CFG_KEY(D, CorrelogramOptions, "CorrelogramOptions"),
    CFG_KEY(D, CorrelFmin, "CorrelFmin"),
    CFG_KEY(D, CorrelFmax, "CorrelFmax"),
    CFG_KEY(D, CorrelogramWidthPercent, "CorrelogramWidthPercent"),
    CFG_KEY(D, CORRELOGRAM(FreqMin), "CorrelatorLagMin"),
    CFG_KEY(D, CORRELOGRAM(FreqMax), "CorrelatorLagMax"),
    CFG_KEY(D, CORRELOGRAM(AmplMin), "CorrelatorAmplMin"),
    CFG_KEY(D, CORRELOGRAM(AmplMax), "CorrelatorAmplMax"),
    CFG_KEY(D, AmplitudeBar, "AmplitudeBar"),
    CFG_KEY(D, AmplitudeBarOpts, "AmplitudeBarOpts"),
    CFG_KEY(D, AmplitudeBarSize, "AmplitudeBarSize"),
    CFG_KEY(D, AmplitudeBarRange, "AmplitudeBarRange"),
    CFG_KEY(D, AmplBarShowChannelsFromWatchWindow, "AmplBarShowChannelsFromWatchWindow").Fixed(0),
    CFG_KEY(D, SpectrumMirror, "SpectrumMirror"),
    CFG_KEY(D, WaterLabelFontName, "WaterLabelFontName").FixedText("Arial"),
    CFG_KEY(D, WaterLabelFontSize, "WaterLabelFontSize").Fixed(8),
    CFG_KEY(D, ScaleFontName, "ScaleFontName").FixedText("Courier New"),
    CFG_KEY(D, ScaleFontSize, "ScaleFontSize").Fixed(8),
    CFG_KEY(D, SpectrumGridFontName, "SpectrumGridFontName").FixedText("Arial"),
    CFG_KEY(D, SpectrumGridFontSize, "SpectrumGridFontSize").Fixed(8),
    CFG_KEY(D, SpectrumGridFontStyle, "SpectrumGridFontStyle").Fixed(0),
    CFG_KEY(D, FreqScaleOptions, "FreqScaleOptions"),
    CFG_KEY(D, FreqScaleFixedSize, "FreqScaleFixedSize").Fixed(0),
    CFG_KEY(D, SpectrumStyleNPos, "SpectrumStyleNPos"),
    CFG_KEY(D, SpectrumMathOptions, "SpectrumMathOptions"),
    CFG_KEY(D, SpecialDisplayMode, "SpecialDisplayMode"),
    CFG_KEY(D, ReassignmentFlags, "ReassignmentFlags").Fixed(0),
    CFG_KEY(D, WaterLineWidth, "WaterLineWidth"),
    CFG_KEY(D, WaterScrollEnabled, "WaterScrollEnabled"),
    CFG_KEY(D, AutoScrollSpeed, "AutoScrollSpeed"),
    CFG_KEY(D, AutoScrollOverlap, "AutoScrollOverlap"),
    CFG_KEY(D, SmoothScroll, "SmoothScroll"),
    CFG_KEY(D, AmplitudeGrid, "AmplitudeGrid"),
    CFG_KEY(D, FrequencyGrid, "FrequencyGrid"),
    CFG_KEY(D, FreqGridStyle, "FreqGridStyle"),
    CFG_KEY(D, TDDisplayOptions, "TDDisplayOptions"),
    CFG_KEY(D, TDFontName, "TDFontName").FixedText("Arial"),
    CFG_KEY(D, TDFontSize, "TDFontSize").Fixed(9),
    CFG_KEY(D, SpectrumBgColor, "SpectrumBgColor"),
    CFG_KEY(D, SpectrumGridColor, "SpectrumGridColor"),
    CFG_KEY(D, SpectrumPenColor[0], "SpectrumPenColor0"),
    CFG_KEY(D, SpectrumPenColor[1], "SpectrumPenColor1"),
    CFG_KEY(D, SpectrumPenColor[2], "SpectrumPenColor2"),
    CFG_KEY(D, SpectrumPenColor[3], "SpectrumPenColor3"),
    CFG_KEY(D, SpectrumPenColor[4], "SpectrumPenColor4"),
    CFG_KEY(D, SpectrumPenColor[5], "SpectrumPenColor5"),
    CFG_KEY(D, SpectrumPenColor[6], "SpectrumPenColor6"),
    CFG_KEY(D, SpectrumPenColor[7], "SpectrumPenColor7"),
    CFG_KEY(D, FreqscaleBgColor, "FreqscaleBgColor"),
    CFG_KEY(D, FreqscaleFgColor, "FreqscaleFgColor"),
    CFG_KEY(D, StationFreqColor, "StationFreqColor"),
    CFG_KEY(D, AmplBarBgColor, "AmplBarBgColor"),
    CFG_KEY(D, WaterBadColor, "WaterBadColor"),
    CFG_KEY(D, WaterGridColor, "WaterGridColor"),
    CFG_KEY(D, WaterLabelTextColor, "WaterLabelTextColor"),
    CFG_KEY(D, WaterLabelBkgndColor, "WaterLabelBkgndColor"),
    CFG_KEY(D, WaterLabelTransparent, "WaterLabelTransparent"),
    CFG_KEY(D, CursorTextColor, "CursorTextColor"),
    CFG_KEY(D, CursorBkgndColor, "CursorBkgndColor"),
    CFG_KEY(D, WaterFreqGrid, "WaterFreqGrid"),
    CFG_KEY(D, WaterTimeGrid, "WaterTimeGrid"),
    CFG_KEY(D, WaterTimeLabel, "WaterTimeLabel"),
    CFG_KEY(D, TDTimeLabel, "TDTimeLabel"),
    CFG_KEY(D, UserTimeLabel, "UserTimeLabel"),
    CFG_KEY(D, TimeGridSeconds, "TimeGridSeconds"),
    CFG_KEY(D, TimeGridSource, "TimeGridSource").FixedText(""),
    CFG_KEY(D, TimeGridStyle, "TimeGridStyle"),
    CFG_KEY(D, ChnIndividualContrast, "ChnIndividualContrast"),
};

// Palette files are written relative to the data-files folder when the user asks for it.
void WritePalette(const T_CfgKey& key, const T_CfgIo& io, const void* field) {
  // The field is the palette name inside a channel record. It is only read here: a shortened path
  // goes to the file, and the record keeps the name it had.
  const char* name = static_cast<const char*>(field);
  if (io.Records.User->UseRelativePaths) name = CFG_PathInProgramDir(name);
  // The key name has to be asked for, since this function serves the numbered keys of all the
  // channel records and the plain name would make them overwrite each other.
  CFG_WriteString(io.Ini, io.Section, CFG_KeyName(key, io), name);
}

// The channel records 1 to 6: "WaterColorPalette", "WaterColorPalette2", ...
constexpr T_CfgKey ChannelKeys[] = {
    CFG_KEY(D, Channels[0].WaterColorPalette, "WaterColorPalette")
        .MaxLen(254)
        .PerKey(sizeof(C))
        .WriteAs(WritePalette),
    CFG_KEY(D, Channels[0].VisualAGCMode, "VisualAGCMode").PerKey(sizeof(C)),
    CFG_KEY(D, Channels[0].VisualAGCRef, "VisualAGCRef").Fixed(-100).PerKey(sizeof(C)),
    CFG_KEY(D, Channels[0].ColorPalContrast, "ColorPalContrast").PerKey(sizeof(C)),
    CFG_KEY(D, Channels[0].ColorPalBrightness, "ColorPalBrightness").PerKey(sizeof(C)),
    CFG_KEY(D, Channels[0].ColorPalSaturation, "ColorPalSaturation").PerKey(sizeof(C)),
};

// Old files give the scroll interval in milliseconds; a stored interval in seconds wins.
double ScrollIntervalOfOldFiles(const T_CfgIo& io) {
  // The default of "WaterScrollInterval", so it counts only when that key gives no value. The -1
  // stands for a missing key and fails the test below just as a stored 0 or negative time does.
  const int32_t milliseconds = io.Ini.ReadInteger(io.Section, "WaterScrollTime", -1);
  // From milliseconds to seconds: a stored 250 gives 0.25.
  if (milliseconds > 0) return milliseconds * 0.001;
  // Neither key is usable, so the interval already in the record stays.
  return static_cast<const D*>(io.Record)->WaterScrollInterval;
}

// A table of its own because these keys follow the numbered channel keys in the section, which
// need another way of naming.
constexpr T_CfgKey DisplayTailKeys[] = {
    CFG_KEY(D, WaterScrollInterval, "WaterScrollInterval").Computed(ScrollIntervalOfOldFiles),
    CFG_KEY(D, WaterfallAveraging, "WaterfallAveraging"),
    CFG_KEY(D, PeakInterval, "PeakInterval"),
    CFG_KEY(D, LTAvrgHalfLife, "LTAvrgHalfLife"),
};

// A radio's remote spectrum shown in display channel 1 or 2 of analyser 1 and the rig-control
// option that asks for it go together.
void PairRemoteSpectrum(T_CfgIo& io) {
  // The hook runs once for each analyser, but acts only after the last one, when both display
  // sections have been read. The work itself concerns the first analyser alone.
  if (io.Instance != CFG_ANALYSERS - 1) return;
  U& user = *io.Records.User;
  T_SpectrumChannelDisplay* channels = user.Display[0].Channels;
  // The display source takes precedence over the option. If either channel has source 1, the
  // option bit is switched on, whatever it was before; the other bits of the flags are kept.
  if (channels[0].SpectrumSource == 1 || channels[1].SpectrumSource == 1) {
    user.RigControlFlags |= 0x2;
  } else if (user.RigControlFlags & 0x2) {
    // Here the option is set but neither channel shows the remote spectrum, so the first one is
    // switched to it. With sources 0 and 0 and flags 0x2, channel 1 ends with source 1 and channel
    // 2 keeps 0. With the bit clear nothing changes. Afterwards the bit is set exactly when one of
    // the two channels has source 1.
    channels[0].SpectrumSource = 1;
  }
}

// Three entries with one name make up a single section of the file, in this order. The middle one
// repeats its keys for each display part: the first has no number, the next ends in 2, and each
// step moves the field on by one channel record (the PerKey distance). KeyCount must therefore not
// exceed the number of channel records in the display. The pairing hook hangs on the last entry,
// so it runs after the sources in the first one have been loaded.
const T_CfgSection AnalyserSections[] = {
    {"DISPLAY", Display, DisplayKeys},
    {.Name = "DISPLAY",
     .Record = Display,
     .Keys = ChannelKeys,
     .KeyNaming = T_CfgKeyNaming::Ordinal,
     .KeyCount = CFG_DISPLAY_PARTS},
    {.Name = "DISPLAY",
     .Record = Display,
     .Keys = DisplayTailKeys,
     .AfterRead = PairRemoteSpectrum},
};

}  // namespace

std::span<const T_CfgSection> CFG_DisplaySections() {
  // The list is made once, on first use, and lives as long as the program. The span handed out
  // refers to its elements, so the list must not be changed afterwards.
  static const std::vector<T_CfgSection> sections = [] {
    std::vector<T_CfgSection> list;
    // Adds the whole group for analyser 1 and then for analyser 2. That order matters to
    // PairRemoteSpectrum, which takes the highest instance as the sign that everything has been
    // read.
    CFG_AppendInstances(list, AnalyserSections, CFG_ANALYSERS);
    return list;
  }();
  return sections;
}
