#include "analyser/main/window_numbers.h"

#include <QApplication>
#include <QPointer>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/generator/generator_form.h"
#include "analyser/audio/plugins/audio_io_dll_control_form.h"
#include "analyser/common/crc16.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/debug_form.h"
#include "analyser/main/debug_window.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/filters/window/hum_filter_form.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/stream_windows.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/receivers/sdr/sdr_iq_panel.h"
#include "analyser/streams/windows/playlist_form.h"
#include "analyser/settings/user_config.h"

namespace {

QPointer<TGeneratorForm> Generator;

int StateOf(const QWidget* window) {
  if (window == nullptr) return 0;
  int state = window->isVisible() ? WINDOW_VISIBLE : 0;
  if (QApplication::activeWindow() == window) state |= WINDOW_ACTIVE;
  return state;
}

bool NumberIsTerminal(int number) {
  return number >= WINDOW_TERMINAL_FIRST && number < WINDOW_TERMINAL_FIRST + 4;
}

// Shows a window made on demand; the focus only with bit 1 of the flags.
int ShowMadeWindow(QWidget* window, int flags) {
  window->show();
  window->raise();
  if (flags & 2) window->activateWindow();
  return 1;
}

// Frees a window made on demand that is not shown (its guarded pointer forgets it).
void DeleteWhenHidden(QWidget* window) {
  if (window != nullptr && !window->isVisible()) delete window;
}

int CloseExisting(QWidget* window) {
  if (window == nullptr) return 0;
  window->close();
  return 1;
}

void StoreGeometry(const QWidget* window, T_WindowPlacement& p, bool withVisibility) {
  p.Left = window->x();
  p.Top = window->y();
  p.Width = window->width();
  p.Height = window->height();
  if (withVisibility) p.Visible = window->isVisible() ? 1 : 0;
}

// Its layout and visibility; closed when it was never made.
void SaveSecondSpectrogramState() {
  TSecondSpectrogram* window = SecondSpectrogramWindow();
  UConfig.SecondSpectrogram.Visible = window != nullptr && window->isVisible() ? 1 : 0;
  if (window != nullptr) window->SavePosition();
}

}  // namespace

bool ShowGeneratorForm(int flags) {
  if (flags & 1) {
    if (Generator == nullptr) Generator = TGeneratorForm::Instance(Audalyx);
    Generator->show();
    Generator->raise();
    return true;
  }
  if (Generator != nullptr) {
    Generator->close();
    delete Generator;
  }
  return false;
}

void RefreshGeneratorForm() {
  if (Generator != nullptr && Generator->isVisible()) Generator->RefreshFromSettings();
}

void SetGeneratorFormCaption(const char* caption) {
  if (Generator != nullptr) Generator->setWindowTitle(caption);
}

bool ShowAudioIODLLControlForm(int) {
  TAudioIODLLControlForm* form = TAudioIODLLControlForm::Instance(Audalyx);
  form->show();
  form->raise();
  return form->isVisible();
}

int ShowWindowByNumber(int number, int flags) {
  if (number == WINDOW_MAIN) {
    if (Audalyx == nullptr) return 0;
    Audalyx->show();
    if (flags & 2) Audalyx->activateWindow();
    return 1;
  }
  if (number == WINDOW_SECOND_SPECTROGRAM) {
    return ShowMadeWindow(ShowSecondSpectrogram(Audalyx), flags);
  }
  if (number == WINDOW_CIRCUIT) {
    TCircuitForm* circuit = TCircuitForm::Instance(Audalyx);
    circuit->RestoreWindowPosition();
    return ShowMadeWindow(circuit, flags);
  }
  if (number == WINDOW_FILTER_CONTROL) {
    return ShowMadeWindow(TFilterControlForm::Instance(Audalyx), flags);
  }
  if (number == WINDOW_GENERATOR) return ShowGeneratorForm(flags | 1) ? 1 : 0;
  if (NumberIsTerminal(number)) return ShowTerminalForm(number - WINDOW_TERMINAL_FIRST, flags);
  if (PlotWindows_HasNumber(number)) return PlotWindows_Show(number, flags);
  if (StreamWindows_HasNumber(number)) return StreamWindows_Show(number, flags);
  if (number == WINDOW_DEBUG) {
    const TDebugForm* debug = DebugWindow_Existing();
    const int stored = UConfig.DebugFormActivePage;
    const int page = debug != nullptr ? debug->ActivePage()
                     : stored >= DEBUG_PAGE_DEBUG && stored <= DEBUG_PAGE_COMMS ? stored
                                                                                : DEBUG_PAGE_DEBUG;
    return DebugWindow_ShowPage(page);
  }
  if (Automation_OwnsWindow(number)) return Automation_ShowWindow(number, flags);
  return 0;
}

int CloseWindowByNumber(int number) {
  if (number == WINDOW_SECOND_SPECTROGRAM) return CloseExisting(SecondSpectrogramWindow());
  if (number == WINDOW_CIRCUIT) return CloseExisting(TCircuitForm::Existing());
  if (number == WINDOW_FILTER_CONTROL) return CloseExisting(TFilterControlForm::Existing());
  if (number == WINDOW_GENERATOR) {
    ShowGeneratorForm(0);
    return 1;
  }
  if (NumberIsTerminal(number)) return CloseTerminalForm(number - WINDOW_TERMINAL_FIRST);
  if (PlotWindows_HasNumber(number)) return PlotWindows_Close(number);
  if (StreamWindows_HasNumber(number)) return StreamWindows_Close(number);
  if (number == WINDOW_DEBUG) {
    TDebugForm* debug = DebugWindow_Existing();
    if (debug == nullptr) return 0;
    debug->close();
    return 1;
  }
  if (Automation_OwnsWindow(number)) return Automation_CloseWindow(number);
  return 0;
}

int GetWindowState(int number) {
  if (Automation_OwnsWindow(number)) return Automation_WindowState(number);
  switch (number) {
    case WINDOW_MAIN:
      return StateOf(Audalyx);
    case WINDOW_CIRCUIT:
      return StateOf(TCircuitForm::Existing());
    case WINDOW_FILTER_CONTROL:
      return StateOf(TFilterControlForm::Existing());
    case WINDOW_GENERATOR:
      return StateOf(Generator);
    case WINDOW_DEBUG:
      return StateOf(DebugWindow_Existing());
    case WINDOW_TERMINAL_FIRST:
    case WINDOW_TERMINAL_FIRST + 1:
    case WINDOW_TERMINAL_FIRST + 2:
    case WINDOW_TERMINAL_FIRST + 3:
      return TerminalFormState(number - WINDOW_TERMINAL_FIRST);
    case 3:
    case 4:
    case 7:
      return PlotWindows_State(number);
    case 10:
    case 18:
      return StreamWindows_State(number);
    default:  // 0, 2, 11, 12 and numbers outside the table
      return 0;
  }
}

int ShowNextWindow(int start) {
  int number = start;
  if (number == 0) {
    number = 1;
    for (int n = 0; n < WINDOW_COUNT; ++n) {
      if (GetWindowState(n) & WINDOW_ACTIVE) {
        number = n;
        break;
      }
    }
  }
  int state = 0;
  for (int i = 0; i < WINDOW_COUNT; ++i) {
    number = (number + 1) % WINDOW_COUNT;
    state = GetWindowState(number);
    if (state & WINDOW_VISIBLE) return ShowWindowByNumber(number, 3);
  }
  return state;
}

namespace {

// Notes that a window was hidden: the application's events pass it before they reach a widget.
class THiddenWindowWatch : public QObject {
 public:
  bool hidden = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      hidden = true;
    return false;
  }
};

}  // namespace

bool WindowHiddenSinceLastCall() {
  static THiddenWindowWatch* watch = nullptr;
  if (watch == nullptr) {
    watch = new THiddenWindowWatch;
    qApp->installEventFilter(watch);
    return true;  // windows hidden before the watch began
  }
  const bool hidden = watch->hidden;
  watch->hidden = false;
  return hidden;
}

void FreeHiddenWindows() {
  if (TConfigDlg* dialog = ConfigDlg(); dialog != nullptr && !dialog->isVisible())
    ConfigDlg_Destroy();
  if (Generator != nullptr && !Generator->isVisible()) ShowGeneratorForm(0);
  for (int n = 0; n < CFG_TERMINALS; ++n) {
    const TTerminalForm* terminal = TerminalForm(n);
    if (terminal != nullptr && !terminal->isVisible() && !DigimodeConfig[n].Active)
      CloseTerminalForm(n);
  }
  DeleteWhenHidden(SRCalibForm_Existing());
  DeleteWhenHidden(HumFilterForm_Existing());
  StreamWindows_FreeHidden();
  GPSReceiverForm_FreeWhenHidden();
  DeleteWhenHidden(TAudioIODLLControlForm::Existing());
  if (SdrIqPanel() != nullptr && !SdrIqPanel()->isVisible()) CloseSdrIqPanel();
  if (PerseusPanel() != nullptr && !PerseusPanel()->isVisible()) ClosePerseusPanel();
}

void SaveWindowStatesToConfig() {
  const uint16_t before = CRC16_Block(&UConfig, sizeof UConfig);
  if (Audalyx) Audalyx->StorePlacementInConfig();
  if (TCircuitForm* circuit = TCircuitForm::Existing()) {
    circuit->SaveWindowPosition();
  } else {
    UConfig.CircuitForm.Visible = 0;
  }
  if (TConfigDlg* dialog = ConfigDlg()) dialog->SaveWindowPosition();
  if (Generator != nullptr) {
    StoreGeometry(Generator, UConfig.GeneratorForm, true);
  } else {
    UConfig.GeneratorForm.Visible = 0;
  }
  if (TFilterControlForm* filter = TFilterControlForm::Existing()) {
    filter->SaveWindowState();
  } else {
    UConfig.FilterControlForm.Visible = 0;
  }
  Terminals_SaveWindowLayouts();
  SaveSecondSpectrogramState();
  PlotWindows_SaveStates();
  StreamWindows_SaveStates();
  Automation_SaveWindowStates();
  if (TDebugForm* debug = DebugWindow_Existing()) debug->SaveWindowPosition();
  if (CRC16_Block(&UConfig, sizeof UConfig) != before) CFG_UpdateRequest.fetch_or(4);
}

void RestoreWindowStatesFromConfig() {
  // Shown without the focus; a window whose value is neither 1 nor 0 is left as it is.
  const auto restore = [](int visible, int number) {
    if (visible == 1) {
      ShowWindowByNumber(number, 1);
    } else if (visible == 0) {
      CloseWindowByNumber(number);
    }
  };
  restore(UConfig.CircuitForm.Visible, WINDOW_CIRCUIT);
  PlotWindows_RestoreMonitorsAndWatch();
  restore(UConfig.GeneratorForm.Visible, WINDOW_GENERATOR);
  restore(UConfig.FilterControlForm.Visible, WINDOW_FILTER_CONTROL);
  for (int n = 0; n < CFG_TERMINALS; ++n)
    restore(UConfig.Terminals[n].Placement.Visible, WINDOW_TERMINAL_FIRST + n);
  Automation_RestoreCommandWindow();
  PlotWindows_RestoreScope();
  restore(UConfig.SecondSpectrogram.Visible, WINDOW_SECOND_SPECTROGRAM);
  Automation_RestorePeriodicActionsWindow();
  StreamWindows_RestoreStates();
  const int debug = UConfig.DebugForm.Visible;
  restore(debug, WINDOW_DEBUG);
  if (TDebugForm* form = DebugWindow_Existing(); form != nullptr && debug == 1)
    form->RestoreWindowPosition();
}

void CloseToolWindows() {
  PlotWindows_CloseAll();
  // The playlist window keeps the visibility the last save recorded.
  const int playlist = UConfig.PlaylistWindow.Visible;
  ClosePlaylistWindow();
  UConfig.PlaylistWindow.Visible = playlist;
}

void CreateStartupForms(TAudalyx* form) {
  PlotWindows_CreateAll();
  TFilterControlForm::Instance(form);
  MakeSecondSpectrogram(form);
}

void Startup_RegisterToolWindows(TAudalyx* form) {
  PlotWindows_Register();
  StreamWindows_Register(form);
  SPECMAIN_Peers.CloseToolWindows = CloseToolWindows;
  AddMenuItem(form->MI_View, "Menu_ViewWatchList", "&Watch list", [] { ShowWindowByNumber(3, 1); });
  AddMenuItem(form->MI_View, "Menu_ViewPlotWindow", "&Plot window",
              [] { ShowWindowByNumber(4, 1); });
  AddMenuItem(form->MI_View, "Menu_TimeDomainScope", "&Time domain scope",
              [] { ShowWindowByNumber(7, 1); });
}
