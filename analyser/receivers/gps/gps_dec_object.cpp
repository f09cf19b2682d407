/*
 * Answers the interpreter's request for the last fix time from the decoder's published state and
 * gives the sound thread a route to the position. GpsDec_RegisterWithPeers installs both
 * connections.
 */
#include "analyser/receivers/gps/gps_dec_object.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_value.h"

int EvalGpsDecObject(T_CLI_Context* context, T_CLI_Value* value) {
  const char c = *context->cursor;
  if (c < 'a' || c > 'z') return CLI_ERR_SYNTAX;
  if (c != 't') return CLI_ERR_CMD_UNKNOWN;
  if (!CLI_MatchKeyword(context, "time")) return CLI_ERR_SYNTAX;
  // Tested only after the name, so a misspelt member reports its syntax error even when there is
  // no value to fill.
  if (!value) return CLI_ERR_READ_ONLY;
  double fixTime = 0.0;
  GpsDec_GetPosition(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &fixTime, nullptr);
  CLI_SetFloatValue(value, fixTime);
  return 0;
}

void GpsDec_RegisterWithPeers() {
  CLI_RegisterHandler(CLI_HANDLER_GPS_DEC, EvalGpsDecObject);
  SOUND_Peers.GetGpsPosition = [](double* latitude, double* longitude, double* height,
                                  double* speed, int* updateCount, double* fixTime) {
    return GpsDec_GetPosition(nullptr, latitude, longitude, height, speed, updateCount, fixTime,
                              nullptr);
  };
}
