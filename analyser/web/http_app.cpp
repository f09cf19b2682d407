// The request dispatcher of the analyser's web pages and its application table.
#include "analyser/web/http_app.h"

#include <cstring>
#include <strings.h>

#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_websocket.h"
#include "analyser/web/http_app_state.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_template.h"
#include "analyser/web/web_peers.h"

T_HttpAppPeers HttpApp_Peers;
T_HttpAppState HttpApp_State;

namespace {

// The part of the local path behind its last "/" (or "\" when there is none).
const char* NameOf(const char* path) {
  // "a/b\c" gives "b\c", since a backslash counts only in a path without a slash. A path with
  // neither is its own name.
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

bool Is(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// "_spectru?.jpg" or "_spectru?.bmp", "?" any one character.
bool IsScreenImage(const char* name) {
  // 8 fixed characters, 1 free one and 4 of extension make 13; the length test comes first and
  // keeps name + 9 inside the string.
  return std::strlen(name) == 13 && strncasecmp(name, "_spectru", 8) == 0 &&
         (strcasecmp(name + 9, ".jpg") == 0 || strcasecmp(name + 9, ".bmp") == 0);
}

bool IsImage(const char* name, const char* base) {
  // When all n characters match, name + n lies within the string. The rest must be the extension
  // alone, so "_rdfcircle2.jpg" does not match.
  const size_t n = std::strlen(base);
  return strncasecmp(name, base, n) == 0 &&
         (strcasecmp(name + n, ".jpg") == 0 || strcasecmp(name + n, ".bmp") == 0);
}

// The first matching page; *ownPage tells whether one of the analyser's pages took it.
int ChoosePage(T_HttpConnection* connection, int event, const char* name, bool* ownPage) {
  // A closing event walks the same branches as a request, but only the screen image and the audio
  // stream act on it; the others just answer OK.
  const bool request = event == HTTP_EVENT_REQUEST;
  *ownPage = true;
  // Tested before the names, so a WebSocket request for "_ifunc.html" does not reach that page.
  if (connection->upgradeBits & HTTP_UPGRADE_WEBSOCKET) {
    if (!request) return HTTP_STATUS_OK;
    if (!(connection->connectionBits & HTTP_CONNECTION_UPGRADE)) return HTTP_STATUS_OK;
    // Refused before the upgrade: a client that never loaded a page would get 101 and silence.
    return OWRX_MayOpenWebSocket(connection) ? HttpApp_AcceptWebSocket(connection)
                                             : HTTP_STATUS_FORBIDDEN;
  }
  if (IsScreenImage(name)) {
    if (request) return HttpApp_ScreenImagePage(connection);
    HttpApp_ScreenImageClosed(connection);
    return HTTP_STATUS_OK;
  }
  struct T_RequestPage {
    bool (*matches)(const char* name);
    int (*page)(T_HttpConnection* connection);
  };
  // Pages with nothing to do at closing; a further one of this kind needs only a row here.
  static constexpr T_RequestPage kPages[] = {
      {[](const char* n) { return IsImage(n, "_watercolours"); }, HttpApp_ColourLegendImage},
      {[](const char* n) { return IsImage(n, "_rdfcircle"); }, HttpApp_CompassImage},
      {[](const char* n) { return Is(n, "_ifunc.html"); }, HttpApp_IFuncPage},
      {[](const char* n) { return Is(n, "_iproc.html"); }, HttpApp_IProcPage},
      {[](const char* n) { return Is(n, "_fft_expt.json"); }, HttpApp_FftExportJson},
  };
  for (const T_RequestPage& page : kPages) {
    if (page.matches(name)) return request ? page.page(connection) : HTTP_STATUS_OK;
  }
  // Comes after the named pages, so those win even on a connection of this content kind.
  if (connection->contentKind == HTTP_KIND_WEB_RECEIVER) {
    if (!request) return HTTP_STATUS_OK;
    connection->servesWebReceiver = connection->notifyWebReceiverOnClose = 1;
    const int status = OWRX_TemplatePage(connection);
    // A page that did not succeed must not leave the connection marked as serving the receiver or
    // as due for the notice at its close.
    if (!HttpSrv_IsSuccess(status)) {
      connection->servesWebReceiver = connection->notifyWebReceiverOnClose = 0;
    }
    return status;
  }
  if (Is(name, "_audiostream.ogg")) {
    // The peer gets both events. While none is set, a request is answered as unavailable and a
    // closing event with OK.
    return HttpApp_Peers.AudioStreamPage != nullptr
               ? HttpApp_Peers.AudioStreamPage(connection, event)
               : (request ? HTTP_STATUS_UNAVAILABLE : HTTP_STATUS_OK);
  }
  if (Is(name, "VER")) return request ? OWRX_VersionPage(connection) : HTTP_STATUS_OK;
  *ownPage = false;  // probes of ".php", ".cgi", ".asp" are the access rules' business
  return HTTP_STATUS_OK;
}

}  // namespace

int HttpApp_AnalyserEvent(T_HttpConnection* connection, int event) {
  if (event != HTTP_EVENT_REQUEST && event != HTTP_EVENT_CLOSING) return HTTP_STATUS_OK;
  // A verdict other than OK ends the event before page code sees it.
  if (const int verdict = HttpSrv_BlacklistBeforePages(connection); verdict != HTTP_STATUS_OK) {
    return verdict;
  }
  // Marks of an earlier answer on this connection must not describe the next one; a page sets them
  // again, as OWRX_VersionPage() does with ramResponse.
  if (event == HTTP_EVENT_REQUEST) connection->ramResponse = connection->openEnded = 0;
  const char* name = NameOf(connection->localPath);
  const bool webSocket = (connection->upgradeBits & HTTP_UPGRADE_WEBSOCKET) != 0;
  if (!webSocket && connection->contentKind != HTTP_KIND_WEB_RECEIVER) {
    OWRX_NoteActivity(connection);
  }
  bool ownPage = false;
  int status = ChoosePage(connection, event, name, &ownPage);
  if (event == HTTP_EVENT_REQUEST) {
    // The rules see the page's status together with ownPage, and what they return replaces it.
    status = HttpSrv_BlacklistAfterPages(connection, status, ownPage);
  } else {
    // An answer may still be going out after its request event has returned, as the pieces of the
    // JSON export do, so the RAM file is released at closing and not above.
    HttpConn_RamFileFree(connection);
  }
  return status;
}

int HttpApp_AnalyserTimeoutQuery(T_HttpConnection*) { return HTTP_STATUS_TIMEOUT; }

const T_HttpApplication* HttpApp_AnalyserApplication() {
  // Static, so the returned pointer stays valid after the call and is the same each time.
  static const T_HttpApplication application{
      .onEvent = HttpApp_AnalyserEvent,
      .timeoutQuery = HttpApp_AnalyserTimeoutQuery,
      .webSocketTick = OWRX_ServiceClient,
      .webSocketOpen = OWRX_OnWebSocketOpen,
      .webSocketMessage = OWRX_OnMessage,
      .webReceiverClosed = OWRX_OnConnectionClosed,
      .uploadOpen = nullptr,
      .uploadWrite = nullptr,
      .uploadClose = nullptr,
  };
  return &application;
}

int OWRX_VersionPage(T_HttpConnection* connection) {
  if (!HttpConn_RamFileAlloc(connection, 1024)) return HTTP_STATUS_UNAVAILABLE;
  HttpConn_RamFileAppendText(connection, "v1.271");
  // Set only once the RAM file exists; after a failed allocation it keeps the 0 that
  // HttpApp_AnalyserEvent() gave it.
  connection->ramResponse = 1;
  return HTTP_STATUS_CREATED;
}
