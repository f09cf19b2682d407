// The shared sample ring in one thread: set-up rules, writing in every mode, reading with its
// options and descriptions, times, and decimated and mixed output against numpy.
#include "analyser/audio/engine/big_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/testing/python_reference.h"

namespace {

constexpr long double kStart = 1700000000.25L;

T_ChunkInfo Block(double rate, uint32_t points, int64_t index, int gpsCount = 0) {
  T_ChunkInfo ci;
  ChunkInfo_Init(&ci);
  ci.PrecSamplingRate = rate;
  ci.NrSamplePoints = points;
  ci.SampleIndex = index;
  ci.StreamTime = index / rate;
  ci.UnixDateAndTime = kStart + index / static_cast<long double>(rate);
  ci.GpsUpdateCount = gpsCount;
  ci.RadioFrequency = 7.0e6;
  return ci;
}

// A buffer of the program's table, deleted at the end of the test.
struct Ring {
  T_BigBufferRef ref{nullptr};
  Ring(double rate, int decimation, double nco, int mode, int frames, double sweep = 0.0) {
    InitNcoCosineTable();
    BigBuf_Setup(&ref, 1, mode == BIGBUF_COMPLEX ? 2 : -1, rate, decimation, nco, sweep, mode, 1,
                 frames);
  }
  ~Ring() { BigBuf_Delete(&ref); }
  T_BigBuffer* operator->() const { return ref.load(); }
  T_BigBuffer* get() const { return ref.load(); }
};

std::vector<float> Ramp(int n, float start) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = start + i;
  return v;
}

TEST(BigBuffer, CreateClampsAndStartsEmpty) {
  T_BigBufferRef ref{BigBuf_Create(48000.0, 0, 100)};
  T_BigBuffer* b = ref.load();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ValuesPerFrame, 1);
  EXPECT_EQ(b->BufferLength, 8192u);
  EXPECT_EQ(b->UserWord.load(), -1);
  EXPECT_EQ(b->LastWriteCount.load(), 4096);
  EXPECT_EQ(b->Decimation, 1);
  EXPECT_EQ(BigBuf_GetDecimatedSampleRate(b), 48000.0);
  EXPECT_EQ(BigBuf_IsValid(b), 1);
  EXPECT_EQ(BigBuf_GetNrFramesBuffered(b), 0);
  EXPECT_EQ(BigBuf_GetCapacity(b), 8192);
  // Nothing to read yet; with every slot empty the description comes from the buffer itself.
  T_ChunkInfo info;
  float dummy[4];
  int64_t idx = 0;
  EXPECT_EQ(BigBuf_ReadSamples(b, 0, 4, &idx, &info, dummy), 0);
  EXPECT_EQ(info.PrecSamplingRate, 48000.0);
  EXPECT_EQ(info.SampleIndex, 0);
  BigBuf_Delete(&ref);
  EXPECT_EQ(ref.load(), nullptr);
  // The stale pointer is no longer a buffer.
  EXPECT_EQ(BigBuf_IsValid(b), 0);
  EXPECT_EQ(BigBuf_GetCapacity(b), 0);
  EXPECT_EQ(BigBuf_ReadSamples(b, 0, 4, &idx, nullptr, dummy), 0);
  T_ChunkInfo ci = Block(48000.0, 4, 0);
  EXPECT_EQ(BigBuf_WriteSamples(b, 0, dummy, 4, &ci), 0);
}

TEST(BigBuffer, SetupDecimationAndRestarts) {
  struct Case {
    int wanted;
    int decimation;
  } cases[] = {{0, 1}, {1, 1}, {6, 6}, {10, 9}, {1000000, 531441}};
  for (const Case& c : cases) {
    Ring ring(48000.0, c.wanted, 0.0, BIGBUF_REAL, 20000);
    EXPECT_EQ(ring->Decimation, c.decimation) << c.wanted;
    EXPECT_DOUBLE_EQ(BigBuf_GetDecimatedSampleRate(ring.get()), 48000.0 / c.decimation);
    EXPECT_EQ(BigBuf_GetLengthInFrames(ring.get()), 20000);
  }
  // A set-up that keeps the chain keeps the index; one that no chain reaches exactly restarts it
  // every time.
  Ring six(48000.0, 6, 0.0, BIGBUF_REAL, 20000);
  Ring ten(48000.0, 10, 0.0, BIGBUF_REAL, 20000);
  std::vector<float> x = Ramp(4800, 0.0f);
  T_ChunkInfo ci = Block(48000.0, 4800, 0);
  for (T_BigBuffer* b : {six.get(), ten.get()})
    ASSERT_EQ(BigBuf_WriteSamples(b, 0, x.data(), 4800, &ci), 1);
  EXPECT_EQ(six->WriteIndex.load(), 800);
  EXPECT_EQ(ten->WriteIndex.load(), 533);
  BigBuf_Setup(&six.ref, 1, -1, 48000.0, 6, 0.0, 0.0, BIGBUF_REAL, 1, 20000);
  BigBuf_Setup(&ten.ref, 1, -1, 48000.0, 10, 0.0, 0.0, BIGBUF_REAL, 1, 20000);
  EXPECT_EQ(six->WriteIndex.load(), 800);
  EXPECT_EQ(ten->WriteIndex.load(), 0);
  // Growing the ring or the channels replaces the buffer; Enabled survives.
  six->Enabled.store(1);
  BigBuf_Setup(&six.ref, 1, -1, 48000.0, 6, 0.0, 0.0, BIGBUF_REAL_TO_COMPLEX, 1, 20000);
  EXPECT_EQ(six->ValuesPerFrame, 2);
  EXPECT_EQ(six->BufferLength, 40000u);
  EXPECT_EQ(six->WriteIndex.load(), 0);
  EXPECT_EQ(six->Enabled.load(), 1);
  T_BigBufferRef fresh{nullptr};
  BigBuf_Setup(&fresh, 1, -1, 8000.0, 1, 0.0, 0.0, BIGBUF_REAL, 1, 100);
  EXPECT_EQ(fresh.load()->BufferLength, 73728u);
  EXPECT_EQ(fresh.load()->Enabled.load(), 0);
  BigBuf_Delete(&fresh);
}

TEST(BigBuffer, RealBlockIndexTimesAndStatus) {
  Ring ring(48000.0, 1, 0.0, BIGBUF_REAL, 8192);
  std::vector<float> x = Ramp(1024, 1.0f);
  T_ChunkInfo ci = Block(48000.0, 1024, 0);
  ci.StreamTime = 12.5;
  const double pcBefore = TIM_ReadHighResTimer_sec() + TIM_UtcAtCounterZero.load();
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1024, &ci), 1);
  const double pcAfter = TIM_ReadHighResTimer_sec() + TIM_UtcAtCounterZero.load();
  T_BigBufStatus st;
  ASSERT_EQ(BigBuf_GetStatus(ring.get(), &st), 1);
  EXPECT_EQ(st.NewestIndex, 1024);
  EXPECT_EQ(st.OldestIndex, 0);
  EXPECT_EQ(st.FramesBuffered, 1024);
  EXPECT_DOUBLE_EQ(st.StreamTimeNewest, 12.5 + 1024 / 48000.0);
  EXPECT_EQ(st.UnixTimeNewest, kStart + 1024 / 48000.0L);
  EXPECT_EQ(BigBuf_GetTimeOfNewestFrame(ring.get()), kStart + 1024 / 48000.0L);
  EXPECT_EQ(BigBuf_GetTimeOfOldestFrame(ring.get()), kStart + 1024 / 48000.0L - 1024 / 48000.0L);
  EXPECT_EQ(ring->LastWriteCount.load(), 1024);
  EXPECT_GE(ring->PcTimeNewest.load(), pcBefore + 1024 / 48000.0);
  EXPECT_LE(ring->PcTimeNewest.load(), pcAfter + 1024 / 48000.0);

  // A second block of another rate: the rate follows the block.
  T_ChunkInfo ci2 = Block(48010.0, 1024, 1024);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1024, &ci2), 1);
  EXPECT_EQ(BigBuf_GetDecimatedSampleRate(ring.get()), 48010.0);

  // Times and indices map both ways.
  ASSERT_EQ(BigBuf_GetStatus(ring.get(), &st), 1);
  EXPECT_EQ(BigBuf_TimeToIndex(&st, st.UnixTimeNewest + 5.0L), st.NewestIndex);
  EXPECT_EQ(BigBuf_TimeToIndex(&st, st.UnixTimeNewest - 1000.0L), st.OldestIndex);
  EXPECT_EQ(BigBuf_TimeToIndex(&st, st.UnixTimeNewest - 100 / 48010.0L), 2048 - 100);

  // A refused block leaves everything alone.
  T_ChunkInfo bad = ci2;
  bad.PrecSamplingRate = 0.0;
  EXPECT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1024, &bad), 0);
  bad = ci2;
  bad.NrSamplePoints = 0;
  EXPECT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1024, &bad), 0);
  EXPECT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1024, nullptr), 0);
  // A real buffer takes no Q half or pairs.
  EXPECT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_Q, x.data(), 1024, &ci2), 0);
  EXPECT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_INTERLEAVED, x.data(), 1024, &ci2), 0);
  EXPECT_EQ(ring->WriteIndex.load(), 2048);
}

TEST(BigBuffer, ComplexHalvesAndPairs) {
  Ring ring(48000.0, 1, 0.0, BIGBUF_COMPLEX, 8192);
  std::vector<float> i = Ramp(1024, 0.0f);
  std::vector<float> q = Ramp(1024, 5000.0f);
  T_ChunkInfo ci = Block(48000.0, 1024, 0);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_FIRST, i.data(), 1024, &ci), 1);
  EXPECT_EQ(ring->WriteIndex.load(), 0);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_Q, q.data(), 1024, &ci), 1);
  EXPECT_EQ(ring->WriteIndex.load(), 2048);
  EXPECT_EQ(ring->LastWriteCount.load(), 2048);
  std::vector<float> out(2048);
  int64_t idx = 0;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 2048, &idx, nullptr, out.data()), 2048);
  for (int k = 0; k < 1024; ++k) {  // NCO 0: stored unchanged
    ASSERT_EQ(out[2 * k], i[k]);
    ASSERT_EQ(out[2 * k + 1], q[k]);
  }
  // Interleaved pairs: 2048 values hold 1024 of the block's 4096 points.
  std::vector<float> pairs(2048);
  for (int k = 0; k < 2048; ++k) pairs[k] = -static_cast<float>(k);
  T_ChunkInfo ci2 = Block(48000.0, 4096, 1024);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_INTERLEAVED, pairs.data(), 2048, &ci2), 1);
  EXPECT_EQ(ring->WriteIndex.load(), 4096);
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 2048, &idx, nullptr, out.data()), 2048);
  EXPECT_EQ(out, pairs);

  // Q first works too; a half whose partner belongs to another block is dropped, not mixed.
  T_ChunkInfo a = Block(48000.0, 1024, 5000);
  T_ChunkInfo b = Block(48000.0, 1024, 6024);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_Q, q.data(), 1024, &a), 1);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_Q, i.data(), 1024, &b),
            1);  // replaces a's Q
  EXPECT_EQ(ring->WriteIndex.load(), 4096);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_FIRST, q.data(), 1024, &a),
            1);  // held, no partner
  EXPECT_EQ(ring->WriteIndex.load(), 4096);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_Q, i.data(), 1024, &a), 1);  // completes a
  EXPECT_EQ(ring->WriteIndex.load(), 6144);
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 2048, &idx, nullptr, out.data()), 2048);
  for (int k = 0; k < 1024; ++k) {
    ASSERT_EQ(out[2 * k], q[k]);
    ASSERT_EQ(out[2 * k + 1], i[k]);
  }
}

TEST(BigBuffer, RealToComplexWithoutOscillatorKeepsTheInput) {
  Ring ring(48000.0, 1, 0.0, BIGBUF_REAL_TO_COMPLEX, 8192);
  std::vector<float> x = Ramp(300, 1.0f);
  T_ChunkInfo ci = Block(48000.0, 300, 0);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 300, &ci), 1);
  EXPECT_EQ(ring->NcoPhase, 0.0);
  std::vector<float> out(600);
  int64_t idx = 0;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 600, &idx, nullptr, out.data()), 600);
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(out[2 * k], x[k]);
    ASSERT_EQ(out[2 * k + 1], 0.0f);
  }
}

TEST(BigBuffer, ReadOptionsAndEdges) {
  Ring ring(8000.0, 1, 0.0, BIGBUF_REAL, 8192);
  std::vector<float> x(1000);
  std::vector<float> out(10000);
  int64_t written = 0;
  for (int block = 0; block < 10; ++block) {
    for (int k = 0; k < 1000; ++k) x[k] = static_cast<float>(written + k);
    T_ChunkInfo ci = Block(8000.0, 1000, written);
    ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 1000, &ci), 1);
    written += 1000;
  }
  T_ChunkInfo info;
  // At the newest index: nothing, the index stays, the description carries its time.
  int64_t idx = written;
  EXPECT_EQ(BigBuf_ReadSamples(ring.get(), 0, 10, &idx, &info, out.data()), 0);
  EXPECT_EQ(idx, written);
  EXPECT_EQ(info.UnixDateAndTime, kStart + written / 8000.0L);
  // Beyond the newest index (a reader that survived a restart): moved to the newest.
  idx = written + 500;
  EXPECT_EQ(BigBuf_ReadSamples(ring.get(), 0, 10, &idx, nullptr, out.data()), 0);
  EXPECT_EQ(idx, written);
  // Too old without catching up: nothing, moved to the newest, counted.
  idx = 100;
  EXPECT_EQ(BigBuf_ReadSamples(ring.get(), 0, 10, &idx, nullptr, out.data()), 0);
  EXPECT_EQ(idx, written);
  EXPECT_EQ(BigBuf_GetOverrunCount(ring.get()), 1);
  // Too old with catching up: from the oldest value on.
  idx = 100;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), BIGBUF_READ_CATCH_UP, 10, &idx, &info, out.data()), 10);
  EXPECT_EQ(out[0], static_cast<float>(written - 8192));
  EXPECT_EQ(idx, written - 8192 + 10);
  EXPECT_EQ(info.SampleIndex, written - 8192);
  EXPECT_EQ(BigBuf_GetOverrunCount(ring.get()), 2);
  // All or nothing.
  idx = written - 5;
  EXPECT_EQ(
      BigBuf_ReadSamples(ring.get(), BIGBUF_READ_ALL_OR_NOTHING, 10, &idx, nullptr, out.data()), 0);
  EXPECT_EQ(idx, written - 5);
  EXPECT_EQ(BigBuf_ReadSamples(ring.get(), 0, 10, &idx, nullptr, out.data()), 5);
  EXPECT_EQ(idx, written);
  // A read across the end of the ring.
  idx = 8190;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 5, &idx, nullptr, out.data()), 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], 8190.0f + k);
}

TEST(BigBuffer, OddIndexAndLengthOnAComplexBuffer) {
  Ring ring(8000.0, 1, 0.0, BIGBUF_COMPLEX, 8192);
  std::vector<float> pairs = Ramp(200, 0.0f);
  T_ChunkInfo ci = Block(8000.0, 100, 0);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), BIGBUF_PART_INTERLEAVED, pairs.data(), 200, &ci), 1);
  std::vector<float> out(20);
  int64_t idx = 3;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 7, &idx, nullptr, out.data()), 6);
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(idx, 10);
}

TEST(BigBuffer, DescriptionsSlotsAndExtrapolation) {
  Ring ring(8000.0, 1, 0.0, BIGBUF_REAL, 8192);
  std::vector<float> x(100, 0.5f);
  // 300 blocks without GPS: each opens a slot, the slots are reused in turn, so blocks 44 .. 299
  // keep theirs.
  for (int block = 0; block < 300; ++block) {
    T_ChunkInfo ci = Block(8000.0, 10, block * 10);
    ci.AuxValue1 = block;
    ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 10, &ci), 1);
  }
  EXPECT_EQ(ring->CurrentChunkSlot, 299 % 256);
  T_ChunkInfo info;
  float out[10];
  int64_t idx = 2995;  // inside block 299
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 5, &idx, &info, out), 5);
  EXPECT_EQ(info.AuxValue1, 299.0);
  EXPECT_EQ(info.SampleIndex, 2995);
  EXPECT_EQ(info.NrSamplePoints, 5u);
  EXPECT_EQ(info.RadioFrequency, 7.0e6);
  EXPECT_DOUBLE_EQ(info.StreamTime, 2995 / 8000.0);
  EXPECT_EQ(info.UnixDateAndTime, kStart + 2990 / 8000.0L + 5 / 8000.0);
  // Older than every slot: from the oldest slot (block 44) backwards.
  idx = 100;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 10, &idx, &info, out), 10);
  EXPECT_EQ(info.AuxValue1, 44.0);
  EXPECT_DOUBLE_EQ(info.StreamTime, 100 / 8000.0);

  // Blocks with one GPS fix share a slot for up to a 256th of the ring.
  Ring gps(8000.0, 1, 0.0, BIGBUF_REAL, 25600);  // a slot spans 100 values
  for (int block = 0; block < 4; ++block) {
    T_ChunkInfo ci = Block(8000.0, 50, block * 50, 7);
    ci.AuxValue1 = block;
    ASSERT_EQ(BigBuf_WriteSamples(gps.get(), 0, x.data(), 50, &ci), 1);
  }
  EXPECT_EQ(gps->CurrentChunkSlot, 1);  // blocks 0-2 in slot 0, block 3 opened slot 1
  idx = 120;
  ASSERT_EQ(BigBuf_ReadSamples(gps.get(), 0, 10, &idx, &info, out), 10);
  EXPECT_EQ(info.AuxValue1, 0.0);
  EXPECT_DOUBLE_EQ(info.StreamTime, 120 / 8000.0);
}

TEST(BigBuffer, ResizeKeepsTheNewestValues) {
  Ring ring(8000.0, 1, 0.0, BIGBUF_REAL, 8192);
  std::vector<float> x = Ramp(10000, 0.0f);
  T_ChunkInfo ci = Block(8000.0, 10000, 0);
  ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data(), 10000, &ci), 1);
  EXPECT_EQ(BigBuf_Resize(ring.get(), 8192), 1);
  ASSERT_EQ(BigBuf_Resize(ring.get(), 16384), 1);
  EXPECT_EQ(BigBuf_GetCapacity(ring.get()), 16384);
  EXPECT_EQ(ring->WriteIndex.load(), 10000);
  std::vector<float> out(8192);
  int64_t idx = 10000 - 8192;
  ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, 8192, &idx, nullptr, out.data()), 8192);
  for (int k = 0; k < 8192; ++k) ASSERT_EQ(out[k], 10000.0f - 8192 + k);
  BigBuf_ResetChunkInfos(ring.get());
  EXPECT_EQ(ring->WriteIndex.load(), 0);
  EXPECT_EQ(BigBuf_GetTimeOfNewestFrame(ring.get()), 0.0L);
}

// The oscillator of a sweep through 0 Hz and of a negative frequency locked to UTC stays on the
// cosine table: every mixed value keeps the magnitude of its input.
TEST(BigBuffer, SweepsAndNegativeFrequenciesStayOnTheTable) {
  Ring sweep(8000.0, 1, -50.0, BIGBUF_REAL_TO_COMPLEX, 8192, 400.0);
  Ring locked(8000.0, 1, -123.4, BIGBUF_REAL_TO_COMPLEX, 8192);
  std::vector<float> x(800, 1.0f);
  std::vector<float> out(1600);
  for (Ring* ring : {&sweep, &locked}) {
    for (int block = 0; block < 5; ++block) {
      T_ChunkInfo ci = Block(8000.0, 800, block * 800);
      ci.ProcessingFlags = CHUNK_INFO_PHASES_LOCKED_TO_UTC;
      ASSERT_EQ(BigBuf_WriteSamples(ring->get(), 0, x.data(), 800, &ci), 1);
      EXPECT_GE((*ring)->NcoPhase, 0.0);
      EXPECT_LT((*ring)->NcoPhase, 32768.0);
      int64_t idx = block * 1600;
      ASSERT_EQ(BigBuf_ReadSamples(ring->get(), 0, 1600, &idx, nullptr, out.data()), 1600);
      for (int k = 0; k < 800; ++k) ASSERT_NEAR(std::hypot(out[2 * k], out[2 * k + 1]), 1.0, 1e-6);
    }
  }
  // The sweep has passed 0 Hz: +150 Hz after 0.5 s of 400 Hz/s from -50 Hz.
  EXPECT_DOUBLE_EQ(sweep->SweepOffset, 5 * 800 * 400.0 / 8000.0);
  // Locked to UTC, a block of the same time starts from the same phase.
  T_ChunkInfo ci = Block(8000.0, 800, 0);
  ci.ProcessingFlags = CHUNK_INFO_PHASES_LOCKED_TO_UTC;
  ASSERT_EQ(BigBuf_WriteSamples(locked.get(), 0, x.data(), 800, &ci), 1);
  std::vector<float> again(1600);
  int64_t first = 0;
  int64_t last = 4000 * 2;
  ASSERT_EQ(BigBuf_ReadSamples(locked.get(), 0, 1600, &first, nullptr, out.data()), 1600);
  ASSERT_EQ(BigBuf_ReadSamples(locked.get(), 0, 1600, &last, nullptr, again.data()), 1600);
  EXPECT_EQ(out, again);
}

std::string Floats(const std::vector<float>& v) {
  std::vector<double> d(v.begin(), v.end());
  return PythonList(d.data(), static_cast<int>(d.size()));
}

// The decimator chain and the mixer compared with numpy: the chain is a cascade of 25-tap FIR
// filters, each keeping every 2nd or 3rd output (the one at the last input of each group).
std::string DecimatorScript(const std::string& input, int decimation, double ncoHz, double rate,
                            bool complexOut) {
  const std::vector<double> taps2(Decimator_Taps2, Decimator_Taps2 + DECIMATOR_TAPS);
  const std::vector<double> taps3(Decimator_Taps3, Decimator_Taps3 + DECIMATOR_TAPS);
  return "import numpy as np\n"
         "x = np.array(" +
         input +
         ", dtype=np.float64)\n"
         "h2 = np.array(" +
         PythonList(taps2.data(), DECIMATOR_TAPS) +
         ")\n"
         "h3 = np.array(" +
         PythonList(taps3.data(), DECIMATOR_TAPS) +
         ")\n"
         "d = " +
         std::to_string(decimation) +
         "\n"
         "ratios = []\n"
         "while d % 2 == 0:\n  ratios.append(2); d //= 2\n"
         "while d % 3 == 0:\n  ratios.append(3); d //= 3\n"
         "k = np.arange(1, len(x) + 1)\n"
         "y = x * np.exp(-2j * np.pi * " +
         std::to_string(ncoHz) + " * k / " + std::to_string(rate) +
         ")\n"
         "for r in ratios:\n"
         "  h = h2 if r == 2 else h3\n"
         "  y = np.convolve(y, h)[:len(y)][r - 1::r]\n"
         "out = np.column_stack([y.real, y.imag]).ravel() if " +
         (complexOut ? "True" : "False") +
         " else y.real\n"
         "print(' '.join(repr(float(v)) for v in out))\n";
}

TEST(BigBuffer, DecimatedReadsAgainstNumpy) {
  struct Case {
    int mode;
    int decimation;
    double nco;
  } cases[] = {{BIGBUF_REAL, 6, 0.0},
               {BIGBUF_REAL, 8, 0.0},
               {BIGBUF_REAL_TO_COMPLEX, 12, 1500.0},
               {BIGBUF_REAL_TO_COMPLEX, 4, -700.0},
               {BIGBUF_REAL_TO_COMPLEX, 1, 3000.0}};
  constexpr double kRate = 48000.0;
  constexpr int kPoints = 6000;
  std::vector<float> x(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    x[k] = static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * 1234.5 * k / kRate) +
                              0.3 * std::cos(2 * std::numbers::pi * 9876.0 * k / kRate + 0.3));
  }
  for (const Case& c : cases) {
    Ring ring(kRate, c.decimation, c.nco, c.mode, 20000);
    // Written in uneven blocks: the stages and the oscillator carry over.
    for (int start = 0, size = 777; start < kPoints; start += size) {
      const int n = std::min(size, kPoints - start);
      T_ChunkInfo ci = Block(kRate, n, start);
      ASSERT_EQ(BigBuf_WriteSamples(ring.get(), 0, x.data() + start, n, &ci), 1);
    }
    const int values = static_cast<int>(ring->WriteIndex.load());
    std::vector<float> got(values);
    int64_t idx = 0;
    T_ChunkInfo info;
    ASSERT_EQ(BigBuf_ReadSamples(ring.get(), 0, values, &idx, &info, got.data()), values);
    EXPECT_DOUBLE_EQ(info.PrecSamplingRate, kRate / c.decimation);
    EXPECT_EQ(info.RadioFrequency, 7.0e6 + (c.decimation > 1 ? c.nco : 0.0));
    const std::vector<double> want = RunPythonForNumbers(
        DecimatorScript(Floats(x), c.decimation, c.nco, kRate, c.mode != BIGBUF_REAL));
    ASSERT_EQ(want.size(), got.size()) << c.decimation;
    // Single-precision stages and a 32768-entry table against double precision.
    for (int k = 0; k < values; ++k) ASSERT_NEAR(got[k], want[k], 3e-4) << c.decimation << " " << k;
  }
}

// Written in blocks (cut at the decimator's block size and beside it) the rings hold bit for
// bit what they hold when every value is written on its own, in every mode that decimates or
// mixes; the stages and the oscillator carry over between the writes.
TEST(BigBuffer, BlockWritesEqualValueByValueWritesToTheBit) {
  struct Case {
    int mode;
    int decimation;
    double nco;
  } cases[] = {{BIGBUF_REAL, 4, 0.0},
               {BIGBUF_REAL, 16, 0.0},
               {BIGBUF_REAL_TO_COMPLEX, 16, 12000.0},
               {BIGBUF_REAL_TO_COMPLEX, 1, -3000.0},
               {BIGBUF_COMPLEX, 8, 2500.0}};
  constexpr double kRate = 192000.0;
  constexpr int kFrames = 5000;
  std::vector<float> x(2 * kFrames);
  for (int k = 0; k < 2 * kFrames; ++k)
    x[k] = static_cast<float>(0.7 * std::sin(0.0123 * k) + 0.2 * std::cos(0.31 * k + 1.0));
  const int sizes[] = {1920, 256, 257, 1, 255, 512, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.decimation);
    const bool pairs = c.mode == BIGBUF_COMPLEX;
    const int part = pairs ? BIGBUF_PART_INTERLEAVED : 0;
    const int perFrame = pairs ? 2 : 1;
    Ring blocks(kRate, c.decimation, c.nco, c.mode, 40000);
    Ring single(kRate, c.decimation, c.nco, c.mode, 40000);
    for (int start = 0, s = 0; start < kFrames; start += sizes[s++ % 7]) {
      const int n = std::min(sizes[s % 7], kFrames - start);
      T_ChunkInfo ci = Block(kRate, n, start);
      ASSERT_EQ(
          BigBuf_WriteSamples(blocks.get(), part, x.data() + perFrame * start, perFrame * n, &ci),
          1);
    }
    for (int k = 0; k < kFrames; ++k) {
      T_ChunkInfo ci = Block(kRate, 1, k);
      ASSERT_EQ(BigBuf_WriteSamples(single.get(), part, x.data() + perFrame * k, perFrame, &ci), 1);
    }
    const int values = static_cast<int>(blocks->WriteIndex.load());
    ASSERT_EQ(values, static_cast<int>(single->WriteIndex.load()));
    ASSERT_GT(values, 0);
    std::vector<float> a(values), b(values);
    int64_t ia = 0, ib = 0;
    T_ChunkInfo info;
    ASSERT_EQ(BigBuf_ReadSamples(blocks.get(), 0, values, &ia, &info, a.data()), values);
    ASSERT_EQ(BigBuf_ReadSamples(single.get(), 0, values, &ib, &info, b.data()), values);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * values), 0);
  }
}

}  // namespace
