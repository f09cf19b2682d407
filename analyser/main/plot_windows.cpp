/*
 * Makes the plot windows when they are first asked for and then shows, closes and queries them by
 * window number. WatchWindow(), Scope() and Monitor() create on demand and keep the result in
 * PlotWindows; functions that must not create a window read those pointers directly and handle
 * null. Visibility passes through UConfig: PlotWindows_SaveStates writes it, the restore functions
 * act on it, and PlotWindows_CloseAll puts it back after closing. PlotWindows_Register fills in
 * the callbacks through which the plot and waterfall code reaches the main program's state.
 */
#include "analyser/main/plot_windows.h"

#include <QApplication>
#include <QPointer>

#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/main_window.h"
#include "analyser/main/window_numbers.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/scopes/tds_form.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"

namespace {

// The two watch numbers must stay consecutive: PlotWindows_State takes number - kWatchList as the
// page, so 3 is page 0 and 4 is page 1.
constexpr int kWatchList = 3;
constexpr int kPlotter = 4;
constexpr int kScope = 7;
constexpr int kInputMonitor = 11;
constexpr int kOutputMonitor = 12;
constexpr int kNewSpectrumBits = 4 | 8;  // the watch window's bits of the new-spectra mask

// The pointers turn null by themselves when a window is deleted, for instance the watch window
// along with its owner. The next request then makes a new window instead of using a dangling
// pointer.
struct T_PlotWindows {
  QPointer<TWatchForm> watch;
  QPointer<TTDS_Form> scope;
  QPointer<TMonitorScope> monitors[2];
};
T_PlotWindows PlotWindows;

// The watch window is owned by the main window, or has a task-bar entry of its own when
// "ShowWindowsInTaskBar" says so.
TWatchForm* WatchWindow() {
  if (PlotWindows.watch == nullptr) {
    SplashScreen_SetTexts(nullptr, "creating watch window");
    PlotWindows.watch = new TWatchForm(Audalyx);
  }
  return PlotWindows.watch;
}

// Unlike the watch window, the scope is made without an owner, so PlotWindows_CloseAll has to
// delete it.
TTDS_Form* Scope() {
  if (PlotWindows.scope == nullptr) {
    SplashScreen_SetTexts(nullptr, "creating TD-scope window");
    PlotWindows.scope = new TTDS_Form();
    SplashScreen_SetTexts(nullptr, "created TD-scope window");
  }
  return PlotWindows.scope;
}

// The index must be 0 or 1; it is not checked here.
TMonitorScope* Monitor(int index) {
  if (PlotWindows.monitors[index] == nullptr) {
    SplashScreen_SetTexts(nullptr, "creating monitor scope");
    PlotWindows.monitors[index] = new TMonitorScope(index);
  }
  return PlotWindows.monitors[index];
}

// Flag bit 2 also gives the window the focus; without it the window is just raised. The result 1
// means that the number was handled.
int Show(QWidget* window, int flags) {
  window->show();
  window->raise();
  if (flags & 2) window->activateWindow();
  return 1;
}

int ShowWatch(int page, int flags) {
  TWatchForm* watch = WatchWindow();
  // Flag bit 1 restores a minimized window, which show() alone would leave minimized. Flags 3
  // therefore restore and activate, while flags 1 restore without taking the focus.
  if ((flags & 1) && watch->isMinimized()) watch->showNormal();
  watch->ShowPage(page);
  return Show(watch, flags);
}

// Shows a hidden monitor set to its tap (0 the input, 1 the output); a shown one stays as it is.
int ShowMonitor(int index, int flags) {
  TMonitorScope* monitor = Monitor(index);
  if (!monitor->isVisible()) {
    monitor->LoadSettings(index);
    monitor->show();
  }
  monitor->raise();
  if (flags & 2) monitor->activateWindow();
  return 1;
}

// Gives 1 when a visible window was told to close, and 0 for one that is hidden or was not made.
int CloseVisible(QWidget* window) {
  if (window == nullptr || !window->isVisible()) return 0;
  window->close();
  return 1;
}

int StateOf(const QWidget* window) {
  if (window == nullptr) return 0;
  int state = window->isVisible() ? WINDOW_VISIBLE : 0;
  if (QApplication::activeWindow() == window) state |= WINDOW_ACTIVE;
  return state;
}

// The watch channels the waterfall draws beside its lines: their pens and ranges, and their
// values at a line's time.
void RegisterWatchTracePeers() {
  SPECDISP_Peers.WatchPlotGetChannelInfo = [](int channel, uint32_t* colour, double* min,
                                              double* max) {
    // A channel out of range gives 0 and leaves the outputs untouched.
    if (channel < 0 || channel >= WATCH_CHANNELS) return 0;
    const T_PlotChannel* c = WatchPlot_GetChannelInfo(channel);
    *colour = c->colour;
    *min = c->rangeMin;
    *max = c->rangeMax;
    return 1;
  };
  // Hands out the average of each channel's sample. Without a record for that time it returns 0
  // and values keeps its old content.
  SPECDISP_Peers.WatchPlotGetRecordAtTime = [](double unixTime, double values[WATCH_CHANNELS]) {
    T_PlotRecord record;
    if (WatchPlot_GetRecordAtTime(unixTime, &record) == 0) return 0;
    for (int i = 0; i < WATCH_CHANNELS; ++i) values[i] = record.samples[i].avg;
    return 1;
  };
}

void RegisterPeers() {
  RegisterWatchTracePeers();
  PLOTS_Peers.ShowWindowByNumber = [](int number) { ShowWindowByNumber(number, 3); };
  PLOTS_Peers.IsWindowVisible = [](int number) { return GetWindowState(number) & WINDOW_VISIBLE; };
  PLOTS_Peers.ShowNextWindow = [] { ShowNextWindow(0); };
  PLOTS_Peers.NewSpectrumFlags = [] { return static_cast<int>(Analysis.wNewSpectraMask.load()); };
  PLOTS_Peers.ClearNewSpectrumFlags = [] {
    // Clears bits 4 and 8 in one atomic step, so that bits set by another thread in the meantime
    // are not lost: a mask of 15 becomes 3.
    Analysis.wNewSpectraMask.fetch_and(static_cast<uint16_t>(~kNewSpectrumBits));
  };
  PLOTS_Peers.NewestSpectrumTime = [] {
    return static_cast<double>(MainObjects.NewestSpectrumTime);
  };
  PLOTS_Peers.WaterfallShowsWatchChannels = [] {
    const T_SpectrumDisplayConfig& d = UConfig.Display[0];
    return IsAmplitudeBarShown(&d) && d.AmplBarShowChannelsFromWatchWindow != 0 ? 1 : 0;
  };
  // Available: known to the chain's channels, whatever component reads it.
  PLOTS_Peers.CheckTap = [](int tap) { return Circuit_CheckTap(tap, 0) != -1 ? 1 : 0; };
  PLOTS_Peers.TapShortName = Circuit_TapShortName;
  PLOTS_Peers.SetAllSettingsChanged = [] { CFG_UpdateRequest.fetch_or(CFG_UPDATE_ALL); };
  PLOTS_Peers.FrequencyOffset = [] {
    // The offset is 0 as long as no calibration callback is registered.
    return SOUND_Peers.FoCalGetOffset != nullptr ? SOUND_Peers.FoCalGetOffset() : 0.0;
  };
}

}  // namespace

void PlotWindows_Register() { RegisterPeers(); }

// Keep this in step with the switch in PlotWindows_Show, which returns 0 for a number it does not
// know.
bool PlotWindows_HasNumber(int number) {
  return number == kWatchList || number == kPlotter || number == kScope ||
         number == kInputMonitor || number == kOutputMonitor;
}

int PlotWindows_Show(int number, int flags) {
  switch (number) {
    case kWatchList:
      return ShowWatch(0, flags);
    case kPlotter:
      return ShowWatch(1, flags);
    case kScope:
      return Show(Scope(), flags);
    case kInputMonitor:
      return ShowMonitor(0, flags);
    case kOutputMonitor:
      return ShowMonitor(1, flags);
    default:
      return 0;
  }
}

int PlotWindows_Close(int number) {
  // Both numbers stand for one window, so closing the watch list closes the plotter too.
  if (number == kWatchList || number == kPlotter) return CloseVisible(PlotWindows.watch);
  if (number == kScope) return CloseVisible(PlotWindows.scope);
  return 0;  // the monitors close themselves
}

int PlotWindows_State(int number) {
  if (number == kScope) return StateOf(PlotWindows.scope);
  if (number != kWatchList && number != kPlotter) return 0;
  // May be null: StateOf then gives 0, and the page is not asked for.
  const TWatchForm* watch = PlotWindows.watch;
  int state = StateOf(watch);
  if (state & WINDOW_VISIBLE) {
    // Just the number whose page is in front counts as active. With the plotter page shown in the
    // active window, 4 reports visible and active, but 3 reports visible alone.
    if (!(state & WINDOW_ACTIVE) || watch->CurrentPage() != number - kWatchList)
      state = WINDOW_VISIBLE;
  }
  return state;
}

// A window that does not exist is stored as closed, so that an older "visible" in the settings
// does not open it at the next restore.
void PlotWindows_SaveStates() {
  if (PlotWindows.watch != nullptr) {
    PlotWindows.watch->SaveSettings();
  } else {
    UConfig.WatchWindow.Visible = 0;
  }
  for (int i = 0; i < 2; ++i) {
    if (PlotWindows.monitors[i] != nullptr) {
      PlotWindows.monitors[i]->SavePosition();
    } else {
      UConfig.MonitorScopes.Placement[i].Visible = 0;
    }
  }
  if (PlotWindows.scope != nullptr) {
    PlotWindows.scope->SaveWindowState();
  } else {
    UConfig.TDScopeWindow.Visible = 0;
  }
}

void PlotWindows_RestoreMonitorsAndWatch() {
  // A positive value opens the window on its plotter page without activating it, 0 closes it, and
  // a negative value leaves it as it is.
  if (UConfig.WatchWindow.Visible > 0) {
    ShowWindowByNumber(kPlotter, 1);
    WatchWindow()->LoadWatchListToGrid();
  } else if (UConfig.WatchWindow.Visible == 0) {
    PlotWindows_Close(kPlotter);
  }
  for (int i = 0; i < 2; ++i) {
    if (UConfig.MonitorScopes.Placement[i].Visible != 0) {
      ShowWindowByNumber(i == 0 ? kInputMonitor : kOutputMonitor, 1);
    } else if (PlotWindows.monitors[i] != nullptr) {
      // Closed directly, as PlotWindows_Close does nothing for the monitor numbers.
      PlotWindows.monitors[i]->close();
    }
  }
}

bool PlotWindows_ReloadWatchList() {
  if (PlotWindows.watch == nullptr) return false;
  PlotWindows.watch->LoadWatchListToGrid();
  return true;
}

void PlotWindows_RestoreScope() {
  // Values other than 0 and 1 leave the scope as it is.
  if (UConfig.TDScopeWindow.Visible == 1) {
    ShowWindowByNumber(kScope, 1);
  } else if (UConfig.TDScopeWindow.Visible == 0) {
    PlotWindows_Close(kScope);
  }
}

void PlotWindows_CloseAll() {
  // The windows record themselves as closed when they close; at the program's end they keep the
  // visibility the last save of the window states recorded.
  const int watch = UConfig.WatchWindow.Visible;
  const int scope = UConfig.TDScopeWindow.Visible;
  const int monitors[2] = {UConfig.MonitorScopes.Placement[0].Visible,
                           UConfig.MonitorScopes.Placement[1].Visible};
  QWidget* windows[] = {PlotWindows.watch, PlotWindows.scope, PlotWindows.monitors[0],
                        PlotWindows.monitors[1]};
  for (QWidget* window : windows) {
    if (window == nullptr) continue;
    window->close();
    // Deleting also resets the pointer in PlotWindows, so the PlotWindows_Existing functions
    // return null from here on.
    delete window;
  }
  // Has to follow the loop: a scope stored as 1 is set to 0 by its own closing and gets its 1 back
  // here.
  UConfig.WatchWindow.Visible = watch;
  UConfig.TDScopeWindow.Visible = scope;
  for (int i = 0; i < 2; ++i) UConfig.MonitorScopes.Placement[i].Visible = monitors[i];
}

void PlotWindows_CreateAll() {
  WatchWindow();
  Scope();
  Monitor(0);
  Monitor(1);
}

// Does not create the monitor, and an index other than 0 or 1 gives null instead of reading past
// the array.
TMonitorScope* PlotWindows_ExistingMonitor(int index) {
  return index == 0 || index == 1 ? PlotWindows.monitors[index].data() : nullptr;
}

TWatchForm* PlotWindows_ExistingWatch() { return PlotWindows.watch.data(); }
