// The buffer switch of the low-latency driver (asio_wrapper.h): at every switch the driver's input
// halves go into the input ring and the output ring's queued samples into the output halves.
// It runs in the driver's thread, takes no lock and allocates nothing; a direction that is being
// closed or opened is left alone.
//
// Where the rings cannot keep up, nothing of the reader's or the writer's own buffer is touched:
// input that finds no free buffer is dropped (an overflow), and output that finds no queued buffer
// plays silence (an underflow).
#include <algorithm>
#include <cstring>

#include "analyser/audio/device/csound.h"

namespace {

// A run of frames inside one ring buffer.
struct T_Segment {
  int buffer;    // ring buffer index
  int position;  // byte position in it
  int frames;
  int firstFrame;  // index of the first of these frames in the driver's half
};

struct T_Walk {
  T_Segment segments[SOUND_MAX_RING_BUFFERS + 1];
  int count = 0;
  int framesPlaced = 0;
  int completed = 0;   // ring buffers filled (input) or used up (output)
  int lastBuffer = 0;  // where the walk ended
  int lastPosition = 0;
};

// Plans where n frames of `block` bytes go, from (buffer, position) on through at most `available`
// buffers of `bytes` bytes in a ring of `count`.
T_Walk PlanWalk(int buffer, int position, int n, int block, int bytes, int count, int available) {
  T_Walk walk;
  if (position >= bytes) position = 0;
  while (walk.framesPlaced < n && available > 0 && walk.count <= SOUND_MAX_RING_BUFFERS) {
    const int take = std::min(n - walk.framesPlaced, (bytes - position) / block);
    if (take <= 0) break;
    walk.segments[walk.count++] = {buffer, position, take, walk.framesPlaced};
    walk.framesPlaced += take;
    position += take * block;
    if (position >= bytes) {
      ++walk.completed;
      --available;
      buffer = (buffer + 1) % count;
      position = 0;
    }
  }
  walk.lastBuffer = buffer;
  walk.lastPosition = position;
  return walk;
}

// The driver types whose samples the rings carry, at their widths.
bool CarriesSamples(int type, int bits) {
  return (type == ASIO_TYPE_INT16_LSB && bits == 16) ||
         (type == ASIO_TYPE_INT24_LSB && bits == 24) || (type == ASIO_TYPE_INT32_LSB && bits == 32);
}

// Bytes of one zero sample of a type that gets silence; 0 for types left alone.
int SilenceBytes(int type) {
  switch (type) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 19:
    case 24:
    case 25:
    case 26:
    case 27:
      return 4;
    case 4:
    case 20:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

void CSound_AsioBufferSwitch(T_AsioDriverRecord* record, int index, void* sound) {
  auto* s = static_cast<CSound*>(sound);
  if (s == nullptr || record == nullptr) return;
  // A direction's ring and format are read only once its open flag says they are set up; a close
  // clears the flag and then waits until this switch is over (CSound::WaitForAsioSwitch).
  s->m_AsioSwitchBusy = true;
  const int n = record->bufferSize;
  const int created = record->inputBuffers + record->outputBuffers;

  // Input.
  if (s->m_InputOpen && (s->m_AsioFlags & SOUND_ASIO_INPUT) && s->m_Input.count > 0) {
    const int inCount = s->m_Input.count;
    const int bits = s->m_InputFormat.bitsPerSample;
    const int b = (bits + 7) / 8;
    const int block = b * s->m_InputFormat.channels;
    const int producer = s->m_InputProducer;
    const T_Walk walk = PlanWalk(producer, s->m_Input.headers[producer].bytesRecorded, n, block,
                                 s->m_Input.bytes, inCount, inCount - s->m_InputFilled);
    bool copied = false;
    int c = 0;
    uint32_t m = 1;
    for (int i = 0; i < created; ++i) {
      const T_AsioBufferInfo& info = record->bufferInfos[i];
      if (!info.isInput) continue;
      if ((s->m_InputChannelMask & m) && c < s->m_InputFormat.channels) {
        const int type = record->channelInfos[i].type;
        if (CarriesSamples(type, bits)) {
          const auto* half = static_cast<const uint8_t*>(info.buffers[index]);
          for (int k = 0; k < walk.count; ++k) {
            const T_Segment& seg = walk.segments[k];
            uint8_t* dst = s->m_Input.headers[seg.buffer].data + seg.position + c * b;
            const uint8_t* src = half + static_cast<size_t>(seg.firstFrame) * b;
            for (int f = 0; f < seg.frames; ++f, dst += block, src += b) std::memcpy(dst, src, b);
          }
          copied = true;
        }
        ++c;
      }
      m <<= 1;
    }
    if (copied) {
      const long double now = CSound_GetUnixTimeNow();
      int buffer = producer;
      for (int k = 0; k < walk.completed; ++k) {
        T_SoundBufferHeader& h = s->m_Input.headers[buffer];
        h.bytesRecorded = h.length;
        s->m_InputBufferInfos[buffer].completedUtc = now;
        ++s->m_InputBuffersReceived;
        buffer = (buffer + 1) % inCount;
        s->m_InputProducer = buffer;
        if (++s->m_InputFilled >= inCount) {
          s->m_InputOverflow = true;
          ++s->m_InputOverflowCount;
        }
      }
      if (walk.framesPlaced < n) {  // the ring was full: the rest is lost
        s->m_InputOverflow = true;
        ++s->m_InputOverflowCount;
      }
      if (s->m_InputFilled < inCount)
        s->m_Input.headers[walk.lastBuffer].bytesRecorded = walk.lastPosition;
      if (walk.completed > 0 && s->m_InputWaiting.exchange(false)) s->m_InputEvent.Set();
    }
  }

  // Output.
  if (s->m_OutputOpen && (s->m_AsioFlags & SOUND_ASIO_OUTPUT) && s->m_Output.count > 0) {
    const int outCount = s->m_Output.count;
    const int bits = s->m_OutputFormat.bitsPerSample;
    const int b = (bits + 7) / 8;
    const int block = b * s->m_OutputFormat.channels;
    const int done = s->m_OutputDone;
    const int queued = s->QueuedOutputBuffers();
    const T_Walk walk = PlanWalk(done, s->m_Output.headers[done].bytesRecorded, n, block,
                                 s->m_Output.bytes, outCount, queued);
    int c = 0;
    uint32_t m = 1;
    for (int i = 0; i < created; ++i) {
      const T_AsioBufferInfo& info = record->bufferInfos[i];
      if (info.isInput) continue;
      if ((s->m_OutputChannelMask & m) && c < s->m_OutputFormat.channels) {
        const int type = record->channelInfos[i].type;
        auto* half = static_cast<uint8_t*>(info.buffers[index]);
        if (CarriesSamples(type, bits)) {
          for (int k = 0; k < walk.count; ++k) {
            const T_Segment& seg = walk.segments[k];
            const uint8_t* src = s->m_Output.headers[seg.buffer].data + seg.position + c * b;
            uint8_t* dst = half + static_cast<size_t>(seg.firstFrame) * b;
            for (int f = 0; f < seg.frames; ++f, src += block, dst += b) std::memcpy(dst, src, b);
          }
          std::memset(half + static_cast<size_t>(walk.framesPlaced) * b, 0,
                      static_cast<size_t>(n - walk.framesPlaced) * b);
        } else if (const int zero = SilenceBytes(type); zero > 0) {
          std::memset(half, 0, static_cast<size_t>(n) * zero);
        }
        ++c;
      }
      m <<= 1;
    }
    if (walk.completed < queued)
      s->m_Output.headers[walk.lastBuffer].bytesRecorded = walk.lastPosition;
    for (int k = 0; k < walk.completed; ++k) {
      const int next = (s->m_OutputDone + 1) % outCount;
      s->m_OutputDone = next;
      if (next == s->m_OutputProducer) {
        s->m_OutputUnderflow = true;
        ++s->m_OutputUnderflowCount;
        const int stored = s->m_OutputErrorCode;
        if (stored == 0 || stored == SOUND_ERROR_OUTPUT_CRITICAL) {
          s->m_OutputErrorCode = SOUND_ERROR_OUTPUT_UNDERFLOW;
        }
      }
    }
    if (walk.completed > 0 && s->m_OutputWaiting.exchange(false)) s->m_OutputEvent.Set();
  }
  s->m_AsioSwitchBusy = false;
}
