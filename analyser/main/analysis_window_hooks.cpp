/*
 * Connects the analysis input, pump and waterfall redraw to the main window by filling their hook
 * tables with the local functions here. Calls then run from the analysis code into the labels,
 * cursor, marker frame, splash screen or message box. A cursor read-out that falls while the
 * window is unseen is only noted in Analysis.fReadoutWaits, and Analysis_CatchUpReadout makes it
 * later.
 */
#include "analyser/main/analysis_window_hooks.h"

#include <QLabel>
#include <QMessageBox>
#include <string>

#include "analyser/automation/periodic_action_form.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/display/display_state.h"
#include "analyser/common/window_text.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/waterfall_redraw.h"

namespace {

constexpr int kFrameInWaterfall = 3;
constexpr int kFramePlaceAgain = 0x4;  // UpdateSpectrumMarkerFrame: corners from the values

void ShowViewTime(const char* text) {
  if (Audalyx != nullptr) Audalyx->Lab_TimeView->setText(QString::fromLatin1(text));
}

void RunActionsOnFft() {
  RunConditionalActions();
  TPeriodicActionForm* window = TPeriodicActionForm::Existing();
  if (window != nullptr && window->isVisible()) window->UpdateDebugControls();
}

// Its lines are for the eye, and where the pointer stands is a question to the window system:
// nothing while the main window cannot be seen.
void UpdateCursorAtMouse() {
  // Set anew on every call, so a read-out made with the window seen also clears an older wait.
  Analysis.fReadoutWaits = !MainTimer.fWindowSeen;
  if (Analysis.fReadoutWaits) return;
  int x = 0, y = 0;
  if (Audalyx != nullptr && GetMousePosIfDesktopActive(&x, &y))
    SpecMain_UpdateReadoutCursor(Audalyx, x, y);
}

void PlaceWaterfallFrameAgain() {
  const T_MarkerFrame& frame = SpecDispState.MarkerFrame;
  if (Audalyx != nullptr && frame.iVisible && frame.iKind == kFrameInWaterfall)
    Audalyx->UpdateSpectrumMarkerFrame(kFramePlaceAgain);
}

// The problem of an interactive open, shown without a modal loop; CR LF and a lone CR break
// the line.
void ShowOpenProblem(const char* text) {
  std::string lines;
  for (const char* c = text; *c != '\0'; ++c) {
    // "a\r\nb" drops the CR and keeps the LF, while "a\rb" gets an LF in its place. At the last
    // character c[1] is the terminating zero, so the look-ahead stays inside the text.
    if (*c == '\r' && c[1] == '\n') continue;
    lines += *c == '\r' ? '\n' : *c;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, "Audalyx", AnalyserTextToQString(lines.c_str()),
                              QMessageBox::Ok, Audalyx);
  box->setObjectName("OpenProblem");
  box->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so the box outlives this function and deletes itself when closed.
  box->open();
}

// Empty text hides the status window. A positive hideAfter_ms marks a closing message: it is
// dropped unless the window is already up, and otherwise sets the remaining time, such as 200 ms.
// With zero or less the window is shown and no time is set here.
void ShowOpenStatus(const char* text, int hideAfter_ms) {
  if (text[0] == '\0') return SplashScreen_Hide();
  if (hideAfter_ms > 0 && !StartupState.fSplashVisible) return;
  SplashScreen_SetTexts(nullptr, text);
  if (hideAfter_ms > 0) {
    StartupState.iSplashTime_ms = hideAfter_ms;
  } else {
    SplashScreen_Show();
  }
}

}  // namespace

void Analysis_CatchUpReadout() {
  // If the window is still unseen, the call sets the flag again and the read-out keeps waiting.
  if (Analysis.fReadoutWaits) UpdateCursorAtMouse();
}

void Analysis_RegisterWindowHooks() {
  AnalysisInputHooks.ShowStatus = ShowOpenStatus;
  AnalysisInputHooks.ShowMessageBox = ShowOpenProblem;
  PumpHooks.ShowViewTime = ShowViewTime;
  PumpHooks.RunConditionalActions = RunActionsOnFft;
  PumpHooks.UpdateCursorReadout = UpdateCursorAtMouse;
  RedrawHooks.ShowViewTime = ShowViewTime;
  RedrawHooks.RequestMarkerFrameRepaint = PlaceWaterfallFrameAgain;
}
