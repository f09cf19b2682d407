// The watch window and its plotter, the last sections of the user part: "WatchWindow",
// "WatchListAndPlotter", "WatchList", "WatchHistoryMemory", "WatchHistoryPlotter".
#include <cctype>
#include <cstdio>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/shell_values.h"

// The default pen colour of a channel, counted from 0. The index wraps round the 29 colours:
// channel 29 takes colour 0 again, channel 40 colour 11. Adding 29 between the two remainders
// brings negative numbers into range, as -1 % 29 is -1 in C++ and becomes 28. Some colours occur
// twice (20 repeats 0, 22 repeats 11), so a colour does not identify its channel.
int32_t CFG_WatchChannelColour(int channel) {
  static constexpr int32_t Colours[29] = {
      0x0000FF, 0x00FF00, 0xFF3F3F, 0xFF00CF, 0x00FFFF, 0x007FFF, 0xFFFF00, 0x00FFAF,
      0xCF00FF, 0xCFCFCF, 0x5F5FFF, 0xFF7F7F, 0x7FFF7F, 0xFF7FCF, 0x6FCFCF, 0x6FCFFF,
      0xCFFFCF, 0xCF7F7F, 0xFFCFFF, 0xCFFFFF, 0x0000FF, 0x00FF00, 0xFF7F7F, 0xFF00FF,
      0x00FFFF, 0x3F3FFF, 0x3FFF3F, 0x3F7F7F, 0xFF3FFF,
  };
  return Colours[(channel % 29 + 29) % 29];
}

namespace {

using W = T_WatchConfig;
using Ch = T_WatchChannel;
using U = T_UserConfig;

// All sections here share the one watch record, so the instance argument is not used.
void* Watch(const T_CfgRecords& records, int) { return &records.User->Watch; }

// The placement lies in T_UserConfig beside the Watch record, not inside it, so its row has to
// name the user record as its base. Its empty key name stands for the placement's own keys, such
// as "Left" and "Top".
constexpr T_CfgKey WindowKeys[] = {
    CFG_KEY(U, WatchWindow, "").In(T_CfgBase::User),
    CFG_KEY(W, HideBorderAndMenus, "HideBorderAndMenus").Fixed(0),
};

// These keys have no default: when the file lacks one, the field keeps the value it had before
// loading.
constexpr T_CfgKey OptionKeys[] = {
    CFG_KEY(W, Flags, "Flags"),
    CFG_KEY(W, TextExportFlags, "TextExportFlags"),
    CFG_KEY(W, CursorMode, "CursorMode"),
};

// The first seven channels watch the noise and three peaks when the file lists none.
struct T_WatchRow {
  const char *Title, *Expr, *Form, *MinV, *MaxV;
};
// The position in this table is the channel index, so a row inserted in the middle shifts the
// defaults of the channels after it.
constexpr T_WatchRow DefaultRows[] = {
    {"Noise", "noise_n(500,1000)", "##0.0##", "-100", "0"},
    {"Peak1_Ampl", "peak_a(500,1000)", "##0.0##", "-100", "0"},
    {"Peak1_Freq", "peak_f(500,1000)", "###0.0##", "200", "2700"},
    {"Peak2_Ampl", "peak_a(1000,1500)", "##0.0##", "-100", "0"},
    {"Peak2_Freq", "peak_f(1000,1500)", "###0.0##", "200", "2700"},
    {"Peak3_Ampl", "peak_a(1500,2000)", "##0.0##", "-100", "0"},
    {"Peak3_Freq", "peak_f(1500,2000)", "###0.0##", "200", "2700"},
};

// The column is a template argument, so each column yields a plain function that can stand in a
// constexpr key table.
template <const char* T_WatchRow::*Column>
std::string DefaultOfRow(const T_CfgIo& io) {
  // KeyIndex counts from 0 although the key names count from 1: "Title3" has index 2 and defaults
  // to "Peak1_Freq". From index 7 on the default is an empty text, which also clears what an
  // earlier load left in the channel.
  const int n = io.KeyIndex;
  return n < static_cast<int>(std::size(DefaultRows)) ? DefaultRows[n].*Column : "";
}

// Each row describes the field of channel 0, and PerKey gives the distance to the same field of
// the next channel: "Title5" has index 4 and lands in Channels[4].Title. MaxLen cuts what is too
// long, so a title of 50 characters keeps its first 38.
constexpr T_CfgKey ChannelKeys[] = {
    CFG_KEY(W, Channels[0].Title, "Title")
        .MaxLen(38)
        .PerKey(sizeof(Ch))
        .ComputedText(DefaultOfRow<&T_WatchRow::Title>),
    CFG_KEY(W, Channels[0].Expr, "Expr")
        .MaxLen(253)
        .PerKey(sizeof(Ch))
        .ComputedText(DefaultOfRow<&T_WatchRow::Expr>),
    CFG_KEY(W, Channels[0].Form, "Form")
        .MaxLen(78)
        .PerKey(sizeof(Ch))
        .ComputedText(DefaultOfRow<&T_WatchRow::Form>),
    CFG_KEY(W, Channels[0].MinV, "MinV")
        .MaxLen(38)
        .PerKey(sizeof(Ch))
        .ComputedText(DefaultOfRow<&T_WatchRow::MinV>),
    CFG_KEY(W, Channels[0].MaxV, "MaxV")
        .MaxLen(38)
        .PerKey(sizeof(Ch))
        .ComputedText(DefaultOfRow<&T_WatchRow::MaxV>),
};

// Keys that occur once in "WatchList". They need a table apart from the channels, whose key names
// get a channel number appended; the digits in the ColWidth names are part of the names
// themselves.
constexpr T_CfgKey ListTailKeys[] = {
    CFG_KEY(W, ColWidth[0], "ColWidth0").Fixed(-1),
    CFG_KEY(W, ColWidth[1], "ColWidth1").Fixed(-1),
    CFG_KEY(W, ColWidth[2], "ColWidth2").Fixed(-1),
    CFG_KEY(W, ColWidth[3], "ColWidth3").Fixed(-1),
    CFG_KEY(W, ColWidth[4], "ColWidth4").Fixed(-1),
    CFG_KEY(W, CmdsAfterScrollStep, "CmdsAfterScrollStep").MaxLen(253).FixedText(""),
};

// The format must hold exactly one %d. Even the longest int has 11 characters, so "plotter%d.tmp"
// needs at most 22 and fits into the buffer.
std::string InstanceFileName(const char* format) {
  char name[32];
  std::snprintf(name, sizeof(name), format, InstanceNumber);
  return name;
}
// A computed default, because the instance number is known only at run time.
std::string PlotFileOfInstance(const T_CfgIo&) { return InstanceFileName("plotter%d.tmp"); }
std::string ExportFileOfInstance(const T_CfgIo&) { return InstanceFileName("pltexpt%d.tmp"); }

// Every instance keeps its own plot data: a standard name of another instance ("plotter0.tmp"
// to "plotter5.tmp", in any letter case) takes this instance's number, also from 10 on.
void OwnPlotFile(const T_CfgIo&, void* field) {
  // The field is changed in place, so it has to be PlotFileName: the copy at the end takes its
  // limit from that array.
  char* name = static_cast<char*>(field);
  const std::string text(name);
  // The cast matters where char is signed: std::tolower is undefined for negative values other
  // than EOF.
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string lowered = lower(text);
  // The length is tested first, because the later tests rely on it: 7 letters, 1 digit and ".tmp"
  // make 12. A shorter name never reaches compare(8, ...), which throws when the position lies
  // beyond the end. "plotter12.tmp" has 13 characters and stays as it is.
  if (lowered.size() != 12 || lowered.compare(0, 7, "plotter") != 0 ||
      lowered.compare(8, 4, ".tmp") != 0 || lowered[7] < '0' || lowered[7] > '5') {
    return;
  }
  // Built from the text as stored, not from the lowered copy, so the letter case survives: for
  // instance 39 "Plotter3.tmp" becomes "Plotter" + "39" + ".tmp".
  const std::string own = text.substr(0, 7) + std::to_string(InstanceNumber) + text.substr(8);
  SafeStrCopy(name, own.c_str(), sizeof(W::PlotFileName) - 1);
}

// OwnPlotFile corrects a plot file name taken over from another instance's settings. It would
// leave a default alone: "plotter2.tmp" in instance 2 maps to itself, and "plotter12.tmp" is too
// long to match.
constexpr T_CfgKey MemoryKeys[] = {
    CFG_KEY(W, PlotMaxSamples, "PlotMaxSamples").Fixed(2000),
    CFG_KEY(W, PlotMaxChannels, "PlotMaxChannels").Fixed(6),
    CFG_KEY(W, PlotFileName, "PlotFileName")
        .MaxLen(253)
        .ComputedText(PlotFileOfInstance)
        .After(OwnPlotFile),
    CFG_KEY(W, PlotExportName, "PlotExportName").MaxLen(253).ComputedText(ExportFileOfInstance),
    CFG_KEY(W, PlotExportTimeColumn, "PlotExportTimeColumn").Fixed(0),
    CFG_KEY(W, PlotExportTimeFormat, "PlotExportTimeFormat")
        .MaxLen(253)
        .FixedText("YYYY-MM-DD hh:mm:ss"),
    CFG_KEY(W, ColumnSeparator, "ColumnSeparator").Fixed(9),
    CFG_KEY(W, PlotExportPeriodic, "PlotExportPeriodic").Fixed(0),
};

// The marker intervals are texts, not numbers: the default "2*60" is stored as written and is not
// worked out here.
constexpr T_CfgKey PlotterKeys[] = {
    CFG_KEY(W, Running, "Running").Fixed(0),
    CFG_KEY(W, CaptureFileName, "CaptureFileName").MaxLen(253).FixedText("plot.jpg"),
    CFG_KEY(W, SecPerStep, "SecPerStep").Fixed(1),
    CFG_KEY(W, SmallMarker, "SmallMarker").Fixed(3),
    CFG_KEY(W, SmallInterval, "SmallInterval").MaxLen(78).FixedText("30"),
    CFG_KEY(W, LargeMarker, "LargeMarker").Fixed(1),
    CFG_KEY(W, LargeInterval, "LargeInterval").MaxLen(78).FixedText("2*60"),
    CFG_KEY(W, TimeLabelFormat, "TimeLabelFormat").MaxLen(78).FixedText("hh:mm"),
    CFG_KEY(W, DateLabelFormat, "DateLabelFormat").MaxLen(78).FixedText("YY-MM-DD"),
    CFG_KEY(W, VertScalePenStyle, "VertScalePenStyle").Fixed(3),
    CFG_KEY(W, BkgndColor, "BkgndColor").Fixed(0),
    CFG_KEY(W, GridColor, "GridColor").Fixed(13619151),
    CFG_KEY(W, LabelColor, "LabelColor").Fixed(16777215),
};

// Of a channel's pen only what differs from its default is written.
const Ch& ChannelOf(const T_CfgIo& io) { return io.Records.User->Watch.Channels[io.KeyIndex]; }
// A double holds every 32-bit integer exactly, so OwnColour can compare the colours with !=.
double DefaultColour(const T_CfgIo& io) { return CFG_WatchChannelColour(io.KeyIndex); }
bool OwnColour(const T_CfgIo& io) { return ChannelOf(io).PenColor != DefaultColour(io); }
// The default width is 1 and loading clamps to 1..6, so only wider pens differ from it; a width of
// 0 or less in memory is not written either.
bool WidePen(const T_CfgIo& io) { return ChannelOf(io).PenWidth > 1; }
// The 7 here and the 2 in OwnStyle must equal the Fixed values in PenKeys. If only one side
// changed, a channel holding the old default would not be written and would come back with the new
// one.
bool OwnSelection(const T_CfgIo& io) { return ChannelOf(io).ShowWhat != 7; }
bool OwnStyle(const T_CfgIo& io) { return ChannelOf(io).PenDisplayStyle != 2; }

// A key left out on saving gets its default on loading, so nothing is lost by not writing it.
// Every row needs both halves, the default and the matching WriteWhen. The clamp turns a stored
// width of 9 into 6 and of 0 into 1.
constexpr T_CfgKey PenKeys[] = {
    CFG_KEY(W, Channels[0].PenColor, "PenColor")
        .Computed(DefaultColour)
        .PerKey(sizeof(Ch))
        .WriteWhen(OwnColour),
    CFG_KEY(W, Channels[0].PenWidth, "PenWidth")
        .Fixed(1)
        .Clamp(1, 6)
        .PerKey(sizeof(Ch))
        .WriteWhen(WidePen),
    CFG_KEY(W, Channels[0].ShowWhat, "ShowWhat")
        .Fixed(7)
        .PerKey(sizeof(Ch))
        .WriteWhen(OwnSelection),
    CFG_KEY(W, Channels[0].PenDisplayStyle, "PenDisplayStyle")
        .Fixed(2)
        .PerKey(sizeof(Ch))
        .WriteWhen(OwnStyle),
};

constexpr T_CfgKey LegendKeys[] = {
    CFG_KEY(W, VerticalSplit, "VerticalSplit").Fixed(0),
    CFG_KEY(W, VSplitUpperChannels, "VSplitUpperChannels").Fixed(10),
    CFG_KEY(W, LegendPos, "LegendPos").Fixed(4),
    CFG_KEY(W, LegendDetails, "LegendDetails").Fixed(1),
    CFG_KEY(W, LegendFontName, "LegendFontName").MaxLen(78).FixedText("Arial"),
    CFG_KEY(W, LegendFontSize, "LegendFontSize").Fixed(8),
    CFG_KEY(W, HorzAxisFontName, "HorzAxisFontName").MaxLen(78).FixedText("Arial"),
    CFG_KEY(W, HorzAxisFontSize, "HorzAxisFontSize").Fixed(8),
    CFG_KEY(W, VertAxisFontName, "VertAxisFontName").MaxLen(78).FixedText("Arial"),
    CFG_KEY(W, VertAxisFontSize, "VertAxisFontSize").Fixed(8),
};

// The 80 is the distance in bytes from one axis label to the next and must match the size of one
// AxisLabel element; otherwise the labels after the first would land in the wrong place.
constexpr T_CfgKey AxisKeys[] = {
    CFG_KEY(W, AxisAssign[0], "AxisAssign").Fixed(1).PerKey(sizeof(int32_t)),
    CFG_KEY(W, AxisLabel[0], "AxisLabel").MaxLen(78).FixedText("").PerKey(80),
};

// Numbered and plain keys cannot share a row, so "WatchList" takes two rows and
// "WatchHistoryPlotter" four. The numbered rows say how many keys there are and whether the names
// count from 1; the channel names do.
const T_CfgSection WatchSections[] = {
    {"WatchWindow", Watch, WindowKeys},
    {"WatchListAndPlotter", Watch, OptionKeys},
    {.Name = "WatchList",
     .Record = Watch,
     .Keys = ChannelKeys,
     .KeyNaming = T_CfgKeyNaming::IndexFrom1,
     .KeyCount = CFG_WATCH_CHANNELS},
    {"WatchList", Watch, ListTailKeys},
    {"WatchHistoryMemory", Watch, MemoryKeys},
    {"WatchHistoryPlotter", Watch, PlotterKeys},
    {.Name = "WatchHistoryPlotter",
     .Record = Watch,
     .Keys = PenKeys,
     .KeyNaming = T_CfgKeyNaming::IndexFrom1,
     .KeyCount = CFG_WATCH_CHANNELS},
    {"WatchHistoryPlotter", Watch, LegendKeys},
    {.Name = "WatchHistoryPlotter",
     .Record = Watch,
     .Keys = AxisKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_PLOTTER_AXES},
};

}  // namespace

// The span refers to a static table, so it stays valid for the whole run. CFG_UserSections copies
// these rows behind those of all other groups.
std::span<const T_CfgSection> CFG_WatchSections() { return WatchSections; }
