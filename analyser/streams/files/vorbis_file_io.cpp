// C_VorbisFileIO: the object, its context, its parameters, closing and the log.
#include "analyser/streams/files/vorbis_file_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_scanner.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/streams/files/audio_file_types.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/files/vorbis_context.h"

// Keeps the object's settings and its context block, answers parameter queries, closes what is
// open and passes log lines to the callback. Setters that need the block go through
// VorbisIO::Context, which allocates it on first need; getters read context_ directly and give a
// fallback while it is null. Errors run through ReportError, which stores the text, tells the
// callback and then calls CloseFile. CloseFile leaves the block in place, so callback, password,
// log name and stream kind carry over to the next open, while Shutdown frees it. The free
// functions at the end turn codes and configuration text into sizes, names and types.
C_VorbisFileIO::C_VorbisFileIO()
    : bytesPerSample_(1),
      sampleFormatFlags_(0),
      channels_(1),
      bytesTransferred_(0),
      bytesTransferredPeak_(0),
      firstBytes_{},
      firstByteCount_(0),
      maxFramesPerDecode_(0),
      context_(nullptr),
      endOfInput_(0),
      sampleRate_(11025.0),
      frequencyOffset_(0.0),
      nextExpectedTime_(0.0L),
      fileName_{},
      framesRead_(0),
      parameter5_(0),
      lastError_{} {}

// CloseFile must come first: it finishes a running output and tells the byte source that reading
// is over, which Shutdown does not do.
C_VorbisFileIO::~C_VorbisFileIO() {
  if (context_ != nullptr) {
    CloseFile(nullptr);
    Shutdown();
  }
}

// Returns the existing block or builds one; null means the allocation failed, and context_ then
// stays null so that a later call tries again.
T_VorbisIOContext* VorbisIO::Context(C_VorbisFileIO* object) {
  if (object->context_ != nullptr) return object->context_;
  void* block = UTL_NamedMalloc("VorbisIO", static_cast<int>(sizeof(T_VorbisIOContext)));
  if (block == nullptr) return nullptr;
  auto* c = new (block) T_VorbisIOContext;
  // Zeroing comes before the assignments below, which set the fields whose resting value is not
  // zero. A serial of -1, for example, marks a free stream entry, because 0 is a valid Ogg serial
  // number.
  std::memset(c, 0, sizeof *c);
  c->owner = object;
  c->audioFile.handle = -1;
  c->logFile.handle = -1;
  c->kind = VORBIS_KIND_UNKNOWN;
  c->sampleFormat = VT_FORMAT_INT16;
  c->streamChannels = 1;
  c->stampLatency = -1e20;
  c->waitedMs = -1;
  ChunkInfo_Init(&c->blockInfo);
  for (T_LogicalStream& stream : c->streams) stream.serial = -1;
  // The context itself is the client's user data; ClientInfo casts it back to reach the callback.
  INET_InitClient(&c->client, VorbisIO::ClientInfo, c);
  object->context_ = c;
  return c;
}

// Formats a line behind a time prefix and hands it to the callback. A time of 0 or less stands for
// the current clock time.
void VorbisIO::Log(T_VorbisIOContext* c, int kind, double time, const char* format, ...) {
  if (c == nullptr || c->callback == nullptr) return;
  char line[512];
  UTL_FormatDateAndTime("hh:mm:ss.s ", time > 0.0 ? time : TIM_GetCurrentUnixDateAndTime(), line);
  const size_t prefix = std::strlen(line);
  va_list arguments;
  va_start(arguments, format);
  // The message gets what the prefix left of the 512 bytes and is cut there, so the line stays
  // terminated.
  std::vsnprintf(line + prefix, sizeof line - prefix, format, arguments);
  va_end(arguments);
  c->callback(c->userData, kind, line, 0);
}

// Works without a context too: the text is still stored for GetLastErrorText, the callback is
// skipped and CloseFile returns at once. The result is always 0, the failure value of the open
// functions.
int VorbisIO::ReportError(C_VorbisFileIO* object, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(object->lastError_, sizeof object->lastError_, format, arguments);
  va_end(arguments);
  T_VorbisIOContext* c = object->context_;
  if (c != nullptr && c->callback != nullptr) {
    c->callback(c->userData, STREAM_ERROR_LINE, object->lastError_, 0);
  }
  // Closing gets its own copy of the text, so the reason stays the same even if lastError_ is
  // written while the file is being closed.
  char reason[256];
  SafeStrCopy(reason, object->lastError_, sizeof reason);
  object->CloseFile(reason);
  return 0;
}

// Releases the libvorbis and libogg state piece by piece, guided by the init flags. Each flag is
// cleared with its object, so a second call, as when Shutdown follows CloseFile, finds nothing
// left to release.
void VorbisIO::FreeDecoder(T_VorbisIOContext* c) {
  // The order runs against the set-up: the block refers to the dsp state, and the dsp state refers
  // to the info, so the info goes last.
  if (c->blockInit) vorbis_block_clear(&c->block);
  if (c->dspInit) vorbis_dsp_clear(&c->dsp);
  if (c->commentInit) vorbis_comment_clear(&c->comment);
  if (c->vorbisInfoInit) vorbis_info_clear(&c->info);
  c->blockInit = c->dspInit = c->commentInit = c->vorbisInfoInit = 0;
  if (c->audioOutInit) ogg_stream_clear(&c->audioOut);
  if (c->stampOutInit) ogg_stream_clear(&c->stampOut);
  c->audioOutInit = c->stampOutInit = 0;
  for (T_LogicalStream& stream : c->streams) {
    // Entries with serial -1 hold no libogg state and must not be cleared as if they did.
    if (stream.serial != -1) ogg_stream_clear(&stream.state);
    stream.serial = -1;
    stream.age = 0;
    stream.handler = PACKETS_NONE;
  }
  c->streamsInUse = 0;
  if (c->syncInit) ogg_sync_clear(&c->sync);
  c->syncInit = 0;
}

// Gives 1 if a file, a connection, the log or an open flag was found, and 0 on a repeated call,
// since each of these is reset on the way.
int C_VorbisFileIO::CloseFile(const char* reason) {
  T_VorbisIOContext* c = context_;
  if (c == nullptr) return 0;
  int closed = 0;
  // Finishing the output comes first, while the encoder state and the file or connection it may
  // still write to exist.
  VorbisIO::FinishOutput(c);
  VorbisIO::FreeDecoder(c);
  if (QFile_IsOpen(&c->audioFile)) {
    QFile_Close(&c->audioFile);
    closed = 1;
  }
  c->audioFile.handle = -1;
  if (c->isNetwork) {
    c->isNetwork = 0;
    c->serverMode = 0;
    if (c->client.socket >= 0) INET_CloseClient(&c->client, reason);
    // The hook is set to null after the call, so a source is told of its closing once.
    if (c->source.close != nullptr) c->source.close(c->source.context, reason);
    c->source.read = nullptr;
    c->source.close = nullptr;
    closed = 1;
  }
  if (QFile_IsOpen(&c->logFile)) {
    QFile_Close(&c->logFile);
    closed = 1;
  }
  // The flags count as well, so an open that holds neither a file nor a connection is still
  // reported as closed.
  closed |= c->inputOpen | c->outputOpen;
  c->inputOpen = c->outputOpen = 0;
  return closed;
}

// The block came from UTL_NamedMalloc and placement new, hence the explicit destructor call and
// UTL_free instead of delete. A setter called afterwards builds a fresh block with default values,
// without the former callback or log name.
void C_VorbisFileIO::Shutdown() {
  T_VorbisIOContext* c = context_;
  if (c == nullptr) return;
  VorbisIO::FreeDecoder(c);
  QFile_Close(&c->audioFile);
  QFile_Close(&c->logFile);
  c->~T_VorbisIOContext();
  UTL_free(c);
  context_ = nullptr;
}

int C_VorbisFileIO::SetInfoCallback(T_StreamInfoCallback callback, void* userData) {
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) return 0;
  c->callback = callback;
  c->userData = userData;
  return 1;
}

// Stores the name and the wish for a log without opening anything here, so call it before opening
// the stream. A null name withdraws the wish and closes a running log.
int C_VorbisFileIO::SetStreamLogFile(const char* name) {
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) return 0;
  if (name == nullptr) {
    c->logWanted = 0;
    c->logName[0] = '\0';
    QFile_Close(&c->logFile);
    return 1;
  }
  SafeStrCopy(c->logName, name, sizeof c->logName);
  c->logWanted = 1;
  return 1;
}

int C_VorbisFileIO::SetStreamPassword(const char* text) {
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) return 0;
  SafeStrCopy(c->password, text != nullptr ? text : "", sizeof c->password);
  return 1;
}

int C_VorbisFileIO::GetStreamLogInfo(T_StreamLogInfo* info) {
  if (info == nullptr) return 0;
  // Cleared before the context check, so the caller gets an empty record even when the result is
  // 0.
  std::memset(info, 0, sizeof *info);
  T_VorbisIOContext* c = context_;
  if (c == nullptr) return 0;
  SafeStrCopy(info->logFileName, c->logName, sizeof info->logFileName);
  SafeStrCopy(info->streamName, fileName_, sizeof info->streamName);
  info->logOpen = QFile_IsOpen(&c->logFile);
  info->fileType = GetStreamType();
  // Seeking by 0 from the current place gives the log's position, which serves as its size; the
  // division rounds down, so 5000 bytes give 4 KiB.
  info->logSizeKiB = info->logOpen ? static_cast<int>(QFile_Seek(&c->logFile, 0, 1) / 1024) : 0;
  return 1;
}

// The bytes may come through a byte source or through the object's own client, so a loss noted by
// either one counts.
int VorbisIO::ConnectionLost(const T_VorbisIOContext* c) {
  return c->source.connectionLost || c->client.connectionLost;
}

int VorbisIO::ClientInfo(void* userData, T_InetClient* /*client*/, int kind, const char* text,
                         int value) {
  // The client's lines are formatted already: they pass as text, errors as error lines.
  auto* c = static_cast<T_VorbisIOContext*>(userData);
  if (c->callback == nullptr) return 0;
  // The progress bit is removed just for the comparison: an error line with that bit still becomes
  // STREAM_ERROR_LINE, while other lines keep their kind with the bit.
  const int plain = kind & ~INET_LINE_PROGRESS;
  c->callback(c->userData, plain == INET_LINE_ERROR ? STREAM_ERROR_LINE : kind, text, value);
  return 0;
}

int C_VorbisFileIO::IsInputOpen() const { return context_ != nullptr && context_->inputOpen; }

int C_VorbisFileIO::IsStream() const { return context_ != nullptr && context_->isNetwork; }

// A lost connection makes a network output count as not open although outputOpen stays set;
// CloseFile is still needed to release it. File outputs ignore the loss flags.
int C_VorbisFileIO::IsOutputOpen() const {
  return context_ != nullptr && context_->outputOpen &&
         !(context_->isNetwork && VorbisIO::ConnectionLost(context_));
}

// 0 nothing open, 1 reading, 2 writing, 3 connecting, 4 connection lost, 5 output open but its
// wanted time-stamp stream not yet running. The order of the tests matters: connecting comes
// before the open flags, and a loss hides 1, 2 and 5.
int C_VorbisFileIO::GetConnectionState() const {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr || !(c->inputOpen || c->outputOpen || c->connecting)) return 0;
  if (c->connecting) return 3;
  if (c->isNetwork && VorbisIO::ConnectionLost(c)) return 4;
  if (c->inputOpen) return 1;
  return c->timestampsWanted && !c->timestampStreamActive ? 5 : 2;
}

int C_VorbisFileIO::GetStreamType() const {
  if (context_ == nullptr) return 0;
  switch (context_->kind) {
    case VORBIS_KIND_OGG:
      return 3;
    case VORBIS_KIND_NONCOMPRESSED:
      return 7;
    case VORBIS_KIND_VLFRX:
      return 8;
    default:
      return 0;
  }
}

// Gives -1 for an unknown id and while there is no context, so even the values kept in the object
// itself need a context to be read.
int C_VorbisFileIO::GetParameterByID(int id) const {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr) return -1;
  switch (id) {
    case 1:
      return GetStreamType();
    case 2:
      return static_cast<int>(bytesTransferred_ / 1024);
    case 3:
      return channels_;
    case 4:
      return framesRead_;
    case 5:
      return parameter5_;
    case 6:
      return bytesPerSample_ * channels_;
    case 10:
      return VorbisIO::ConnectionLost(c);
    case 20:
      return static_cast<int>(static_cast<uint32_t>(c->stampsTotal));
    case 21:
      // The code is rebuilt from size and flag. Four bytes alone would fit both float32 and int32,
      // so the float flag decides first.
      if (sampleFormatFlags_ & SAMPLE_TYPE_FLOAT) {
        return bytesPerSample_ == 4   ? VT_FORMAT_FLOAT32
               : bytesPerSample_ == 8 ? VT_FORMAT_FLOAT64
                                      : 0;
      }
      switch (bytesPerSample_) {
        case 1:
          return VT_FORMAT_INT8;
        case 2:
          return VT_FORMAT_INT16;
        case 4:
          return VT_FORMAT_INT32;
        default:
          return 0;
      }
    case 22:
      return c->waitedMs;
    default:
      return -1;
  }
}

int C_VorbisFileIO::SetParameterByID(int id, int value) {
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) return 0;
  switch (id) {
    case 1:
      // An unknown type is refused and leaves the current kind as it was.
      switch (value) {
        case AUDIO_FILE_TYPE_OGG:
          c->kind = VORBIS_KIND_OGG;
          return 1;
        case AUDIO_FILE_TYPE_UNCOMPRESSED:
          c->kind = VORBIS_KIND_NONCOMPRESSED;
          return 1;
        case AUDIO_FILE_TYPE_VT_BLOCKS:
          c->kind = VORBIS_KIND_VLFRX;
          return 1;
        default:
          return 0;
      }
    case 4:
      // Rewinds to the start of the file whatever the value; a network stream has no start to
      // return to and is refused.
      if (c->isNetwork || !QFile_IsOpen(&c->audioFile)) return 0;
      if (QFile_Seek(&c->audioFile, 0, 0) != 0) return 0;
      // Bytes buffered from the old position must go, both here and in libogg, or they would be
      // joined to those read from the start.
      c->fill = c->readPosition = 0;
      if (c->syncInit) ogg_sync_reset(&c->sync);
      bytesTransferred_ = 0;
      return 1;
    case 10:
      c->source.connectionLost = c->client.connectionLost = value != 0;
      return 1;
    case 21: {
      // Bits outside the format mask are dropped before the code is stored and compared.
      const int code = value & static_cast<int>(VT_FORMAT_MASK);
      c->sampleFormat = code;
      switch (code) {
        case VT_FORMAT_FLOAT64:
          bytesPerSample_ = 8;
          sampleFormatFlags_ = SAMPLE_TYPE_FLOAT;
          break;
        case VT_FORMAT_FLOAT32:
          bytesPerSample_ = 4;
          sampleFormatFlags_ = SAMPLE_TYPE_FLOAT;
          break;
        case VT_FORMAT_INT8:
          bytesPerSample_ = 1;
          sampleFormatFlags_ = 0;
          break;
        case VT_FORMAT_INT16:
          bytesPerSample_ = 2;
          sampleFormatFlags_ = 0;
          break;
        case VT_FORMAT_INT32:
          bytesPerSample_ = 4;
          sampleFormatFlags_ = 0;
          break;
        default:
          return 0;
      }
      return 1;
    }
    default:
      return 0;
  }
}

double C_VorbisFileIO::GetDoubleParameterByID(int id) const {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr) return -1e20;
  switch (id) {
    case 25:
      return c->stampLatency;
    case 26: {
      // The buffer counts single values, not frames, so the rate is multiplied by the channels:
      // 9600 waiting values of 2 channels at 48000 Hz are 0.1 s.
      const int waiting = c->decodedFill - c->decodedRead;
      const int channels = std::max(c->wantedChannels, 1);
      if (waiting <= 0 || c->nominalRate <= 0.0) return 0.0;
      return waiting / (c->nominalRate * channels);
    }
    default:
      return -1e20;
  }
}

// The number is fixed while an output is open, and values outside 1 to 8 are ignored.
int C_VorbisFileIO::SetNrChannels(int channels) {
  if (channels >= 1 && channels <= 8 && !IsOutputOpen()) channels_ = channels;
  return IsOutputOpen();
}

void C_VorbisFileIO::GetSampleFormat(int* bytesPerSample, int* flags) const {
  if (bytesPerSample != nullptr) *bytesPerSample = bytesPerSample_;
  if (flags != nullptr) *flags = static_cast<int>(sampleFormatFlags_);
}

double C_VorbisFileIO::GetRecordingStartTime() const {
  return context_ != nullptr ? static_cast<double>(context_->streamStart) : 0.0;
}

void C_VorbisFileIO::SetRecordingStartTime(double unixSeconds) {
  if (T_VorbisIOContext* c = VorbisIO::Context(this); c != nullptr) c->streamStart = unixSeconds;
}

void C_VorbisFileIO::GetFileName(char* buffer, int size) const {
  if (buffer != nullptr && size > 0) SafeStrCopy(buffer, fileName_, size);
}

int64_t C_VorbisFileIO::GetNrSamplesWritten() const {
  return context_ != nullptr ? context_->framesWritten : 0;
}

int C_VorbisFileIO::GetBitrate() const { return context_ != nullptr ? context_->bitRate : 0; }

// A negative size or an empty store makes n 0 or less, which returns before the conversion to
// size_t.
int C_VorbisFileIO::GetFirstReceivedBytes(uint8_t* buffer, int size) const {
  const int n = std::min(size, firstByteCount_);
  if (buffer == nullptr || n <= 0) return 0;
  std::memcpy(buffer, firstBytes_, static_cast<size_t>(n));
  return n;
}

// The code is compared without masking, so pass it without extra flag bits. Two channels of
// float32 give 8 bytes.
int VorbisIO_BytesPerFrame(int sampleFormat, int channels) {
  switch (sampleFormat) {
    case VT_FORMAT_FLOAT64:
      return channels * 8;
    case VT_FORMAT_FLOAT32:
      return channels * 4;
    case VT_FORMAT_INT8:
      return channels;
    case VT_FORMAT_INT16:
      return channels * 2;
    case VT_FORMAT_INT32:
      return channels * 4;
    default:
      return 0;
  }
}

const char* VorbisIO_ErrorText(int code) {
  switch (code) {
    case 0:
      return "ok (no error)";
    case -1:
      return "FALSE / info not available";
    case -2:
      return "End of file";
    case -3:
      return "lost packet(s)";
    case -128:
      return "media read error";
    case -129:
      return "internal fault";
    case -130:
      return "feature not implemented";
    case -131:
      return "invalid argument value";
    case -132:
      return "not a Vorbis file/stream/packet";
    case -133:
      return "invalid Vorbis bitstream header";
    case -134:
      return "Vorbis version mismatch";
    case -135:
      return "packet is no audio data";
    case -136:
      return "invalid packet submitted";
    case -137:
      return "invalid stream section / bad link";
    case -138:
      return "bitstream is not seekable";
    case VORBIS_ERROR_TIMEOUT:
      return "timeout";
    default:
      break;
  }
  // Texts for unlisted codes share one buffer per thread and hold until the next such call on it.
  // The longest is 33 characters, so 48 bytes are enough.
  thread_local char text[48];
  std::snprintf(text, sizeof text,
                code < 0 ? "unknown error code (%d)" : "Code %d is not an error !", code);
  return text;
}

const char* VorbisIO_SampleFormatName(int code) {
  switch (code & static_cast<int>(VT_FORMAT_MASK)) {
    case VT_FORMAT_FLOAT64:
      return "float64";
    case VT_FORMAT_FLOAT32:
      return "float32";
    case VT_FORMAT_INT8:
      return "int8";
    case VT_FORMAT_INT16:
      return "int16";
    case VT_FORMAT_INT32:
      return "int32";
    default:
      return "unknown";
  }
}

void VorbisIO_ParseFormatSpec(const char** cursor, int* fileType, int* sampleFormat) {
  // A negative value means not set yet and gets the default. A type of 0 or more passed in stays
  // when no word matches; the sample format is never read from the text.
  if (*fileType < 0) *fileType = AUDIO_FILE_TYPE_OGG;
  if (*sampleFormat < 0) *sampleFormat = VT_FORMAT_INT16;
  SkipBlanksAndTabs(cursor);
  if (SkipSpacesAndMatchText(cursor, "ogg") || SkipSpacesAndMatchText(cursor, "vorbis")) {
    *fileType = AUDIO_FILE_TYPE_OGG;
  } else if (SkipSpacesAndMatchText(cursor, "uncompressed")) {
    *fileType = AUDIO_FILE_TYPE_UNCOMPRESSED;
  } else if (SkipSpacesAndMatchText(cursor, "VT_BLOCKs")) {
    *fileType = AUDIO_FILE_TYPE_VT_BLOCKS;
  }
  MatchChar(cursor, ',');
}
