// The reading side of C_VorbisFileIO: opening, Ogg demultiplexing, Vorbis decoding, the
// non-compressed and VT_BLOCK formats, and frames with their block records.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/safe_string.h"
#include "analyser/streams/files/audio_file_types.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/files/file_date.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/files/vorbis_context.h"

namespace {

constexpr int kPageReadSize = 4096;
// Below this many bytes no guess at the kind of stream is made, and a timeout while reading pages
// counts as a real failure.
constexpr int kMinProbeBytes = 64;
constexpr int kYoungest = 10000;  // age of the logical stream fed last
// ParseVtBlock refuses a header with more channels than this, which bounds the frame size computed
// from it.
constexpr int kMaxStreamChannels = 64;

const char* KindName(int kind) {
  switch (kind) {
    case VORBIS_KIND_OGG:
      return "OggVorbis";
    case VORBIS_KIND_NONCOMPRESSED:
      return "NonCompr.";
    case VORBIS_KIND_VLFRX:
      return "VLF-RX";
    default:
      return "unknown";
  }
}

// The stopwatch restarts in OpenReading and in each ReadSampleBlocks call, so this is the time
// spent in the current call, not since the stream was opened.
int ElapsedMs(const T_VorbisIOContext* c) {
  return static_cast<int>(TIM_ReadStopwatch_ms(&c->stopwatch));
}

}  // namespace

// Brings the context back to the state before any input. The kind is left alone, because
// OpenReading picks the Ogg or the non-compressed path by it. waitedMs is -1, not 0, to tell "no
// wait recorded" from a wait of no length.
void VorbisIO::ClearReaderState(T_VorbisIOContext* c) {
  FreeDecoder(c);
  c->fill = c->readPosition = 0;
  c->bytesConsumed = 0;
  ChunkInfo_Init(&c->blockInfo);
  c->missingVtBlockReported = 0;
  c->wantedChannels = 0;
  c->framesPerBlock = c->framesLeft = 0;
  c->headersComplete = c->vorbisFound = c->timestampStreamActive = c->headersToWrite = 0;
  c->connecting = c->inputOpen = c->outputOpen = 0;
  c->vorbisHeaderCount = 0;
  c->bitRate = c->bitCounter = 0;
  c->lastRateUpdate = 0.0;
  c->waitedMs = -1;
  c->decodedFill = c->decodedHighFill = c->decodedRead = 0;
  c->streamStart = 0.0L;
  c->startFromFirstStamp = 0;
  c->stampCount = 0;
  c->stampsTotal = c->framesDecoded = c->framesDelivered = c->lastStampPosition = 0;
  c->lastStampTime = 0.0L;
  c->readerLogLines = 0;
}

// The one place where input bytes enter, from the file if one is open, else from the network
// source. Both read paths come through here, so the log, the bit counter, the first bytes and the
// transfer totals cover every kind of stream. An error and "nothing now" both return 0, so callers
// can't tell them apart; a network error is only logged.
int VorbisIO::ReadInput(T_VorbisIOContext* c, uint8_t* buffer, int length, int timeoutMs,
                        int flags) {
  C_VorbisFileIO* object = c->owner;
  int n = 0;
  if (QFile_IsOpen(&c->audioFile)) {
    n = QFile_Read(&c->audioFile, buffer, length);
  } else if (c->isNetwork && c->source.read != nullptr) {
    int waited = 0;
    n = c->source.read(c->source.context, buffer, length, timeoutMs, flags, &waited);
    // The -1 for "no wait recorded" is lifted to 0 before adding, otherwise each first wait would
    // come out one millisecond short.
    c->waitedMs = std::max(c->waitedMs, 0) + waited;
    if (n < 0) {
      Log(c, STREAM_ERROR_LINE, 0.0, "Stream read error: %s", ErrorCodeToText(n));
      n = 0;
    }
  }
  if (n <= 0) return 0;
  c->bitCounter += 8 * n;
  if (QFile_IsOpen(&c->logFile) && !QFile_Write(&c->logFile, buffer, n)) {
    QFile_Close(&c->logFile);  // a failing log is given up without a word
    c->logWanted = 0;
  }
  // Keeps the leading bytes of the stream until firstBytes_ is full; a read that crosses its end
  // is copied only in part, and later reads add nothing.
  if (object->firstByteCount_ < static_cast<int>(sizeof object->firstBytes_)) {
    const int copy =
        std::min(n, static_cast<int>(sizeof object->firstBytes_) - object->firstByteCount_);
    std::memcpy(object->firstBytes_ + object->firstByteCount_, buffer, static_cast<size_t>(copy));
    object->firstByteCount_ += copy;
  }
  object->bytesTransferred_ += static_cast<unsigned>(n);
  object->bytesTransferredPeak_ =
      std::max(object->bytesTransferredPeak_, object->bytesTransferred_);
  return n;
}

// Takes pages out of the Ogg sync layer and feeds it new input whenever it has no whole page. With
// sampleStop 0 it ends when the Vorbis headers are complete, with 1 as soon as undelivered samples
// exist, and after ten pages in either case. Returns the number of pages handled, or a negative
// error; the non-compressed kinds give 0 at once.
int VorbisIO::ReadPages(T_VorbisIOContext* c, int sampleStop) {
  if (c->kind == VORBIS_KIND_NONCOMPRESSED || c->kind == VORBIS_KIND_VLFRX) return 0;
  int pages = 0;
  for (int pass = 0; pass < 1000 && pages < 10; ++pass) {
    ogg_page page;
    const int found = ogg_sync_pageout(&c->sync, &page);
    if (found < 0) continue;  // bytes skipped to find the next page
    if (found == 0) {
      // Leaving the loop, rather than returning the timeout, lets the probe at the end still
      // recognise a stream that sends data but no Ogg pages.
      if (c->isNetwork && pass > 10 && ElapsedMs(c) > c->readTimeoutMs) {
        if (c->owner->bytesTransferred_ >= kMinProbeBytes) break;
        return VORBIS_ERROR_TIMEOUT;
      }
      char* buffer = ogg_sync_buffer(&c->sync, kPageReadSize);
      if (buffer == nullptr) return -129;
      // While the headers are missing a read may wait at least 3000 ms, even with the client
      // timeout of 2000 ms that StartReading sets. Later it is 1000 ms, or no wait at all if the
      // options ask for that.
      int timeout = std::max(3000, c->clientTimeoutMs);
      if (c->headersComplete) timeout = (c->openOptions & VORBIS_OPT_NO_WAIT) ? 0 : 1000;
      const int n = ReadInput(c, reinterpret_cast<uint8_t*>(buffer), kPageReadSize, timeout,
                              STREAM_READ_FILL);
      if (n <= 0) break;  // nothing more now; the kind may still be found below
      // The sync layer swallows what it is given, so the raw bytes are also kept here until the
      // headers are complete. The probe below searches this copy.
      if (!c->headersComplete && c->fill < VORBIS_BYTE_BUFFER_SIZE) {
        const uint32_t copy =
            std::min<uint32_t>(static_cast<uint32_t>(n), VORBIS_BYTE_BUFFER_SIZE - c->fill);
        std::memcpy(c->bytes + c->fill, buffer, copy);
        c->fill += copy;
      }
      // The sync layer must be told the number of bytes really read, not the page size requested,
      // or it would parse stale buffer contents.
      if (ogg_sync_wrote(&c->sync, n) < 0) return -129;
      continue;
    }
    ++pages;
    HandlePage(c, &page);
    if (sampleStop) {
      if (c->decodedFill > c->decodedRead) break;
    } else if (c->headersComplete) {
      c->kind = VORBIS_KIND_OGG;
      break;
    }
  }
  // Without Vorbis headers the collected bytes are searched for the two other formats. The
  // stream-info format goes first because its record can contain a VT_BLOCK as well, and would
  // otherwise pass for the other kind. Only the kind is set; this opening still fails for want of
  // headers.
  if (!c->headersComplete && c->fill >= static_cast<uint32_t>(kMinProbeBytes)) {
    const int length = static_cast<int>(c->fill);
    if (FindRawStreamHeader(c->bytes, length) >= 0) {
      c->kind = VORBIS_KIND_NONCOMPRESSED;
    } else if (FindVtBlockHeader(c->bytes, length) >= 0) {
      c->kind = VORBIS_KIND_VLFRX;
    }
  }
  return pages;
}

// Routes one page to the logical stream with its serial number, then hands each completed packet
// to a handler. A stream's handler is chosen from its first packets and kept as long as it holds
// its entry. Returns 0 if the page is refused, else 1.
int VorbisIO::HandlePage(T_VorbisIOContext* c, ogg_page* page) {
  const int serial = ogg_page_serialno(page);
  T_LogicalStream* entry = nullptr;
  for (T_LogicalStream& stream : c->streams) {
    if (stream.serial == serial) entry = &stream;
  }
  if (entry == nullptr) {
    // A new serial: a free entry, else the one fed longest ago.
    for (T_LogicalStream& stream : c->streams) {
      if (stream.serial == -1) {
        entry = &stream;
        break;
      }
    }
    if (entry == nullptr) {
      entry = &c->streams[0];
      for (T_LogicalStream& stream : c->streams) {
        if (stream.age < entry->age) entry = &stream;
      }
      // A reused entry still owns the buffers of its old stream; ogg_stream_init overwrites the
      // state without freeing them, so they must be cleared first. streamsInUse stays the same, as
      // one stream replaces another.
      ogg_stream_clear(&entry->state);
    } else {
      ++c->streamsInUse;
    }
    ogg_stream_init(&entry->state, serial);
    entry->serial = serial;
    entry->handler = PACKETS_NONE;
    entry->isNew = 1;
  }
  // Every page makes the other streams one step older, down to 0, and sets its own back to the
  // top. A stream that missed the last three pages stands at 9997, so the lowest age marks the one
  // fed longest ago.
  for (T_LogicalStream& stream : c->streams) {
    if (&stream != entry && stream.age > 0) --stream.age;
  }
  entry->age = kYoungest;
  if (ogg_stream_pagein(&entry->state, page) != 0) return 0;
  ogg_packet packet;
  for (;;) {
    const int result = ogg_stream_packetout(&entry->state, &packet);
    if (result == 0) break;
    // The stream state has already moved past the gap, so asking again yields the packets after
    // it.
    if (result < 0) continue;  // a gap in the stream
    // Packets shorter than four bytes get magic 0 instead of a read past their end.
    const uint32_t magic = packet.bytes >= 4 ? LoadUint32(packet.packet) : 0;
    // The two VT_OGG packet types are recognised by length and magic together, and before the
    // handler is looked at, so they are taken from whichever stream carries them.
    if (packet.bytes == 16 && magic == VT_OGG_HDR_MAGIC) {
      const auto header = LoadRecord<T_VtOggHeader>(packet.packet);
      Log(c, STREAM_INFO_LINE, 0.0, "Received VT_OGG_HDR, serial %d, %d chans, %d S/s", serial,
          header.channels, header.sampleRate);
    } else if (packet.bytes == 64 && magic == VT_OGG_BLK_MAGIC) {
      if (c->stampsTotal == 0)
        Log(c, STREAM_INFO_LINE, 0.0, "Received 1st VT_OGG_BLK, serial %d", serial);
      AddTimestamp(c, LoadRecord<T_VtOggBlock>(packet.packet));
    } else if (entry->handler == PACKETS_VORBIS) {
      HandleVorbisPacket(c, &packet);
    } else if (entry->handler == PACKETS_TIMESTAMPS) {
      if (packet.bytes == 64) AddTimestamp(c, LoadRecord<T_VtOggBlock>(packet.packet));
    } else if (entry->handler == PACKETS_IGNORED) {
      // a stream of another kind
    } else if ((!c->vorbisFound || (entry->isNew && serial == c->vorbisSerial)) &&
               HandleVorbisPacket(c, &packet)) {
      // Once the Vorbis stream is known, a new entry is taken for it only under its own serial
      // (its entry was given up to other streams): audio packets of another stream could pass
      // for Vorbis audio and would be decoded into the samples.
      c->vorbisFound = 1;
      c->vorbisSerial = serial;
      entry->handler = PACKETS_VORBIS;
      Log(c, STREAM_INFO_LINE, 0.0, "Found vorbis stream, serial %d", serial);
    } else if (!c->timestampStreamActive) {
      c->timestampStreamActive = 1;
      entry->handler = PACKETS_TIMESTAMPS;
      Log(c, STREAM_INFO_LINE, 0.0, "Found timestamp stream, serial %d", serial);
    } else {
      entry->handler = PACKETS_IGNORED;
      Log(c, STREAM_INFO_LINE, 0.0, "Ignoring unrecognised stream, serial %d", serial);
    }
    entry->isNew = 0;
  }
  return 1;
}

// Takes the three Vorbis header packets in order, then decodes audio packets into c->decoded as
// interleaved samples. Returns 1 if the packet was accepted, which HandlePage also uses to
// recognise a Vorbis stream.
int VorbisIO::HandleVorbisPacket(T_VorbisIOContext* c, ogg_packet* packet) {
  C_VorbisFileIO* object = c->owner;
  if (c->vorbisHeaderCount < 3) {
    if (c->vorbisHeaderCount == 0) {
      vorbis_info_init(&c->info);
      vorbis_comment_init(&c->comment);
      c->vorbisInfoInit = c->commentInit = 1;
    }
    const int result = vorbis_synthesis_headerin(&c->info, &c->comment, packet);
    if (c->vorbisHeaderCount == 0 && result != 0) {
      if (packet->bytes == 16 && LoadUint32(packet->packet) == VT_OGG_HDR_MAGIC) {
        Log(c, STREAM_ERROR_LINE, 0.0, "handle_vorbis_packet: Early VT_OGG_HDR");
      } else {
        Log(c, STREAM_ERROR_LINE, 0.0, "handle_vorbis_packet: header #%d bad; \"%s\" .",
            c->vorbisHeaderCount + 1, VorbisIO_ErrorText(result));
      }
      // The structures are released and the header count stays 0, so the first packet of another
      // stream can be tried from a fresh start.
      vorbis_comment_clear(&c->comment);
      vorbis_info_clear(&c->info);
      c->vorbisInfoInit = c->commentInit = 0;
      return 0;
    }
    if (++c->vorbisHeaderCount == 3) {
      // The count is already 3 but dspInit and headersComplete stay 0, so later audio packets are
      // refused and the opening ends with missing headers.
      if (vorbis_synthesis_init(&c->dsp, &c->info) != 0) return 1;  // unusable headers
      c->dspInit = 1;
      vorbis_block_init(&c->dsp, &c->block);
      c->blockInit = 1;
      c->nominalRate = static_cast<double>(c->info.rate);
      c->streamChannels = c->info.channels;
      c->headersComplete = 1;
    }
    return 1;
  }
  if (!c->dspInit) return 0;
  const int accepted = vorbis_synthesis(&c->block, packet) == 0 ? 1 : 0;
  // Only an accepted packet is added to the decoder, but the loop below runs either way and so
  // also fetches samples left over from an earlier call.
  if (accepted) vorbis_synthesis_blockin(&c->dsp, &c->block);
  // At least one channel is written, even before ReadSampleBlocks has set wantedChannels, and
  // never more than the stream has. ReadSampleBlocks steps through the buffer with the count it
  // stored there, so writer and reader must keep to the same number.
  const int channels = std::clamp(c->wantedChannels, 1, std::max(c->streamChannels, 1));
  float** pcm = nullptr;
  for (;;) {
    const int available = vorbis_synthesis_pcmout(&c->dsp, &pcm);
    if (available <= 0) break;
    object->maxFramesPerDecode_ = std::max(object->maxFramesPerDecode_, available);
    // Room is counted in whole frames. With 100 free values and 2 channels there is room for 50
    // frames; if 128 are available, 50 are taken and 78 stay in the decoder.
    const int room = (VORBIS_DECODED_SIZE - c->decodedFill) / channels;
    const int taken = std::min(available, room);
    float* out = c->decoded + c->decodedFill;
    for (int i = 0; i < taken; ++i) {
      for (int ch = 0; ch < channels; ++ch) *out++ = pcm[ch][i];
    }
    c->decodedFill += taken * channels;
    c->decodedHighFill = std::max(c->decodedHighFill, c->decodedFill);
    if (c->framesDecoded == 0 && taken > 0) {
      Log(c, STREAM_INFO_LINE, 0.0, "Vorbis decoded first %ld PCM samples, %ld timestamp(s).",
          static_cast<long>(taken), static_cast<long>(c->stampsTotal));
    }
    c->framesDecoded += taken;
    // Tells the decoder how many frames were used; without it vorbis_synthesis_pcmout would offer
    // the same ones again.
    vorbis_synthesis_read(&c->dsp, taken);
    if (taken < available) break;  // the rest waits in the decoder
  }
  return accepted;
}

// Takes over sample format, channels, rate and time from a VT_BLOCK header and adds a timestamp
// for the first frame after it. Returns 0 for a header it refuses, with nothing changed. Inside a
// stream-info record the read position isn't moved, since ParseStreamInfo skips the record as a
// whole.
int VorbisIO::ParseVtBlock(T_VorbisIOContext* c, const uint8_t* header, int insideStreamInfo) {
  const auto block = LoadRecord<T_VtBlock>(header);
  if (block.magic != VT_BLOCK_MAGIC) return 0;
  // A damaged header must not make frames of absurd size.
  if (block.channels < 1 || block.channels > kMaxStreamChannels ||
      VorbisIO_BytesPerFrame(static_cast<int>(block.flags & VT_FORMAT_MASK), 1) == 0) {
    return 0;
  }
  C_VorbisFileIO* object = c->owner;
  object->SetParameterByID(21, static_cast<int>(block.flags & VT_FORMAT_MASK));
  c->streamChannels = static_cast<int>(block.channels);
  c->framesPerBlock = static_cast<int>(block.blockSize);
  // A frame count of 0 means the block is full: with a block size of 8192, frames 0 gives 8192
  // frames to read and frames 8000 gives 8000. No new header is looked for until this has counted
  // down to 0.
  c->framesLeft = static_cast<int>(block.frames != 0 ? block.frames : block.blockSize);
  c->nominalRate = block.sampleRate;
  T_ChunkInfo& info = c->blockInfo;
  info.PrecSamplingRate = c->nominalRate;
  // Seconds 1000 and 250000000 nanoseconds give 1000.25. A plain double resolves only about 0.24
  // microseconds for present-day Unix times, hence the long double.
  const long double utc = block.seconds + block.nanoseconds * 1e-9L;
  info.UnixDateAndTime = utc;
  if (block.valid != 0) {
    // The stream-info record of the non-compressed stream carries a VT_BLOCK too; that stream
    // stays of its own kind.
    if (!insideStreamInfo) c->kind = VORBIS_KIND_VLFRX;
    info.ValidityFlags |= CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
    // The rate factor is believed only within ten percent of 1. At a nominal 48000, a factor of
    // 1.00002 gives a precise rate of 48000.96; outside the range the nominal rate remains.
    if (block.rateFactor >= 0.9 && block.rateFactor <= 1.1) {
      info.PrecSamplingRate = block.rateFactor * c->nominalRate;
      info.ValidityFlags |= CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE | CHUNK_INFO_TIME_VALID;
    }
    if (utc > 0.0L) info.ValidityFlags |= CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
  } else {
    info.ValidityFlags &= ~CHUNK_INFO_TIME_VALID;
  }
  T_VtOggBlock stamp{};
  stamp.magic = VT_OGG_BLK_MAGIC;
  // framesDecoded is the index the next decoded frame will get, so the stamp must be made before
  // any frame of this block is read.
  stamp.samplePosition = static_cast<uint64_t>(c->framesDecoded);
  stamp.seconds = block.seconds;
  stamp.nanoseconds = block.nanoseconds;
  stamp.rateFactor = block.rateFactor;
  stamp.latitude = CHUNK_INFO_NO_LATITUDE;  // these headers carry no position
  stamp.longitude = CHUNK_INFO_NO_LONGITUDE;
  AddTimestamp(c, stamp);
  c->headersComplete = 1;
  if (!insideStreamInfo) {
    c->readPosition += sizeof(T_VtBlock);
    c->bytesConsumed += sizeof(T_VtBlock);
  }
  return 1;
}

// Handles the record at the read position, whose sync word the caller has already checked. Returns
// 1 when the record is consumed, 0 when its size is impossible, and -1 when more bytes must
// arrive; in the last two cases the read position stays where it is.
int VorbisIO::ParseStreamInfo(T_VorbisIOContext* c) {
  const uint8_t* record = c->bytes + c->readPosition;
  const uint32_t size = LoadUint32(record + 4);
  const uint32_t unread = c->fill - c->readPosition;
  // The size counts the whole record including its 16 header bytes. A multiple of 4 keeps the
  // position on the boundaries where sync words are looked for, and the limit of half the buffer
  // ensures that an incomplete record can still fit once more input comes.
  if (size % 4 != 0 || size < 16 || size > VORBIS_BYTE_BUFFER_SIZE / 2) return 0;
  if (size > unread) return -1;  // the rest of the record is still to come
  if (LoadUint32(record + 12) == STREAM_INFO_TYPE && size >= sizeof(T_StreamInfoRecord) &&
      LoadUint32(record + 16) == VT_BLOCK_MAGIC) {
    ParseVtBlock(c, record + 16, 1);
  }
  // Records of other types are skipped by their size in the same way, so unknown ones don't
  // disturb the samples.
  c->readPosition += size;
  c->bytesConsumed += size;
  return 1;
}

// Each pass refills the byte buffer, reads a header if one is due, and converts frames to floats,
// interleaved with the given number of channels. It ends when enough frames are done, nothing
// moved forward, or the time is up. With framesWanted 0 no frame is converted and output may be
// null; OpenReading uses this to read just up to the first header.
int VorbisIO::ReadAndDecodeNonCompressed(T_VorbisIOContext* c, int framesWanted, int channels,
                                         float* output) {
  C_VorbisFileIO* object = c->owner;
  const unsigned transferredBefore = object->bytesTransferred_;
  int framesDone = 0;
  for (int pass = 0; pass < 2000; ++pass) {
    bool progress = false;
    const uint32_t space =
        VORBIS_BYTE_BUFFER_SIZE - (c->fill - c->readPosition);  // read bytes are free
    const bool isFile = QFile_IsOpen(&c->audioFile);
    // A network stream is refilled only when more than 16383 bytes are free, which saves moving
    // the buffer for small gains; a file is refilled whenever there is space.
    if (space > 16383 || (space > 0 && isFile)) {
      // Unread bytes move to the start with their position modulo 8, so frames stay aligned.
      const uint32_t unread = c->fill - c->readPosition;
      // With readPosition 1005 and fill 1205, the 200 unread bytes move to index 5, as 1005 modulo
      // 8 is 5, and fill becomes 205. The tests of readPosition % 4 below rely on this.
      const uint32_t start = c->readPosition % 8;
      std::memmove(c->bytes + start, c->bytes + c->readPosition, unread);
      c->readPosition = start;
      c->fill = start + unread;
      const int room = static_cast<int>((VORBIS_BYTE_BUFFER_SIZE - c->fill) & ~7u);
      int timeout = 3000;
      int flags = STREAM_READ_FILL;
      // Until the first frame is decoded a read may wait 3 seconds to fill the buffer. Afterwards
      // it gets just what remains of the time allowed for this call, so that the caller isn't held
      // up.
      if (c->framesDecoded > 0) {
        flags = 0;
        timeout = (c->openOptions & VORBIS_OPT_NO_WAIT)
                      ? 0
                      : std::max(c->readTimeoutMs - ElapsedMs(c), 0);
      }
      if (room > 0) {
        const int n = ReadInput(c, c->bytes + c->fill, room, timeout, flags);
        if (n > 0) {
          c->fill += static_cast<uint32_t>(n);
          progress = true;
        }
      }
    }
    bool headerRejected = false;
    const uint32_t unread = c->fill - c->readPosition;
    // Headers are looked for only between blocks, because sample data inside a block could happen
    // to look like one.
    if (c->framesLeft == 0 && unread >= sizeof(T_VtBlock) && c->readPosition % 4 == 0) {
      const uint32_t word = LoadUint32(c->bytes + c->readPosition);
      if (word == STREAM_INFO_SYNC && unread >= sizeof(T_StreamInfoRecord)) {
        const int taken = ParseStreamInfo(c);
        if (taken > 0) progress = true;
        // Only a refused record sets this. An incomplete one leaves it false, so the frame loop
        // stops at the sync word and the next pass can bring the rest.
        headerRejected = taken == 0;
      } else if ((c->kind == VORBIS_KIND_VLFRX || c->bytesConsumed == 0) &&
                 (word & 0xFFFF) == VT_BLOCK_MAGIC &&
                 ParseVtBlock(c, c->bytes + c->readPosition, 0)) {
        progress = true;
      } else if (c->kind == VORBIS_KIND_VLFRX && !c->missingVtBlockReported) {
        c->missingVtBlockReported = 1;
        Log(c, STREAM_ERROR_LINE, 0.0, "Missing VT_BLOCK at byte index %lld",
            static_cast<long long>(c->bytesConsumed));
      }
    }
    // Computed in each pass, since a header parsed just above may have changed the format or the
    // channel count. A size of 0 skips the frame loop.
    const int frameBytes = VorbisIO_BytesPerFrame(c->sampleFormat, c->streamChannels);
    const int used = std::min(c->streamChannels, channels);
    while (frameBytes > 0 && framesDone < framesWanted &&
           c->fill - c->readPosition >= static_cast<uint32_t>(frameBytes)) {
      const uint8_t* frame = c->bytes + c->readPosition;
      const bool atSync = c->readPosition % 4 == 0 && LoadUint32(frame) == STREAM_INFO_SYNC;
      // Frames between blocks belong to a stream joined in the middle of a block; bytes of a
      // record that was refused are read as frames too, so the stream finds the next one.
      const bool take = c->framesLeft > 0 ||
                        (c->kind == VORBIS_KIND_NONCOMPRESSED && (!atSync || headerRejected));
      if (!take) break;
      // The refusal is good for a single frame; the next sync word stops the loop again and gets
      // its own check.
      headerRejected = false;
      float* out = output + static_cast<int64_t>(framesDone) * channels;
      for (int ch = 0; ch < channels; ++ch) {
        float value = 0.0f;
        if (ch < used) {
          switch (c->sampleFormat) {
            case VT_FORMAT_FLOAT64:
              value = static_cast<float>(LoadRecord<double>(frame + 8 * ch));
              break;
            case VT_FORMAT_FLOAT32:
              value = LoadRecord<float>(frame + 4 * ch);
              break;
            case VT_FORMAT_INT8:
              // Integer formats are scaled so that the most negative value becomes -1.0: here -128
              // gives -1.0 and 64 gives 0.5.
              value = static_cast<int8_t>(frame[ch]) * (1.0f / 128.0f);
              break;
            case VT_FORMAT_INT16:
              value = LoadRecord<int16_t>(frame + 2 * ch) * (1.0f / 32768.0f);
              break;
            default:
              // Scaled in double and rounded to float once at the end, as a float can't hold all
              // 32 bits of the integer.
              value =
                  static_cast<float>(LoadRecord<int32_t>(frame + 4 * ch) * (1.0 / 2147483648.0));
              break;
          }
        }
        // Channels asked for beyond those in the stream are filled with 0.
        out[ch] = value;
      }
      ++framesDone;
      ++c->framesDecoded;
      c->readPosition += static_cast<uint32_t>(frameBytes);
      c->bytesConsumed += frameBytes;
      if (c->framesLeft > 0) --c->framesLeft;
      progress = true;
    }
    // When no frames are wanted, framesDone is enough from the start, so the loop must also wait
    // for a complete header.
    const bool enough = framesDone >= framesWanted && (framesWanted > 0 || c->headersComplete);
    if (enough || !progress) break;
    // The time limit applies only once a header is known; before that the loop runs on for as long
    // as bytes keep coming.
    if (ElapsedMs(c) > c->readTimeoutMs && c->headersComplete) break;
  }
  if (framesDone > 0 || c->readerLogLines == 0) {
    // At most six of these lines are written per opened stream. A call without samples is reported
    // only if nothing has been logged yet.
    if (c->readerLogLines < 6) {
      ++c->readerLogLines;
      char flags[16];
      std::snprintf(flags, sizeof flags, "0x%02X", c->blockInfo.ValidityFlags);
      Log(c, STREAM_INFO_LINE, 0.0,
          "ReadAndDecode #%d: %ld samples, %ld timestamp(s), flags:%s, %ld bytes read in THIS "
          "call, took %ld ms, %d ms spent WAITING for input .",
          c->readerLogLines, static_cast<long>(framesDone), static_cast<long>(c->stampsTotal),
          flags, static_cast<long>(object->bytesTransferred_ - transferredBefore),
          static_cast<long>(ElapsedMs(c)), std::max(c->waitedMs, 0));
      if (c->stampsTotal > 0) {
        char local[32], remote[32];
        UTL_FormatDateAndTime("hh:mm:ss.s ", TIM_GetCurrentUnixDateAndTime(), local);
        UTL_FormatDateAndTime("hh:mm:ss.s ", static_cast<double>(c->lastStampTime), remote);
        Log(c, STREAM_INFO_LINE, 0.0, "Time local,remote: %s%s", local, remote);
      }
    }
  }
  return framesDone;
}

// Closes what is open and sets the reader's state up for a new input with these options; null
// (the error text set) when the helper record cannot be made.
T_VorbisIOContext* C_VorbisFileIO::StartReading(int options) {
  CloseFile("to re-open");
  endOfInput_ = framesRead_ = parameter5_ = 0;
  // Cleared after the old input is closed, so that text left from it isn't taken for an error of
  // the new opening.
  lastError_[0] = '\0';
  firstByteCount_ = 0;
  T_VorbisIOContext* c = VorbisIO::Context(this);
  if (c == nullptr) {
    SafeStrCopy(lastError_, "Could not allocate vorbis 'file helper'", sizeof lastError_);
    return nullptr;
  }
  VorbisIO::ClearReaderState(c);
  c->readFlags = STREAM_READ_FILL;
  c->clientTimeoutMs = 2000;
  c->openOptions = options;
  c->timestampsWanted = (options & VORBIS_OPT_TIMESTAMPS) ? 1 : 0;
  parameter5_ = 1024;
  nextExpectedTime_ = 0.0L;
  c->stampLatency = -1e20;
  return c;
}

// Opens a URL or a local file for reading and returns 1, or 0 with the reason in lastError_. Both
// routes pass through StartReading and finish in OpenReading.
int C_VorbisFileIO::InOpen(const char* nameOrUrl, int options) {
  if (nameOrUrl != nullptr && INET_HasSchemePrefix(nameOrUrl)) {
    T_StreamByteSource source;
    const int result = StreamSource_OpenUrl(nameOrUrl, 2000, &source);
    if (result < 0) {
      // The URL is tried before the current input is closed, so a failure has to close it here.
      // Either way the old input doesn't survive a call to open another.
      CloseFile("to re-open");
      std::snprintf(lastError_, sizeof lastError_, "Couldn't open URL: %s",
                    ErrorCodeToText(result));
      return 0;
    }
    return InOpenSource(&source, nameOrUrl, options);
  }
  T_VorbisIOContext* c = StartReading(options);
  if (c == nullptr) return 0;
  if (nameOrUrl == nullptr || !QFile_Open(&c->audioFile, nameOrUrl, QFILE_MODE_READ)) {
    std::snprintf(lastError_, sizeof lastError_, "Couldn't open '%s' for reading",
                  nameOrUrl != nullptr ? nameOrUrl : "");
    return 0;
  }
  c->inputOpen = 1;
  // A provisional start time for files without timestamps; the first timestamp found by
  // ReadSampleBlocks replaces it.
  c->streamStart = FileModificationTime(c->audioFile.handle);
  return VorbisIO::OpenReading(this, nameOrUrl);
}

int C_VorbisFileIO::InOpenSource(const T_StreamByteSource* source, const char* name, int options) {
  T_VorbisIOContext* c = StartReading(options);
  if (c == nullptr) return 0;
  if (source == nullptr || source->read == nullptr) {
    SafeStrCopy(lastError_, "_open failed", sizeof lastError_);
    return 0;
  }
  // The structure is copied, as InOpen passes a local one that is gone after the call. What its
  // context member points to must stay valid while the stream is read.
  c->source = *source;
  c->isNetwork = 1;
  c->inputOpen = 1;
  c->streamStart = TIM_GetCurrentUnixDateAndTime();
  // The log must exist before OpenReading, which already reads input; otherwise the stream's
  // headers would be missing from it.
  if (c->logWanted && c->logName[0] != '\0' && !QFile_Create(&c->logFile, c->logName, -1)) {
    SafeStrCopy(lastError_, "Couldn't create stream log", sizeof lastError_);
    VorbisIO::Log(c, STREAM_ERROR_LINE, 0.0, "%s", lastError_);
    CloseFile(lastError_);
    return 0;
  }
  return VorbisIO::OpenReading(this, name);
}

// The common end of all openings: reads up to the first headers and takes over rate and channel
// count. The input must already be open and the context set up by StartReading. On failure
// everything is closed again and 0 returned.
int VorbisIO::OpenReading(C_VorbisFileIO* object, const char* name) {
  T_VorbisIOContext* c = object->context_;
  c->readTimeoutMs = c->clientTimeoutMs;
  TIM_StartStopwatch(&c->stopwatch);
  bool ok = false;
  if (c->kind == VORBIS_KIND_NONCOMPRESSED || c->kind == VORBIS_KIND_VLFRX) {
    const int result = ReadAndDecodeNonCompressed(c, 0, 1, nullptr);
    if (result < 0) {
      std::snprintf(object->lastError_, sizeof object->lastError_, "OV error: %s",
                    VorbisIO_ErrorText(result));
    } else {
      // Without a header yet (a stream joined in the middle of a block) the frames are read in
      // the format of the last header until the next one comes.
      object->sampleRate_ = c->nominalRate;
      object->channels_ = c->streamChannels;
      int bytes = 0, flags = 0;
      object->GetSampleFormat(&bytes, &flags);
      Log(c, STREAM_INFO_LINE, 0.0, "Format=%s, dtype=%s, chns=%d, SR=%ld .", KindName(c->kind),
          SampleTypeToString(bytes, flags), c->streamChannels, static_cast<long>(c->nominalRate));
      ok = true;
    }
  } else {
    ogg_sync_init(&c->sync);
    c->syncInit = 1;
    const int result = ReadPages(c, 0);
    if (result < 0) {
      std::snprintf(object->lastError_, sizeof object->lastError_, "OV error: %s",
                    VorbisIO_ErrorText(result));
    } else if (!c->headersComplete) {
      SafeStrCopy(object->lastError_, "OV error: missing headers", sizeof object->lastError_);
    } else {
      object->sampleRate_ = c->nominalRate;
      object->channels_ = c->streamChannels;
      ok = true;
    }
  }
  if (!ok) {
    Log(c, STREAM_ERROR_LINE, 0.0, "%s", object->lastError_);
    // Kept across CloseFile so that the kind ReadPages found by probing can still be queried after
    // the failed opening.
    const int kind = c->kind;
    object->CloseFile(object->lastError_);
    c->kind = kind;
    return 0;
  }
  SafeStrCopy(object->fileName_, name != nullptr ? name : "", sizeof object->fileName_);
  return 1;
}

// Averages the bit rate over windows of more than 10 seconds, timed by the stream's clock: 1600000
// bits in 12.5 s give 128000 bits per second. If the time jumps back, the window restarts and the
// old rate stays.
void VorbisIO::UpdateBitRate(T_VorbisIOContext* c, double utc) {
  if (utc > c->lastRateUpdate + 10.0 || utc < c->lastRateUpdate) {
    const double elapsed = utc - c->lastRateUpdate;
    if (elapsed > 1.0) c->bitRate = static_cast<int>(c->bitCounter / elapsed);
    c->lastRateUpdate = utc;
    c->bitCounter = 0;
  }
}

// Delivers up to count samples per channel from c->decoded, decoding more as that runs out, and
// describes the first of them in info. Either output may be null. Returns the number delivered,
// which can be less than count or 0, or a negative value without a context or channels.
int C_VorbisFileIO::ReadSampleBlocks(int count, float* first, float* second, T_ChunkInfo* info) {
  T_VorbisIOContext* c = context_;
  if (c == nullptr) return -1;
  c->waitedMs = -1;
  const int wanted = second != nullptr ? 2 : 1;
  // If a second channel is wanted from a mono stream, one value per frame is decoded and second is
  // filled with zeros.
  const int perFrame = std::min(wanted, c->streamChannels);
  if (perFrame <= 0) return -2;
  // Must be set before anything is decoded below, because HandleVorbisPacket lays out its samples
  // by it.
  c->wantedChannels = perFrame;
  const int64_t firstIndex = c->framesDelivered;
  if (info != nullptr) {
    info->FullScaleValue = 1.0;
    info->SampleIndex = firstIndex;
    info->NrChannels = perFrame;
    info->ValidityFlags = c->blockInfo.ValidityFlags;
    info->ProcessingFlags = c->blockInfo.ProcessingFlags;
    info->PrecSamplingRate =
        c->blockInfo.PrecSamplingRate > 0.0 ? c->blockInfo.PrecSamplingRate : sampleRate_;
  }
  // The call may take about as long as its samples last: 4800 samples at 48000 per second allow
  // 100 ms.
  c->readTimeoutMs = sampleRate_ > 0.0 ? static_cast<int>(count * 1000.0 / sampleRate_) : 100;
  TIM_StartStopwatch(&c->stopwatch);
  int delivered = 0;
  for (int pass = 0; pass < 2000 && delivered < count && !endOfInput_ && c->streamChannels > 0;
       ++pass) {
    const int available = (c->decodedFill - c->decodedRead) / perFrame;
    const int n = std::min(available, count - delivered);
    const float* in = c->decoded + c->decodedRead;
    for (int i = 0; i < n; ++i) {
      if (first != nullptr) first[delivered + i] = in[i * perFrame];
      if (second != nullptr) second[delivered + i] = perFrame > 1 ? in[i * perFrame + 1] : 0.0f;
    }
    c->decodedRead += n * perFrame;
    delivered += n;
    // A block lacking fewer than 16 samples is handed over as it is, without waiting for more
    // input: with count 1024, 1010 samples are enough to return. Samples left in the buffer stay
    // there for the next call.
    if (delivered >= count || (count - delivered < 16 && delivered > 0)) break;
    const int waiting = c->decodedFill - c->decodedRead;
    // The undelivered rest moves to the front so the decoder can use all the remaining space. The
    // ranges can overlap, hence memmove.
    std::memmove(c->decoded, c->decoded + c->decodedRead,
                 sizeof(float) * static_cast<size_t>(waiting));
    c->decodedFill = waiting;
    c->decodedRead = 0;
    const int before = c->decodedFill;
    if (c->kind == VORBIS_KIND_NONCOMPRESSED || c->kind == VORBIS_KIND_VLFRX) {
      const int room = (VORBIS_DECODED_SIZE - c->decodedFill) / perFrame;
      const int frames =
          VorbisIO::ReadAndDecodeNonCompressed(c, room, perFrame, c->decoded + c->decodedFill);
      c->decodedFill += frames * perFrame;
    } else {
      VorbisIO::ReadPages(c, 1);
    }
    // A pass that adds no samples means the end for a file, and later calls then deliver 0 until
    // it is opened again. A network stream may go on, so the call just pauses 10 ms and returns
    // what it has.
    if (c->decodedFill == before) {
      if (c->isNetwork) {
        usleep(10000);
        c->waitedMs = std::max(c->waitedMs, 0) + 10;
        break;
      }
      endOfInput_ = 1;
    }
  }
  if (info != nullptr) {
    // Looked up after the reading, so that stamps which arrived together with these samples are
    // included. The index is that of the first sample of this block.
    const T_TimestampLookup stamp = VorbisIO::GetTimestampForSample(c, firstIndex);
    if (stamp.found) {
      // The first stamp found becomes the start of the stream. If it says 1000.0 and a later block
      // has 1005.5, their stream times are 0 and 5.5 seconds.
      if (!c->startFromFirstStamp) {
        c->streamStart = stamp.time;
        c->startFromFirstStamp = 1;
      }
      info->StreamTime = static_cast<double>(stamp.time - c->streamStart);
      info->UnixDateAndTime = stamp.time;
      info->ValidityFlags |= CHUNK_INFO_RATE_VALID | CHUNK_INFO_TIME_VALID;
      if (c->nominalRate > 0.0 && stamp.rateFactor > 0.9 && stamp.rateFactor < 1.1) {
        info->PrecSamplingRate = stamp.rateFactor * c->nominalRate;
        info->ValidityFlags |=
            CHUNK_INFO_RATE_VALID | CHUNK_INFO_RATE_PRECISE | CHUNK_INFO_TIME_VALID;
      }
      info->GpsUpdateCount = stamp.count;
      info->GpsLatDeg = stamp.previous->latitude;
      info->GpsLonDeg = stamp.previous->longitude;
      info->GpsMASL = stamp.previous->heightAsl;
      info->GpsVelKmh = 0.0;
      info->GpsFixTime = static_cast<double>(stamp.time);
    } else {
      // Without a stamp the time is an estimate from the start time and the nominal rate, so the
      // flags for valid and precise time are removed. Sample 96000 at 48000 per second lies 2
      // seconds after the start.
      info->ValidityFlags &=
          ~(CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE | CHUNK_INFO_RATE_PRECISE);
      const long double offset = c->nominalRate > 0.0 ? firstIndex / c->nominalRate : 0.0;
      info->UnixDateAndTime = c->streamStart + offset;
      info->StreamTime = static_cast<double>(offset);
    }
    info->NrSamplePoints = static_cast<uint32_t>(delivered);
  }
  // Moved on only now, since the index and the timestamp above refer to the first sample of this
  // block.
  c->framesDelivered += delivered;
  framesRead_ += delivered;
  if (info != nullptr) VorbisIO::UpdateBitRate(c, static_cast<double>(info->UnixDateAndTime));
  return delivered;
}
