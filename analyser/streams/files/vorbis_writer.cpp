// The writing side of C_VorbisFileIO: Ogg/Vorbis with the time-stamp stream, and the
// non-compressed stream, into a file or to a server reached by URL (pages are queued and sent in
// batches without waiting); Ogg pages also into the server ring that the HTTP server's
// audio-stream connections take them from.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/streams/files/sample_or_silence.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/net/inet_client.h"
#include "analyser/streams/net/inet_errors.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/files/standard_rates.h"
#include "analyser/streams/files/vorbis_context.h"

namespace {

constexpr int kEncodeChunk = 1024;        // frames handed to the encoder at a time
// Takes effect at low rates: WriteSamples uses the larger of this and one second of frames, so
// 8000 S/s gives a stamp about every 2 seconds and 48000 S/s one every second.
constexpr int kMinStampInterval = 16384;  // frames between time stamps, at least

// Clamping comes before the cast because converting a floating-point value that the integer type
// cannot hold is undefined. The limits are symmetric: with 32767.0 the result runs from -32767 to
// 32767, and -32768 does not occur.
template <typename T>
T Limit(double value, double limit) {
  return static_cast<T>(std::clamp(value, -limit, limit));  // truncates toward zero
}

}  // namespace

// Returns 1 once the output is open. The order matters: the old output is closed first, then the
// counters and flags of the context are reset, and only then is the target opened. For Ogg the
// encoder is prepared here too, but no byte of the stream is written before WriteSamples gets a
// block. The kind is taken from the context as it was set before the call.
int C_VorbisFileIO::OutOpen(const char* path, int options, int channels, int sampleRate,
                            float quality, double startTime) {
  CloseFile("to re-open output");
  lastError_[0] = '\0';
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) {
    SafeStrCopy(lastError_, "Could not allocate vorbis 'file helper'", sizeof lastError_);
    return 0;
  }
  VorbisIO::ClearReaderState(c);
  c->streamStart = startTime;
  c->streamChannels = channels;
  c->nominalRate = sampleRate;
  c->framesWritten = c->framesAtLastStamp = 0;
  c->stampPacketNumber = 0;
  c->readFlags = STREAM_READ_FILL;
  c->clientTimeoutMs = 3000;
  c->timestampsWanted = (options & VORBIS_OPT_TIMESTAMPS) ? 1 : 0;
  c->openOptions = options;
  c->serverMode = 0;
  c->fill = 0;
  // An empty ring and a page count of 0 belong together: OutputPage numbers pages from 1, and
  // GetPages looks them up by that number.
  c->ringNext = c->ringValid = 0;
  c->pagesOutput = 0;
  c->capturing = c->headerCaptureLength = 0;
  c->pagesDropped = 0;
  c->dropReported = 0;
  c->sendFailures = 0;
  c->source.connectionLost = c->client.connectionLost = 0;
  // Zero means that no time is expected yet, so the first block is not checked for a gap.
  nextExpectedTime_ = 0.0L;
  bytesTransferred_ = 0;
  channels_ = channels;
  sampleRate_ = sampleRate;
  if (channels < 1 || channels > 8 || sampleRate < 1) {
    return VorbisIO::ReportError(this, "Cannot send, invalid params");
  }
  // A null or empty path selects the server feed: nothing is opened, and pages go to the ring for
  // GetPages to hand out.
  const bool toServer = path == nullptr || path[0] == '\0';
  if (toServer) {
    // The ring holds Ogg pages, which a client can join at any page; the other kinds have no
    // pages to join at.
    if (c->kind != VORBIS_KIND_UNKNOWN && c->kind != VORBIS_KIND_OGG) {
      return VorbisIO::ReportError(this, "The server feed takes Ogg/Vorbis only");
    }
    c->isNetwork = 1;
    c->serverMode = 1;
  } else if (INET_HasSchemePrefix(path)) {
    c->isNetwork = 1;
    VorbisIO::Log(c, STREAM_INFO_LINE, 0.0, "Trying to connect %s", path);
    // Without a buffer and without the header flag the call returns once an http GET is sent:
    // the peer answers nothing before the audio.
    if (const int result = OpenAndRead(&c->client, path, 5000, 0, nullptr, 0);
        result < 0 || c->client.socket < 0) {
      // The network calls return errors as negative codes, while ErrorCodeToText takes them
      // positive, hence the sign change. A result that is not negative but leaves no socket is
      // reported as a socket that is not open.
      return VorbisIO::ReportError(
          this, "Couldn't open URL: %s",
          ErrorCodeToText(result < 0 ? -result : INET_ERR_SOCKET_NOT_OPEN));
    }
    VorbisIO::Log(c, STREAM_INFO_LINE, 0.0, "Connected to %s", path);
  } else if (!QFile_Create(&c->audioFile, path, -1)) {
    return VorbisIO::ReportError(this, "Couldn't open '%s' for writing", path);
  }
  c->outputOpen = 1;
  if (c->logWanted && c->logName[0] != '\0') {
    // An output whose log was asked for but cannot be kept is not started at all.
    if (!QFile_Create(&c->logFile, c->logName, -1)) {
      return VorbisIO::ReportError(this, "Couldn't create stream log");
    }
    VorbisIO::Log(c, STREAM_INFO_LINE, 0.0, "Created audio logfile");
  }
  SafeStrCopy(fileName_, toServer ? "" : path, sizeof fileName_);
  // A kind left undecided becomes Ogg. Non-compressed output needs no encoder and is ready at this
  // point.
  if (c->kind == VORBIS_KIND_UNKNOWN) c->kind = VORBIS_KIND_OGG;
  if (c->kind == VORBIS_KIND_NONCOMPRESSED) return 1;

  c->quality = quality;
  // Generation 0 gives the logical streams the serial numbers 0 and 1; FollowBlockRate raises it
  // for each further set of headers.
  c->streamGeneration = 0;
  return VorbisIO::SetUpEncoder(this, c);
}

// The encoder for the stream's channels and rate; its headers are written with the first block
// that may write them.
int VorbisIO::SetUpEncoder(C_VorbisFileIO* object, T_VorbisIOContext* c) {
  vorbis_info_init(&c->info);
  c->vorbisInfoInit = 1;
  // This call only chooses the mode. The encoder can still be adjusted through vorbis_encode_ctl
  // until vorbis_encode_setup_init fixes the settings, so the coupling has to be switched off
  // between the two.
  if (const int result = vorbis_encode_setup_vbr(&c->info, c->streamChannels,
                                                 static_cast<long>(c->nominalRate), c->quality);
      result != 0) {
    return VorbisIO::ReportError(object, "Error in vorbis_encode_init: %s",
                                 VorbisIO_ErrorText(result));
  }
  // Every channel is coded on its own: coupled channels would mix the noise of both.
  int coupling = 0;
  if (vorbis_encode_ctl(&c->info, OV_ECTL_COUPLING_GET, &coupling) != 0) {
    return VorbisIO::ReportError(object, "vorbis_encode_ctr(OV_ECTL_COUPLING_GET) failed");
  }
  if (coupling != 0) {
    int off = 0;
    if (vorbis_encode_ctl(&c->info, OV_ECTL_COUPLING_SET, &off) != 0) {
      return VorbisIO::ReportError(object, "OV_ECTL_COUPLING_SET failed");
    }
    // The setting is read back, because a stream that is still coupled must not be started.
    if (vorbis_encode_ctl(&c->info, OV_ECTL_COUPLING_GET, &coupling) != 0) {
      return VorbisIO::ReportError(object, "OV_ECTL_COUPLING_GET failed");
    }
    if (coupling != 0) return VorbisIO::ReportError(object, "failed to set independent encoding");
  }
  if (vorbis_encode_setup_init(&c->info) != 0) {
    return VorbisIO::ReportError(object, "vorbis_encode_setup_init failed");
  }
  // Leaves the headers to WriteSamples, which may have to wait for a block with a valid time
  // first.
  c->headersToWrite = 1;
  return 1;
}

// The encoder codes at the rate of the samples it is given, whatever rate the output was opened
// with: a stream announcing another rate plays at the wrong pitch. Before the headers are out the
// encoder is simply set up again; later the streams are ended and new ones begin with their own
// headers (a chained stream), which clients of the server ring receive like any other page.
int VorbisIO::FollowBlockRate(C_VorbisFileIO* object, T_VorbisIOContext* c,
                              const T_ChunkInfo* info) {
  // Compared after rounding to a standard rate, so a measured rate that is slightly off nominal
  // does not start a new stream; that small deviation travels in the rateFactor of the time
  // stamps. A rate of zero or less leaves the encoder as it is.
  const int rate = RoundToStandardAudioRate(info->PrecSamplingRate);
  if (rate <= 0 || rate == static_cast<int>(c->nominalRate)) return 1;
  Log(c, STREAM_INFO_LINE, 0.0, "Sample rate %d S/s instead of %d S/s: new stream headers", rate,
      static_cast<int>(c->nominalRate));
  if (!c->headersToWrite) {
    // Must come before FreeDecoder: the encoder still holds audio, and the end-of-stream pages
    // have to go out under the old serial numbers, so the generation is raised afterwards.
    EndStreams(c);
    ++c->streamGeneration;
    // Positions in the new streams count from zero again. A frame count of 0 also makes
    // WriteSamples put a time stamp in front of the first block, and packet number 0 belongs to
    // the new time-stamp header.
    c->framesWritten = c->framesAtLastStamp = 0;
    c->stampPacketNumber = 0;
  }
  FreeDecoder(c);
  c->nominalRate = rate;
  object->sampleRate_ = rate;
  return SetUpEncoder(object, c);
}

// Sends each page that is full. With force set, ogg_stream_flush also turns the remaining packets
// into a page that is not full. The page points into memory of the stream, so OutputPage has to
// use it up before the next turn of the loop.
void VorbisIO::FlushStream(T_VorbisIOContext* c, ogg_stream_state* stream, int force) {
  ogg_page page;
  for (;;) {
    if (ogg_stream_pageout(stream, &page) != 0 || (force && ogg_stream_flush(stream, &page) != 0)) {
      OutputPage(c, &page);
    } else {
      break;
    }
  }
}

// While capturing is set, OutputPage also copies the pages to headerCapture, from where
// GetStreamHeaders gives them to clients that join later. The time-stamp header goes out before
// the audio headers, because Ogg wants the first pages of all logical streams ahead of any other
// page.
int VorbisIO::WriteHeaders(T_VorbisIOContext* c) {
  C_VorbisFileIO* object = c->owner;
  c->capturing = 1;
  c->headerCaptureLength = 0;
  // Serial numbers must differ between all logical streams of the output: generation 0 uses 0 for
  // audio and 1 for time stamps, generation 1 uses 2 and 3.
  if (const int result = ogg_stream_init(&c->audioOut, 2 * c->streamGeneration); result != 0) {
    return ReportError(object, "Can't init ogg-stream #1 (audio): %s", VorbisIO_ErrorText(result));
  }
  c->audioOutInit = 1;
  if (c->timestampsWanted) {
    if (const int result = ogg_stream_init(&c->stampOut, 2 * c->streamGeneration + 1);
        result != 0) {
      return ReportError(object, "Can't init ogg-stream #2 (timestamps): %s",
                         VorbisIO_ErrorText(result));
    }
    c->stampOutInit = 1;
    T_VtOggHeader header{VT_OGG_HDR_MAGIC, c->streamChannels, static_cast<int32_t>(c->nominalRate),
                         0};
    uint8_t bytes[sizeof header];
    StoreRecord(bytes, header);
    ogg_packet packet{};
    packet.packet = bytes;
    packet.bytes = sizeof bytes;
    // Marks the first packet of the logical stream; libogg gives it a page of its own.
    packet.b_o_s = 1;
    packet.granulepos = 0;
    packet.packetno = 0;
    ogg_stream_packetin(&c->stampOut, &packet);
    FlushStream(c, &c->stampOut, 1);
  }
  vorbis_comment_init(&c->comment);
  c->commentInit = 1;
  vorbis_comment_add_tag(&c->comment, "ENCODER", "VorbisFileIO");
  vorbis_analysis_init(&c->dsp, &c->info);
  c->dspInit = 1;
  vorbis_block_init(&c->dsp, &c->block);
  c->blockInit = 1;
  ogg_packet identification, comments, codebooks;
  // The three packets refer to memory owned by the encoder; ogg_stream_packetin copies them, so
  // nothing has to be freed here.
  vorbis_analysis_headerout(&c->dsp, &c->comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&c->audioOut, &identification);
  ogg_stream_packetin(&c->audioOut, &comments);
  ogg_stream_packetin(&c->audioOut, &codebooks);
  FlushStream(c, &c->audioOut, 1);  // the audio begins on a page of its own
  c->capturing = 0;
  c->headersToWrite = 0;
  // Headers are sent at once and do not wait until a batch has gathered. The call does nothing for
  // a file or the server feed, which have no client queue.
  if (!SendQueue(c, "headers")) return 0;
  return 1;
}

// Has to run before the samples of the block are encoded: framesWritten is then the position of
// the first frame in the block, the one that UnixDateAndTime belongs to.
int VorbisIO::WriteTimestamp(T_VorbisIOContext* c, const T_ChunkInfo* info) {
  T_VtOggBlock stamp{};
  stamp.magic = VT_OGG_BLK_MAGIC;
  stamp.samplePosition = static_cast<uint64_t>(c->framesWritten);
  SplitUnixTime(info->UnixDateAndTime, &stamp.seconds, &stamp.nanoseconds);
  // Measured rate relative to the announced one: 48000.48 S/s in a 48000 S/s stream gives 1.00001.
  stamp.rateFactor = c->nominalRate > 0.0 ? info->PrecSamplingRate / c->nominalRate : 1.0;
  stamp.latitude = info->GpsLatDeg;
  stamp.longitude = info->GpsLonDeg;
  stamp.heightAsl = info->GpsMASL;
  uint8_t bytes[sizeof stamp];
  StoreRecord(bytes, stamp);
  ogg_packet packet{};
  packet.packet = bytes;
  packet.bytes = sizeof bytes;
  packet.granulepos = c->framesWritten;
  // Incremented before use, so the first stamp is packet 1, after the header packet 0.
  packet.packetno = ++c->stampPacketNumber;
  ogg_stream_packetin(&c->stampOut, &packet);
  ++c->stampsTotal;
  // Flushed at once, since a stamp is far too small to fill a page and would otherwise be held
  // back behind the audio it describes.
  FlushStream(c, &c->stampOut, 1);
  return 1;
}

// Each page passes through here and gets its number, including one that is then dropped or fails
// to be written. An open file takes the page before any network target is considered. The header
// capture and the ring are served whatever became of the page before, and the return value tells
// about the file or the client queue alone.
int VorbisIO::OutputPage(T_VorbisIOContext* c, const ogg_page* page) {
  const int length = static_cast<int>(page->header_len + page->body_len);
  c->bitCounter += 8 * length;
  ++c->pagesOutput;
  int ok = 1;
  if (QFile_IsOpen(&c->audioFile)) {
    ok = QFile_Write(&c->audioFile, page->header, static_cast<int>(page->header_len)) &&
         QFile_Write(&c->audioFile, page->body, static_cast<int>(page->body_len));
    c->owner->bytesTransferred_ += static_cast<unsigned>(length);
  } else if (c->isNetwork) {
    LogPage(c, page->header, static_cast<int>(page->header_len));
    LogPage(c, page->body, static_cast<int>(page->body_len));
    if (c->client.socket >= 0) {
      // One page is queued whole or not at all, so a full queue drops pages, not bytes.
      uint8_t joined[65536 + 282];
      // An Ogg page has at most 27 + 255 header bytes and 255 * 255 = 65025 body bytes, so it fits
      // into the local buffer.
      std::memcpy(joined, page->header, static_cast<size_t>(page->header_len));
      std::memcpy(joined + page->header_len, page->body, static_cast<size_t>(page->body_len));
      ok = QueueToClient(c, joined, length);
    }
  }
  if (c->capturing) {
    if (c->headerCaptureLength + length <= VORBIS_HEADER_CAPTURE) {
      std::memcpy(c->headerCapture + c->headerCaptureLength, page->header,
                  static_cast<size_t>(page->header_len));
      std::memcpy(c->headerCapture + c->headerCaptureLength + page->header_len, page->body,
                  static_cast<size_t>(page->body_len));
      c->headerCaptureLength += length;
    }
  }
  // The headers of a stream that follows another go to the clients already listening too.
  if (c->serverMode && (!c->capturing || c->streamGeneration > 0)) {
    PutIntoRing(c, page, length);
  }
  return ok;
}

// Stores the page contiguously in c->bytes and describes it by an entry in c->ring. fill is the
// byte position and ringNext the entry to write next; ringValid is the number of entries worth
// looking at. An entry of length 0 is void. A page that could not fit even into the empty buffer
// is not stored.
void VorbisIO::PutIntoRing(T_VorbisIOContext* c, const ogg_page* page, int length) {
  if (length >= VORBIS_BYTE_BUFFER_SIZE) return;
  if (c->fill + static_cast<uint32_t>(length) > VORBIS_BYTE_BUFFER_SIZE - 1) {
    // Wrap: the entries behind the write position stay valid until they are overwritten.
    c->ringValid = std::max(c->ringValid, c->ringNext);
    // Bytes and entries start over together here. When the entry table is full instead, only the
    // entry index starts over and the bytes continue where they are.
    c->fill = 0;
    c->ringNext = 0;
  }
  if (c->ringNext >= VORBIS_RING_PAGES) {
    c->ringValid = VORBIS_RING_PAGES;
    c->ringNext = 0;
  }
  // Entries whose bytes this page overwrites are lost.
  const uint32_t begin = c->fill, end = c->fill + static_cast<uint32_t>(length);
  for (int i = 0; i < c->ringValid; ++i) {
    T_RingPage& entry = c->ring[i];
    // The entry at ringNext is skipped because it is replaced below anyway. The ranges are half
    // open: a new page at 0 to 5000 voids an entry at offset 4000 with 2000 bytes, but not one
    // that begins at 5000.
    if (i != c->ringNext && entry.length > 0 && entry.offset < end &&
        entry.offset + static_cast<uint32_t>(entry.length) > begin) {
      entry.length = 0;
    }
  }
  std::memcpy(c->bytes + begin, page->header, static_cast<size_t>(page->header_len));
  std::memcpy(c->bytes + begin + page->header_len, page->body, static_cast<size_t>(page->body_len));
  // The entry is written after the bytes and carries the page number that GetPages searches for.
  c->ring[c->ringNext] = T_RingPage{begin, length, c->pagesOutput};
  ++c->ringNext;
  c->ringValid = std::max(c->ringValid, c->ringNext);
  c->fill = end;
}

// A log that cannot be written is closed and given up, while the audio output carries on.
void VorbisIO::LogPage(T_VorbisIOContext* c, const void* bytes, int length) {
  if (!QFile_IsOpen(&c->logFile) || length <= 0) return;
  if (!QFile_Write(&c->logFile, bytes, length)) {
    Log(c, STREAM_ERROR_LINE, 0.0, "Failed to write %s", c->logName);
    QFile_Close(&c->logFile);
    c->logWanted = 0;
  }
}

// Tells three outcomes apart: a negative result is an error, 0 means the queue had no room and the
// data is dropped whole, and anything above means it is queued. Nothing is sent yet; SendQueue
// does that.
int VorbisIO::QueueToClient(T_VorbisIOContext* c, const void* bytes, int length) {
  const int result = INET_SendQueued(&c->client, 0, INET_SEND_QUEUE_ONLY,
                                     static_cast<const uint8_t*>(bytes), length);
  if (result < 0) {
    // Logs the first failure since the output was opened; a dead connection would otherwise add a
    // line for every page.
    if (c->sendFailures++ == 0)
      Log(c, STREAM_ERROR_LINE, 0.0, "Failed to send: %s", ErrorCodeToText(-result));
    return 0;
  }
  if (result == 0) {
    ++c->pagesDropped;
    if (!c->dropReported) {
      Log(c, STREAM_ERROR_LINE, 0.0, "Send queue full: data dropped (%lld so far)",
          static_cast<long long>(c->pagesDropped));
    }
    // One message per run of drops: the flag is cleared by the next page that is queued, so a
    // later run is reported again.
    c->dropReported = 1;
    return 0;
  }
  c->dropReported = 0;
  c->owner->bytesTransferred_ += static_cast<unsigned>(length);
  return 1;
}

// An output without a client or with an empty queue counts as success, so callers need not check
// what kind of target they have.
int VorbisIO::SendQueue(T_VorbisIOContext* c, const char* what) {
  if (c->client.socket < 0 || c->client.sendQueueFill <= 0) return 1;
  const int result = INET_SendQueued(&c->client, 0, 0, nullptr, 0);
  if (result < 0) {
    Log(c, STREAM_ERROR_LINE, 0.0, "Failed to send %s : %s", what, ErrorCodeToText(-result));
    return 0;
  }
  return 1;
}

// The path of the non-compressed stream, which has no pages. For a client the bytes are queued,
// and the queue is sent once VORBIS_SEND_BATCH has gathered, unless the caller asks for queueing
// only.
int VorbisIO::OutputBytes(T_VorbisIOContext* c, const void* bytes, int length, int flags) {
  c->bitCounter += 8 * length;
  if (QFile_IsOpen(&c->audioFile)) {
    c->owner->bytesTransferred_ += static_cast<unsigned>(length);
    return QFile_Write(&c->audioFile, bytes, length);
  }
  if (!c->isNetwork || c->client.socket < 0) {
    // The server ring holds Ogg pages only.
    if (c->sendFailures++ == 0) {
      Log(c, STREAM_ERROR_LINE, 0.0, "Failed to send: %s", ErrorCodeToText(INET_ERR_NOT_AVAILABLE));
    }
    return 0;
  }
  LogPage(c, bytes, length);
  if (!QueueToClient(c, bytes, length)) return 0;
  return (flags & INET_SEND_QUEUE_ONLY) || c->client.sendQueueFill < VORBIS_SEND_BATCH
             ? 1
             : SendQueue(c, "samples");
}

// Writes out what the encoder holds and ends each logical stream with its end-of-stream page.
void VorbisIO::EndStreams(T_VorbisIOContext* c) {
  // An output closed before its headers were written has no encoder state to drain.
  if (c->kind == VORBIS_KIND_OGG && c->dspInit && c->audioOutInit) {
    // Writing zero frames tells libvorbis that the input has ended. The loop then gets the
    // remaining blocks, and the last packet carries the end-of-stream mark.
    vorbis_analysis_wrote(&c->dsp, 0);
    while (vorbis_analysis_blockout(&c->dsp, &c->block) == 1) {
      vorbis_analysis(&c->block, nullptr);
      vorbis_bitrate_addblock(&c->block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&c->dsp, &packet) == 1)
        ogg_stream_packetin(&c->audioOut, &packet);
    }
    FlushStream(c, &c->audioOut, 1);
  }
  if (c->stampOutInit) {
    // An empty last packet ends the time-stamp stream as well.
    ogg_packet end{};
    // With a length of 0 no byte is read from here; the pointer merely has to be a real one.
    end.packet = c->bytes;
    end.bytes = 0;
    end.e_o_s = 1;
    end.granulepos = c->framesWritten;
    end.packetno = ++c->stampPacketNumber;
    ogg_stream_packetin(&c->stampOut, &end);
    FlushStream(c, &c->stampOut, 1);
  }
}

void VorbisIO::FinishOutput(T_VorbisIOContext* c) {
  // What the writer still holds would be lost with the output: the last block of a
  // non-compressed output waits for the next one to begin, and the encoder keeps the audio of
  // pages not yet full. A closing output has no next block, so both are written out, each
  // logical stream with its end-of-stream page, and a URL output sends its queue.
  const bool toClient = c->isNetwork && c->client.socket >= 0;
  if (!c->outputOpen || !(QFile_IsOpen(&c->audioFile) || toClient)) return;
  if (c->kind == VORBIS_KIND_NONCOMPRESSED && c->fill > 0) {
    // Queued only, because the whole queue is sent at the end of this method.
    OutputBytes(c, c->bytes, static_cast<int>(c->fill), INET_SEND_QUEUE_ONLY);
    c->fill = 0;
  }
  EndStreams(c);
  if (toClient && c->client.socket >= 0 && c->client.sendQueueFill > 0) {
    INET_SendToClient(&c->client, 1000, 0, c->client.sendQueue, c->client.sendQueueFill);
    c->client.sendQueueFill = 0;
  }
}

// The record stands in front of its samples and is made before they arrive, so it announces
// framesPerBlock frames in advance.
void VorbisIO::MakeStreamInfoRecord(const T_VorbisIOContext* c, const T_ChunkInfo* info,
                                    int frameIndex, uint8_t* bytes) {
  T_StreamInfoRecord record{};
  record.sync = STREAM_INFO_SYNC;
  record.recordSize = sizeof record;
  record.recordType = STREAM_INFO_TYPE;
  T_VtBlock& block = record.block;
  block.magic = VT_BLOCK_MAGIC;
  block.flags = static_cast<uint32_t>(c->sampleFormat);
  block.blockSize = static_cast<uint32_t>(c->framesPerBlock);
  block.channels = static_cast<uint32_t>(c->streamChannels);
  block.sampleRate = static_cast<int32_t>(c->nominalRate);
  const double rate = info->PrecSamplingRate;
  // The block may begin in the middle of the caller's chunk: frame 480 at 48000 S/s lies 10 ms
  // after the chunk's time.
  const long double utc = info->UnixDateAndTime + (rate > 0.0 ? frameIndex / rate : 0.0);
  SplitUnixTime(utc, &block.seconds, &block.nanoseconds);
  block.valid = 1;
  block.frames = static_cast<uint32_t>(c->framesPerBlock);
  block.rateFactor = 1.0;
  StoreRecord(bytes, record);
}

// Cuts the samples into blocks of framesPerBlock frames, independent of the size of the caller's
// chunks; framesLeft carries an unfinished block over to the next call. With blocks of 1024, a
// call with 1500 frames writes a record, 1024 frames, a second record and 476 frames, and the next
// 548 frames complete that block. Returns the number of frames packed, which is less than frames
// when output fails.
int VorbisIO::PackNonCompressed(T_VorbisIOContext* c, const float* samples, const T_ChunkInfo* info,
                                int frames, int stride, int taken, double scale) {
  // A block size that is not set or too small takes the size of the present chunk.
  if (c->framesPerBlock < 16) c->framesPerBlock = frames;
  const int frameBytes = VorbisIO_BytesPerFrame(c->sampleFormat, c->streamChannels);
  if (frameBytes <= 0) return 0;
  int done = 0;
  for (int i = 0; i < frames; ++i) {
    if (c->framesLeft == 0) {
      // A block goes out when the next one begins, which is why FinishOutput has to write the
      // last.
      if (c->fill > 0 && !OutputBytes(c, c->bytes, static_cast<int>(c->fill), 0)) break;
      c->fill = 0;
      MakeStreamInfoRecord(c, info, i, c->bytes);
      c->fill = sizeof(T_StreamInfoRecord);
      c->framesLeft = c->framesPerBlock;
      c->framesAtLastStamp = c->framesWritten;
    }
    // A block larger than the buffer goes out in several pieces, split between frames and never
    // inside one.
    if (c->fill + static_cast<uint32_t>(frameBytes) > VORBIS_BYTE_BUFFER_SIZE) {
      if (!OutputBytes(c, c->bytes, static_cast<int>(c->fill), 0)) break;
      c->fill = 0;
    }
    uint8_t* out = c->bytes + c->fill;
    const float* point = samples + static_cast<int64_t>(i) * stride;
    for (int ch = 0; ch < c->streamChannels; ++ch) {
      // Stream channels that the input does not have are filled with silence, so the frame size
      // stays constant.
      const double v = ch < taken ? point[ch] * scale : 0.0;
      switch (c->sampleFormat) {
        case VT_FORMAT_FLOAT64:
          StoreRecord(out + 8 * ch, v);
          break;
        case VT_FORMAT_FLOAT32:
          StoreRecord(out + 4 * ch, static_cast<float>(v));
          break;
        case VT_FORMAT_INT8:
          // 0.5 becomes 63.5 and is stored as 63. The integer formats are limited to their range,
          // while the floating-point formats above keep values beyond full scale.
          out[ch] = static_cast<uint8_t>(Limit<int8_t>(SampleOrSilence(v) * 127.0, 127.0));
          break;
        case VT_FORMAT_INT16:
          StoreRecord(out + 2 * ch, Limit<int16_t>(SampleOrSilence(v) * 32767.0, 32767.0));
          break;
        default:
          // Full scale 1.0 gives 2147483648, one more than a 32-bit integer holds, and is clamped
          // to 2147483647.
          StoreRecord(out + 4 * ch,
                      Limit<int32_t>(SampleOrSilence(v) * 2147483648.0, 2147483647.0));
          break;
      }
    }
    c->fill += static_cast<uint32_t>(frameBytes);
    --c->framesLeft;
    ++c->framesWritten;
    ++done;
  }
  return done;
}

// Returns the number of frames taken, or a negative value: -1 without info, -2 without a context,
// -3 for parameters that cannot be used. It returns 0 when the Ogg headers cannot be written yet
// or fail. For Ogg the order is fixed: follow the rate, write the headers, write a due time stamp,
// then encode.
int C_VorbisFileIO::WriteSamples(const float* samples, const T_ChunkInfo* info) {
  if (info == nullptr) return -1;
  T_VorbisIOContext* c = context_;
  if (c == nullptr) return -2;
  if (c->isNetwork && VorbisIO::ConnectionLost(c)) {
    return VorbisIO::ReportError(this, "Stream connection lost !");
  }
  const int frames = static_cast<int>(info->NrSamplePoints);
  const int stride = info->NrChannels;
  // Surplus input channels are ignored, and missing ones are written as silence.
  const int taken = std::min(c->streamChannels, stride);
  const double utc = static_cast<double>(info->UnixDateAndTime);
  const double scale = info->FullScaleValue > 0.0 ? 1.0 / info->FullScaleValue : 1.0;
  const uint32_t flags = info->ValidityFlags;
  constexpr uint32_t locked = CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE |
                              CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
  // All four bits must be set, not just one of them. With the calibrator off the expected time is
  // still carried forward, but no gap is reported.
  if ((flags & locked) == locked || (flags & CHUNK_INFO_CALIBRATOR_OFF)) {
    if (!(flags & CHUNK_INFO_CALIBRATOR_OFF) && nextExpectedTime_ != 0.0L) {
      const double dt = static_cast<double>(info->UnixDateAndTime - nextExpectedTime_);
      if (std::fabs(dt) > 20e-6)
        VorbisIO::Log(c, STREAM_ERROR_LINE, utc, "WriteSamples: TS gap, dt=%.3lf sec", dt);
    }
    const double rate = info->PrecSamplingRate;
    // 480 frames at 48000 S/s starting at 100.0 s let the next block be expected at 100.01 s. If
    // it comes with 100.01003 s, the 30 microseconds exceed the limit and are logged; the samples
    // are written all the same.
    nextExpectedTime_ = info->UnixDateAndTime + (rate > 0.0 ? frames / rate : 0.0);
  } else {
    // After a block without a reliable time there is nothing to compare the next one with.
    nextExpectedTime_ = 0.0L;
  }
  // Set by the first block with a valid time and not cleared here, so a later block without one
  // does not stop the stream.
  if (c->timestampsWanted && (flags & CHUNK_INFO_TIME_VALID)) c->timestampStreamActive = 1;
  if (c->kind == VORBIS_KIND_OGG && c->outputOpen) {
    if (!VorbisIO::FollowBlockRate(this, c, info)) return 0;
    if (c->headersToWrite && (c->timestampStreamActive || !c->timestampsWanted)) {
      if (!VorbisIO::WriteHeaders(c)) return 0;
    }
    // Time stamps are wanted but no valid time has been seen: the block is refused, and the
    // headers wait for a later one.
    if (c->headersToWrite) {
      SafeStrCopy(lastError_, "Cannot send/write, invalid timestamp", sizeof lastError_);
      VorbisIO::Log(c, STREAM_ERROR_LINE, utc, "%s", lastError_);
      return 0;
    }
    // The last condition below catches a frame count that was set back behind the last stamp.
    const int interval = std::max(static_cast<int>(c->nominalRate + 0.5), kMinStampInterval);
    if (c->timestampsWanted &&
        (c->framesWritten == 0 || c->framesWritten >= c->framesAtLastStamp + interval ||
         c->framesWritten < c->framesAtLastStamp)) {
      VorbisIO::WriteTimestamp(c, info);
      c->framesAtLastStamp = c->framesWritten;
    }
  }
  if (!(c->outputOpen && frames > 0 && taken > 0 && info->FullScaleValue > 0.0 &&
        samples != nullptr)) {
    VorbisIO::Log(c, STREAM_ERROR_LINE, utc, "Cannot send, invalid params");
    return -3;
  }
  int done = 0;
  if (c->kind == VORBIS_KIND_OGG) {
    for (int start = 0; start < frames; start += kEncodeChunk) {
      const int chunk = std::min(kEncodeChunk, frames - start);
      // libvorbis lends one array per channel for up to chunk frames; vorbis_analysis_wrote then
      // says how many were filled. The input is interleaved with stride values per frame, hence
      // the copy channel by channel.
      float** buffer = vorbis_analysis_buffer(&c->dsp, chunk);
      for (int ch = 0; ch < c->streamChannels; ++ch) {
        float* out = buffer[ch];
        if (ch < taken) {
          const float* in = samples + static_cast<int64_t>(start) * stride + ch;
          for (int i = 0; i < chunk; ++i)
            out[i] = static_cast<float>(in[static_cast<int64_t>(i) * stride] * scale);
        } else {
          std::fill(out, out + chunk, 0.0f);
        }
      }
      if (const int result = vorbis_analysis_wrote(&c->dsp, chunk); result != 0) {
        VorbisIO::Log(c, STREAM_ERROR_LINE, utc, "Cannot send: %s", VorbisIO_ErrorText(result));
        break;
      }
      done += chunk;
      c->framesWritten += chunk;
      // The encoder gathers input until a block is complete, so one chunk may yield no block or
      // several. Each has to be fetched before more samples are handed in.
      while (vorbis_analysis_blockout(&c->dsp, &c->block) == 1) {
        vorbis_analysis(&c->block, nullptr);
        vorbis_bitrate_addblock(&c->block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&c->dsp, &packet) == 1) {
          ogg_stream_packetin(&c->audioOut, &packet);
          // Full pages only: forcing a page for each packet would add a page header every time.
          VorbisIO::FlushStream(c, &c->audioOut, 0);
        }
      }
    }
    if (c->client.sendQueueFill >= VORBIS_SEND_BATCH) VorbisIO::SendQueue(c, "samples");
  } else if (c->kind == VORBIS_KIND_NONCOMPRESSED) {
    done = VorbisIO::PackNonCompressed(c, samples, info, frames, stride, taken, scale);
  }
  VorbisIO::UpdateBitRate(c, utc);
  return done;
}

int C_VorbisFileIO::GetSendQueueKBytes() const {
  return context_ != nullptr ? INET_GetSendQueueKBytes(&context_->client) : 0;
}

int C_VorbisFileIO::GetSendWaitPeak() const {
  return context_ != nullptr ? context_->client.sendWaitPeakMs : 0;
}

// With reset set, the next call reports the longest wait since this one.
int C_VorbisFileIO::GetMaxSendWait(int reset) {
  if (context_ == nullptr) return 0;
  const int peak = context_->client.sendWaitMaxMs;
  if (reset) context_->client.sendWaitMaxMs = 0;
  return peak;
}

int64_t C_VorbisFileIO::GetNrPagesDropped() const {
  return context_ != nullptr ? context_->pagesDropped : 0;
}

// Gives a joining client the captured header pages and, in pageNumber, the newest page so far,
// from which it goes on with GetPages. The number is set even when 0 is returned because there are
// no headers or the buffer is too small; headers are not copied in part.
int C_VorbisFileIO::GetStreamHeaders(uint8_t* buffer, int capacity, int64_t* pageNumber) {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr) return 0;
  if (pageNumber != nullptr) *pageNumber = c->pagesOutput;
  const int n = c->headerCaptureLength;
  if (n <= 0 || n > capacity || buffer == nullptr) return 0;
  std::memcpy(buffer, c->headerCapture, static_cast<size_t>(n));
  return n;
}

// Copies as many consecutive whole pages as fit, beginning with *pageNumber, and moves *pageNumber
// on to the page wanted next, so the caller passes the same variable again. Without pageNumber it
// starts at the newest page. If the first page is larger than capacity, the result is 0 and the
// number stays as it was.
int C_VorbisFileIO::GetPages(uint8_t* buffer, int capacity, int64_t* pageNumber) {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr || !c->serverMode) return 0;
  int64_t wanted = pageNumber != nullptr ? *pageNumber : c->pagesOutput;
  int at = -1;
  for (int i = 0; i < c->ringValid && at < 0; ++i) {
    if (c->ring[i].length > 0 && c->ring[i].number == wanted) at = i;
  }
  if (at < 0) {
    // A page not held and not the next one to come is lost: the client skips to the newest.
    if (wanted != c->pagesOutput + 1) wanted = c->pagesOutput;
    if (pageNumber != nullptr) *pageNumber = wanted;
    return 0;
  }
  int copied = 0;
  for (int visited = 0; visited < c->ringValid; ++visited) {
    const T_RingPage& entry = c->ring[at];
    // The number check ends the run at entries left from an earlier turn of the ring. The
    // following page may then sit at another index, where the search of the next call finds it.
    if (entry.length <= 0 || entry.number != wanted || copied + entry.length > capacity) break;
    std::memcpy(buffer + copied, c->bytes + entry.offset, static_cast<size_t>(entry.length));
    copied += entry.length;
    ++wanted;
    at = at + 1 < c->ringValid ? at + 1 : 0;
  }
  if (pageNumber != nullptr) *pageNumber = wanted;
  return copied;
}

// Counts pages still held, so pages already overwritten are missing from the result: from page 5
// on, with 7 to 9 in the ring, it gives 3.
int C_VorbisFileIO::CountPagesFrom(int64_t pageNumber) const {
  const T_VorbisIOContext* c = context_;
  if (c == nullptr) return 0;
  int n = 0;
  for (int i = 0; i < c->ringValid; ++i)
    n += c->ring[i].length > 0 && c->ring[i].number >= pageNumber;
  return n;
}
