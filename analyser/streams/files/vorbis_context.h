// The private state of C_VorbisFileIO and the inner functions of its reader and writer.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/qfile.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/stream_byte_source.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/files/vorbis_file_io.h"

// Stream kinds; file types 3, 7 and 8 correspond to 1, 2 and 3.
inline constexpr int VORBIS_KIND_UNKNOWN = 0;
inline constexpr int VORBIS_KIND_OGG = 1;
inline constexpr int VORBIS_KIND_NONCOMPRESSED = 2;
inline constexpr int VORBIS_KIND_VLFRX = 3;

inline constexpr int VORBIS_BYTE_BUFFER_SIZE = 65536;
inline constexpr int VORBIS_DECODED_SIZE = 262144;  // float values
inline constexpr int VORBIS_MAX_LOGICAL_STREAMS = 10;
inline constexpr int VORBIS_TIMESTAMP_QUEUE = 100;
inline constexpr int VORBIS_ERROR_TIMEOUT = -140;   // the reader's own time-out code
inline constexpr int VORBIS_RING_PAGES = 64;        // pages the server ring keeps
inline constexpr int VORBIS_HEADER_CAPTURE = 4096;  // bytes of captured header pages
inline constexpr int VORBIS_SEND_BATCH = 8192;      // queued bytes sent at a time

enum T_PacketHandler { PACKETS_NONE, PACKETS_VORBIS, PACKETS_TIMESTAMPS, PACKETS_IGNORED };

struct T_LogicalStream {
  int serial;  // -1 = free
  ogg_stream_state state;
  T_PacketHandler handler;
  int age;    // 10000 when fed last, one less for every page of another stream
  int isNew;  // no packet handled yet
};

// A page of the server ring: where it lies in the byte buffer and its number.
struct T_RingPage {
  uint32_t offset;
  int length;  // 0: unused
  int64_t number;
};

struct T_VorbisIOContext {
  C_VorbisFileIO* owner;
  T_StreamInfoCallback callback;
  void* userData;

  // Byte buffer: non-compressed frames, and the probe copy of the first bytes of a stream whose
  // Vorbis headers were not found (yet).
  uint8_t bytes[VORBIS_BYTE_BUFFER_SIZE];
  uint32_t fill;
  uint32_t readPosition;
  int64_t bytesConsumed;

  // Server ring: the page table over the byte buffer (fill is the write position).
  T_RingPage ring[VORBIS_RING_PAGES];
  int ringNext;         // entry the next page goes to
  int ringValid;        // entries holding pages
  int64_t pagesOutput;  // pages produced since the open; the newest page has this number

  T_ChunkInfo blockInfo;  // rate, time and flags from the stream headers
  int kind;               // VORBIS_KIND_...
  int missingVtBlockReported;
  int sampleFormat;  // VT_FORMAT_..., 6 at creation
  int openOptions;   // VORBIS_OPT_...

  double nominalRate;
  float quality;         // writer: of the encoder, kept for a re-open at another rate
  int streamGeneration;  // writer: streams begun since the open; their serials follow from it
  int streamChannels;
  int wantedChannels;  // channels per frame in the decoded buffer
  int framesPerBlock;
  int framesLeft;  // frames until the next block header

  int headersComplete;
  int vorbisFound;
  int vorbisSerial;  // serial number of the Vorbis stream once found
  int timestampsWanted;
  int timestampStreamActive;  // reader: found; writer: started
  int headersToWrite;
  int connecting;
  int inputOpen;
  int outputOpen;
  int vorbisInfoInit;
  int dspInit;
  int blockInit;
  int commentInit;

  ogg_stream_state audioOut;
  ogg_stream_state stampOut;
  int audioOutInit;
  int stampOutInit;
  ogg_sync_state sync;
  int syncInit;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  int vorbisHeaderCount;  // 0..3 received
  int64_t stampPacketNumber;

  T_LogicalStream streams[VORBIS_MAX_LOGICAL_STREAMS];
  int streamsInUse;

  int64_t framesWritten;
  int64_t framesAtLastStamp;
  int bitRate;     // bit/s
  int bitCounter;  // since the last rate update
  double lastRateUpdate;
  double stampLatency;  // s; -1e20 = none
  int64_t stopwatch;
  int readTimeoutMs;
  int waitedMs;  // of the last read; -1 = none

  float decoded[VORBIS_DECODED_SIZE];  // interleaved, wantedChannels per frame
  int decodedFill;
  int decodedHighFill;
  int decodedRead;
  long double streamStart;  // Unix s
  int startFromFirstStamp;

  T_QFile audioFile;
  T_QFile logFile;
  char password[81];
  char logName[256];
  int logWanted;
  int isNetwork;
  int serverMode;  // output into the server ring
  T_StreamByteSource source;
  T_InetClient client;  // of an output to a URL
  int readFlags;
  int clientTimeoutMs;

  // Header capture: the Ogg header pages, for server clients that join later.
  int capturing;
  uint8_t headerCapture[VORBIS_HEADER_CAPTURE];
  int headerCaptureLength;

  T_VtOggBlock stamps[VORBIS_TIMESTAMP_QUEUE];
  int stampCount;

  int64_t stampsTotal;  // received or written
  int64_t framesDecoded;
  int64_t framesDelivered;
  int64_t lastStampPosition;
  long double lastStampTime;
  int sendFailures;
  int64_t pagesDropped;  // at a full send queue
  int dropReported;      // the current run of drops was logged
  int readerLogLines;
};

struct T_TimestampLookup {
  int found;
  long double time;
  double rateFactor;
  const T_VtOggBlock* previous;
  uint32_t flags;
  int count;
};

// The inner functions, with access to the object's fields.
struct VorbisIO {
  static T_VorbisIOContext* Context(C_VorbisFileIO* object);
  static void Log(T_VorbisIOContext* c, int kind, double time, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  static int ReportError(C_VorbisFileIO* object, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  static void ClearReaderState(T_VorbisIOContext* c);
  static void FreeDecoder(T_VorbisIOContext* c);

  // reader
  static int ReadInput(T_VorbisIOContext* c, uint8_t* buffer, int length, int timeoutMs, int flags);
  static int ReadPages(T_VorbisIOContext* c, int sampleStop);
  static int HandlePage(T_VorbisIOContext* c, ogg_page* page);
  static int HandleVorbisPacket(T_VorbisIOContext* c, ogg_packet* packet);
  static int ReadAndDecodeNonCompressed(T_VorbisIOContext* c, int framesWanted, int channels,
                                        float* output);
  static int ParseVtBlock(T_VorbisIOContext* c, const uint8_t* header, int insideStreamInfo);
  static int ParseStreamInfo(T_VorbisIOContext* c);
  static int OpenReading(C_VorbisFileIO* object, const char* name);

  // time stamps
  static void AddTimestamp(T_VorbisIOContext* c, const T_VtOggBlock& stamp);
  static T_TimestampLookup GetTimestampForSample(const T_VorbisIOContext* c, int64_t frame);

  // writer
  static int WriteHeaders(T_VorbisIOContext* c);
  static int SetUpEncoder(C_VorbisFileIO* object, T_VorbisIOContext* c);
  static int FollowBlockRate(C_VorbisFileIO* object, T_VorbisIOContext* c, const T_ChunkInfo* info);
  static void EndStreams(T_VorbisIOContext* c);
  static int WriteTimestamp(T_VorbisIOContext* c, const T_ChunkInfo* info);
  static int OutputPage(T_VorbisIOContext* c, const ogg_page* page);
  static int OutputBytes(T_VorbisIOContext* c, const void* bytes, int length, int flags);
  static void LogPage(T_VorbisIOContext* c, const void* bytes, int length);
  static int QueueToClient(T_VorbisIOContext* c, const void* bytes, int length);
  static int SendQueue(T_VorbisIOContext* c, const char* what);
  static void PutIntoRing(T_VorbisIOContext* c, const ogg_page* page, int length);
  static int ClientInfo(void* userData, T_InetClient* client, int kind, const char* text,
                        int value);
  static int ConnectionLost(const T_VorbisIOContext* c);
  static void FlushStream(T_VorbisIOContext* c, ogg_stream_state* stream, int force);
  static int PackNonCompressed(T_VorbisIOContext* c, const float* samples, const T_ChunkInfo* info,
                               int frames, int stride, int taken, double scale);
  static void MakeStreamInfoRecord(const T_VorbisIOContext* c, const T_ChunkInfo* info,
                                   int frameIndex, uint8_t* record);
  static void UpdateBitRate(T_VorbisIOContext* c, double utc);
  // Writes the frames still waiting in the packing buffer of a non-compressed output.
  static void FinishOutput(T_VorbisIOContext* c);
};
