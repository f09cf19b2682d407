// "_ifunc.html" and "_iproc.html": interpreter expressions and command lines from a browser,
// run in the interpreter's remote slot (where statements that reach outside the program are
// refused) and answered as a script that calls the parent page's handler.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/http_app.h"
#include "analyser/web/web_peers.h"

namespace {

// Turns the parameters or the whole query of a request into interpreter calls and builds the
// answer in the connection's RAM file, between kScriptHead and kScriptTail. Both pages depend on
// the server option HTTPSRV_OPT_INTERPRETER_PAGES and release the remote context once they have
// run. Parameter names, results and error texts go through AppendEscaped, because they land inside
// single-quoted script strings. HttpApp_NumericParameter reads the same option to choose between
// evaluating an expression and parsing a plain number.
constexpr char kScriptHead[] = "<html>\r\n<head>\r\n<script type=\"text/javascript\">";
constexpr char kScriptTail[] = "\r\n</script>\r\n</head></html>\r\n";

bool InterpreterPagesAllowed() {
  return (HttpSrv_GetStats().options & HTTPSRV_OPT_INTERPRETER_PAGES) != 0;
}

void AppendEscaped(T_HttpConnection* connection, const char* text) {
  // One character becomes at most four ("\x3C"), so the 255 characters that fit the callers'
  // 256-byte buffers always fit here: 4 * 255 + 1 = 1021 bytes.
  char escaped[4 * 256 + 1];
  HttpApp_EscapeScriptString(text, escaped, sizeof escaped);
  HttpConn_RamFileAppendText(connection, escaped);
}

// One parameter "name=print list": its call of HandleIFunc. False when the list did not end
// exactly at the parameter's end, which ends the page's parameters.
bool AppendFunctionCall(T_HttpConnection* connection, int i) {
  char name[256];
  if (HttpSrv_GetParamName(connection, i, name, sizeof name) == nullptr) return false;
  const char* value = HttpSrv_GetParamValue(connection, i);
  if (value == nullptr) value = "";
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_REMOTE, value);
  // The source is exchanged for this one print list only; the pointer returned here is handed back
  // right after the evaluation.
  T_SPECTRUM** previous =
      CLI_SetSpectrumSource(HttpApp_Peers.NewestSpectrum, HttpApp_Peers.NewestCompanion);
  char result[256];
  const int length = CLI_EvalPrintList(context, result, sizeof result);
  CLI_SetSpectrumSource(previous, nullptr);
  // A negative length is an error code; its text takes the place of the value, so the handler is
  // called either way.
  if (length < 0) std::snprintf(result, sizeof result, "%s", CLI_ErrorCodeToString(length));
  // The cursor belongs to the context, so it has to be read before the release.
  const bool atEnd = *context->cursor == '\0';
  CLI_ReleaseContext(context);
  HttpConn_RamFileAppendText(connection, "\r\n window.parent.HandleIFunc('");
  AppendEscaped(connection, name);
  HttpConn_RamFileAppendText(connection, "','");
  AppendEscaped(connection, result);
  HttpConn_RamFileAppendText(connection, "');");
  return atEnd;
}

}  // namespace

// Returns the characters written without the terminator. A piece that does not fit whole ends the
// copy, so an escape is never cut in half: with size 5, "ab<" gives "ab", since 2 + 4 >= 5. '<' is
// escaped so that a "</script>" in the text cannot end the script element.
int HttpApp_EscapeScriptString(const char* text, char* destination, int size) {
  int n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    char piece[5] = {*p, '\0'};
    switch (*p) {
      case '\\':
        std::strcpy(piece, "\\\\");
        break;
      case '\'':
        std::strcpy(piece, "\\'");
        break;
      case '\r':
        std::strcpy(piece, "\\r");
        break;
      case '\n':
        std::strcpy(piece, "\\n");
        break;
      case '<':
        std::strcpy(piece, "\\x3C");
        break;
      default:
        break;
    }
    const int length = static_cast<int>(std::strlen(piece));
    if (n + length >= size) break;
    std::memcpy(destination + n, piece, length);
    n += length;
  }
  if (size > 0) destination[n] = '\0';
  return n;
}

int HttpApp_IFuncPage(T_HttpConnection* connection) {
  if (!HttpConn_RamFileAlloc(connection, 65536)) return HTTP_STATUS_UNAVAILABLE;
  connection->ramResponse = 1;
  connection->contentKind = HTTP_KIND_HTML;
  if (!InterpreterPagesAllowed()) {
    HttpConn_RamFileAppendText(connection, "401 Unauthorized");
  } else {
    HttpConn_RamFileAppendText(connection, kScriptHead);
    for (int i = 0; i < connection->paramsWithValue; ++i) {
      // The failing parameter's own call may already be on the page; only the parameters behind it
      // are skipped.
      if (!AppendFunctionCall(connection, i)) break;
    }
    HttpConn_RamFileAppendText(connection, kScriptTail);
  }
  connection->notifyOnClose = 1;
  return HTTP_STATUS_CREATED;
}

// Takes the whole query as one command line. The result starts as "denied", so a switched-off
// interpreter is reported through the same handler call; success passes an empty string. The line
// runs before the RAM file is allocated, so it may have taken effect even when the answer is
// HTTP_STATUS_UNAVAILABLE.
int HttpApp_IProcPage(T_HttpConnection* connection) {
  int result = CLI_ERR_REMOTE_DENIED;
  if (InterpreterPagesAllowed()) {
    T_CLI_Context* context = CLI_GetContext(CLI_SLOT_REMOTE, connection->queryList);
    result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
  }
  if (!HttpConn_RamFileAlloc(connection, 16384)) return HTTP_STATUS_UNAVAILABLE;
  connection->ramResponse = 1;
  connection->contentKind = HTTP_KIND_HTML;
  HttpConn_RamFileAppendText(connection, kScriptHead);
  HttpConn_RamFileAppendText(connection, "\r\n window.parent.HandleIProc('");
  if (result != 0) AppendEscaped(connection, CLI_ErrorCodeToString(result));
  HttpConn_RamFileAppendText(connection, "');");
  HttpConn_RamFileAppendText(connection, kScriptTail);
  connection->notifyOnClose = 1;
  return HTTP_STATUS_CREATED;
}

double HttpApp_NumericParameter(const char* text, double defaultValue) {
  if (text == nullptr || *text == '\0') return defaultValue;
  if ((HttpSrv_GetStats().options & HTTPSRV_OPT_INTERPRETER_PAGES) != 0) {
    return CLI_EvalExpressionString(CLI_SLOT_REMOTE, text, defaultValue);
  }
  const char* end = text + std::strlen(text);
  double value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  // The number must fill the text: "12" gives 12, but "12px" and " 12" give the default.
  // TakeInRange passes lo - 1 as the default, which then fails its range test.
  return error == std::errc() && stop == end ? value : defaultValue;
}
