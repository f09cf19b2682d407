#include "analyser/main/ipc_messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/main/command_line.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/settings/user_config.h"
#include "platform/ipc/messenger.h"
#include "platform/ipc/window_handles.h"

T_IpcState IpcState;

namespace {

constexpr int kInterpreterSlot = 15;
constexpr int kMessageLogBit = 32;  // MsgDisplay: "inter-application comms"
constexpr int kMaxLoggedData = 380;
constexpr int kMaxLogLine = 390;

void Release(T_IpcSlot& slot) {
  if (slot.fUsed) --IpcState.iSlotsInUse;
  slot.fUsed = 0;
}

T_IpcWindow WindowNamed(const std::string& name) {
  T_IpcWindow window{};
  SafeStrCopy(window.name, name.c_str(), sizeof window.name);
  return window;
}

uint32_t TypeWord(const char type[4]) {
  uint32_t word = 0;
  std::memcpy(&word, type, 4);  // character 0 in the lowest byte
  return word;
}

// The log line of a message sent or received: characters below a blank of the type shown as
// blanks, the data up to its first character below a blank with '"' and '\' escaped.
void LogMessage(const char* direction, const T_IpcMessage& m) {
  if (!(UConfig.Interpreter.MsgDisplay & kMessageLogBit)) return;
  std::string line = std::string(direction) + " cmd=\"";
  for (const char c : m.szType) line += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
  line += "\", dat=\"";
  for (int i = 0; i < m.iLength && i < kMaxLoggedData; ++i) {
    const char c = static_cast<char>(m.bData[i]);
    if (static_cast<unsigned char>(c) < ' ') break;
    if (c == '"' || c == '\\') line += '\\';
    line += c;
  }
  if (line.size() > kMaxLogLine) line.resize(kMaxLogLine);
  line += '"';
  CLI_PrintTimestamped(kInterpreterSlot, 0, "%s", line.c_str());
}

int64_t Deliver(const platform::ipc::Message& frame, platform::ipc::ConnectionId from,
                T_WindowProc procedure) {
  T_WindowMessage message;
  message.message = frame.message;
  message.wParam = frame.wparam;
  message.lParam = frame.lparam;
  message.frame = &frame;
  message.connection = from;
  return procedure(message);
}

// The data of a copy-data frame as the record's fields: sender, type, length and bytes.
int64_t CopyDataFromFrame(const platform::ipc::Message& frame) {
  const T_IpcWindow sender = WindowNamed(frame.sender);
  const int length = static_cast<int>(frame.data.size());
  if ((frame.data_word & 0xFF) == 'A') {
    if (IpcState.OnAudioMessage == nullptr) return 0;
    T_IpcMessage header{};
    header.hSender = sender;
    std::memcpy(header.szType, &frame.data_word, 4);
    header.iLength = length;
    return IpcState.OnAudioMessage(&header, frame.data.data(), length);
  }
  return IPC_OnCopyData(sender, frame.data_word, length, frame.data.data());
}

void ExecuteCommandWords(const T_IpcMessage& m) {
  const char* cursor = reinterpret_cast<const char*>(m.bData);
  int left = m.iLength;
  CommandLine_BeginPass();
  for (int n = 1; left > 0 && *cursor != '\0'; ++n) {
    char word[381];  // at most 380 characters
    if (IPC_ReadToken(&cursor, &left, word, sizeof word) <= 0) break;
    ParseCommandLine(CMDLINE_FROM_MESSAGE, n, word);
  }
}

}  // namespace

bool IPC_CreateMessageWindow(const char* className, T_WindowProc procedure) {
  IPC_DestroyMessageWindow();
  if (StartupState.szIpcFolder.empty() || className == nullptr) return false;
  SafeStrCopy(IpcState.szClassName, className, sizeof IpcState.szClassName);
  const T_WindowProc proc = procedure ? procedure : CommWndProc;
  IpcState.MessageWindow = platform::ipc::Endpoint::Open(
      StartupState.szIpcFolder, className,
      [proc](const platform::ipc::Message& frame, platform::ipc::ConnectionId from) {
        return Deliver(frame, from, proc);
      });
  if (IpcState.MessageWindow == nullptr) return false;
  IpcState.MessageWindow->set_closed_handler([](platform::ipc::ConnectionId connection) {
    if (IpcState.OnConnectionClosed) IpcState.OnConnectionClosed(connection);
  });
  IpcState.MessageWindow->set_refused_handler([](uid_t uid) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1, "Refused a message connection of user %u",
                            static_cast<unsigned>(uid));
  });
  return true;
}

void IPC_DestroyMessageWindow() {
  IpcState.MessageWindow.reset();
  IpcState.szClassName[0] = '\0';
}

int64_t CommWndProc(T_WindowMessage& message) {
  if (message.message != WM_COPYDATA) return 0;
  ++IpcState.iCopyDataCount;
  if (message.frame == nullptr) return 0;
  return CopyDataFromFrame(*message.frame);
}

void IPC_Init(const char* ownerWindow) {
  for (T_IpcSlot& slot : IpcState.Slots) slot.fUsed = 0;
  IpcState.iSlotsInUse = 0;
  IpcState.iQueueIndex = 0;
  IpcState.iQueuedCount = 0;
  IpcState.OwnerWindow = WindowNamed(ownerWindow ? ownerWindow : "");
}

const T_IpcWindow& IPC_GetOwnerWindow() { return IpcState.OwnerWindow; }

int64_t IPC_OnCopyData(const T_IpcWindow& sender, uint32_t type, int length, const uint8_t* data) {
  if (length > IPC_MAX_DATA) return IPC_OVERSIZED;
  const char c[4] = {static_cast<char>(type), static_cast<char>(type >> 8),
                     static_cast<char>(type >> 16), static_cast<char>(type >> 24)};
  if (c[0] == 0) {
    if (c[2] == 'l') {
      if (c[3] == 'c') return IPC_QUERY_ANSWER | IpcState.iQueuedCount;
      if (c[3] == 'i') return IPC_QUERY_ANSWER | IpcState.iQueueIndex;
      return 0;
    }
    if (c[2] == 'v') return IPC_QUERY_ANSWER | 1;  // the protocol version
  }
  for (int tries = 0; tries < IPC_SLOTS; ++tries) {
    if (IpcState.iQueueIndex >= IPC_SLOTS) IpcState.iQueueIndex = 0;
    T_IpcSlot& slot = IpcState.Slots[IpcState.iQueueIndex];
    if (!slot.fUsed) {
      slot.fUsed = 1;
      ++IpcState.iSlotsInUse;
      slot.msg.hSender = sender;
      std::memcpy(slot.msg.szType, c, 4);
      slot.msg.iLength = length > 0 ? length : 0;
      slot.msg.bData[0] = 0;
      if (length > 0 && data != nullptr) std::memcpy(slot.msg.bData, data, length);
      ++IpcState.iQueuedCount;
      return 1;
    }
    ++IpcState.iQueueIndex;
  }
  return 0;  // all slots in use: the message is lost, the sender sees 0
}

T_IpcMessage* IPC_GetNextMessage(char first, char second, bool take) {
  if (IpcState.iSlotsInUse == 0) return nullptr;
  for (int i = 1; i <= IPC_SLOTS; ++i) {
    T_IpcSlot& slot = IpcState.Slots[(IpcState.iQueueIndex + i) % IPC_SLOTS];
    if (!slot.fUsed) continue;
    if ((first == '*' || slot.msg.szType[0] == first) &&
        (second == '*' || slot.msg.szType[1] == second)) {
      if (take) Release(slot);
      return &slot.msg;
    }
  }
  return nullptr;
}

void IPC_FreeMessage(const T_IpcMessage* message) {
  for (T_IpcSlot& slot : IpcState.Slots) {
    if (&slot.msg == message) Release(slot);
  }
}

int64_t IPC_SendCopyData(const T_IpcWindow& target, const T_IpcMessage& message) {
  platform::ipc::Message frame;
  frame.message = platform::ipc::kCopyData;
  frame.data_word = TypeWord(message.szType);
  frame.sender = message.hSender.name;
  const int length = message.iLength < 0 ? 0 : message.iLength;
  frame.data.assign(message.bData, message.bData + (length > IPC_MAX_DATA ? IPC_MAX_DATA : length));
  const auto result = platform::ipc::SendMessage(StartupState.szIpcFolder, target.name, frame);
  return result ? *result : 0;
}

T_IpcWindow IPC_FindWindowByClass(const char* className) {
  const std::string name(className ? className : "");
  const std::string& folder = StartupState.szIpcFolder;
  for (const std::string& candidate : {name, "T" + name}) {
    if (candidate == "TAudalyx") {
      for (int n = 1; n <= STARTUP_MAX_INSTANCES; ++n) {
        const std::string instance = "Audalyx" + std::to_string(n);
        if (platform::ipc::IsRunning(folder, instance)) return WindowNamed(instance);
      }
    } else if (!candidate.empty() && platform::ipc::IsRunning(folder, candidate)) {
      return WindowNamed(candidate);
    }
  }
  return WindowNamed("");
}

int64_t IPC_SendMessage(const char* className, intptr_t handle, const char* type,
                        const char* text) {
  if (IpcState.OwnerWindow.name[0] == '\0') return IPC_ERR_NO_TARGET;
  const T_IpcWindow target =
      handle != -1 ? WindowNamed(platform::ipc::NameOfHandle(StartupState.szIpcFolder, handle))
                   : IPC_FindWindowByClass(className);
  if (target.name[0] == '\0') return IPC_ERR_NO_TARGET;
  T_IpcMessage message{};
  message.hSender = IpcState.OwnerWindow;
  const size_t typeLength = type ? std::strlen(type) : 0;
  std::memcpy(message.szType, type, typeLength == 4 ? 4 : (typeLength < 2 ? typeLength : 2));
  const size_t length = text ? std::strlen(text) : 0;
  message.iLength = static_cast<int32_t>(length > IPC_MAX_DATA ? IPC_MAX_DATA : length);
  if (message.iLength > 0) std::memcpy(message.bData, text, message.iLength);
  LogMessage("SENT", message);
  return IPC_SendCopyData(target, message);
}

int IPC_ReadToken(const char** cursor, int* left, char* destination, int size) {
  const char* c = *cursor;
  int n = *left;
  while (n > 1 && *c == ' ') ++c, --n;
  int length = 0;
  const bool quoted = n > 0 && *c == '"';
  if (quoted) ++c, --n;
  while (n > 0 && *c != '\0' && length < size - 1) {
    if (quoted ? *c == '"' : *c == ' ') break;
    destination[length++] = *c++;
    --n;
  }
  if (quoted && n > 0 && *c == '"') ++c, --n;  // the closing quote is consumed
  destination[length] = '\0';
  *cursor = c;
  *left = n;
  return length;
}

void IPC_AnswerInterpreterRequest(const T_IpcMessage* request) {
  T_IpcMessage answer{};
  answer.hSender = IpcState.OwnerWindow;
  std::memcpy(answer.szType, request->szType, 4);
  answer.iLength = 4;
  const bool lengthOk = request->iLength >= 1 && request->iLength <= 1023;
  char text[IPC_MAX_DATA + 1];
  if (lengthOk) {
    std::memcpy(text, request->bData, request->iLength);
    text[request->iLength] = '\0';
  }
  const char kind = request->szType[2];
  if (kind == 'C' && request->szType[3] == 'F' && lengthOk) {
    char result[1024];
    CLI_EvalToResultText(text, result, sizeof result);
    answer.iLength = static_cast<int32_t>(std::strlen(result)) + 1;
    std::memcpy(answer.bData, result, answer.iLength);
  } else if (kind == 'E' && request->szType[3] == 'C' && lengthOk) {
    T_CLI_Context* context = CLI_GetContext(kInterpreterSlot, text);
    CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return;  // no answer
  } else if (kind == 'F') {
    answer.iLength = 1;
    answer.bData[0] = 0;
  } else {
    return;
  }
  IPC_SendCopyData(request->hSender, answer);
}

void IPC_ProcessReceivedMessages() {
  while (T_IpcMessage* next = IPC_GetNextMessage('*', '*', true)) {
    // A copy: an interpreter command could take a message that arrives meanwhile into this slot.
    const T_IpcMessage m = *next;
    LogMessage("RCVD", m);
    if (m.szType[0] == 'C' && m.szType[1] == 'L') {
      IPC_AnswerInterpreterRequest(&m);
    } else if (std::memcmp(m.szType, "cmd", 3) == 0) {
      ExecuteCommandWords(m);
    }
  }
}
