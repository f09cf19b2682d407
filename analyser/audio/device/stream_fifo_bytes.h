// The byte side of the FIFOs of CSound's stream transports (serial ports, UDP and TCP): received
// bytes cut into frames of the direction's sample format (re-aligned at sync patterns, or decoded
// as seven-bit packets) into the input FIFO, output FIFO frames turned into bytes for sending,
// and the number of frames due to be sent at the output rate.
//
// Threads: the conversion of received bytes runs in the reader thread, the other two in the
// sender thread; each moves only its own end of its FIFO.
#pragma once

#include <cstdint>

#include "analyser/audio/device/seven_bit_packets.h"

class CSound;

// Room for the bytes of one conversion of output frames (at most this many per write).
inline constexpr int SOUND_STREAM_SEND_BUFFER_SIZE = 8192;

// Where a frame may be cut from received bytes.
enum class T_FrameCut {
  SerialPort,  // only when more bytes than the frame (and the sync pattern) have arrived
  Network,     // as soon as the whole frame has arrived
};

// Datagram starts remembered among the held bytes at most (more are not needed: the conversion
// keeps less than two frames of what it can take).
inline constexpr int SOUND_STREAM_MAX_PACKET_STARTS = 64;

// What the receiving side knows of its held bytes against the sync patterns, kept beside its
// receive buffer from one conversion to the next. Once a pattern was found, the read position
// stands at a frame start, and the pattern is looked for only where a sample starts (a pattern is
// a sample value the writers never produce, while its bytes can well straddle two samples); it is
// looked for byte by byte again where it was missed: at the start of a datagram that does not
// begin with it, and when none came for longer than any packet of ours.
struct T_ReceiveAlignment {
  bool aligned = false;
  int bytesSinceSync = 0;  // frame bytes converted since the last pattern
  int packetStarts[SOUND_STREAM_MAX_PACKET_STARTS] = {};  // offsets in the held bytes, ascending
  int packetStartCount = 0;
};

// The held bytes were dropped: nothing is known of the next ones.
void CSound_ResetReceiveAlignment(T_ReceiveAlignment* alignment);
// A datagram was appended to the held bytes at `offset` (datagram inputs only; when the list is
// full the start is not kept, and the datagram is read as the stream goes on).
void CSound_AddReceivedPacketStart(T_ReceiveAlignment* alignment, int offset);

// Converts the received bytes into input FIFO frames in the input sample format
// (CSound::m_InputSampleFormat); seven-bit packets go through `decoder`. Counts syncs found,
// skipped bytes and frames in CSound::m_InputPort. A datagram that ends inside a frame loses that
// frame's bytes, and the frames go on from the next datagram's pattern. The bytes consumed (the
// caller moves the rest to the buffer's start; the packet starts in `alignment` are moved alike).
int CSound_ConvertReceivedBytes(CSound* sound, T_SBP_Buffer* decoder, const uint8_t* data,
                                int length, T_FrameCut cut, T_ReceiveAlignment* alignment);

// The seven-bit packet decoder's frame callback: copies the decoded frame into the input FIFO
// of the CSound in userData; a full FIFO drops the frame. Always 0.
int CSound_DecodedFrameToFifo(void* userData, T_SBP_Buffer* decoder);

// Frames to send now: the output rate times the seconds on *sendStopwatch, sped up in proportion
// to the FIFO fill at the last OutWrite, at most what the FIFO holds.
int CSound_GetFramesDueForSending(CSound* sound, const int64_t* sendStopwatch);

// Takes up to maxFrames frames from the output FIFO and writes them into buffer in the output
// sample format (a sync pattern first when the format has its SYNC bit; for seven-bit packets a
// sample-format packet first, built by `encoder`). The frames taken go to *frames; the bytes
// written are the result.
int CSound_ConvertFifoToBytes(CSound* sound, T_SBP_Buffer* encoder, int maxFrames, uint8_t* buffer,
                              int bufferSize, int* frames);
