// CSound: the read-only views for windows, the debug display and the interpreter: fill levels,
// status texts, dumps of the latest raw bytes, format records, the traffic statistics and the
// resettable counters. All views read without a lock; a value may be one update old.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/string_append.h"

namespace {

bool IsStreamKind(int kind) {
  return kind == SOUND_KIND_COM || kind == SOUND_KIND_UDP || kind == SOUND_KIND_TCP;
}

// Brings a head minus tail difference into 0..count - 1, since C++ gives a negative remainder for
// a negative a. With head 3, tail 98 and count 100, -95 % 100 is -95, and adding 100 gives 5
// entries. Equal head and tail count as empty, and a count of 0 gives 0 instead of a division by
// zero.
int Modulo(int a, int count) { return count > 0 ? (a % count + count) % count : 0; }

// Rounding up keeps a nearly empty buffer from showing 0: 1 of 8 gives (100 + 7) / 8 = 13 percent,
// while 0 of 8 still gives 0.
int PercentRoundedUp(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<int>((part * 100 + whole - 1) / whole) : 0;
}

// Adds to the total at each call, but sets the rate only when an update finds that at least a
// second has passed. Without further updates the last rate therefore stays.
void UpdateTraffic(T_SoundTraffic& t, uint32_t bytes) {
  t.totalBytes += bytes;
  t.intervalBytes += bytes;
  if (!t.started) {
    t.started = true;
    TIM_StartStopwatch(&t.stopwatch);
    // The bytes of the first update came before the stopwatch ran, so they count in the total but
    // not in the rate.
    t.intervalBytes = 0;
    return;
  }
  const int64_t elapsed = TIM_ReadStopwatch_ms(&t.stopwatch);
  if (elapsed >= 1000) {
    // Divides by the time really elapsed, not by a nominal second: 6000 bytes in 1500 ms give 4000
    // bytes per second.
    t.bytesPerSecond = t.intervalBytes * 1000u / static_cast<uint32_t>(elapsed);
    TIM_StartStopwatch(&t.stopwatch);
    t.intervalBytes = 0;
  }
}

// "<name>, <rate> S/s, <channels> * <bits> bit/sample" with the name cut to size - 33 characters.
void AppendStatusHead(char** cursor, char* end, int size, const char* name, int rate, int channels,
                      int bits) {
  // The callers turn away sizes up to 40, so room is at least 8. For size 45 it is 12: a
  // 19-character name keeps 10 characters and gets the two dots.
  const int room = size - 33;
  const int length = static_cast<int>(std::strlen(name));
  if (length > room) {
    StrAppendN(cursor, end, name, std::max(room - 2, 0));
    StrAppendString(cursor, end, "..");
  } else {
    StrAppendString(cursor, end, name);
  }
  // Integer division drops the rest: 192000 becomes 192 kS/s and 176400 becomes 176 kS/s, while
  // 96000 is still written in full.
  if (rate > 99999)
    StrAppendFormat(cursor, end, ", %d kS/s", rate / 1000);
  else
    StrAppendFormat(cursor, end, ", %d S/s", rate);
  StrAppendFormat(cursor, end, ", %d * %d bit/sample", channels, bits);
}

void AppendFormatName(char** cursor, char* end, int format, const T_SoundStreamPort& port) {
  StrAppendString(cursor, end, SampleFormat_GetName(format));
  if (format & SAMPLE_FORMAT_SYNC_FLAG) StrAppendString(cursor, end, ",SYNC");
  if ((format & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7) {
    StrAppendFormat(cursor, end, ", cnt=%d,%d", port.pack7Counters[0], port.pack7Counters[1]);
  }
}

void AppendPortState(char** cursor, char* end, const T_SoundStreamPort& port) {
  if (!port.portOpen)
    StrAppendString(cursor, end, "PORT NOT OPEN");
  else
    StrAppendFormat(cursor, end, "%d baud", port.baud);
}

// Groups of `group` bytes, each shown last byte first and followed by a blank; with frame > 0 one
// more blank after every `frame` groups.
void HexDump(char* buf, int size, const uint8_t* bytes, int count, int group, int frame) {
  char* cursor = buf;
  char* end = buf + size;
  if (group <= 0) return;
  // Stops at the last whole group, so 7 bytes in groups of 3 show two groups, and also once 10 or
  // fewer characters of room are left. Last byte first gives a little-endian sample its usual
  // reading: 0x34 0x12 is shown as 1234.
  for (int g = 0; (g + 1) * group <= count && end - cursor > 10; ++g) {
    for (int i = group - 1; i >= 0; --i) StrAppendHexDigits(&cursor, end, bytes[g * group + i], 2);
    StrAppendChar(&cursor, end, ' ');
    if (frame > 0 && (g + 1) % frame == 0) StrAppendChar(&cursor, end, ' ');
  }
}

}  // namespace

void CSound::UpdateInputTraffic(uint32_t bytes) { UpdateTraffic(m_InputTraffic, bytes); }
void CSound::UpdateOutputTraffic(uint32_t bytes) { UpdateTraffic(m_OutputTraffic, bytes); }

void CSound::SetInputRawBytes(const uint8_t* bytes, int count) {
  // A negative count stores nothing, and of a longer block just the first SOUND_RAW_BYTES bytes
  // are kept.
  m_InputRawCount = std::clamp(count, 0, SOUND_RAW_BYTES);
  std::memcpy(m_InputRawBytes, bytes, static_cast<size_t>(m_InputRawCount));
}

void CSound::SetOutputRawBytes(const uint8_t* bytes, int count) {
  m_OutputRawCount = std::clamp(count, 0, SOUND_RAW_BYTES);
  std::memcpy(m_OutputRawBytes, bytes, static_cast<size_t>(m_OutputRawCount));
}

int CSound::GetInputBufferCapacity() const {
  if (IsStreamKind(m_InputDeviceKind)) return m_InputFifo.entries;
  // Capacity in frames. Dividing per buffer first counts whole frames in each buffer, and a frame
  // size of 0 gives 0.
  return m_InputBytesPerFrame > 0 ? m_Input.count * (m_Input.bytes / m_InputBytesPerFrame) : 0;
}

int CSound::GetNumSamplesInInputBuffer() const {
  if (IsStreamKind(m_InputDeviceKind)) {
    return Modulo(m_InputFifo.head - m_InputFifo.tail, m_InputFifo.entries);
  }
  // Counts filled buffers: frames in a buffer that the driver is still filling don't show up until
  // it is full.
  return m_InputBytesPerFrame > 0 ? m_InputFilled * (m_Input.bytes / m_InputBytesPerFrame) : 0;
}

int CSound::GetFreeInputBufferSpace() const {
  return GetInputBufferCapacity() - GetNumSamplesInInputBuffer();
}

int CSound::GetInputBufferUsagePercent() const {
  if (IsStreamKind(m_InputDeviceKind)) {
    return PercentRoundedUp(GetNumSamplesInInputBuffer(), GetInputBufferCapacity());
  }
  // The buffer switch clears this flag when it completes a buffer and sets the event. As long as
  // it is set, the ring is shown as empty whatever m_InputFilled holds.
  if (m_InputWaiting) return 0;
  return PercentRoundedUp(m_InputFilled, m_Input.count);
}

int CSound::GetOutputBufferCapacity() const {
  if (IsStreamKind(m_OutputDeviceKind)) return m_OutputFifo.entries;
  return m_OutputBytesPerFrame > 0 ? m_Output.count * (m_Output.bytes / m_OutputBytesPerFrame) : 0;
}

int CSound::GetNumSamplesInOutputBuffer() const {
  if (IsStreamKind(m_OutputDeviceKind)) {
    return Modulo(m_OutputFifo.head - m_OutputFifo.tail, m_OutputFifo.entries);
  }
  return m_OutputBytesPerFrame > 0
             ? QueuedOutputBuffers() * (m_Output.bytes / m_OutputBytesPerFrame)
             : 0;
}

int CSound::GetFreeOutputBufferSpace() const {
  return GetOutputBufferCapacity() - GetNumSamplesInOutputBuffer();
}

int CSound::GetOutputBufferUsagePercent() const {
  return PercentRoundedUp(GetNumSamplesInOutputBuffer(), GetOutputBufferCapacity());
}

void CSound::GetInputStatusText(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return;
  buf[0] = '\0';
  if (size <= 40) return;
  char* cursor = buf;
  char* end = buf + size;
  AppendStatusHead(&cursor, end, size, m_InputDeviceName, GetInputSampleRate(),
                   m_InputFormat.channels, m_InputFormat.bitsPerSample);
  // Of the stream kinds, COM and UDP add their port part here; a TCP input shows the head alone.
  if (end - cursor > 10) {
    if (m_InputDeviceKind == SOUND_KIND_COM) {
      StrAppendString(&cursor, end, ", ");
      AppendPortState(&cursor, end, m_InputPort);
      StrAppendString(&cursor, end, ", ");
      AppendFormatName(&cursor, end, m_InputSampleFormat, m_InputPort);
    } else if (m_InputDeviceKind == SOUND_KIND_UDP) {
      StrAppendString(&cursor, end, ", ");
      if (!m_InputPort.portOpen) StrAppendString(&cursor, end, "*NOT OPEN* ");
      AppendFormatName(&cursor, end, m_InputSampleFormat, m_InputPort);
    }
  }
  StrAppendChar(&cursor, end, '.');
}

void CSound::GetOutputStatusText(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return;
  buf[0] = '\0';
  if (size <= 40) return;
  char* cursor = buf;
  char* end = buf + size;
  AppendStatusHead(&cursor, end, size, m_OutputDeviceName, GetOutputSampleRate(),
                   m_OutputFormat.channels, m_OutputFormat.bitsPerSample);
  // Unlike the input text, this covers TCP as well: a stream kind other than COM shows its sent
  // frames, and the senders when more than one is active.
  if (end - cursor > 10 && IsStreamKind(m_OutputDeviceKind)) {
    StrAppendString(&cursor, end, ", ");
    if (m_OutputDeviceKind == SOUND_KIND_COM) {
      AppendPortState(&cursor, end, m_OutputPort);
    } else {
      StrAppendFormat(&cursor, end, "%d frames sent", m_OutputPort.packets.load());
      if (m_OutputPort.activeSenders > 1) {
        StrAppendFormat(&cursor, end, ", %d senders", m_OutputPort.activeSenders);
      }
    }
    StrAppendString(&cursor, end, ", ");
    AppendFormatName(&cursor, end, m_OutputSampleFormat, m_OutputPort);
  }
  StrAppendChar(&cursor, end, '.');
}

void CSound::GetInputPortText(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return;
  buf[0] = '\0';
  if (size <= 40) return;
  if (IsStreamKind(m_InputDeviceKind)) {
    // A stream's group is a whole frame, so the byte reversal runs across its channels.
    HexDump(buf, size, m_InputRawBytes, m_InputRawCount, m_InputBytesPerFrame, 0);
  } else if (m_Input.memory && m_Input.count > 0) {
    const int channels = m_InputFormat.channels;
    // Dumps the ring memory from its first buffer on, wherever reader and driver stand. One group
    // is one sample (16 bits make 2 bytes), and the extra blank after a frame is left out for
    // mono.
    HexDump(buf, size, m_Input.memory, m_Input.bytes * m_Input.count,
            m_InputFormat.bitsPerSample / 8, channels > 1 ? channels : 0);
  }
}

void CSound::GetOutputPortText(char* buf, int size) const {
  if (buf == nullptr || size <= 0) return;
  buf[0] = '\0';
  if (size <= 40) return;
  if (IsStreamKind(m_OutputDeviceKind)) {
    HexDump(buf, size, m_OutputRawBytes, m_OutputRawCount, m_OutputBytesPerFrame, 0);
  } else if (m_Output.memory && m_Output.count > 0) {
    const int channels = m_OutputFormat.channels;
    HexDump(buf, size, m_Output.memory, m_Output.bytes * m_Output.count,
            m_OutputFormat.bitsPerSample / 8, channels > 1 ? channels : 0);
  }
}

const char* CSound::GetInputDeviceName(int maxChars) const {
  const int length = static_cast<int>(std::strlen(m_InputDeviceName));
  if (maxChars <= 0 || maxChars >= length) return m_InputDeviceName;
  // One buffer per thread: a shortened name holds until the same thread asks for the next one, and
  // other threads don't overwrite it. It has room for 40 characters and the terminator, so a
  // larger maxChars is treated as 40.
  static thread_local char shortened[41];
  const int keep = std::max(std::min(maxChars, 40) - 2, 0);
  std::memcpy(shortened, m_InputDeviceName, static_cast<size_t>(keep));
  std::strcpy(shortened + keep, "..");
  return shortened;
}

int CSound::GetInputFormatInfo(T_SoundFormatInfo* info) const {
  if (info == nullptr) return 0;
  *info = {};
  info->channels = m_InputFormat.channels;
  info->sampleRate = GetInputSampleRate();
  info->bitsPerSample = m_InputFormat.bitsPerSample;
  if (IsStreamKind(m_InputDeviceKind)) {
    // PACK7 takes channels, bits and counters from its own fields of the port; other formats use
    // the FIFO and the port's packet and error counts. A sound card skips this block and leaves
    // the counters zero.
    const bool pack7 = (m_InputSampleFormat & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7;
    info->channels = pack7 ? m_InputPort.pack7Channels : m_InputFifo.channels;
    info->bitsPerSample =
        pack7 ? m_InputPort.pack7Bits : SampleFormat_BitsPerSample(m_InputSampleFormat);
    info->packetsReceived = pack7 ? m_InputPort.pack7Counters[0] : m_InputPort.packets.load();
    info->packetsSent = pack7 ? m_InputPort.pack7Counters[1] : 0;
    info->errors = pack7 ? m_InputPort.pack7Counters[2] : m_InputPort.errors.load();
  }
  return 1;
}

int CSound::GetOutputFormatInfo(T_SoundFormatInfo* info) const {
  if (info == nullptr) return 0;
  *info = {};
  info->channels = m_OutputFormat.channels;
  info->sampleRate = GetOutputSampleRate();
  info->bitsPerSample = m_OutputFormat.bitsPerSample;
  if (IsStreamKind(m_OutputDeviceKind)) {
    // Here PACK7 counts only on a COM device; a UDP or TCP output set to this format reports its
    // FIFO channels and sent packets.
    const bool pack7 = m_OutputDeviceKind == SOUND_KIND_COM &&
                       (m_OutputSampleFormat & SAMPLE_FORMAT_MASK) == SAMPLE_FORMAT_PACK7;
    info->channels = pack7 ? m_OutputPort.pack7Channels : m_OutputFifo.channels;
    info->bitsPerSample =
        pack7 ? m_OutputPort.pack7Bits : SampleFormat_BitsPerSample(m_OutputSampleFormat);
    info->packetsReceived = pack7 ? m_OutputPort.pack7Counters[0] : 0;
    info->packetsSent = pack7 ? m_OutputPort.pack7Counters[1] : m_OutputPort.packets.load();
    info->errors = pack7 ? m_OutputPort.pack7Counters[2] : m_OutputPort.errors.load();
  }
  return 1;
}

// Error codes, the overflow and underflow flags, the PACK7 counters and the running rate
// measurement keep their state, so bytesPerSecond goes on undisturbed.
void CSound::ClearDiagnosticCounters() {
  m_InputOverflowCount = 0;
  m_OutputUnderflowCount = 0;
  for (T_SoundStreamPort* port : {&m_InputPort, &m_OutputPort}) {
    port->errors = port->loops = port->packets = port->syncs = port->skippedBytes = 0;
  }
  m_InputTraffic.totalBytes = 0;
  m_OutputTraffic.totalBytes = 0;
}
