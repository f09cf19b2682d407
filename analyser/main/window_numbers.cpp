#include "analyser/main/window_numbers.h"

#include <QApplication>
#include <QPointer>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/generator/generator_form.h"
#include "analyser/audio/plugins/audio_io_dll_control_form.h"
#include "analyser/common/crc16.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/debug_form.h"
#include "analyser/main/debug_window.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/windows/second_spectrogram_form.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/plot_windows.h"
#include "analyser/main/stream_windows.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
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

bool NumberIsPeers(int number) {
  return number > WINDOW_SECOND_SPECTROGRAM && number < WINDOW_COUNT && number != WINDOW_CIRCUIT &&
         number != WINDOW_FILTER_CONTROL && number != WINDOW_GENERATOR && number != WINDOW_DEBUG &&
         !NumberIsTerminal(number) && !PlotWindows_HasNumber(number) &&
         !StreamWindows_HasNumber(number);
}

// Shows a window made on demand; the focus only with bit 1 of the flags.
int ShowMadeWindow(QWidget* window, int flags) {
  window->show();
  window->raise();
  if (flags & 2) window->activateWindow();
  return 1;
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
    return DebugWindow_ShowPage(debug ? debug->ActivePage() : DEBUG_PAGE_DEBUG);
  }
  if (Automation_OwnsWindow(number)) return Automation_ShowWindow(number, flags);
  if (NumberIsPeers(number) && SPECMAIN_Peers.ShowWindow) {
    return SPECMAIN_Peers.ShowWindow(number, flags);
  }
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
  if (NumberIsPeers(number) && SPECMAIN_Peers.CloseWindow)
    return SPECMAIN_Peers.CloseWindow(number);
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
    case 0:
    case 2:
    case 11:
    case 12:
      return 0;
    default:
      if (NumberIsPeers(number) && SPECMAIN_Peers.WindowState) {
        return SPECMAIN_Peers.WindowState(number);
      }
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

void FreeHiddenWindows() {
  if (Generator != nullptr && !Generator->isVisible()) ShowGeneratorForm(0);
  GPSReceiverForm_FreeWhenHidden();
  StreamWindows_FreeHidden();
  if (SPECMAIN_Peers.FreeHiddenWindows) SPECMAIN_Peers.FreeHiddenWindows();
}

void SaveWindowStatesToConfig() {
  const uint16_t before = CRC16_Block(&UConfig, sizeof UConfig);
  if (Audalyx) Audalyx->StorePlacementInConfig();
  if (Generator != nullptr) {
    StoreGeometry(Generator, UConfig.GeneratorForm, true);
  } else {
    UConfig.GeneratorForm.Visible = 0;
  }
  if (TDebugForm* debug = DebugWindow_Existing()) debug->SaveWindowPosition();
  if (TCircuitForm* circuit = TCircuitForm::Existing()) circuit->SaveWindowPosition();
  if (TFilterControlForm* filter = TFilterControlForm::Existing()) filter->SaveWindowState();
  SaveSecondSpectrogramState();
  Terminals_SaveWindowLayouts();
  PlotWindows_SaveStates();
  StreamWindows_SaveStates();
  if (SPECMAIN_Peers.SaveWindowStates) SPECMAIN_Peers.SaveWindowStates();
  Automation_SaveWindowStates();
  if (CRC16_Block(&UConfig, sizeof UConfig) != before) CFG_UpdateRequest.fetch_or(4);
}

void RestoreWindowStatesFromConfig() {
  if (SPECMAIN_Peers.RestoreWindowStates) SPECMAIN_Peers.RestoreWindowStates();
  Automation_RestoreWindowStates();
  PlotWindows_RestoreMonitorsAndWatch();
  const int generator = UConfig.GeneratorForm.Visible;
  if (generator == 1) {
    ShowWindowByNumber(WINDOW_GENERATOR, 1);
  } else if (generator == 0) {
    CloseWindowByNumber(WINDOW_GENERATOR);
  }
  PlotWindows_RestoreScope();
  StreamWindows_RestoreStates();
  const int debug = UConfig.DebugForm.Visible;
  if (debug == 1) {
    ShowWindowByNumber(WINDOW_DEBUG, 1);
    if (TDebugForm* form = DebugWindow_Existing()) form->RestoreWindowPosition();
  } else if (debug == 0) {
    CloseWindowByNumber(WINDOW_DEBUG);
  }
}

void CloseToolWindows() {
  PlotWindows_CloseAll();
  // The playlist window keeps the visibility the last save recorded.
  const int playlist = UConfig.PlaylistWindow.Visible;
  ClosePlaylistWindow();
  UConfig.PlaylistWindow.Visible = playlist;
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
