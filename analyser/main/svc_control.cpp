/*
 * A keyword's index in the value list picks both the code to send and its slot in SvcState.Values,
 * so the interpreter's handler, the posting and the notifications share one numbering. Reading a
 * name gives the stored slot without asking the outside program; assigning stores first and posts
 * afterwards. SVC_Init has to run before anything can be posted, yet an assigned value is kept
 * even when the posting gives 0.
 */
#include "analyser/main/svc_control.h"

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "platform/ipc/messenger.h"
#include "platform/ipc/registered_messages.h"

T_SvcState SvcState;

namespace {

constexpr const char* kValueNames = "fc,fs,fdemod1,fdemod2,demod_mode,fcapture,rfgain,ifgain";
// Must keep the order of kValueNames, with the values that notifications update in front: "fs" is
// index 1, hence code 96 and Values[1].
constexpr int kValueCodes[SVC_VALUES] = {80, 96, 112, 113, 128, 136, 144, 152};
constexpr int kReportedValues = 5;  // the first five are updated by notifications
constexpr const char* kCommandNames = "start,stop,pause";
constexpr int kCommandCodes[3] = {32, 64, 48};

}  // namespace

void SVC_Init() {
  std::memset(SvcState.Values, 0, sizeof SvcState.Values);
  SvcState.uiMsg = platform::ipc::RegisterWindowMessage("SpectraVueExtMsg");
}

int SVC_PostCommand(int code, int value) {
  if (SvcState.uiMsg == 0 || StartupState.szIpcFolder.empty()) return 0;
  platform::ipc::Message m;
  m.message = SvcState.uiMsg;
  m.wparam = static_cast<uint32_t>(code);
  m.lparam = value;
  m.sender = IPC_GetOwnerWindow().name;
  platform::ipc::BroadcastMessage(StartupState.szIpcFolder, m, IPC_GetOwnerWindow().name);
  return 1;
}

int SVC_OnMessage(uint64_t wParam, int64_t lParam) {
  // Plain codes, such as those SVC_PostCommand sends, end here and change nothing. wParam
  // 0x80000050 leaves code 80, so its lParam goes into Values[0].
  if (!(wParam & 0x80000000u)) return 0;
  const int code = static_cast<int>(wParam & 0x7FFFFFFF);
  for (int i = 0; i < kReportedValues; ++i) {
    if (kValueCodes[i] == code) SvcState.Values[i] = static_cast<int32_t>(lParam);
  }
  return 0;
}

int EvalSvcObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipChar(context, '.');
  const int n = CLI_MatchKeywordList(context, kValueNames);
  if (n >= 0) {
    if (value != nullptr) return CLI_SetFloatValue(value, SvcState.Values[n]);
    if (CLI_SkipAssignOp(context)) {
      double x = 0.0;
      // A failed expression leaves before the slot is changed or anything is posted.
      if (const int error = CLI_EvalDouble(context, &x)) return error;
      SvcState.Values[n] = static_cast<int32_t>(x);  // toward zero
      SVC_PostCommand(kValueCodes[n], SvcState.Values[n]);
    }
    return CLI_OK;
  }
  const int command = CLI_MatchKeywordList(context, kCommandNames);
  if (command >= 0) {
    SVC_PostCommand(kCommandCodes[command], 0);
    return CLI_OK;
  }
  // The error names the whole "svc." member (the interpreter's own setter keeps only the part
  // before the point).
  char name[CLI_NAME_FIELD] = "svc.";
  CLI_ReadIdentifier(context, name + 4, 35);
  SafeStrCopy(context->unknown_name, name, sizeof context->unknown_name);
  return CLI_ERR_FUNC_UNKNOWN;
}
