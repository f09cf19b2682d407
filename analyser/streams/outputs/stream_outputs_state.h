// The stream output client and the stream server feed: their one state record. GUI thread only
// (the recorder service, the main timer and the stream windows all run there).
#pragma once

#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/outputs/stream_info_ring.h"

namespace platform::net {
class MessageWindow;
}

struct T_StreamOutputsState {
  C_VorbisFileIO client;  // the outbound stream to a server or file
  C_VorbisFileIO feed;    // the server feed: its ring is served as "_audiostream.ogg"

  // The windows, while they exist and are visible (they set and clear these); the info
  // callbacks are installed only then, and lines for another window are not kept.
  void* clientWindow = nullptr;
  void* serverWindow = nullptr;
  T_StreamInfoRing clientLines{};
  T_StreamInfoRing serverLines{};

  // The window that receives the audio-via-TCP server's socket notifications.
  platform::net::MessageWindow* owner = nullptr;
  unsigned audioTcpMessage = 0;
};

extern T_StreamOutputsState StreamOutputs_State;

// The stream writer's state as the stream output's and the stream server's status lines show it,
// for every state but 2 (sending), whose line each of them words itself: 0 passive, 1 samples
// received, 3 waiting for a connection, 4 failed or lost, 5 waiting for a time stamp, 6 recording.
void StreamWriter_StateText(int state, long framesRead, char* text, int size);

// The rate an output of the recorder's samples is opened with: the rate of the recorder's tap,
// or the nominal card rate while the tap has none. The writer follows the blocks' own rate after.
int StreamWriter_OpenRate();
