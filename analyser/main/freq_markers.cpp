/*
 * Gives a marker a new frequency by running its set procedure in the interpreter, then records the
 * value and has the marker images placed anew. Ending a drag goes the same way, with the position
 * the drag left in FreqMarkerState.
 */
#include "analyser/main/freq_markers.h"

#include "analyser/display/freq_marker_images.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

T_FreqMarkerDrag FreqMarkerDrag;

namespace {
constexpr int kMarkerSlot = 11;  // the interpreter's context slot of the set procedures
}

void SpecMain_SetFreqMarker(int index, double frequency, int kind) {
  const double vfo = CLI_GetVfoFrequency(0, 0);
  if (index < 0 || index >= CFG_FREQ_MARKERS) return;
  const T_FreqMarker& marker = UConfig.FreqMarkers[index];
  double x = frequency;
  // With the VFO at 7000000, 1500 without VFO becomes 7001500 for a marker that includes it, and
  // 7001500 with VFO becomes 1500 for one that does not. Where both conventions agree, x stays as
  // given.
  if (marker.FreqIncludesVFO && kind == FREQ_MARKER_WITHOUT_VFO) x += vfo;
  if (!marker.FreqIncludesVFO && kind == FREQ_MARKER_WITH_VFO) x -= vfo;
  T_CLI_Context* context = CLI_GetContext(kMarkerSlot, marker.SetProc);
  CLI_ExecWithXYZ(context, x, MainObjects.Display.iDraggedMarker,
                  0);  // the interpreter reports errors
  CLI_ReleaseContext(context);
  T_MarkerState& state = FreqMarkerState[index];
  state.RequestedPosition = x;
  state.Busy = 0;
  state.Changed = 1;
  UpdateFreqMarkerImages(&MainObjects.Display, 0);
}

void SpecMain_EndFreqMarkerDrag() {
  if (StartupState.fTerminating) return;
  const int i = MainObjects.Display.iDraggedMarker;
  if (i >= 0 && i < CFG_FREQ_MARKERS) {
    SpecMain_SetFreqMarker(
        i, FreqMarkerState[i].CurrentPosition,
        FreqMarkerDrag.fWithVfo[i] ? FREQ_MARKER_WITH_VFO : FREQ_MARKER_WITHOUT_VFO);
  }
  // Cleared last, because SpecMain_SetFreqMarker passes iDraggedMarker to the set procedure as y.
  MainObjects.Display.iDraggedMarker = -1;
}
