// The window sections: placement and view options of the main window and the tool windows.
#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/shell_values.h"

namespace {

using U = T_UserConfig;
using S = T_MonitorScopesConfig;

// Most tables below describe fields of the user record itself, so the whole record is handed out
// and the instance is ignored.
void* User(const T_CfgRecords& records, int) { return records.User; }
// Here the instance selects the record, so the terminal keys need no distance between instances.
void* Terminal(const T_CfgRecords& records, int channel) {
  return &records.User->Terminals[channel];
}
// Both scopes share one record with arrays inside; the instance is applied by PerInstance in the
// key rows instead.
void* Scopes(const T_CfgRecords& records, int) { return &records.User->MonitorScopes; }

// Every section holds a placement; the section's own placement row comes first.
#define CFG_PLACEMENT(Record, field) CFG_KEY(Record, field, "")

// ShowWindowsInTaskBar and MinimizeToSystemTray have no default, so a file without them leaves the
// current choice alone.
constexpr T_CfgKey MainWindowKeys[] = {
    CFG_PLACEMENT(U, MainWindow),
    CFG_KEY(U, ShowWindowsInTaskBar, "ShowWindowsInTaskBar"),
    CFG_KEY(U, MinimizeToSystemTray, "MinimizeToSystemTray"),
    CFG_KEY(U, BottomCtrls, "BottomCtrls").Fixed(0),
    CFG_KEY(U, LeftCtrls, "LeftCtrls").Fixed(1),
    CFG_KEY(U, LeftCtrlWidth, "LeftCtrlWidth").Fixed(-1),
    CFG_KEY(U, LeftCtrlVSplit, "LeftCtrlVSplit").Fixed(-1),
    CFG_KEY(U, HideBorderAndMenus, "HideBorderAndMenus").Fixed(0),
    CFG_KEY(U, ContrastSliderUsage, "ContrastSliderUsage").Fixed(0),
};

constexpr T_CfgKey CircuitKeys[] = {CFG_PLACEMENT(U, CircuitForm)};

// Windows of later instances stand a little apart, so that they do not cover each other.
void PlaceCircuitWindow(T_CfgIo& io) {
  // Runs after reading and fills only what the file left open, Left and Top each on its own.
  // Instance 0 gets 200, 100 and instance 2 gets 184, 116, so each further window moves 8 pixels
  // left and 8 down.
  T_WindowPlacement& placement = io.Records.User->CircuitForm;
  if (placement.Left == CFG_NOT_SET) placement.Left = 200 - 8 * InstanceNumber;
  if (placement.Top == CFG_NOT_SET) placement.Top = 100 + 8 * InstanceNumber;
}

// Uses the sample rate that the user record holds at the time of the call: 48000 gives 24000.
double HalfSampleRate(const T_CfgIo& io) { return io.Records.User->SampleRate / 2; }

// Replaces a stored maximum that is too small, zero and negative values included: 1999 becomes
// half the sample rate, 2000 stays.
void CheckSliderMaximum(const T_CfgIo& io, void* field) {
  int32_t& maximum = *static_cast<int32_t*>(field);
  if (maximum < 2000) maximum = io.Records.User->SampleRate / 2;
}

// Half the sample rate serves twice, as the default when FSliderMax is missing and, through the
// check, in place of a value below 2000.
constexpr T_CfgKey GeneratorKeys[] = {
    CFG_PLACEMENT(U, GeneratorForm),
    CFG_KEY(U, GeneratorFSliderMin, "FSliderMin").Fixed(0),
    CFG_KEY(U, GeneratorFSliderMax, "FSliderMax")
        .Computed(HalfSampleRate)
        .After(CheckSliderMaximum),
};

// The graph limits are read as the numbers they were written as, fractions included.
constexpr T_CfgKey FilterControlKeys[] = {
    CFG_PLACEMENT(U, FilterControlForm),
    CFG_KEY(U, FFP_VSplit, "FFP_VSplit").Fixed(-1),
    CFG_KEY(U, FftEditSel, "FftEditSel").Fixed(0),
    CFG_KEY(U, FftLogScale, "FftLogScale").Fixed(1),
    CFG_KEY(U, FftGraphFmin, "FftGraphFmin").Fixed(0),
    CFG_KEY(U, FftGraphFmax, "FftGraphFmax").Fixed(3000),
    CFG_KEY(U, FftGraphAmplMin, "FftGraphAmplMin").Fixed(-100),
    CFG_KEY(U, FftGraphAmplMax, "FftGraphAmplMax").Fixed(0),
};

using T = T_TerminalWindowConfig;
// One table serves all terminals: its fields are relative to T_TerminalWindowConfig, and
// Terminal() supplies the record of each instance.
constexpr T_CfgKey TerminalKeys[] = {
    CFG_PLACEMENT(T, Placement),
    CFG_KEY(T, TuWidth, "TuWidth").Fixed(-1),
    CFG_KEY(T, TuHeight, "TuHeight").Fixed(-1),
    CFG_KEY(T, TxHeight, "TxHeight").Fixed(-1),
    CFG_KEY(T, AutoLineBreak, "AutoLineBreak").Fixed(0),
    CFG_KEY(T, TxTextFilename, "TxTextFilename").MaxLen(1022).FixedText("test.txt"),
    CFG_KEY(T, RxTextFilename, "RxTextFilename").MaxLen(1022).FixedText("rcvd.txt"),
};

constexpr T_CfgKey ConfigWindowKeys[] = {CFG_PLACEMENT(U, ConfigWindow)};

// "ActivePage" also occurs in "DebugForm"; the section keeps the two apart, and each has its own
// field.
constexpr T_CfgKey HttpServerWindowKeys[] = {
    CFG_PLACEMENT(U, HttpServerWindow),
    CFG_KEY(U, HttpServerWindowActivePage, "ActivePage").Fixed(0),
};

constexpr T_CfgKey PaletteEditorKeys[] = {CFG_PLACEMENT(U, PaletteEditorForm)};

// The hook may be unset, so it is tested before the call; the default is then 0.
double TrafficOptions(const T_CfgIo&) {
  return CFG_Peers.TrafficMonitorOptions ? CFG_Peers.TrafficMonitorOptions() : 0;
}

// As above, but without the hook the default is 39, not 0.
double TrafficColumns(const T_CfgIo&) {
  return CFG_Peers.TrafficMonitorColumns ? CFG_Peers.TrafficMonitorColumns() : 39;
}

// The two monitor defaults are functions because they come from CFG_Peers, which can be filled
// only at run time.
constexpr T_CfgKey DebugFormKeys[] = {
    CFG_PLACEMENT(U, DebugForm),
    CFG_KEY(U, DebugFormActivePage, "ActivePage").Fixed(0),
    CFG_KEY(U, TrafficMonitorOptions, "TrafficMonitorOptions").Computed(TrafficOptions),
    CFG_KEY(U, TrafficMonitorColumns, "TrafficMonitorColumns").Computed(TrafficColumns),
};

constexpr T_CfgKey PeriodicActionKeys[] = {CFG_PLACEMENT(U, PeriodicActionForm)};
constexpr T_CfgKey Dcf77Keys[] = {CFG_PLACEMENT(U, DCF77Form)};

constexpr T_CfgKey SecondSpectrogramKeys[] = {
    CFG_PLACEMENT(U, SecondSpectrogram),
    CFG_KEY(U, SecondSpectrogramControlsVisible, "ControlsVisible").Fixed(1),
};

constexpr T_CfgKey CommandFormKeys[] = {
    CFG_PLACEMENT(U, CommandForm),
    CFG_KEY(U, CommandFormVSplit1, "VSplit1").Fixed(-1),
    CFG_KEY(U, EditorFindText, "EditorFindText").MaxLen(254).FixedText(""),
};

// Instance 0 is the input scope, 1 the output scope; their values lie side by side.
constexpr T_CfgKey MonitorScopeKeys[] = {
    CFG_PLACEMENT(S, Placement[0]).PerInstance(sizeof(T_WindowPlacement)),
    CFG_KEY(S, YMagnify[0], "YMagnify").Fixed(1).PerInstance(sizeof(float)),
    CFG_KEY(S, XMagnify[0], "XMagnify").Fixed(1).PerInstance(sizeof(float)),
    CFG_KEY(S, Trigger[0], "Trigger").Fixed(1).PerInstance(sizeof(int32_t)),
    CFG_KEY(S, Options[0], "Options").Fixed(0).PerInstance(sizeof(int32_t)),
    CFG_KEY(S, BackgndColor[0], "BackgndColor").Fixed(0).PerInstance(sizeof(int32_t)),
    CFG_KEY(S, GridColor[0], "GridColor").Fixed(8421504).PerInstance(sizeof(int32_t)),
    CFG_KEY(S, CurveColor[0], "CurveColor").Fixed(65280).PerInstance(sizeof(int32_t)),
    CFG_KEY(S, ClippedCurveColor[0], "ClippedCurveColor").Fixed(255).PerInstance(sizeof(int32_t)),
};

// A background in the colour of the grid or the curve would hide them: all colours return to
// black, grey, green and red. A scope never placed opens hidden below the main window's top.
void CheckMonitorScope(T_CfgIo& io) {
  // The same check serves both scopes; io.Instance picks the array element, 0 for "InputMonitor"
  // and 1 for "OutputMonitor".
  S& scopes = io.Records.User->MonitorScopes;
  const int i = io.Instance;
  // Compares the values after the defaults are in: a file with only BackgndColor=65280 clashes
  // with the default curve colour, and all four colours are reset. The colour for clipping is not
  // compared, but it returns with the others so that the set fits together.
  if (scopes.BackgndColor[i] == scopes.GridColor[i] ||
      scopes.BackgndColor[i] == scopes.CurveColor[i]) {
    scopes.BackgndColor[i] = 0;
    scopes.GridColor[i] = 8421504;
    scopes.CurveColor[i] = 65280;
    scopes.ClippedCurveColor[i] = 255;
  }
  // The two heights differ so that the scopes do not open at the same level.
  if (scopes.Placement[i].Top == CFG_NOT_SET) scopes.Placement[i].Top = i == 0 ? 40 : 180;
  // CFG_NOT_SET is -9999, and any non-zero Visible means shown, so an unset value has to become 0
  // to keep the window hidden.
  if (scopes.Placement[i].Visible == CFG_NOT_SET) scopes.Placement[i].Visible = 0;
}

// The two names live in T_CfgCarried, which passes them between the file and the playlist.
// PlaylistName has no default, so without the key the name taken before reading remains;
// AnalysedFileName becomes empty instead, and then no entry is added.
constexpr T_CfgKey PlaylistKeys[] = {
    CFG_PLACEMENT(U, PlaylistWindow),
    CFG_KEY(T_CfgCarried, PlaylistName, "PlaylistName").In(T_CfgBase::Carried).MaxLen(254),
    CFG_KEY(T_CfgCarried, AnalysedFileName, "AnalysedFileName")
        .In(T_CfgBase::Carried)
        .FixedText(""),
};

// The playlist's own file name and current entry are what the section stores.
void TakePlaylist(T_CfgIo& io) {
  // Runs before reading and before writing. Without a playlist the carried names stay as they are.
  const T_AudioPlaylist* playlist = CFG_Peers.Playlist;
  if (playlist == nullptr) return;
  T_CfgCarried& carried = *io.Records.Carried;
  SafeStrCopy(carried.PlaylistName, playlist->FileName, sizeof(carried.PlaylistName));
  // An index outside the list, such as -1, falls back to entry 0, so the access below stays within
  // Entries.
  const int current = playlist->CurrentIndex >= 0 && playlist->CurrentIndex < PLAYLIST_ENTRIES
                          ? playlist->CurrentIndex
                          : 0;
  SafeStrCopy(carried.AnalysedFileName, playlist->Entries[current],
              sizeof(carried.AnalysedFileName));
}

// The counterpart of TakePlaylist, run after reading. The stored list is loaded first, and the
// analysed file is then added to it.
void GivePlaylist(T_CfgIo& io) {
  T_AudioPlaylist* playlist = CFG_Peers.Playlist;
  const T_CfgCarried& carried = *io.Records.Carried;
  if (playlist == nullptr) return;
  // An empty name means that there is no list to load; the hook may be unset as well.
  if (carried.PlaylistName[0] != '\0' && CFG_Peers.PlaylistLoadFromFile) {
    CFG_Peers.PlaylistLoadFromFile(playlist, carried.PlaylistName, 0);
  }
  // An audio file given on the command line takes precedence, so the stored one is not added then.
  if (!CFG_Peers.AudioFileOnCommandLine && carried.AnalysedFileName[0] != '\0' &&
      CFG_Peers.PlaylistAddEntry) {
    CFG_Peers.PlaylistAddEntry(playlist, carried.AnalysedFileName, 0, 2);
  }
}

// "InputMonitor" and "OutputMonitor" share record, keys and check and differ only in
// FirstInstance, which moves the second to array element 1. In "Playlist" the record User serves
// the placement, as the two name rows choose their own base. Its hooks must stay together:
// TakePlaylist fills the carried names that reading and writing work on, and GivePlaylist hands
// the result back.
const T_CfgSection WindowSections[] = {
    {"MAIN_WINDOW", User, MainWindowKeys},
    {.Name = "CircuitForm", .Record = User, .Keys = CircuitKeys, .AfterRead = PlaceCircuitWindow},
    {"GeneratorForm", User, GeneratorKeys},
    {"FilterControlForm", User, FilterControlKeys},
    {.Name = "TerminalForm", .Record = Terminal, .Keys = TerminalKeys, .Instances = CFG_TERMINALS},
    {"CONFIG_WINDOW", User, ConfigWindowKeys},
    {"HTTP_SRV_WINDOW", User, HttpServerWindowKeys},
    {"PaletteEditorForm", User, PaletteEditorKeys},
    {"DebugForm", User, DebugFormKeys},
    {"PeriodicActionForm", User, PeriodicActionKeys},
    {"DCF77Form", User, Dcf77Keys},
    {"SecondSpectrogram", User, SecondSpectrogramKeys},
    {"CommandForm", User, CommandFormKeys},
    {.Name = "InputMonitor",
     .Record = Scopes,
     .Keys = MonitorScopeKeys,
     .AfterRead = CheckMonitorScope},
    {.Name = "OutputMonitor",
     .Record = Scopes,
     .Keys = MonitorScopeKeys,
     .FirstInstance = 1,
     .AfterRead = CheckMonitorScope},
    {.Name = "Playlist",
     .Record = User,
     .Keys = PlaylistKeys,
     .BeforeRead = TakePlaylist,
     .AfterRead = GivePlaylist,
     .BeforeWrite = TakePlaylist},
};

}  // namespace

// Refers to the static table above, so the caller may keep the span.
std::span<const T_CfgSection> CFG_WindowSections() { return WindowSections; }
