/*
 * Drives the plotter by the time handed in and manages its history. Watch_OnNewData decides
 * whether a step is due, has the list evaluated, appends the collected record, calls the window's
 * hooks and finally runs the user's commands. The history lives in a plot file or, when that
 * cannot be opened, in a memory ring; erasing and renaming both end in Watch_OpenHistory, which
 * releases the old history before it opens the next. Lookups by time take the newest values from
 * the pending record and older ones from the history.
 */
#include "analyser/plots/watch/watch_plotter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/system_error_text.h"

#include "analyser/plots/plot_file.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter_settings.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

T_WatchStepHooks WatchStepHooks;

namespace {

constexpr int kFlagEveryFft = 1;
constexpr int kFlagSameAsWaterfall = 4;

bool Running() { return UConfig.Watch.Running != 0; }

int NewSpectrumFlags() {
  // Without the peer function no spectrum counts as new, so a plotter that steps with the
  // waterfall makes no steps.
  return PLOTS_Peers.NewSpectrumFlags != nullptr ? PLOTS_Peers.NewSpectrumFlags() & (4 | 8) : 0;
}

// Whether a step is due at `now`, and the step clock moved on.
bool StepDue(double now) {
  // In this mode the spectra set the pace and stepInterval is not used; the step clock takes the
  // spectrum's own time when there is one.
  if ((UConfig.Watch.Flags & kFlagSameAsWaterfall) != 0) {
    if (Watch.newSpectrum == 0) return false;
    if (PLOTS_Peers.NewestSpectrumTime != nullptr) {
      const double t = PLOTS_Peers.NewestSpectrumTime();
      if (t > 0.0) Watch.lastStepTime = t;
    }
    return true;
  }
  // A clock that was set back also makes a step due; without the second test the plotter would
  // stand still until the old time came round again.
  if (!(now >= Watch.lastStepTime + Watch.stepInterval || now < Watch.lastStepTime)) return false;
  Watch.lastStepTime += Watch.stepInterval;
  if (Watch.lastStepTime < now || Watch.lastStepTime > now + Watch.stepInterval) {
    Watch.lastStepTime = now;
  }
  return true;
}

void RunCommandsAfterStep() {
  const std::string line(UConfig.Watch.CmdsAfterScrollStep,
                         strnlen(UConfig.Watch.CmdsAfterScrollStep, 255));
  if (line.empty()) return;
  T_CLI_Context* context = CLI_GetContext(WATCH_EVAL_SLOT, line.c_str());
  CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
}

// A whole number of an edit text, or the fallback.
int NumberOr(const std::string& text, int fallback) {
  int value = 0;
  char rest = 0;
  // The extra %c catches anything but blanks after the number: "2000 " gives 2000, while "20x"
  // converts two items and yields the fallback, as an empty text does.
  return std::sscanf(text.c_str(), "%d %c", &value, &rest) == 1 ? value : fallback;
}

bool IsForeignFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened, such as one that does not exist yet, is not foreign, and neither
  // is an empty one. A file too short to hold the magic at offset 8 is.
  if (f == nullptr) return false;
  char head[8 + sizeof PLOT_FILE_MAGIC] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0) return false;
  return n < sizeof head || std::memcmp(head + 8, PLOT_FILE_MAGIC, sizeof PLOT_FILE_MAGIC) != 0;
}

}  // namespace

std::string Watch_DataFilePath(const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  // The name is joined on directly, so the folder path has to bring its own trailing slash.
  return std::string(CFG_GetSubdirPath(nullptr)) + name;
}

// Zero lies far before any current Unix time, so the interval test in StepDue passes at once. When
// stepping with the waterfall, the next new spectrum is still awaited.
void Watch_ResetExportTimer() { Watch.lastStepTime = 0.0; }

bool Watch_OnNewData(double now) {
  // runningShown starts at -1, so the first call reports the state whether running or not.
  if ((Running() ? 1 : 0) != Watch.runningShown) {
    Watch.runningShown = Running() ? 1 : 0;
    if (WatchStepHooks.ShowRunState != nullptr) WatchStepHooks.ShowRunState(Running());
  }
  // Read before StepDue, which looks at Watch.newSpectrum, and kept for the tests below after the
  // peer's own flags are cleared.
  Watch.newSpectrum = NewSpectrumFlags();
  const bool due = StepDue(now);
  if (due) Watch_EvaluateMarkerIntervals();
  const int flags = UConfig.Watch.Flags;
  const bool waterfallShowsChannels = PLOTS_Peers.WaterfallShowsWatchChannels != nullptr &&
                                      PLOTS_Peers.WaterfallShowsWatchChannels() != 0;
  if (due || Watch.forceUpdate ||
      (Watch.newSpectrum != 0 &&
       ((flags & (kFlagEveryFft | kFlagSameAsWaterfall)) != 0 || waterfallShowsChannels))) {
    // Evaluated before the record is appended, so the step's newest values are still part of it.
    WatchList_UpdateResults(false);
  }
  Watch.forceUpdate = false;
  if (Watch.newSpectrum != 0 && PLOTS_Peers.ClearNewSpectrumFlags != nullptr) {
    PLOTS_Peers.ClearNewSpectrumFlags();
  }
  // While stopped, due steps still evaluate the list but add no record.
  if (Running() && due) {
    Watch.newestRecordTime = now;
    Watch_AppendRecord(now);
    if (WatchStepHooks.Draw != nullptr) WatchStepHooks.Draw();
    if (UConfig.Watch.PlotExportPeriodic != 0 && WatchStepHooks.ExportNewestRecord != nullptr) {
      WatchStepHooks.ExportNewestRecord();
    }
  } else if (Watch.redrawNeeded && WatchStepHooks.Draw != nullptr) {
    Watch_EvaluateMarkerIntervals();
    WatchStepHooks.Draw();
  }
  if (Watch.refreshControls && WatchStepHooks.RefreshControls != nullptr) {
    WatchStepHooks.RefreshControls();
  }
  if (Watch.refreshExportControls && WatchStepHooks.RefreshExportControls != nullptr) {
    WatchStepHooks.RefreshExportControls();
  }
  // Comes last, so the commands find the results, history and drawing up to date. They run on each
  // due step, also while the plotter is stopped.
  if (due) RunCommandsAfterStep();
  return due;
}

void Watch_AppendRecord(double now) {
  Watch.pendingRecord.time = now;
  PlotHistory_Append(&Watch.history, &Watch.pendingRecord);
  // One is taken from rowCount for the header row; the smallest of the three counts wins.
  const int n = std::min(
      {static_cast<int>(Watch.history.header.nChannels), Watch.rowCount - 1, WATCH_CHANNELS});
  for (int i = 0; i < n; ++i) {
    T_PlotSample& s = Watch.pendingRecord.samples[i];
    s.kind = PLOT_SAMPLE_VALID;
    // Each new interval starts from the live value, so its range joins on to the previous one.
    // Setting avgCount to 1 counts this starting value as one evaluation.
    s.min = s.max = s.avg = Watch.liveValues[i];
  }
  Watch.avgCount = 1.0;
}

int Watch_FirstVisibleSlot() {
  const int w = Watch.curveWidth;
  int age = w;
  if (Watch.pastPercent > 0) {
    const int m = std::min<int>(Watch.history.header.capacity, Watch.history.header.used);
    // Scrolls only through the records that do not fit in view. With a width of 800, 2000 records
    // used and 50 percent, the age is 800 + 1200 * 50 / 100 = 1400; 100 percent reaches the oldest
    // at 2000. With fewer records than pixels the age stays at the width.
    age = w + std::max(0, m - w) * Watch.pastPercent / 100;
  }
  return PlotHistory_SlotOfAge(&Watch.history, age);
}

void Watch_ReleaseHistory() {
  PlotHistory_FreeRam(&Watch.history);
  PlotHistory_Close(&Watch.history);
}

void Watch_CloseHistory() {
  // Noted before the release, which closes the history that these values are read from.
  const bool empty = Watch.history.state == PLOT_HISTORY_FILE && Watch.history.header.used == 0;
  Watch_ReleaseHistory();
  if (empty && !Watch.historyFile.empty()) ::unlink(Watch.historyFile.c_str());
  Watch.historyFile.clear();
}

void Watch_ResetPlotHistory() { PlotHistory_Init(&Watch.history); }

void Watch_OpenHistory(const std::string& path, const std::string& maxSamples,
                       const std::string& maxChannels) {
  // Text that is no number keeps the present channel count; 0 becomes 1, and a negative count or
  // one above 100 becomes 100.
  int channels = NumberOr(maxChannels, Watch.plot.nChannels);
  if (channels == 0) channels = 1;
  if (channels > WATCH_CHANNELS || channels < 0) channels = WATCH_CHANNELS;
  int samples = NumberOr(maxSamples, 2000);
  // Small counts are raised to 100, so 50 gives 100, but a negative one counts as "as many as
  // possible" and gives 1000000.
  if (samples >= 0 && samples < 100) samples = 100;
  if (samples > 1000000 || samples < 0) samples = 1000000;
  Watch.plot.nChannels = channels;
  Watch_ReleaseHistory();
  // The pass needs the new nChannels for its row count, and this flag makes it fill the plot's
  // names, formats and ranges before the plot is handed to PlotHistory_OpenFile.
  Watch.settingsChanged = true;
  WatchList_UpdateResults(true);
  const std::string full = Watch_DataFilePath(path);
  // Set again only when the file opens, so Watch_CloseHistory cannot delete a file that was not in
  // use.
  Watch.historyFile.clear();
  if (PlotHistory_OpenFile(&Watch.history, &Watch.plot, full.c_str(), samples, channels, 1) != 0) {
    Watch.historyFile = full;
  } else {
    Watch.history.header.nChannels = static_cast<uint32_t>(channels);  // the ring's width
    PlotHistory_AllocRam(&Watch.history, samples);
  }
  Watch.redrawNeeded = Watch.refreshControls = true;
}

void Watch_EraseData(const std::string& name, const std::string& maxSamples,
                     const std::string& maxChannels) {
  Watch_ReleaseHistory();
  const std::string path = Watch_DataFilePath(name.substr(0, 255));
  // A failure, also for a file that does not exist, is only logged, and the history is opened
  // again all the same.
  if (::unlink(path.c_str()) != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Can't delete \"%s\", Windoze says \"%s\".",
                            name.c_str(), UTL_GetSystemErrorText(ErrorCodeFromErrno(errno)));
  }
  Watch_OpenHistory(name, maxSamples, maxChannels);
}

std::string Watch_FileSizeText(const std::string& maxSamples, const std::string& maxChannels,
                               bool* samplesTooLarge, bool* channelsTooLarge) {
  const int samples = NumberOr(maxSamples, 0), channels = NumberOr(maxChannels, 0);
  *samplesTooLarge = samples > 1000000 || samples < 0;
  *channelsTooLarge = channels > WATCH_CHANNELS || channels < 0;
  // The offset just behind the last slot is the file size. Excessive requests are limited first,
  // so 5000000 samples show the size for 1000000 while the flag reports the excess.
  const int64_t bytes = PlotFile_RecordOffset(std::clamp(samples, 0, 1000000),
                                              std::clamp(channels, 0, WATCH_CHANNELS));
  return "-> filesize=" + std::to_string(bytes / 1024) +
         " KB ,     sizeof(T_PlotSample)=" + std::to_string(sizeof(T_PlotRecord)) + " byte";
}

bool Watch_ChangePlotFileName(const std::string& name, const std::string& maxSamples,
                              const std::string& maxChannels) {
  // Checked before anything is released, so a refused name leaves the running history as it was.
  if (IsForeignFile(Watch_DataFilePath(name))) return false;
  Watch_OpenHistory(name, maxSamples, maxChannels);
  return true;
}

const T_PlotChannel* WatchPlot_GetChannelInfo(int n) {
  return &Watch.plot.channels[n >= 0 && n < WATCH_CHANNELS ? n : 0];
}

int WatchPlot_GetRecordAtTime(double time, T_PlotRecord* record) {
  if (Watch.newestRecordTime > 0.0 && Watch.newestRecordTime <= time) {
    *record = Watch.pendingRecord;
    // Only the caller's copy gets the live value as its average; minimum and maximum stay those
    // collected since the last step.
    for (int i = 0; i < WATCH_CHANNELS; ++i) record->samples[i].avg = Watch.liveValues[i];
    return 1;
  }
  return PlotHistory_GetRecord(&Watch.history, PlotHistory_FindByTime(&Watch.history, time),
                               record);
}
