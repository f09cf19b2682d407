// "_audiostream.ogg": the stream server feed's Ogg pages over HTTP. Each connection gets the
// feed's captured header pages, then, as its RAM file drains, the ring pages from its own
// position on (an open-ended response that lasts while the client stays). GUI thread only.
#pragma once

class C_VorbisFileIO;
struct T_HttpConnection;

// The feed to serve (the stream server sets it when it starts); null: none.
void HttpApp_SetAudioStreamFeed(C_VorbisFileIO* feed);

// A request (event 2): status 1 (the RAM file), 14 without memory; the closing connection
// (event 6): its log line, 0.
int HttpApp_AudioStreamPage(T_HttpConnection* connection, int event);
// Before each read of the RAM file: the pages the connection has not had yet that fit. True.
bool HttpApp_AudioStreamRefill(T_HttpConnection* connection);
// Pages in the ring at or after the connection's position; 0 without a connection or feed.
int HttpApp_GetStreamPagesPending(const T_HttpConnection* connection);
