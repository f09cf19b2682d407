// The audio-stream page of the analyser's HTTP application.
#include "analyser/streams/web/audio_stream_page.h"

#include <cmath>

#include "analyser/common/unit_format.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/web/stream_server_log.h"
#include "analyser/streams/web/web_state.h"

namespace {

// Each stream connection allocates a RAM file of this size, so the limit on streams checked in
// Connect also bounds the memory they take.
constexpr int kRamFileSize = 65536;

// The peer's "a.b.c.d:port".
const char* Peer(const T_HttpConnection* connection) {
  // One buffer per thread, overwritten by the next call: use the text before calling Peer again.
  // An address that cannot be formatted gives an empty string.
  thread_local char text[40];
  if (!HttpSrv_FormatPeerAddress(connection, text, sizeof text)) text[0] = '\0';
  return text;
}

int Connect(T_HttpConnection* connection) {
  // Streams hold their slots for as long as they listen: some are kept for pages and the web
  // receiver.
  int streams = 0;
  HttpSrv_GetConnection(-1, &streams, nullptr);
  if (streams >= HTTP_MAX_STREAM_CONNECTIONS) {
    StreamServerLog_Add("Refused %s: %d streams already", Peer(connection), streams);
    HttpSrv_Log(0x113, "AudioStreamServer: refused %s, %d streams already", Peer(connection),
                streams);
    return HTTP_STATUS_UNAVAILABLE;
  }
  connection->ramResponse = connection->openEnded = 1;
  connection->refill = HttpApp_AudioStreamRefill;
  if (!HttpConn_RamFileAlloc(connection, kRamFileSize)) return HTTP_STATUS_UNAVAILABLE;
  int room = 0;
  uint8_t* space = HttpConn_RamFileGetWriteSpace(connection, &room);
  int headers = 0;
  // The page position starts at 0, and GetStreamHeaders receives its address.
  // HttpApp_AudioStreamRefill goes on from the same field, so a client that comes before the
  // headers exist starts from here too.
  connection->streamCursor = 0;
  C_VorbisFileIO* feed = Web_State.audioFeed;
  if (feed != nullptr && space != nullptr) {
    headers = feed->GetStreamHeaders(space, room, &connection->streamCursor);
    HttpConn_RamFileCommit(connection, headers);
  }
  char text[160];
  // A positive count also proves that feed is not null, since only a call through feed can have
  // set it.
  if (headers > 0) {
    std::snprintf(text, sizeof text, "Connected by %s, initial headers ok, %d samples/sec",
                  Peer(connection), static_cast<int>(std::lround(feed->GetSampleRate())));
  } else {
    std::snprintf(text, sizeof text, "Connected by %s, initial headers n/a, pse wait",
                  Peer(connection));
  }
  // The finished text goes through "%s", so that a percent sign in it is not taken for a
  // conversion.
  StreamServerLog_Add("%s", text);
  HttpSrv_Log(HTTPLOG_VERBOSE, "AudioStreamServer: %s", text);
  connection->audioStream = 1;
  // Set last: requests refused above return without asking for the closing event that writes the
  // "Disconnected" line.
  connection->notifyOnClose = 1;
  return HTTP_STATUS_CREATED;
}

}  // namespace

void HttpApp_SetAudioStreamFeed(C_VorbisFileIO* feed) { Web_State.audioFeed = feed; }

int HttpApp_AudioStreamPage(T_HttpConnection* connection, int event) {
  if (event == HTTP_EVENT_REQUEST) return Connect(connection);
  if (event == HTTP_EVENT_CLOSING) {
    char sent[32];
    UTL_FormatFloatWithName(sent, 12, 4 | UNIT_FORMAT_BLANK, "Byte",
                            static_cast<double>(connection->allBytesSent));
    StreamServerLog_Add("Disconnected from %s, %s sent", Peer(connection), sent);
  }
  return HTTP_STATUS_OK;
}

// Compacts the RAM file before asking for room, then copies what fits and commits only the bytes
// GetPages delivered. No feed, no room and no new pages all return true as well: they mean
// waiting, not failure.
bool HttpApp_AudioStreamRefill(T_HttpConnection* connection) {
  C_VorbisFileIO* feed = Web_State.audioFeed;
  if (feed == nullptr) return true;
  HttpConn_RamFileCompact(connection);
  int room = 0;
  uint8_t* space = HttpConn_RamFileGetWriteSpace(connection, &room);
  if (space == nullptr || room <= 0) return true;
  const int n = feed->GetPages(space, room, &connection->streamCursor);
  if (n > 0) {
    HttpConn_RamFileCommit(connection, n);
    // Only newly queued pages count as activity; a refill that finds nothing leaves the old time
    // standing.
    connection->lastActivity = connection->now;
  }
  return true;
}

int HttpApp_GetStreamPagesPending(const T_HttpConnection* connection) {
  if (connection == nullptr || Web_State.audioFeed == nullptr) return 0;
  return Web_State.audioFeed->CountPagesFrom(connection->streamCursor);
}
