/*
 * Sends noise and tones through CFftFilter and checks the output samples, the block records and,
 * through the spectrum hooks, the bins of single frames. Noise tests compare the output with the
 * input N samples earlier, where a lost or misplaced sample shows at once. Tone tests measure one
 * frequency with ToneAt after the overlap has settled; it gives the full amplitude of a complex
 * tone and half that of a real one, which explains many expected values. Options are set before
 * the response, because they decide which frame size its points call for.
 */
#include "analyser/dsp/fftfilter/fft_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/testing/tracked_heap_filler.h"

namespace {

constexpr double kRate = 48000.0;

// The range ends at to, exclusive, or at the end of the data if that comes first.
double MaxAbs(const std::vector<float>& x, size_t from, size_t to) {
  double m = 0.0;
  for (size_t k = from; k < to && k < x.size(); ++k)
    m = std::max(m, std::fabs(static_cast<double>(x[k])));
  return m;
}

// The largest difference between y[k] and sign * x[k - delay] for k = from .. y.size() - 1.
double DelayError(const std::vector<float>& y, const std::vector<float>& x, int delay, float sign,
                  size_t from) {
  // The caller must pass a from of at least delay; a smaller k would index before the start of x.
  double worst = 0.0;
  for (size_t k = from; k < y.size(); ++k)
    worst = std::max(worst, static_cast<double>(std::fabs(y[k] - sign * x[k - delay])));
  return worst;
}

// The options go in first: 4096 points choose N = 4096 for I/Q data but would need a larger frame
// for real data. An ASSERT failing here returns from this helper only, with the test marked as
// failed.
void SetUpFilter(CFftFilter* f, int options, const std::vector<float>& response) {
  f->SetSampleRate(kRate);
  f->SetOptions(options);
  ASSERT_EQ(f->SetResponse(response.data(), static_cast<int>(response.size())), 1);
}

// The spectra that enter and leave the spectral steps, frame by frame.
struct T_Frames {
  // Indexed by frame, then by bin; one entry is added for each transform.
  std::vector<std::vector<float>> inRe, inIm, outRe, outIm;
};
// Global because the hooks are plain functions without a context argument. A test that uses it
// must empty it first.
T_Frames frames;
// Copies the bins, so that a frame can still be compared after the filter has moved on.
void KeepInput(const float* re, const float* im, int bins, float) {
  frames.inRe.emplace_back(re, re + bins);
  frames.inIm.emplace_back(im, im + bins);
}
void KeepOutput(const float* re, const float* im, int bins, float) {
  frames.outRe.emplace_back(re, re + bins);
  frames.outIm.emplace_back(im, im + bins);
}

// ---- the frame and its delay ----------------------------------------------------------------

TEST(FftFilter, AllPassDelaysByExactlyNSamplesForAnyBlockSize) {
  constexpr int N = 1024;
  // Noise does not repeat, so a shift by even one sample gives a large error.
  const std::vector<float> x = WhiteNoise(12 * N, 0.3, 1);
  // Single samples, an exact half-frame, a size that never lines up with the hop, and one that
  // spans several hops in one call.
  for (const int block : {1, 100, N / 2, 777, 3000}) {
    SCOPED_TRACE(block);
    CFftFilter f;
    SetUpFilter(&f, 0, FlatResponse(N, false));
    EXPECT_EQ(f.GetFftSize(), N);
    const T_FilterRun run = RunFilter(f, x, nullptr, false, block, kRate);
    ASSERT_EQ(run.i.size(), x.size());
    EXPECT_LT(MaxAbs(run.i, 0, N), 1e-6);  // the overlap starts from zeros
    EXPECT_LT(DelayError(run.i, x, N, 1.0f, N), 2e-6);

    // The same stream filtered in place.
    CFftFilter g;
    SetUpFilter(&g, 0, FlatResponse(N, false));
    std::vector<float> y = x;
    for (size_t start = 0; start < y.size(); start += block) {
      // The last piece may be short: with 777, the 12288 samples end in one of 633.
      const int n = static_cast<int>(std::min<size_t>(block, y.size() - start));
      T_ChunkInfo ci = TestBlockRecord(kRate, static_cast<int64_t>(start), n);
      // Input and output share memory here, so the filter has to store each input sample before it
      // overwrites it.
      ASSERT_EQ(g.Process(y.data() + start, nullptr, y.data() + start, nullptr, &ci), 1);
    }
    // Compared bit for bit: working in place must not change the arithmetic.
    EXPECT_EQ(std::memcmp(y.data(), run.i.data(), sizeof(float) * y.size()), 0);
  }
}

TEST(FftFilter, IqAllPassLeavesIAndNegatesQ) {
  constexpr int N = 2048;
  const std::vector<float> i = WhiteNoise(8 * N, 0.3, 2);
  const std::vector<float> q = WhiteNoise(8 * N, 0.3, 3);
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_IQ_INPUT | FFTFILT_OPT_IQ_OUTPUT, FlatResponse(N, true));
  EXPECT_EQ(f.GetFftSize(), N);
  const T_FilterRun run = RunFilter(f, i, &q, true, 480, kRate);
  EXPECT_EQ(f.GetNumBins(), N);
  EXPECT_LT(DelayError(run.i, i, N, 1.0f, N), 2e-6);
  // The Q output comes back with its sign reversed, which also mirrors the spectrum; the tone
  // tests with I/Q output look for +f at -f for this reason.
  EXPECT_LT(DelayError(run.q, q, N, -1.0f, N), 2e-6);
  for (const T_ChunkInfo& ci : run.records) EXPECT_TRUE(ci.ProcessingFlags & CHUNK_INFO_COMPLEX);
}

TEST(FftFilter, MixedRealAndComplexPaths) {
  constexpr int N = 1024;
  const double f0 = 37.0 / N;
  // I/Q input without Q, real output: the I signal comes back delayed.
  {
    const std::vector<float> i = Tone(16 * N, f0, 0.5);
    const std::vector<float> q(i.size(), 0.0f);
    CFftFilter f;
    SetUpFilter(&f, FFTFILT_OPT_IQ_INPUT, FlatResponse(N, true));
    const T_FilterRun run = RunFilter(f, i, &q, false, 512, kRate);
    // The comparison starts one frame later than in the noise tests and allows a slightly larger
    // error.
    EXPECT_LT(DelayError(run.i, i, N, 1.0f, 2 * N), 1e-5);
  }
  // Real input, I/Q output: the positive frequencies alone, half the amplitude.
  {
    const std::vector<float> x = Tone(16 * N, f0, 0.5);
    CFftFilter f;
    SetUpFilter(&f, FFTFILT_OPT_IQ_OUTPUT, FlatResponse(N, true));
    const T_FilterRun run = RunFilter(f, x, nullptr, true, 512, kRate);
    // The real tone of 0.5 consists of two lines of 0.25 at +f0 and -f0. With the negative one
    // gone, a single complex line of 0.25 remains.
    EXPECT_NEAR(std::abs(ToneAt(run.i, run.q, -f0, 4 * N, 8 * N)), 0.25, 1e-4);  // Q negated
    EXPECT_LT(std::abs(ToneAt(run.i, run.q, f0, 4 * N, 8 * N)), 1e-4);
  }
}

TEST(FftFilter, WindowOnTheOutputAlsoAddsUpToTheInput) {
  constexpr int N = 1024;
  const std::vector<float> x = WhiteNoise(10 * N, 0.3, 8);
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_WINDOW_ON_OUTPUT, FlatResponse(N, false));
  // Blocks of 333 samples do not line up with the 512-sample hop, so hop borders fall inside
  // calls.
  const T_FilterRun run = RunFilter(f, x, nullptr, false, 333, kRate);
  EXPECT_LT(DelayError(run.i, x, N, 1.0f, N), 2e-6);
}

TEST(FftFilter, ChirpOptionGivesTheResponseAQuadraticPhase) {
  constexpr int N = 256;
  frames = {};
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_CHIRP, FlatResponse(N, false, 0.5f));
  f.SetInputSpectrumHook(KeepInput, true);
  f.SetOutputSpectrumHook(KeepOutput, true);
  RunFilter(f, WhiteNoise(4 * N, 0.3, 9), nullptr, false, 100, kRate);
  ASSERT_FALSE(frames.outRe.empty());
  for (int b = 0; b <= N / 2; ++b) {
    // The third frame: by then both halves of the frame hold noise instead of start-up zeros.
    const std::complex<double> in(frames.inRe[2][b], frames.inIm[2][b]);
    const std::complex<double> out(frames.outRe[2][b], frames.outIm[2][b]);
    // Taking b * b modulo N drops whole turns of the phase: bin 16 gives 256 % 256 = 0, bin 20
    // gives 400 % 256 = 144 and so 1.125 pi.
    const std::complex<double> gain = std::polar(0.5, 2.0 * std::numbers::pi * (b * b % N) / N);
    // The tolerance grows with the bin's magnitude, because float rounding does too.
    EXPECT_LT(std::abs(out - in * gain), 1e-5 * (1.0 + std::abs(in))) << b;
  }
}

TEST(FftFilter, TransformRunsOnceHalfAFrameIsCollected) {
  // Static so that the captureless lambda below can count in it; it hides the global of the same
  // name.
  static int frames;
  frames = 0;
  auto count = [](const float*, const float*, int, float) { ++frames; };
  constexpr int N = 1024;
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(N, false));
  ASSERT_EQ(f.SetInputSpectrumHook(count, true), 1);
  EXPECT_EQ(f.SetInputSpectrumHook(count, true), 0);  // one hook at a time
  std::vector<float> x(N, 0.1f), y(N);
  T_ChunkInfo ci = TestBlockRecord(kRate, 0, 100);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 1);
  EXPECT_EQ(f.GetFillIndex(), 100);
  // 100 and 412 samples fill the half-frame of 512 exactly.
  ci = TestBlockRecord(kRate, 100, N / 2 - 100);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 1);
  EXPECT_EQ(frames, 0);  // the half-frame is full, the block runs with the next sample
  ci = TestBlockRecord(kRate, N / 2, 1);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 1);
  EXPECT_EQ(frames, 1);
  // The sample that started the block is already the first of the next half-frame.
  EXPECT_EQ(f.GetFillIndex(), 1);
  EXPECT_GE(f.GetLastProcessingTime(), 0.0);
  // Removal needs the function that was installed; null does not match it and is refused.
  EXPECT_EQ(f.SetInputSpectrumHook(nullptr, false), 0);
  EXPECT_EQ(f.SetInputSpectrumHook(count, false), 1);
}

TEST(FftFilter, StoppedFilterCopiesItsInput) {
  const std::vector<float> x = WhiteNoise(300, 0.5, 4);
  const std::vector<float> q = WhiteNoise(300, 0.5, 5);
  // Filled with 9 so that copied samples and zeros are both told apart from untouched memory.
  std::vector<float> y(300, 9.0f), yq(300, 9.0f);
  CFftFilter f;  // not set up
  T_ChunkInfo ci = TestBlockRecord(kRate, 0, 300);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), yq.data(), &ci), 0);
  EXPECT_EQ(y, x);
  // Without a Q input the Q output is cleared, not left as it was.
  EXPECT_EQ(yq, std::vector<float>(300, 0.0f));
  SetUpFilter(&f, 0, FlatResponse(1024, false));
  // Pause reports the earlier state, and handing that value to SetRunning restores it.
  int wasRunning = 0;
  f.Pause(&wasRunning);
  EXPECT_EQ(wasRunning, 1);
  EXPECT_EQ(f.Process(x.data(), q.data(), y.data(), yq.data(), &ci), 0);
  EXPECT_EQ(y, x);
  EXPECT_EQ(yq, q);
  f.SetRunning(wasRunning);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 1);
}

TEST(FftFilter, RefusesBadBlocksWithoutTouchingThem) {
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(1024, false));
  // The value 7 would change if a refused call copied its input, as a stopped filter does.
  std::vector<float> x(64, 1.0f), y(64, 7.0f);
  T_ChunkInfo ci = TestBlockRecord(kRate, 0, 64);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, nullptr), 0);
  // A rate of 0.5 Hz counts as invalid.
  ci.PrecSamplingRate = 0.5;
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 0);
  ci = TestBlockRecord(kRate, 0, 0);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 0);
  EXPECT_EQ(y, std::vector<float>(64, 7.0f));
  // None of the refused calls may have put samples into the frame.
  EXPECT_EQ(f.GetFillIndex(), 0);

  // A second entry (here from inside the filter's own spectrum hook) is refused.
  static CFftFilter* self;
  static int nestedResult;
  self = &f;
  // -1 tells a hook that never ran from a nested call that was refused with 0.
  nestedResult = -1;
  auto reenter = [](const float*, const float*, int, float) {
    std::vector<float> a(8), b(8);
    T_ChunkInfo inner = TestBlockRecord(kRate, 0, 8);
    // This call comes from the same thread while the outer Process is still at work, so it has to
    // return at once instead of waiting for the outer one to finish.
    nestedResult = self->Process(a.data(), nullptr, b.data(), nullptr, &inner);
  };
  ASSERT_EQ(f.SetInputSpectrumHook(reenter, true), 1);
  std::vector<float> z(2048, 0.1f), w(2048);
  ci = TestBlockRecord(kRate, 0, 2048);
  // 2048 samples start three blocks of 512, so the hook is sure to run; the outer call still
  // succeeds.
  EXPECT_EQ(f.Process(z.data(), nullptr, w.data(), nullptr, &ci), 1);
  EXPECT_EQ(nestedResult, 0);
}

TEST(FftFilter, OutputRecordDescribesTheSampleNEarlier) {
  constexpr int N = 4096;
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(N, false));
  const std::vector<float> x(20 * 512, 0.0f);
  const T_FilterRun run = RunFilter(f, x, nullptr, false, 512, kRate);
  for (size_t b = 0; b < run.records.size(); ++b) {
    const T_ChunkInfo in = TestBlockRecord(kRate, static_cast<int64_t>(b * 512), 512);
    const T_ChunkInfo& out = run.records[b];
    // 4096 / 48000 s. The difference is taken before the conversion, because a present-day Unix
    // time in a double has steps of about 2.4e-7 s, coarser than the tolerance.
    EXPECT_NEAR(static_cast<double>(in.UnixDateAndTime - out.UnixDateAndTime), 0.085333333, 1e-8);
    // Negative for the first blocks: the first record says -4096, and index 0 is reached with the
    // ninth.
    EXPECT_EQ(out.SampleIndex, in.SampleIndex - N);
    EXPECT_EQ(out.NrSamplePoints, 512u);
    EXPECT_DOUBLE_EQ(out.PrecSamplingRate, kRate);
  }
}

// ---- spectral steps -------------------------------------------------------------------------

TEST(FftFilter, ShiftDownByThreeBinsMovesEveryBinAndFlipsEveryOtherBlock) {
  constexpr int N = 1024;
  constexpr int K = N / 2 + 1;
  const double binHz = kRate / N;
  frames = {};
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(N, false));
  // 141.6 Hz at 46.875 Hz per bin is 3.02 bins; the extra 1 Hz keeps a rounding error from turning
  // the shift into 2 bins.
  ASSERT_EQ(f.SetFreqShift(3 * binHz + 1.0), 1);
  f.SetInputSpectrumHook(KeepInput, true);
  f.SetOutputSpectrumHook(KeepOutput, true);
  const double toneBin = 40.0;
  const std::vector<float> x = Tone(24 * N, (toneBin + 3) / N, 0.5);
  const T_FilterRun run = RunFilter(f, x, nullptr, false, 600, kRate);
  // 24 * 1024 samples give 47 blocks, enough to see the sign alternate many times.
  ASSERT_GE(frames.inRe.size(), 40u);
  for (size_t block = 0; block < frames.inRe.size(); ++block) {
    // Three bins make 1.5 cycles in a hop of 512 samples, so consecutive blocks would meet in
    // opposite phase. Reversing the sign of every other block makes up for that half cycle; an
    // even shift would need no flip.
    const float sign = (block % 2 == 0) ? -1.0f : 1.0f;  // the first block is block 1, odd
    const auto& inRe = frames.inRe[block];
    const auto& inIm = frames.inIm[block];
    const auto& outRe = frames.outRe[block];
    const auto& outIm = frames.outIm[block];
    ASSERT_EQ(outRe.size(), static_cast<size_t>(K));
    EXPECT_EQ(outRe[0], 0.0f);  // bin 0 never receives a value
    EXPECT_EQ(outIm[0], 0.0f);
    // Ends at bin 509, whose source is bin 512, the last of the 513.
    for (int b = 1; b < K - 3; ++b) {
      EXPECT_EQ(outRe[b], sign * inRe[b + 3]) << "block " << block << " bin " << b;
      EXPECT_EQ(outIm[b], sign * inIm[b + 3]);
    }
    // The sources of the top three bins would lie above the spectrum, so these bins are zero.
    for (int b = K - 3; b < K; ++b) EXPECT_EQ(outRe[b], 0.0f);
  }
  // With the flips the hops join: a steady tone three bins lower.
  const std::complex<double> a = ToneAt(run.i, {}, toneBin / N, 4 * N, 8 * N);
  // A second stretch later in the stream shows that the amplitude holds; hops that cancelled each
  // other would lower it.
  const std::complex<double> b = ToneAt(run.i, {}, toneBin / N, 14 * N, 8 * N);
  EXPECT_NEAR(std::abs(a), 0.25, 1e-3);
  EXPECT_NEAR(std::abs(b), 0.25, 1e-3);
  EXPECT_LT(std::abs(ToneAt(run.i, {}, (toneBin + 3) / N, 4 * N, 8 * N)), 1e-3);
}

TEST(FftFilter, InversionMirrorsTheBandBetweenItsLimits) {
  constexpr int N = 1024;
  const double binHz = kRate / N;
  const std::vector<float> x = Tone(16 * N, 20.0 / N, 0.5);
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_INVERT, FlatResponse(N, false));
  // The limits are bins 0 and 64, so a tone in bin 20 must appear in bin 64 - 20 = 44.
  f.SetInversionRange(0.0, 64 * binHz);
  const T_FilterRun run = RunFilter(f, x, nullptr, false, 512, kRate);
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 44.0 / N, 4 * N, 8 * N)), 0.25, 1e-3);
  EXPECT_LT(std::abs(ToneAt(run.i, {}, 20.0 / N, 4 * N, 8 * N)), 1e-3);

  // Equal limits, or limits in the wrong order, leave the spectrum alone.
  for (const auto& [from, to] : {std::pair{1000.0, 1000.0}, std::pair{3000.0, 1000.0}}) {
    CFftFilter g;
    SetUpFilter(&g, FFTFILT_OPT_INVERT, FlatResponse(N, false));
    g.SetInversionRange(from, to);
    const T_FilterRun same = RunFilter(g, x, nullptr, false, 512, kRate);
    // The output equals the delayed input, so the option alone changes nothing without a valid
    // range.
    EXPECT_LT(DelayError(same.i, x, N, 1.0f, N), 2e-6);
  }
}

TEST(FftFilter, SpecialRangesShiftAndAmplifyTheirBands) {
  constexpr int N = 1024;
  const double binHz = kRate / N;
  std::vector<float> x = Tone(16 * N, 30.0 / N, 0.4);
  AddTo(&x, Tone(16 * N, 100.0 / N, 0.4));
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(N, false));
  // Bins 90 .. 110 at half gain; bins 20 .. 40 moved 5 bins up (source cleared).
  EXPECT_EQ(f.SetSpecialRange(0, FFTFILT_RANGE_AMPLIFIER, 90 * binHz, 110 * binHz, 0.5, 0.5, 0, 0),
            1);
  EXPECT_EQ(
      f.SetSpecialRange(1, FFTFILT_RANGE_SHIFTER, 20 * binHz, 40 * binHz, 5 * binHz + 1, 1, 0, 0),
      1);
  // Slot 8 does not exist and is refused.
  EXPECT_EQ(f.SetSpecialRange(8, FFTFILT_RANGE_AMPLIFIER, 0, 1, 0, 0, 0, 0), 0);
  const T_FilterRun run = RunFilter(f, x, nullptr, false, 512, kRate);
  // The 0.4 tone measures 0.2, halved by the amplifier range to 0.1.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 100.0 / N, 4 * N, 8 * N)), 0.1, 1e-3);
  // Bin 30 moves to bin 35 at unchanged strength, and the next check finds its old place empty.
  EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 35.0 / N, 4 * N, 8 * N)), 0.2, 1e-3);
  EXPECT_LT(std::abs(ToneAt(run.i, {}, 30.0 / N, 4 * N, 8 * N)), 1e-3);
}

TEST(FftFilter, RejectsNegativeFrequenciesOfAnIqOutput) {
  constexpr int N = 1024;
  std::vector<float> i = Tone(16 * N, 64.0 / N, 0.3);
  std::vector<float> q = Tone(16 * N, 64.0 / N, 0.3, -std::numbers::pi / 2);  // +64 bins
  AddTo(&i, Tone(16 * N, 100.0 / N, 0.2));
  AddTo(&q, Tone(16 * N, 100.0 / N, -0.2, -std::numbers::pi / 2));  // -100 bins
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_IQ | FFTFILT_OPT_REJECT_NEGATIVE, FlatResponse(N, true));
  const T_FilterRun run = RunFilter(f, i, &q, true, 512, kRate);
  // The Q output is negated, so +64 bins comes out at -64 and -100 would be at +100.
  EXPECT_NEAR(std::abs(ToneAt(run.i, run.q, -64.0 / N, 4 * N, 8 * N)), 0.3, 1e-4);
  EXPECT_LT(std::abs(ToneAt(run.i, run.q, 100.0 / N, 4 * N, 8 * N)), 1e-5);
}

// ---- set-up -----------------------------------------------------------------------------------

TEST(FftFilter, NewResponseOfTheSameSizeKeepsTheFrameAnotherSizeRestarts) {
  constexpr int N = 1024;
  const std::vector<float> x = WhiteNoise(8 * N, 0.3, 6);
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(N, false));
  RunFilter(f, std::vector<float>(x.begin(), x.begin() + 4 * N), nullptr, false, 256, kRate);
  const std::vector<float> half = FlatResponse(N, false, 0.5f);
  ASSERT_EQ(f.SetResponse(half.data(), static_cast<int>(half.size())), 1);
  // The last of the 4 * N samples completed a half-frame that has not been transformed yet; the
  // new response must not discard it.
  EXPECT_EQ(f.GetFillIndex(), N / 2);
  std::vector<float> y(2 * N);
  T_ChunkInfo ci = TestBlockRecord(kRate, 4 * N, 2 * N);
  f.Process(x.data() + 4 * N, nullptr, y.data(), nullptr, &ci);
  // No restart: the first half-block overlaps the last frame at gain 1 (falling window) with the
  // first at gain 0.5 (rising window); from then on the gain is 0.5.
  for (int k = 0; k < N / 2; ++k) {
    const double s = std::sin(std::numbers::pi * k / N);
    // The old frame fades out as 1 - s * s while the new one at half gain fades in as s * s,
    // together 1 - 0.5 * s * s. The gain is 1 at k = 0 and 0.75 at k = 256.
    EXPECT_NEAR(y[k], x[4 * N + k - N] * (1.0 - 0.5 * s * s), 2e-6) << k;
  }
  for (int k = N / 2; k < 2 * N; ++k) EXPECT_NEAR(y[k], 0.5f * x[4 * N + k - N], 2e-6) << k;

  const std::vector<float> bigger = FlatResponse(2 * N, false);
  ASSERT_EQ(f.SetResponse(bigger.data(), static_cast<int>(bigger.size())), 1);
  EXPECT_EQ(f.GetFftSize(), 2 * N);
  // A different size cannot reuse the collected samples, so filling starts again from zero.
  EXPECT_EQ(f.GetFillIndex(), 0);
  const T_FilterRun after = RunFilter(f, x, nullptr, false, 256, kRate);
  // The delay has become 2 * N, and the output is silent for that long after the restart.
  EXPECT_LT(MaxAbs(after.i, 0, 2 * N), 1e-6);
  EXPECT_LT(DelayError(after.i, x, 2 * N, 1.0f, 2 * N), 2e-6);
}

TEST(FftFilter, ResponseSizesChooseN) {
  // Response points and the frame size they must lead to. A real frame has N / 2 + 1 bins, so 2049
  // points fit N = 4096; 2050 are still accepted there, while 2053 need 8192. With an I/Q option a
  // frame has N bins: 4096 points fit 4096, and 4097 need 8192. A single point gives the smallest
  // frame here, 16.
  struct Case {
    int options, count, n;
  } cases[] = {{0, 2049, 4096},
               {0, 2050, 4096},
               {0, 2053, 8192},
               {0, 1, 16},
               {0, 131073, 262144},
               {FFTFILT_OPT_IQ_INPUT, 4096, 4096},
               {FFTFILT_OPT_IQ_OUTPUT, 4097, 8192},
               {FFTFILT_OPT_IQ_INPUT, 131073, 262144}};
  for (const Case& c : cases) {
    // A new filter for each case, so that no earlier size or option carries over.
    CFftFilter f;
    f.SetOptions(c.options);
    const std::vector<float> r(c.count, 1.0f);
    EXPECT_EQ(f.SetResponse(r.data(), c.count), 1);
    EXPECT_EQ(f.GetFftSize(), c.n) << c.options << " " << c.count;
  }
  CFftFilter f;
  const std::vector<float> r(131074, 1.0f);
  // One point more than the largest case above is refused.
  EXPECT_EQ(f.SetResponse(r.data(), 131074), 0);
  EXPECT_EQ(f.SetResponse(r.data(), 0), 0);
  EXPECT_EQ(f.SetResponse(nullptr, 10), 0);
  // Refused responses leave a new filter without a frame.
  EXPECT_EQ(f.GetFftSize(), 0);
}

TEST(FftFilter, SetDecimationTakesPowersOfTwoUpTo256) {
  CFftFilter f;
  for (const auto& [asked, stored] :
       {std::pair{3, 1}, {2, 2}, {64, 64}, {256, 256}, {512, 1}, {0, 1}, {-4, 1}, {1, 1}}) {
    // Values that are not a power of two, or lie outside 1 to 256, are stored as 1 and so switch
    // decimation off; the return value tells the caller what was stored.
    EXPECT_EQ(f.SetDecimation(asked), stored) << asked;
    EXPECT_EQ(f.GetDecimation(), stored);
  }
  f.SetSampleRate(48000.0);
  f.SetDecimation(4);
  EXPECT_DOUBLE_EQ(f.GetOutputSampleRate(), 12000.0);
}

TEST(FftFilter, FailedAllocationLeavesTheFilterStoppedWithoutArrays) {
  CFftFilter f;
  SetUpFilter(&f, 0, FlatResponse(1024, false));
  const std::vector<float> r = FlatResponse(4096, false);
  {
    // Takes up the tracked heap for as long as it is in scope, so that the arrays for the larger
    // frame cannot be allocated.
    CTrackedHeapFiller full;
    EXPECT_EQ(f.SetResponse(r.data(), static_cast<int>(r.size())), 0);
  }
  // The former 1024-point set-up is not kept as a fallback: the filter stops and passes its input
  // through.
  EXPECT_EQ(f.IsRunning(), 0);
  std::vector<float> x = WhiteNoise(100, 0.5, 7), y(100);
  T_ChunkInfo ci = TestBlockRecord(kRate, 0, 100);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 0);
  EXPECT_EQ(y, x);
  // With memory available again, a new response alone is enough to restart the filter.
  EXPECT_EQ(f.SetResponse(r.data(), static_cast<int>(r.size())), 1);
  EXPECT_EQ(f.Process(x.data(), nullptr, y.data(), nullptr, &ci), 1);
}

// ---- output decimation ------------------------------------------------------------------------

TEST(FftFilter, DecimatedRealOutputKeepsTheLowBandAtTheLowerRate) {
  constexpr int N = 1024;
  constexpr int D = 4;
  std::vector<float> x = Tone(64 * N, 40.0 / N, 0.8);  // 1875 Hz, kept
  AddTo(&x, Tone(64 * N, 200.0 / N, 0.5));             // 9375 Hz, above 48000 / 8
  // Both window placements have their own path to the output and must give the same result.
  for (const int options : {0, FFTFILT_OPT_WINDOW_ON_OUTPUT}) {
    SCOPED_TRACE(options);
    CFftFilter f;
    SetUpFilter(&f, options, FlatResponse(N, false));
    EXPECT_EQ(f.SetDecimation(D), D);
    const T_FilterRun run = RunFilter(f, x, nullptr, false, 500, kRate);
    ASSERT_EQ(run.i.size(), x.size() / D);
    // The delay of 1024 input samples is 256 output samples, so the first index is -256.
    int64_t expectedIndex = -N / D;
    for (const T_ChunkInfo& ci : run.records) {
      EXPECT_DOUBLE_EQ(ci.PrecSamplingRate, kRate / D);
      // A call may yield no output sample; such a record has no index worth comparing.
      if (ci.NrSamplePoints == 0) continue;
      EXPECT_EQ(ci.SampleIndex, expectedIndex);
      const double t = static_cast<double>(ci.UnixDateAndTime - kTestStreamStart);
      // Index -256 at 12000 Hz means 0.021333 s before the stream start, the same moment as input
      // sample -1024.
      EXPECT_NEAR(t, static_cast<double>(expectedIndex * D) / kRate, 1e-9);
      // Each record has to continue where the previous one ended, without gap or overlap.
      expectedIndex += ci.NrSamplePoints;
    }
    // At 12000 Hz: 40 bins of 48000/1024 Hz are 40 * 4 / 1024 cycles per output sample; the
    // removed tone would alias to 12000 - 9375 Hz.
    const size_t from = 4 * N / D, length = 12 * N;
    EXPECT_NEAR(std::abs(ToneAt(run.i, {}, 40.0 * D / N, from, length)), 0.4, 2e-3);
    // (1024 - 800) / 1024 = 0.21875 cycles per sample, that is 2625 Hz, where the tone would fold
    // to if it were not removed before the rate is lowered.
    EXPECT_LT(std::abs(ToneAt(run.i, {}, (1024.0 - 4 * 200.0) / N, from, length)), 1e-4);
    // The output is the input, decimated and delayed by N input samples.
    double worst = 0.0;
    // The tone to be kept, alone: the output should contain nothing of the other one.
    const std::vector<float> kept = Tone(64 * N, 40.0 / N, 0.8);
    // Starts at j = 512, which matches input sample 4 * 512 - 1024 = 1024, so the index into kept
    // stays in range.
    for (size_t j = 2 * N / D; j < run.i.size(); ++j)
      worst = std::max(worst, static_cast<double>(std::fabs(run.i[j] - kept[j * D - N])));
    EXPECT_LT(worst, 2e-4);
  }
}

TEST(FftFilter, DecimatedIqOutputKeepsTheBandAroundZero) {
  constexpr int N = 1024;
  constexpr int D = 8;
  std::vector<float> i = Tone(64 * N, 24.0 / N, 0.6);
  // The output rate of 6000 Hz spans 128 bins, 64 on each side of zero: +24 is kept, -300 must go.
  std::vector<float> q = Tone(64 * N, 24.0 / N, 0.6, -std::numbers::pi / 2);  // +24 bins
  AddTo(&i, Tone(64 * N, 300.0 / N, 0.3));
  AddTo(&q, Tone(64 * N, 300.0 / N, -0.3, -std::numbers::pi / 2));  // -300 bins
  CFftFilter f;
  SetUpFilter(&f, FFTFILT_OPT_IQ, FlatResponse(N, true));
  f.SetDecimation(D);
  const T_FilterRun run = RunFilter(f, i, &q, true, 1000, kRate);
  ASSERT_EQ(run.i.size(), i.size() / D);
  const size_t from = 2 * N / D, length = 6 * N;
  // One output sample covers 8 input samples, so 24 bins become 24 * 8 / 1024 = 0.1875 cycles,
  // negative because Q is reversed.
  EXPECT_NEAR(std::abs(ToneAt(run.i, run.q, -24.0 * D / N, from, length)), 0.6, 2e-3);
  // With Q reversed, -300 bins would show at +2.34375 cycles per sample, which is the same as
  // 0.34375 once two whole cycles are dropped.
  EXPECT_LT(std::abs(ToneAt(run.i, run.q, (300.0 * D - 2 * N) / N, from, length)), 1e-4);
  EXPECT_TRUE(run.records.back().ProcessingFlags & CHUNK_INFO_COMPLEX);
}

}  // namespace
