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

// Converts the received bytes into input FIFO frames in the input sample format
// (CSound::m_InputSampleFormat); seven-bit packets go through `decoder`. Counts syncs found,
// skipped bytes and frames in CSound::m_InputPort. The bytes consumed (the caller keeps the rest).
int CSound_ConvertReceivedBytes(CSound* sound, T_SBP_Buffer* decoder, const uint8_t* data,
                                int length, T_FrameCut cut);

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
