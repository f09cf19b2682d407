/*
 * Binds each handler id of the interpreter's component table to the Eval function of one display
 * object, so that a script's "water.lines" or "sp.save" ends up in that object's code. One call at
 * start-up does it all. The same call gives the sound engine's recorder a callback for its info
 * text.
 */
#include "analyser/display/display_objects.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/display/application_object.h"
#include "analyser/display/display_state.h"
#include "analyser/display/cursor_object.h"
#include "analyser/display/fmarker_object.h"
#include "analyser/display/rec_object.h"
#include "analyser/display/spa_object.h"
#include "analyser/display/spectrum_object.h"
#include "analyser/display/sref_object.h"
#include "analyser/display/water_object.h"
#include "analyser/display/wave_object.h"
#include "analyser/display/window_object.h"
#include "analyser/scripting/cli_component_table.h"

void SPECDISP_RegisterInterpreterObjects() {
  CLI_RegisterHandler(CLI_HANDLER_FMARKER, EvalFmarkerObject);
  CLI_RegisterHandler(CLI_HANDLER_CURSOR, EvalCursorObject);
  CLI_RegisterHandler(CLI_HANDLER_APPLICATION, EvalApplicationObject);
  CLI_RegisterHandler(CLI_HANDLER_WAVE, EvalWaveObject);
  CLI_RegisterHandler(CLI_HANDLER_REC, EvalRecObject);
  CLI_RegisterHandler(CLI_HANDLER_WATER, EvalWaterObject);
  CLI_RegisterHandler(CLI_HANDLER_SPECTRUM, EvalSpectrumObject);
  CLI_RegisterHandler(CLI_HANDLER_SREF, EvalSrefObject);
  CLI_RegisterHandler(CLI_HANDLER_SPA, EvalSpaObject);
  CLI_RegisterHandler(CLI_HANDLER_WINDOW, EvalWindowObject);
  // The triggered recorder's files carry wave.wr_info's text too.
  SOUND_Peers.RecorderInfoText = [] {
    // A pointer into the display state and not a copy, so the recorder sees whatever text the
    // state holds at that moment.
    return static_cast<const char*>(SpecDispState.szRecordInfo);
  };
}
