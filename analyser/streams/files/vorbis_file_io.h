// C_VorbisFileIO: reader and writer of the time-stamped stream formats: Ogg/Vorbis with a
// time-stamp stream (file type 3), the non-compressed stream (7) and VT_BLOCK streams (8, read
// only), from and to files, from any byte source (a network client, bytes in memory), to a
// server reached by URL, and into the ring of Ogg pages that the built-in HTTP server serves.
// The Ogg and Vorbis work is done by libogg, libvorbis and libvorbisenc. All state beyond the
// few fields below lives in one context block, allocated on first use and kept for every later
// open, so reading and writing allocate nothing.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/streams/net/stream_byte_source.h"

// Kinds of lines for the info callback.
inline constexpr int STREAM_INFO_LINE = 0;
inline constexpr int STREAM_ERROR_LINE = 1;
inline constexpr int STREAM_HEADER_LINE = 2;

// Receives the object's log lines: (user data, kind, text, value).
using T_StreamInfoCallback = int (*)(void* userData, int kind, const char* text, int value);

// Open options.
inline constexpr int VORBIS_OPT_TIMESTAMPS = 0x01;  // time stamps wanted (read or written)
inline constexpr int VORBIS_OPT_NO_WAIT = 0x08;     // reader: no waiting once the stream runs

struct T_StreamLogInfo {
  char logFileName[256];
  char streamName[256];  // file name or URL
  int logOpen;
  int fileType;  // as parameter 1
  int logSizeKiB;
};

struct T_VorbisIOContext;

class C_VorbisFileIO {
 public:
  C_VorbisFileIO();
  virtual ~C_VorbisFileIO();
  C_VorbisFileIO(const C_VorbisFileIO&) = delete;
  C_VorbisFileIO& operator=(const C_VorbisFileIO&) = delete;

  // Opens a file or URL for reading; 1 or 0 (GetLastErrorText).
  int InOpen(const char* nameOrUrl, int options);
  // Opens a stream that arrives through `source` (copied), named `name` in logs; 1 or 0.
  int InOpenSource(const T_StreamByteSource* source, const char* name, int options);
  // Frames of one or two channels; the number delivered (0 when none are there now), -1 without
  // context, -2 when the stream has no channels.
  int ReadSampleBlocks(int count, float* first, float* second, T_ChunkInfo* info);

  // Opens an output (type by SetParameterByID(1)): a file, a URL (http: the GET is sent first;
  // tcp/raw: nothing), or with no name the server ring (Ogg only); 1 or 0.
  int OutOpen(const char* path, int options, int channels, int sampleRate, float quality,
              double startTime);
  // Encodes or packs one block (NrSamplePoints frames of NrChannels values); the frames taken,
  // 0 when nothing could be written, -1 without block info, -2 without context, -3 for invalid
  // parameters.
  int WriteSamples(const float* samples, const T_ChunkInfo* info);
  int WriteHeaderInfo(const T_ChunkInfo*) { return 1; }  // the writer makes its own headers

  // Closes whatever is open (the reason goes to the log); 1 when something was open.
  int CloseFile(const char* reason);
  // Closes the audio file and the stream log and frees the context.
  void Shutdown();

  int SetInfoCallback(T_StreamInfoCallback callback, void* userData);
  int SetStreamLogFile(const char* name);
  int SetStreamPassword(const char* text);
  int GetStreamLogInfo(T_StreamLogInfo* info);

  int IsInputOpen() const;
  int IsStream() const;
  int IsOutputOpen() const;
  int GetConnectionState() const;
  int GetStreamType() const;
  int GetParameterByID(int id) const;
  int SetParameterByID(int id, int value);
  double GetDoubleParameterByID(int id) const;

  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  int GetNrChannels() const { return channels_; }
  int SetNrChannels(int channels);
  void GetSampleFormat(int* bytesPerSample, int* flags) const;
  int GetBitsPerSample() const { return 8 * bytesPerSample_; }
  double GetFrequencyOffset() const { return frequencyOffset_; }
  void SetFrequencyOffset(double hz) { frequencyOffset_ = hz; }
  double GetRecordingStartTime() const;
  void SetRecordingStartTime(double unixSeconds);
  void GetFileName(char* buffer, int size) const;
  const char* GetLastErrorText() const { return lastError_; }
  double GetCurrentTimeInFile() const { return 0.0; }
  int64_t GetNrSamplesWritten() const;
  int GetBitrate() const;
  // KiB in the send queue of a URL output; the largest send wait (ms, decaying); the longest wait
  // since the last call that asked for a reset.
  int GetSendQueueKBytes() const;
  int GetSendWaitPeak() const;
  int GetMaxSendWait(int reset);
  // Pages dropped at a full send queue since the open.
  int64_t GetNrPagesDropped() const;

  // Server ring. The captured header pages (0 when none or they do not fit); *pageNumber gets the
  // number of the newest page, where a new client starts.
  int GetStreamHeaders(uint8_t* buffer, int capacity, int64_t* pageNumber);
  // Consecutive pages from *pageNumber on that fit the capacity; *pageNumber moves behind them,
  // or to the newest page when the wanted one is lost. Bytes copied.
  int GetPages(uint8_t* buffer, int capacity, int64_t* pageNumber);
  // Pages held at or after the number.
  int CountPagesFrom(int64_t pageNumber) const;

  // The first bytes received (at most 4096); copies up to `size`, gives their number.
  int GetFirstReceivedBytes(uint8_t* buffer, int size) const;

 private:
  friend struct T_VorbisIOContext;
  friend struct VorbisIO;  // the inner functions of the reader and the writer

  T_VorbisIOContext* StartReading(int options);

  int bytesPerSample_;          // 1 at construction
  unsigned sampleFormatFlags_;  // SAMPLE_TYPE_FLOAT
  int channels_;                // 1 at construction
  unsigned bytesTransferred_;
  unsigned bytesTransferredPeak_;
  uint8_t firstBytes_[4096];
  int firstByteCount_;
  int maxFramesPerDecode_;      // largest number of frames one Vorbis decode step gave
  T_VorbisIOContext* context_;  // null until first needed
  int endOfInput_;
  double sampleRate_;  // 11025 at construction
  double frequencyOffset_;
  long double nextExpectedTime_;  // of an output's next frame; 0 = none
  char fileName_[256];
  int framesRead_;
  int parameter5_;  // 1024 after InOpen
  char lastError_[256];
};

// Bytes of one frame of a sample-format code and channel count; 0 for unknown codes.
int VorbisIO_BytesPerFrame(int sampleFormat, int channels);
// Text of a libvorbis (or the reader's own) result code.
const char* VorbisIO_ErrorText(int code);
// "float64", "float32", "int8", "int16", "int32" or "unknown" for a sample-format code.
const char* VorbisIO_SampleFormatName(int code);
// Reads the "format" key of a stream configuration: "ogg"/"vorbis" 3, "uncompressed" 7,
// "VT_BLOCKs" 8 (file type), with a following ','; defaults 3 and 6.
void VorbisIO_ParseFormatSpec(const char** cursor, int* fileType, int* sampleFormat);
