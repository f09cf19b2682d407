/*
 * Connects the automation modules to the main window by filling peer and hook tables with
 * functions and captureless lambdas. Automation_RegisterWithMain does this once the main window
 * exists; afterwards the other modules call through the tables, and the lambdas look up their
 * window at each call, so a window that is not there is skipped. The command window is created
 * during registration, the periodic-actions and export windows on first use, with the main window
 * kept in Owner as their owner. The remaining functions show, close, save and restore the windows
 * by number or from the settings, and pass on the main timer's step.
 */
#include "analyser/main/automation_wiring.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "analyser/automation/capture.h"
#include "analyser/automation/command_form.h"
#include "analyser/automation/cond_actions.h"
#include "analyser/automation/export.h"
#include "analyser/automation/export_form.h"
#include "analyser/automation/periodic_action_form.h"
#include "analyser/automation/timed_actions.h"
#include "analyser/common/window_text.h"
#include "analyser/common/date_time_format.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/screen_capture.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/capture_to_file.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kCountdownStatusSlot = 11;
constexpr int kExportStatusSlot = 13;

// The newest spectrum of the first analyser's channel, while the analyser delivers it.
T_SPECTRUM* NewestSpectrum(int channel) {
  // Checked before the channel is used as an array index.
  if (channel < 0 || channel >= ANALYSIS_CHANNELS) return nullptr;
  // Channel 0 needs no check of the inputs. A higher channel counts only while enough inputs are
  // active: channel 1 needs ActiveInputs of at least 2, otherwise its spectrum is not offered.
  if (channel > 0) {
    T_FftTimingInfo timing{};
    GetFftTimingInfo(&UConfig.Fft[0], &UConfig.Display[0], &timing);
    if (timing.ActiveInputs <= channel) return nullptr;
  }
  T_SPECTRUM* spectrum = Analysis.Channels[channel].pSpectrum;
  return SpectrumIsValid(spectrum) ? spectrum : nullptr;
}

// Blocks until the box is answered. Anything but Yes, such as closing the box, gives 0.
int AskYesNo(const char* title, const char* text) {
  return QMessageBox::question(Audalyx, AnalyserTextToQString(title),
                               AnalyserTextToQString(text)) == QMessageBox::Yes
             ? 1
             : 0;
}

void RegisterExport() {
  Export_RegisterComponents();
  SPECMAIN_Peers.ExportInit = Export_Init;
  PumpHooks.ExportOnTimer = Export_OnTimer;
  Export_Peers.NewestSpectrum = NewestSpectrum;
  Export_Peers.AskYesNo = AskYesNo;
  // Looks for an existing window only, so closing never creates one.
  SPECMAIN_Peers.CloseExportWindow = [] {
    if (TExportForm* window = TExportForm::Existing()) window->close();
  };
  Export_Peers.ShowStatus = [](const char* text, int time_ms) {
    MainTimer_ShowStatus(kExportStatusSlot, text, time_ms);
  };
}

void RegisterCapture() {
  Capture_RegisterComponent();
  Capture_Peers.CaptureToFile = [](const char* fileName, int jpegQuality, int origin) {
    // The two modules have separate constants for the origin. Any value other than
    // CAPTURE_ORIGIN_OUTSIDE is passed on as a capture from the program.
    return CaptureScreenToFile(
        fileName, jpegQuality,
        origin == CAPTURE_ORIGIN_OUTSIDE ? CAPTURE_FROM_OUTSIDE : CAPTURE_FROM_PROGRAM);
  };
}

// The runner's debugger state for the periodic-actions window and "ca.".
void RegisterConditionalActions() {
  CondActions_RegisterComponent();
  // The view holds addresses inside CondActions, not copies, so window and runner see each other's
  // changes at once. Assigning a fresh state to CondActions keeps these addresses valid; moving
  // the state to another object would need a new registration.
  T_CondActionsView& v = CondActionsView;
  T_CondActionsState& s = CondActions;
  v.flags = s.Flags;
  v.breakpoints = s.Breakpoint;
  v.paused = &s.fPaused;
  v.stepRequested = &s.fSingleStep;
  v.stopRow = &s.iResumeRow;
  v.lastStepRow = &s.iLastStepRow;
  v.rowsChanged = &s.fRowsChanged;
  v.resultState = &s.iDebuggerState;
  v.RaiseInitialising = [] { ConditionalActions_RaiseEvent(COND_EVENT_INITIALISING); };
}

// The command window exists from the start, hidden; its log takes every report.
void RegisterCommandWindow(TAudalyx* form) {
  SplashScreen_SetTexts(nullptr, "creating command window");
  TCommandForm::Instance(form, StartupState.iInstanceNr);
  CLI_Peers.AddMessageLine = [](const char* text) {
    // A report that arrives while no command window exists is dropped here.
    if (TCommandForm* window = TCommandForm::Existing()) window->AddMessageLine(text);
  };
}

// The result combines two independent bits, so a visible window with the focus gives
// WINDOW_VISIBLE | WINDOW_ACTIVE. A window not yet made reads as 0, the same as a hidden one
// without focus.
int StateOf(const QWidget* window) {
  if (window == nullptr) return 0;
  int state = window->isVisible() ? WINDOW_VISIBLE : 0;
  if (QApplication::activeWindow() == window) state |= WINDOW_ACTIVE;
  return state;
}

// Finds but never creates, so asking for a state or closing has no side effect of making a window.
// Numbers of other modules give null.
QWidget* WindowOf(int number) {
  if (number == WINDOW_COMMAND) return TCommandForm::Existing();
  if (number == WINDOW_PERIODIC_ACTIONS) return TPeriodicActionForm::Existing();
  return nullptr;
}

// Set by RegisterPeriodicActionForm and used whenever a window is made later. The QPointer turns
// null when the main window is destroyed, so no dangling owner is passed on.
QPointer<TAudalyx> Owner;

TPeriodicActionForm* PeriodicForm() {
  return TPeriodicActionForm::Instance(Owner, StartupState.iInstanceNr);
}

// Lets the callbacks below skip their work for a hidden window as well as for a missing one.
TPeriodicActionForm* VisiblePeriodicForm() {
  TPeriodicActionForm* window = TPeriodicActionForm::Existing();
  return window != nullptr && window->isVisible() ? window : nullptr;
}

// The periodic-actions window: made on first use, shown on a page; it takes the clock, the
// schedule's errors, "ca.start" and the runner's reports while it is visible.
void RegisterPeriodicActionForm(TAudalyx* form) {
  Owner = form;
  SPECMAIN_Peers.ShowPeriodicActionForm = [](const char* page) { PeriodicForm()->ShowPage(page); };
  TimedActions_Peers.DisplaySecondChanged = [](int64_t displaySeconds) {
    TPeriodicActionForm* window = VisiblePeriodicForm();
    if (window == nullptr) return;
    char text[16];
    // The second modulo brings negative times into the day: -1 becomes 86399, shown as 23:59:59,
    // while 86405 becomes 5, shown as 00:00:05.
    UTL_FormatHHMMSS(static_cast<int>(((displaySeconds % 86400) + 86400) % 86400), text, ':');
    window->ShowCurrentTime(text);
  };
  TimedActions_Peers.PeriodicSwitched = [] {
    if (TPeriodicActionForm* window = VisiblePeriodicForm()) window->ShowPeriodicSwitch();
  };
  TimedActions_Peers.ShowScheduleError = [](const char* text) {
    if (TPeriodicActionForm* window = VisiblePeriodicForm()) window->ShowScheduleError(text);
  };
  // Uses Existing and not VisiblePeriodicForm, so a hidden window is told of the change too.
  CondActions_Peers.CallingOptionsSet = [](int active) {
    if (TPeriodicActionForm* window = TPeriodicActionForm::Existing())
      window->CallingOptionsSet(active);
  };
  CondActionsHooks.WindowVisible = [] { return VisiblePeriodicForm() != nullptr; };
  CondActionsHooks.ShowResult = [](const char* text, int colour) {
    if (TPeriodicActionForm* window = VisiblePeriodicForm()) window->ShowResult(text, colour);
  };
  Capture_Peers.RenderPreview = [](const T_ScreenCaptureConfig* options, QImage* bitmap) {
    // The caller's bitmap is replaced by one of the spectra area's size. The lower bound of 1
    // avoids an empty image while the area has no width or height yet.
    T_DisplayForm& display = MainObjects.Display;
    *bitmap = T_Bitmap(std::max(display.GrpSpectraWidth, 1), std::max(display.GrpSpectraHeight, 1),
                       BITMAP_FORMAT);
    return RenderScreenCapture(&display, &UConfig.Display[0], options, bitmap);
  };
}

// The export window, made on first use with its start-up texts.
TExportForm* ExportForm() {
  // The early return keeps the splash texts to the one call that really creates the window.
  if (TExportForm* window = TExportForm::Existing()) return window;
  SplashScreen_SetTexts(nullptr, "creating export window");
  TExportForm* window = TExportForm::Instance(Owner, StartupState.iInstanceNr);
  SplashScreen_SetTexts(nullptr, "created export window");
  return window;
}

}  // namespace

bool Automation_OwnsWindow(int number) {
  return number == WINDOW_COMMAND || number == WINDOW_PERIODIC_ACTIONS;
}

int Automation_ShowWindow(int number, int flags) {
  // The periodic-actions window is made here if needed; the command window must already exist,
  // otherwise the result is 0.
  QWidget* window = number == WINDOW_PERIODIC_ACTIONS ? PeriodicForm() : WindowOf(number);
  if (window == nullptr) return 0;
  window->show();
  window->raise();
  // Flags of 1 show and raise the window without asking for the focus, 3 also activates it.
  if (flags & 2) window->activateWindow();
  return 1;
}

int Automation_CloseWindow(int number) {
  QWidget* window = WindowOf(number);
  // A missing command window counts as closed and gives 1; a missing periodic-actions window or a
  // foreign number gives 0.
  if (window == nullptr) return number == WINDOW_COMMAND ? 1 : 0;
  // Skipping a hidden window avoids sending it a second close event.
  if (window->isVisible()) window->close();
  return 1;
}

int Automation_WindowState(int number) { return StateOf(WindowOf(number)); }

void Automation_SaveWindowStates() {
  if (TCommandForm* command = TCommandForm::Existing()) {
    command->SaveLayout();
    UConfig.CommandForm.Visible = command->isVisible() ? 1 : 0;
  } else {
    // Without a window there is no layout to save, but the flag is still written so that an old 1
    // does not reopen it.
    UConfig.CommandForm.Visible = 0;
  }
  if (TPeriodicActionForm* periodic = TPeriodicActionForm::Existing()) {
    periodic->SavePosition();
    UConfig.PeriodicActionForm.Visible = periodic->isVisible() ? 1 : 0;
  } else {
    UConfig.PeriodicActionForm.Visible = 0;
  }
}

void Automation_RestoreCommandWindow() {
  const int command = UConfig.CommandForm.Visible;
  if (command == 1) {
    Automation_ShowWindow(WINDOW_COMMAND, 1);
    // The layout is applied after showing, and only for a stored 1; closing leaves the stored
    // layout unused.
    if (TCommandForm* window = TCommandForm::Existing()) window->RestoreLayout();
  } else if (command == 0) {
    Automation_CloseWindow(WINDOW_COMMAND);
  }
}

void Automation_RestorePeriodicActionsWindow() {
  const int periodic = UConfig.PeriodicActionForm.Visible;
  if (periodic == 1) {
    Automation_ShowWindow(WINDOW_PERIODIC_ACTIONS, 1);
  } else if (periodic == 0) {
    // A window never opened stays unmade, since closing only looks for an existing one.
    Automation_CloseWindow(WINDOW_PERIODIC_ACTIONS);
  }
}

void Automation_AddMenuItems(TAudalyx* form) {
  AddMenuItem(form->MI_View, "Menu_ViewCmdInterpreter", "Command Interpreter window",
              [] { Automation_ShowWindow(WINDOW_COMMAND, 3); });
  AddMenuItem(form->MI_View, "MI_FftExpt", "Export FFT (spectrum) as text file",
              [] { ExportForm()->ShowFftPage(); });
  QAction* calculated =
      AddMenuItem(form->MI_View, "MI_CalcExpt", "Export calculated data (continously)",
                  [] { ExportForm()->ShowExportForm(false); });
  // Found by its object name, so this has to follow the AddMenuItem call that creates it.
  QAction* fft = form->findChild<QAction*>("MI_FftExpt");
  fft->setCheckable(true);
  calculated->setCheckable(true);
  // Triggering a checkable item flips its mark by itself, and the settings can change elsewhere.
  // Both marks are therefore set from the settings each time the menu opens. With form as context,
  // the connection ends with the main window.
  QObject::connect(form->MI_View, &QMenu::aboutToShow, form, [fft, calculated] {
    fft->setChecked(UConfig.FftExport.FftExportOptions & 0x1);
    calculated->setChecked(UConfig.ExpressionExport.Active != 0);
  });
}

void Automation_RegisterWithMain(TAudalyx* form) {
  // Comes first so that reports made through CLI_Peers during the later registrations already have
  // a window to go to.
  RegisterCommandWindow(form);
  RegisterPeriodicActionForm(form);
  RegisterConditionalActions();
  TimedActions_RegisterComponent();
  RegisterExport();
  RegisterCapture();
  TimedActions_Peers.ShowEventCountdown = [](const char* text) {
    MainTimer_ShowStatus(kCountdownStatusSlot, text, 0);
  };
}

void Automation_OnMainTimer() { TimedActions_OnMainTimer(); }
