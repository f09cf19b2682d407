/*
 * Turns received bytes into float frames in a CSound's input FIFO, and frames of its output FIFO
 * into bytes to send. On receipt, seven-bit packets go through the parser, which hands over frames
 * by callback; other formats are cut into frames of fixed size, kept in step by sync patterns and
 * noted datagram starts. The receiving call returns how many bytes it used, and the caller must
 * offer the rest again ahead of new data, since the alignment state is counted from there. For
 * sending, one function tells how many frames are due and another packs them. In both FIFOs the
 * producer moves the head and the consumer the tail.
 */
#include "analyser/audio/device/stream_fifo_bytes.h"

#include <algorithm>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/clock.h"

namespace {

constexpr int kMinimumRoom = 32;  // bytes left in the send buffer for one more frame
// A pattern comes at least once within this many frame bytes: no packet of ours is longer.
constexpr int kSyncDueWithinBytes = SOUND_STREAM_SEND_BUFFER_SIZE;

bool IsSevenBitPackets(int format) { return (format & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7; }

// Wraps at the end of the ring: with 8 entries, 6 is followed by 7 and 7 by 0.
int Next(int index, int entries) { return index + 1 >= entries ? 0 : index + 1; }

// The coder keeps running totals, so they are copied over the port's values, not added.
void CopyCoderCounters(const T_SBP_Buffer& coder, T_SoundStreamPort* port) {
  port->pack7Channels = coder.channels;
  port->pack7Bits = coder.bitsPerSample;
  port->pack7Counters[0] = coder.packetsParsed;
  port->pack7Counters[1] = coder.packetsBuilt;
  port->pack7Counters[2] = coder.bytesOutsidePackets;
}

// Whether another frame may be cut from `remaining` bytes.
bool FrameMayBeCut(int remaining, int frameBytes, int syncBytes, T_FrameCut cut) {
  // A datagram may end exactly with a frame, so a whole frame is enough here.
  if (cut == T_FrameCut::Network && syncBytes == 0) return remaining >= frameBytes;
  // Leaves room for a pattern that begins at the last byte of the frame. With 4-byte frames and a
  // 2-byte pattern at least 6 bytes must be there; FindPattern then compares up to offset 3 and
  // stays inside the data.
  return remaining > frameBytes + std::max(syncBytes - 1, 0);
}

}  // namespace

// Parser callback. The head is stored with release after the samples are copied, so a reader that
// loads it with acquire sees a complete frame. One entry always stays free, because head equal to
// tail means empty.
int CSound_DecodedFrameToFifo(void* userData, T_SBP_Buffer* decoder) {
  auto* sound = static_cast<CSound*>(userData);
  T_SoundFifo& fifo = sound->InputFifo();
  float* memory = sound->InputFifoMemory();
  if (!sound->IsInputOpen() || memory == nullptr || fifo.entries <= 0) return 0;
  const int head = fifo.head.load(std::memory_order_relaxed);
  const int next = Next(head, fifo.entries);
  if (next == fifo.tail.load(std::memory_order_acquire)) return 0;  // full: the frame is dropped
  // The copy is limited to 4 values, while the position in memory still uses the FIFO's own
  // channel count.
  const int channels = std::min(fifo.channels, 4);
  std::memcpy(memory + static_cast<size_t>(head) * fifo.channels, decoder->frame,
              static_cast<size_t>(channels) * sizeof(float));
  fifo.head.store(next, std::memory_order_release);
  return 0;
}

void CSound_ResetReceiveAlignment(T_ReceiveAlignment* alignment) { *alignment = {}; }

// Keeps the offsets strictly ascending, which the scan in CSound_ConvertReceivedBytes relies on.
// Repeated or smaller offsets are ignored, as are those that come when the list is full.
void CSound_AddReceivedPacketStart(T_ReceiveAlignment* alignment, int offset) {
  T_ReceiveAlignment& a = *alignment;
  if (a.packetStartCount == SOUND_STREAM_MAX_PACKET_STARTS) return;
  if (a.packetStartCount > 0 && a.packetStarts[a.packetStartCount - 1] >= offset) return;
  a.packetStarts[a.packetStartCount++] = offset;
}

namespace {

// Forgets the packet starts before `consumed` and counts the others from there.
void MovePacketStarts(T_ReceiveAlignment& a, int consumed) {
  // Compacts in place: with 100 bytes consumed, starts 0, 100 and 250 become 0 and 150. A start
  // exactly at `consumed` is kept, since its datagram is still to be read.
  int kept = 0;
  for (int i = 0; i < a.packetStartCount; ++i) {
    if (a.packetStarts[i] >= consumed) a.packetStarts[kept++] = a.packetStarts[i] - consumed;
  }
  a.packetStartCount = kept;
}

// Where, at most `window` bytes after position, the pattern begins (in steps of `step` bytes),
// or -1.
int FindPattern(const uint8_t* data, int position, int window, int step, const uint8_t* pattern,
                int length) {
  // Each comparison reads `length` bytes, so the caller must have window - 1 + length bytes after
  // position.
  for (int i = 0; i < window; i += step) {
    if (std::memcmp(data + position + i, pattern, static_cast<size_t>(length)) == 0) return i;
  }
  return -1;
}

}  // namespace

int CSound_ConvertReceivedBytes(CSound* sound, T_SBP_Buffer* decoder, const uint8_t* data,
                                int length, T_FrameCut cut, T_ReceiveAlignment* alignment) {
  T_ReceiveAlignment& a = *alignment;
  const int format = sound->m_InputSampleFormat;
  if (IsSevenBitPackets(format)) {
    // Here the parser decides what is used up. Frames that meet a full FIFO are dropped by the
    // callback, whereas the path below stops and leaves their bytes for the next call.
    const unsigned consumed = SBP_ParseStream(decoder, data, static_cast<unsigned>(length),
                                              CSound_DecodedFrameToFifo, sound);
    CopyCoderCounters(*decoder, &sound->m_InputPort);
    MovePacketStarts(a, static_cast<int>(consumed));
    return static_cast<int>(consumed);
  }
  T_SoundFifo& fifo = sound->InputFifo();
  float* memory = sound->InputFifoMemory();
  if (memory == nullptr || fifo.entries <= 0) return 0;
  const int frameBytes = SampleFormat_BytesPerFrame(format, fifo.channels);
  if (frameBytes <= 0) return 0;
  uint8_t pattern[4];
  // The result is the pattern's length; 0 means the format has none, and the search below is
  // skipped.
  const int syncBytes = SampleFormat_GetSyncPattern(format, pattern, pattern + sizeof pattern);
  int position = 0;
  int nextStart = 0;  // index of the first packet start not yet reached
  while (FrameMayBeCut(length - position, frameBytes, syncBytes, cut)) {
    const int head = fifo.head.load(std::memory_order_relaxed);
    const int next = Next(head, fifo.entries);
    if (next == fifo.tail.load(std::memory_order_acquire)) break;  // full
    if (syncBytes > 0) {
      while (nextStart < a.packetStartCount && a.packetStarts[nextStart] < position) ++nextStart;
      // With no start ahead, one frame further on stands in for it, which makes the search window
      // a full frame.
      const int start =
          nextStart < a.packetStartCount ? a.packetStarts[nextStart] : position + frameBytes;
      if (start == position) {  // a datagram begins with the pattern, or it was missed there
        ++nextStart;
        // Bytes may have been lost between datagrams, so the pattern is looked for at every offset
        // again.
        a.aligned = false;
      }
      // Looked for within the frame ahead, and not across the start of the next datagram.
      const int window = std::min(frameBytes, start == position ? frameBytes : start - position);
      // Once aligned, the search moves in steps of the pattern's length: a 2-byte pattern is tried
      // at 0, 2, 4, so sample bytes that happen to match at an odd offset are not taken for it.
      const int found =
          FindPattern(data, position, window, a.aligned ? syncBytes : 1, pattern, syncBytes);
      // Passes the pattern and what lies before it: found at 3 with 2 bytes, the position moves by
      // 5 and 3 bytes count as skipped. The loop condition must then be checked again, as fewer
      // bytes remain.
      if (found >= 0) {
        ++sound->m_InputPort.syncs;
        sound->m_InputPort.skippedBytes += found;
        position += found + syncBytes;
        a.aligned = true;
        a.bytesSinceSync = 0;
        continue;
      }
      // With 6-byte frames and a datagram starting 4 bytes ahead, those 4 bytes cannot be a whole
      // frame; joining them to the next datagram would shift all that follows.
      if (start > position && start - position < frameBytes) {  // the datagram ended in a frame
        sound->m_InputPort.skippedBytes += start - position;
        position = start;
        continue;
      }
    }
    const uint8_t* frame = data + position;
    // A converter that returns its source pointer has converted nothing. The head has not moved
    // yet, so the entry stays unpublished.
    if (SampleFormat_ToFloat(format, frame, fifo.channels,
                             memory + static_cast<size_t>(head) * fifo.channels) == frame) {
      break;  // a format without a converter
    }
    position += frameBytes;
    fifo.head.store(next, std::memory_order_release);
    ++sound->m_InputPort.packets;
    a.bytesSinceSync += frameBytes;
    // After too many frame bytes without a pattern the alignment is given up, and the search goes
    // byte by byte again.
    if (a.bytesSinceSync > kSyncDueWithinBytes) a.aligned = false;
  }
  MovePacketStarts(a, position);
  return position;
}

// Frames due are the rate times the elapsed time, plus a share that grows with the fill so that a
// fuller FIFO drains faster. At 48000 Hz after 0.01 s 480 are due; a fill of 2400 with a buffer
// size of 4800 adds 240, giving 720. The result never exceeds what the FIFO holds.
int CSound_GetFramesDueForSending(CSound* sound, const int64_t* sendStopwatch) {
  int fill = 0;
  sound->GetOutputFifoSnapshot(&fill, nullptr, nullptr, nullptr);
  const T_SoundFifo& fifo = sound->OutputFifo();
  if (fifo.entries <= 0) return 0;
  // The remainder of a negative number is negative in C++, hence the second step: head 2 and tail
  // 6 of 8 entries give -4, then 4.
  const int available =
      ((fifo.head.load() - fifo.tail.load()) % fifo.entries + fifo.entries) % fifo.entries;
  int due =
      static_cast<int>(sound->GetOutputSampleRate() * TIM_ReadStopwatch_sec(sendStopwatch) + 0.5);
  const int bufferSize = sound->GetOutputBufferSize();
  if (fill > 0 && bufferSize > 0 && due > 0) {
    due += static_cast<int>(static_cast<unsigned>(due) * static_cast<unsigned>(fill) /
                            static_cast<unsigned>(bufferSize));
  }
  return std::min(available, due);
}

// Writes the sync pattern if the format has one, then for seven-bit packets a format packet, then
// up to maxFrames frames. Returns the bytes written, which can be above 0 although no frame was
// taken; `frames` may be null.
int CSound_ConvertFifoToBytes(CSound* sound, T_SBP_Buffer* encoder, int maxFrames, uint8_t* buffer,
                              int bufferSize, int* frames) {
  const int format = sound->m_OutputSampleFormat;
  const bool pack7 = IsSevenBitPackets(format);
  int bytes = SampleFormat_GetSyncPattern(format, buffer, buffer + bufferSize);
  if (bytes > 0) ++sound->m_OutputPort.syncs;
  if (pack7) {
    // The FIFO may have fewer channels than the encoder's frame has values; those it does not
    // supply stay 0.
    std::fill(std::begin(encoder->frame), std::end(encoder->frame), 0.0f);
    double rate = 0.0;
    sound->GetOutputFifoSnapshot(nullptr, nullptr, &rate, nullptr);
    // Without a positive rate the encoder keeps the one it had.
    if (rate > 0) encoder->sampleRate = rate;
    const int length = SBP_WriteSampleFormat(encoder);
    if (length > 0 && bytes + length <= bufferSize) {
      std::memcpy(buffer + bytes, encoder->packet, static_cast<size_t>(length));
      bytes += length;
    }
  }
  T_SoundFifo& fifo = sound->OutputFifo();
  const float* memory = sound->OutputFifoMemory();
  int taken = 0;
  if (memory != nullptr && fifo.entries > 0) {
    int tail = fifo.tail.load(std::memory_order_relaxed);
    // An index beyond the ring is put back to 0 before it is used to address the memory.
    if (tail >= fifo.entries) {
      tail = 0;
      fifo.tail.store(0, std::memory_order_release);
    }
    const int channels = fifo.channels;
    const int frameBytes = pack7 ? 0 : SampleFormat_BytesPerFrame(format, channels);
    // The tail moves only past frames that went into the buffer, so none is lost.
    while (taken < maxFrames && bufferSize - bytes > kMinimumRoom &&
           tail != fifo.head.load(std::memory_order_acquire)) {
      const float* frame = memory + static_cast<size_t>(tail) * channels;
      if (pack7) {
        std::copy_n(frame, std::min(channels, 4), encoder->frame);
        const int length = SBP_WriteSampleFrame(encoder);
        // The tail has not moved, so a frame whose packet does not fit is encoded again in the
        // next call.
        if (length <= 0 || bytes + length > bufferSize) break;
        std::memcpy(buffer + bytes, encoder->packet, static_cast<size_t>(length));
        bytes += length;
      } else {
        if (frameBytes <= 0 || bytes + frameBytes > bufferSize) break;
        if (SampleFormat_FromFloat(format, frame, channels, buffer + bytes) == buffer + bytes)
          break;
        bytes += frameBytes;
      }
      tail = Next(tail, fifo.entries);
      // Released after the samples were read, so the producer cannot overwrite an entry still in
      // use.
      fifo.tail.store(tail, std::memory_order_release);
      ++taken;
    }
  }
  sound->m_OutputPort.packets += taken;
  if (pack7) CopyCoderCounters(*encoder, &sound->m_OutputPort);
  if (frames) *frames = taken;
  sound->SetOutputRawBytes(buffer, std::min(bytes, SOUND_RAW_BYTES));
  return bytes;
}
