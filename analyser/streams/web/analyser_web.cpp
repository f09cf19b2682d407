// The analyser's HTTP application: the dispatch to its built-in pages.
#include "analyser/streams/web/analyser_web.h"

#include <strings.h>

#include <cstring>

#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/web/audio_stream_page.h"

namespace {

// The part of the local path after its last "/" (or "\" when it has no "/").
const char* NameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

const T_HttpApplication kApplication{AnalyserWeb_OnEvent};

}  // namespace

int AnalyserWeb_OnEvent(T_HttpConnection* connection, int event) {
  if (event == HTTP_EVENT_REQUEST) connection->ramResponse = connection->openEnded = 0;
  const char* name = NameOf(connection->localPath);
  if ((event == HTTP_EVENT_REQUEST || event == HTTP_EVENT_CLOSING) &&
      strcasecmp(name, "_audiostream.ogg") == 0) {
    return HttpApp_AudioStreamPage(connection, event);
  }
  return HttpSrv_FileServerEvent(connection, event);
}

const T_HttpApplication* AnalyserWeb_Application() { return &kApplication; }
