#include "analyser/main/guards_and_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "analyser/audio/engine/audio_via_tcp.h"
#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/net/wsock.h"

T_SpecMainGuards SpecMainGuards;

namespace {

constexpr int kConditionSlot = 4;
constexpr int kMaxConditionMessages = 20;
constexpr int32_t kConditionFailed = 16;

int CountFailure() {
  DEBUG_Breakpoint();
  ++SpecMainGuards.iIntegrityFailures;
  return 1;
}

// A server connection has data: read in blocks of 2048 bytes and dropped.
void Sock_OnReceive(int slot) {
  char data[2048];
  int n;
  do {
    n = WSOCK_Receive(WSOCK_GetServerSocket(slot), data, sizeof data);
    if (n > 0 && WSOCK_VerboseSteps) {
      int shown = 0;
      while (shown < n && shown < 80 && static_cast<unsigned char>(data[shown]) >= ' ') ++shown;
      Winsock_PrintCallback("Received %d bytes from socket %d : \"%.*s\"", n,
                            WSOCK_GetServerSocket(slot), shown, data);
    }
  } while (n == static_cast<int>(sizeof data));
}

}  // namespace

const T_WsockHooks SpecMain_WsockHooks = {
    Winsock_ShowError,
    Winsock_PrintCallback,
    [](int) { return 1; },
    Sock_OnReceive,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void CheckIntegrity(char module, int position) {
  const int before = SpecMainGuards.iIntegrityFailures;
  int found = 0;
  T_SPECTRUM** first = SpecMainGuards.ppFirstInterpreterSpectrum;
  if (first != nullptr && *first != nullptr && !SpectrumIsValid(*first)) found += CountFailure();
  if (UConfig.GuardStart != CFG_USER_GUARD_START || UConfig.GuardEnd != CFG_USER_GUARD_END) {
    found += CountFailure();
    UConfig.GuardStart = CFG_USER_GUARD_START;
    UConfig.GuardEnd = CFG_USER_GUARD_END;
  }
  const int32_t speed = UConfig.Display[0].AutoScrollSpeed;
  if (speed != 0 && speed != 1) found += CountFailure();
  if (found > 0 && before == 0) {
    DEBUG_Printf("PANIC: Integrity check failed, module '%c', line %d !", module, position);
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "PANIC: Integrity check failed, module '%c', line %d !", module,
                            position);
  }
}

bool SpecMain_EvalConditionalActionCondition(int action, const char* condition, int32_t* options) {
  T_CLI_Context* context = CLI_GetContext(kConditionSlot, condition);
  context->cond_action_line = action;
  double value = 0.0;
  const int error = CLI_EvalDouble(context, &value);
  const int32_t stored = *options;
  if (error == 0) {
    *options &= ~kConditionFailed;
    return value != 0.0;
  }
  *options |= kConditionFailed;
  std::string text = std::string(CLI_ErrorCodeToString(context, error)) + " in condition[" +
                     std::to_string(action + 1) + "]";
  if (context->token_start != nullptr && *context->token_start != '\0') {
    text += ", near " + std::string(context->token_start).substr(0, 10);
  }
  if (!(stored & kConditionFailed) && SpecMainGuards.iCondErrorMessages < kMaxConditionMessages) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Error in Conditional Actions[%d]: %s",
                            action, text.c_str());
    if (++SpecMainGuards.iCondErrorMessages == kMaxConditionMessages) {
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                              "Won't show more errors from the 'Conditional Actions' now.");
    }
  }
  if (SpecMainGuards.ShowConditionError) SpecMainGuards.ShowConditionError(text.c_str());
  return false;
}

int SpecMain_IsSoundcardInput(int deviceClass) {
  return deviceClass == -2 || deviceClass == -3 ? 0 : 1;
}

void SpecMain_StopAudioViaTcpServer() {
  if (AudioViaTCP_IsRunning()) AudioViaTCP_StopServer();
}

