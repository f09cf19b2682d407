#include "analyser/display/display_objects.h"

#include "analyser/display/application_object.h"
#include "analyser/display/cursor_object.h"
#include "analyser/display/fmarker_object.h"
#include "analyser/scripting/cli_component_table.h"

void SPECDISP_RegisterInterpreterObjects() {
  CLI_RegisterHandler(CLI_HANDLER_FMARKER, EvalFmarkerObject);
  CLI_RegisterHandler(CLI_HANDLER_CURSOR, EvalCursorObject);
  CLI_RegisterHandler(CLI_HANDLER_APPLICATION, EvalApplicationObject);
}
