// T_BigBuffer: the sample ring through which the analysers, the interpreter, the plot windows,
// the scopes and the recorder read what one tap (or a pair of taps) of the processing chain
// delivered. One writer (the sound thread) and any number of readers (the GUI thread) work on it
// without a lock:
//  - the writer stores a block's values, then publishes the new WriteIndex together with the
//    newest times under a sequence counter, so a reader never copies a value beyond the
//    published index and never sees an index with the times of the block before;
//  - before it overwrites old values the writer announces how far the block may reach
//    (WriteLimit), so a reader that lagged by nearly a whole ring detects values overwritten while
//    it copied them and counts an overrun instead of returning them;
//  - set-up, resizing and deletion close the module's gate and wait until every call inside has
//    left (a real hand-over); calls that arrive meanwhile return at once with "nothing".
// A buffer pointer that was deleted is recognised (the module keeps the set of live buffers), so
// a reader holding a stale pointer gets "nothing" instead of touching freed memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/rate/decimator_stage.h"

inline constexpr uint32_t BIGBUF_MAGIC = 0x31415926;
inline constexpr uint32_t BIGBUF_VALID = 0x20051027;
inline constexpr int BIGBUF_CHUNK_SLOTS = 256;
inline constexpr int BIGBUF_MIN_LENGTH = 8192;        // frames at least (BigBuf_Create)
inline constexpr int BIGBUF_DEFAULT_LENGTH = 73728;   // frames when a set-up asks for less
inline constexpr int BIGBUF_MAX_DECIMATION = 531441;  // 3^12

// ComplexMode values.
inline constexpr int BIGBUF_REAL = 0;             // real in, real out
inline constexpr int BIGBUF_REAL_TO_COMPLEX = 1;  // real in, mixed by the NCO, complex out
inline constexpr int BIGBUF_COMPLEX = 2;          // I and Q in, mixed, complex out

// `part` of BigBuf_WriteSamples.
inline constexpr int BIGBUF_PART_FIRST = 0;        // the only (real) or the I component
inline constexpr int BIGBUF_PART_Q = 1;            // the Q component of a mode-2 buffer
inline constexpr int BIGBUF_PART_INTERLEAVED = 2;  // interleaved I/Q pairs

// Options of BigBuf_ReadSamples.
inline constexpr uint8_t BIGBUF_READ_CATCH_UP = 0x01;  // a too old index moves to the oldest
inline constexpr uint8_t BIGBUF_READ_ALL_OR_NOTHING = 0x02;

// One block description; the words are copied under the slot's sequence counter so that a
// reader never takes a half-rewritten record.
struct T_BigBufChunkSlot {
  std::atomic<uint32_t> Sequence;  // odd while the writer rewrites the slot
  std::atomic<uint64_t> Words[sizeof(T_ChunkInfo) / 8];
};

struct T_BigBuffer {
  std::atomic<uint32_t> Magic;  // BIGBUF_MAGIC while allocated; 0 from deletion on
  // Published by the writer under PublishSequence (odd while it publishes).
  std::atomic<uint32_t> PublishSequence;
  std::atomic<int64_t> WriteIndex;       // values written since the last reset (complex frame: 2)
  std::atomic<double> StreamTimeNewest;  // stream time just after the newest frame
  std::atomic<double> UnixTimeNewestHi;  // UTC just after the newest frame, as the exact sum
  std::atomic<double> UnixTimeNewestLo;  //   Hi + Lo of an extended-precision value
  std::atomic<double> InputSampleRate;   // frames per second at the input (the last block's)
  std::atomic<double> DecimatedSampleRate;  // InputSampleRate / Decimation
  std::atomic<int64_t> WriteLimit;          // index the block in progress may write up to
  std::atomic<double> PcTimeNewest;     // PC clock's UTC at the end of the last write + its span
  std::atomic<int64_t> OverrunCount;    // reads that found values overwritten before them
  std::atomic<int32_t> LastWriteCount;  // frames (real) or values (complex) of the last write

  std::atomic<int32_t> UserWord;      // alignment request of the chain set-up; -1 none
  std::atomic<int32_t> Enabled;       // 1: the chain writes this buffer
  std::atomic<uint32_t> ValidMarker;  // BIGBUF_VALID while data and parameters agree
  std::atomic<double> NcoFrequency;   // Hz by which modes 1 and 2 shift the spectrum down

  // Changed only while the module's gate is closed.
  int32_t SourceTap1;      // tap code of the first component (real or I)
  int32_t SourceTap2;      // tap code of Q in mode 2; -1 none
  int32_t ComplexMode;     // BIGBUF_REAL ...
  int32_t Decimation;      // 1 .. 531441, the product of the stage ratios
  double SweepRate;        // Hz per second of the NCO; 0 fixed
  int32_t NrStages;        // stages in use (ratio 2 or 3 first)
  uint32_t BufferLength;   // values the ring holds (frames x ValuesPerFrame)
  float* Data;             // the ring, tracked heap "BigBufDa"
  int32_t ValuesPerFrame;  // channels, doubled in modes 1 and 2

  // The writer's own state.
  double SweepOffset;  // Hz accumulated by the sweep since the last set-up
  double NcoPhase;     // cosine-table units, 0 <= phase < 32768
  T_DecimatorStage Stages[DECIMATOR_MAX_STAGES];
  uint32_t SplitState;       // mode 2 halves held: bit 0 I, bit 1 Q
  float* SplitBuffer;        // the held half (untagged heap block)
  int32_t SplitBufferSize;   // floats it holds; 0 none
  int32_t SplitHeldValues;   // values of the held half
  int64_t SplitSampleIndex;  // SampleIndex and StreamTime of the held half's block
  double SplitStreamTime;
  int32_t LastGpsUpdateCount;  // GpsUpdateCount of the block that opened the slot
  int64_t LastSlotIndex;       // WriteIndex at which the current slot was opened
  int32_t CurrentChunkSlot;    // slot written last; -1 none

  T_BigBufChunkSlot ChunkSlots[BIGBUF_CHUNK_SLOTS];  // SampleIndex = value index; -1 empty
};

struct T_BigBufStatus {
  int64_t NewestIndex;  // = WriteIndex
  int64_t OldestIndex;  // oldest value index still in the ring
  int32_t ValuesPerFrame;
  double StreamTimeNewest;
  double StreamTimeOldest;
  long double UnixTimeNewest;
  long double UnixTimeOldest;
  int32_t ComplexMode;
  double DecimatedSampleRate;
  int32_t CapacityFrames;
  int32_t FramesBuffered;
};

// A buffer of the program's table; the sound module's set-up replaces what it points to.
using T_BigBufferRef = std::atomic<T_BigBuffer*>;

// valuesPerFrame below 1 becomes 1, bufferLength (frames) below 8192 becomes 8192. Null when the
// record or the ring cannot be allocated (nothing stays allocated).
T_BigBuffer* BigBuf_Create(double inputRate, int valuesPerFrame, int bufferLength);
// Waits for every call inside the module to leave, frees the buffer and sets *ref to null.
// Nothing for a null reference, a null buffer or one that is not live.
void BigBuf_Delete(T_BigBufferRef* ref);
// 1 when the buffer is live, marked valid and has a ring.
int BigBuf_IsValid(const T_BigBuffer* buffer);
// Creates or re-parameterises *ref (bufferLength in frames; channels doubled in modes 1 and 2);
// the buffer restarts at index 0 when its rate chain, size or channels changed. Returns 0.
int BigBuf_Setup(T_BigBufferRef* ref, int sourceTap1, int sourceTap2, double inputRate,
                 int decimation, double ncoFrequency, double sweepRate, int complexMode,
                 int channels, int bufferLength);
// Restarts the index space and the block descriptions at 0 (data and parameters stay).
void BigBuf_ResetChunkInfos(T_BigBuffer* buffer);
// A ring of framesWanted frames (doubled in modes 1 and 2) that keeps the newest values that fit
// and WriteIndex. 1 ok (or nothing to do), 0 when the new ring cannot be allocated (the old one
// stays in use).
int BigBuf_Resize(T_BigBuffer* buffer, unsigned framesWanted);

// 1 when the buffer is live and the chain is to write it (Enabled).
int BigBuf_IsEnabled(const T_BigBuffer* buffer);

// Sound thread. Writes one block (from its start) of ci->NrSamplePoints points, limited by
// nValues. 1 written (or the first half of a split block kept), 0 nothing written.
int BigBuf_WriteSamples(T_BigBuffer* buffer, int part, const float* src, int nValues,
                        const T_ChunkInfo* ci);

// Any thread. Copies up to nValues values from *pIndex on into dst and the description of the
// first of them into ciOut (may be null); *pIndex moves on. Values copied, 0 none, -1 when the
// status could not be taken.
int BigBuf_ReadSamples(T_BigBuffer* buffer, uint8_t options, int nValues, int64_t* pIndex,
                       T_ChunkInfo* ciOut, float* dst);
// 1 filled, 0 refused (no buffer, gate closed).
int BigBuf_GetStatus(const T_BigBuffer* buffer, T_BigBufStatus* status);
int64_t BigBuf_TimeToIndex(const T_BigBufStatus* status, long double unixTime);

int BigBuf_GetLengthInFrames(const T_BigBuffer* buffer);
int BigBuf_GetNrFramesBuffered(const T_BigBuffer* buffer);
int BigBuf_GetCapacity(const T_BigBuffer* buffer);
double BigBuf_GetDecimatedSampleRate(const T_BigBuffer* buffer);
long double BigBuf_GetTimeOfNewestFrame(const T_BigBuffer* buffer);
long double BigBuf_GetTimeOfOldestFrame(const T_BigBuffer* buffer);
// NcoFrequency when the buffer decimates, else 0.
double BigBuf_GetNcoFrequency(const T_BigBuffer* buffer);
// Reads that lost values because the writer had overwritten them (too old a start index, or
// values overwritten during the copy).
int64_t BigBuf_GetOverrunCount(const T_BigBuffer* buffer);

// Holds the module's gate closed for the lifetime of the guard (the re-creation flag): calls
// that come in return "nothing", and the constructor returns once every call inside has left.
// Guards nest; GUI thread.
class BigBuf_ChangeGuard {
 public:
  BigBuf_ChangeGuard();
  ~BigBuf_ChangeGuard();
  BigBuf_ChangeGuard(const BigBuf_ChangeGuard&) = delete;
  BigBuf_ChangeGuard& operator=(const BigBuf_ChangeGuard&) = delete;
};
// True while a change guard holds the gate closed.
bool BigBuf_IsBeingRecreated();
