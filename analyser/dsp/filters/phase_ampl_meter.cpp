// The phase and amplitude meter: configuration, the CW path over the Goertzel bank, the MSK path
// (mixer, decimator, squaring, FFT), the bin measurement and the getters.
#include "analyser/dsp/filters/phase_ampl_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/fft/fft_functions.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kStages = DECIMATOR_MAX_STAGES;
constexpr double kSecondsPerDay = 86400.0;

// A new value differs from the stored one when it lies outside a relative 1e-4 around it.
bool Differs(double value, double stored) {
  return value * 0.9999 > stored || stored > value * 1.0001;
}

// The floor makes the result 0 ... 1 for negative values too: -0.25 gives 0.75. Phases are reduced
// here in turns, in long double, before the conversion to radians, so a large count of whole turns
// does not cost precision.
double Fraction(long double x) { return static_cast<double>(x - std::floor(x)); }

double Power(const T_ComplexFloat& c) {
  return static_cast<double>(c.re) * c.re + static_cast<double>(c.im) * c.im;
}

// The code is stored on every call, but the text and the change counter only move when the text id
// differs, so repeated reports of one state count once.
void ShowStatus(T_PhaseAmplMeterState& m, int code, int textId, const char* text) {
  m.status_code = code;
  if (m.status_id == textId) return;
  std::snprintf(m.status_text, sizeof m.status_text, "%s", text);
  m.status_id = textId;
  ++m.status_changes;
}

// lo and hi are expected to be powers of two: from 16, d = 100 gives 128, and a d above hi gives
// hi.
int PowerOfTwoAtLeast(int d, int lo, int hi) {
  int n = lo;
  while (n < d && n < hi) n *= 2;
  return n;
}

// The value brought into -n pi ... n pi by removing the nearest whole multiple of n 2 pi.
double WrapPhase(double v, int n) {
  // An n of 0 or less asks for the unwrapped value. For n = 1, 4 rad is 0.64 turns, rounds to one
  // turn and gives -2.28 rad.
  if (n <= 0) return v;
  const double turn = n * kTwoPi;
  if (v >= 0.0) return v - turn * static_cast<int64_t>(v / turn + 0.5);
  return v + turn * static_cast<int64_t>(0.5 - v / turn);
}

// In CW mode the frequency is absolute; in MSK mode it is that of a line in the squared signal,
// relative to 0 Hz.
struct T_BinMeasurement {
  double frequency;  // Hz
  double amplitude;  // dB
  double phase;      // rad
};

// Frequency, amplitude and phase of bin i from its values in the current and previous block.
bool MeasureBin(T_PhaseAmplMeterState& m, int i, T_BinMeasurement* out) {
  if (m.N <= 0 || i < 0 || i >= m.nbins || i >= PAM_MAX_DFT || !(m.block_rate > 0.0)) return false;
  const T_ComplexFloat x = m.bins_cur[i];
  const T_ComplexFloat p = m.bins_prev[i];
  // A Hann window averages one half and a real sine puts half its amplitude on each side of the
  // spectrum, so a sine of amplitude 1 has the magnitude N / 4 and reads 0 dB.
  const double magnitude = std::sqrt(Power(x)) / (m.N / 4.0);
  // Squaring the MSK signal has doubled its level in dB, so 10 per decade brings it back: an
  // amplitude of 0.1 is 0.01 after squaring and still reads -20 dB.
  const double dBPerDecade = m.mode == PAM_MODE_CW ? 20.0 : 10.0;
  out->amplitude = magnitude > 0.0 ? dBPerDecade * std::log10(magnitude) : -999.0;

  // Phase advance over one block: the angle of x conj(p). Near +-pi the side of the stronger
  // neighbour tells in which direction the advance really went.
  double delta = SafeAtan2(static_cast<double>(x.re) * p.re + static_cast<double>(x.im) * p.im,
                           static_cast<double>(x.im) * p.re - static_cast<double>(x.re) * p.im);
  // Only a local peak is corrected, and only where both neighbours exist in the array. With the
  // lower neighbour stronger, an angle of +0.9 pi becomes -1.1 pi.
  if (std::fabs(delta) > 0.75 * kPi && i > 0 && i < PAM_MAX_DFT - 1) {
    const double lower = Power(m.bins_cur[i - 1]), upper = Power(m.bins_cur[i + 1]),
                 here = Power(x);
    if (here > lower && here > upper) {
      if (lower > upper && delta > 0.0) {
        delta -= kTwoPi;
      } else if (upper >= lower && delta < 0.0) {
        delta += kTwoPi;
      }
    }
  }
  const double blockSeconds = m.N / m.block_rate;
  if (m.mode == PAM_MODE_CW) {
    // The angle only shows the fraction of a turn; the whole turns come from the nominal
    // frequency. At 1000.3 Hz and blocks of 1 s, 1000 whole turns plus the measured 0.3 give
    // 1000.3 Hz.
    delta += kTwoPi * static_cast<int64_t>(blockSeconds * m.freq_nominal + 0.5);
  } else {  // the lines of the squared MSK signal lie at -+ msk_shift / 2
    const double h = m.msk_shift / 2.0;
    // The spectrum has 0 Hz at N / 2, so the lower half gets negative turns. The cast cuts towards
    // zero, hence the half with the matching sign: 25.6 turns become -26 below and 26 above.
    const int64_t turns = i < m.N / 2 ? static_cast<int64_t>(-0.5 - blockSeconds * h)
                                      : static_cast<int64_t>(blockSeconds * h + 0.5);
    delta += kTwoPi * turns;
  }
  out->frequency = delta / (kTwoPi * blockSeconds);

  const long double t =
      m.utc_lock ? m.block_tod : m.block_index / static_cast<long double>(m.block_rate);
  // Turns the bin back by the phase that a carrier of exactly freq_nominal has reached at time t,
  // so the result shows the signal's phase against that reference.
  const double phi = -kTwoPi * Fraction(t * m.freq_nominal);
  out->phase = SafeAtan2(x.re * std::cos(phi) - x.im * std::sin(phi),
                         x.re * std::sin(phi) + x.im * std::cos(phi));
  // Overwritten by every measured bin, including those read through PhaseAmplMeter_GetSpectrumBin,
  // so it belongs to the last bin measured and not necessarily to the peak.
  m.bin_phase = out->phase;
  return true;
}

// Both limits are inclusive, and of equal bins the lowest wins.
int StrongestBin(const T_ComplexFloat* bins, int from, int to) {
  int best = from;
  for (int i = from + 1; i <= to; ++i)
    if (Power(bins[i]) > Power(bins[best])) best = i;
  return best;
}

// --- CW ---

// Called by the Goertzel bank at the end of each block.
void CwBlockDone(void* user, const T_ComplexFloat* results, int count) {
  // Runs inside the bank's Process call, while PhaseAmplMeter_ProcessSamples holds the lock, so it
  // must not lock again or call the getters.
  auto& m = *static_cast<T_PhaseAmplMeter*>(user);
  count = std::min(count, GOERTZEL_MAX_FILTERS);
  // The old values have to move before the new ones arrive, because MeasureBin takes the phase
  // advance between the two.
  std::memcpy(m.bins_prev, m.bins_cur, sizeof(T_ComplexFloat) * count);
  std::memcpy(m.bins_cur, results, sizeof(T_ComplexFloat) * count);
  const int peak = StrongestBin(m.bins_cur, 0, count - 1);
  T_BinMeasurement bin;
  // The first block after a restart has no predecessor to compare with; it only fills the bins.
  if (m.block_count >= 1 && m.block_time > 0.0 && MeasureBin(m, peak, &bin)) {
    m.peaks[0] = {bin.frequency, bin.amplitude, peak};
    m.npeaks = 1;
    m.freq_measured = bin.frequency;
    m.ampl_db = bin.amplitude;
    if (m.utc_lock && m.block_tod < m.prev_block_tod) m.phase = 0.0;  // midnight passed
    // The frequency error times the block length is the phase gained: 0.01 Hz over 10 s is 0.1
    // turn, or 0.63 rad. A step of 4 turns or more, such as 0.5 Hz over 10 s, is not added.
    const double b = (bin.frequency - m.freq_nominal) * kTwoPi * m.block_time;
    if (b > -8.0 * kPi && b < 8.0 * kPi) m.phase += b;
    m.abs_phase = bin.phase;
  }
  // block_count starts again with each changed configuration, while blocks_done goes on until a
  // forced Init.
  ++m.block_count;
  ++m.blocks_done;
  m.prev_block_tod = m.block_tod;
}

// Feeds the bank piece by piece, each piece ending at the latest at the end of the block being
// filled, so that every block gets the time of its own centre.
void ProcessCw(T_PhaseAmplMeter& m, const float* re, const float* im, const T_ChunkInfo& info,
               double rate) {
  const int n = static_cast<int>(info.NrSamplePoints);
  const long double utc = info.UnixDateAndTime;
  for (int done = 0; done < n;) {
    const int size = m.goertzel.GetBlockSize();
    // Without a block length there is nothing to fill.
    if (size <= 0) return;
    const int toEnd = m.goertzel.GetSamplesToBlockEnd();
    const int piece = std::min(n - done, toEnd);
    // done + toEnd is where the block ends, counted from the start of this input; half a block
    // earlier is its centre. That may lie before the input: with done = 0, toEnd = 200 and a size
    // of 1000 it is 300 samples before utc.
    const long double centre = utc + (done + toEnd - size / 2) / static_cast<long double>(rate);
    m.block_tod = std::fmod(centre, static_cast<long double>(kSecondsPerDay));
    // Rate, time and index must be set before the bank runs, since CwBlockDone reads them during
    // the call.
    m.block_rate = rate;
    m.block_index = info.SampleIndex + done + toEnd - size / 2;
    if (m.goertzel.Process(re + done, im != nullptr ? im + done : nullptr, piece, CwBlockDone, &m) >
        0) {
      // Reached only when a block has been completed, so the rate does not change in the middle of
      // one.
      m.goertzel.SetSampleRate(rate);  // follows the input rate from block to block
      m.rate = rate;
      m.N = m.goertzel.GetBlockSize();
      m.block_time = m.N / rate;
    }
    done += piece;
  }
}

// --- MSK ---

void MskBlockDone(T_PhaseAmplMeterState& m) {
  std::memcpy(m.bins_prev, m.bins_cur, sizeof(T_ComplexFloat) * m.N);
  std::memcpy(m.bins_cur, m.spectrum, sizeof(T_ComplexFloat) * m.N);
  if (m.block_count <= 0) {
    ShowStatus(m, PAM_STATUS_WAITING, PAM_TEXT_WAITING, "Waiting for next block (DFT)");
  } else {
    T_BinMeasurement lines[2];
    bool measured = true;
    // Each line is searched around its expected place, at least one bin to either side; for N =
    // 1024 it is 16 bins.
    const int reach = std::max(1, m.N / 64);
    for (int d = 0; d < 2 && measured; ++d) {
      // Half the shift, converted from Hz to bins and counted from the centre bin. A shift of 100
      // Hz at a rate of 500 Hz and N = 1024 gives 102.4 bins, so the lines are expected at bins
      // 410 and 614.
      const double offset = (d == 0 ? -1.0 : 1.0) * (m.msk_shift / 2.0) * (m.N / m.rate);
      const int expected = static_cast<int>(std::floor(offset + m.N / 2 + 0.5));
      const int from = std::clamp(expected - reach, 0, m.N - 1);
      const int to = std::clamp(expected + reach, 0, m.N - 1);
      const int bin = StrongestBin(m.bins_cur, from, to);
      measured = MeasureBin(m, bin, &lines[d]);
      if (measured) m.peaks[d] = {lines[d].frequency, lines[d].amplitude, bin};
    }
    // The averaged results need both lines; if either fails, they keep their previous values.
    if (measured) {
      m.npeaks = 2;
      m.ampl_db = (lines[0].amplitude + lines[1].amplitude) / 2.0;
      // The squared signal has twice the carrier offset.
      m.freq_measured = m.freq_nominal + (lines[0].frequency + lines[1].frequency) / 4.0;
      // Lines at -49.8 and +50.2 Hz add up to 0.4, which is a carrier offset of 0.1 Hz; over a
      // block of 10 s the phase grows by one turn.
      m.phase += (m.freq_measured - m.freq_nominal) * kTwoPi * m.block_time;
    }
  }
  // Starts the next block at index 0, so the blocks follow each other without overlap.
  m.dft_pos = 0;
  ++m.block_count;
  ++m.blocks_done;
  m.prev_block_tod = m.block_tod;
}

// One decimated mixer output: squared, windowed into the FFT block.
void MskSample(T_PhaseAmplMeterState& m, T_ComplexFloat v) {
  // Squaring removes the sign changes that the data puts on the MSK signal and leaves two steady
  // lines.
  const double re =
      static_cast<double>(v.re) * v.re - static_cast<double>(v.im) * v.im;  // (m - j l)^2
  // The minus sign conjugates the product. The mixer's output turns backwards for a signal above
  // the nominal frequency, so this makes a positive offset a positive frequency.
  const double im = -2.0 * static_cast<double>(v.re) * v.im;
  // Keeps the index inside the block whatever N has become since the last sample.
  if (m.dft_pos < 0 || m.dft_pos >= m.N) m.dft_pos = 0;
  const double weight =
      m.N < 5 ? 1.0 : TaperWindowValue(GOERTZEL_HANN, static_cast<double>(m.dft_pos) / m.N);
  m.dft_re[m.dft_pos] = static_cast<float>(re * weight);
  m.dft_im[m.dft_pos] = static_cast<float>(im * weight);
  if (++m.dft_pos < m.N) return;
  ComplexFFT_Float(m.N, m.dft_re, m.dft_im);
  for (int k = 0; k < m.N; ++k) {
    // Rotates the FFT's order by half its length, so the bins run from the lowest negative
    // frequency upwards with 0 Hz at k = N / 2. MeasureBin and the line search in MskBlockDone
    // count on this order.
    const int j = (k + m.N / 2) % m.N;
    m.spectrum[k] = {m.dft_re[j], m.dft_im[j]};
  }
  MskBlockDone(m);
}

void ProcessMsk(T_PhaseAmplMeterState& m, const float* re, const float* im, const T_ChunkInfo& info,
                double rate) {
  m.block_rate = m.decim > 1 ? rate / m.decim : rate;
  const double step = kTwoPi * m.freq_nominal / rate;
  if (m.utc_lock) {
    const long double tod = std::fmod(static_cast<long double>(info.UnixDateAndTime),
                                      static_cast<long double>(kSecondsPerDay));
    // With the UTC lock the oscillator is set anew for each input block from the time of day, so
    // its phase does not depend on when the meter was started. Without it the phase runs on from
    // the last block.
    m.nco_phase = kTwoPi * Fraction(tod * m.freq_nominal);
  }
  const int n = static_cast<int>(info.NrSamplePoints);
  for (int k = 0; k < n; ++k) {
    const double c = std::cos(m.nco_phase), s = std::sin(m.nco_phase);
    m.nco_phase += step;
    // One subtraction is enough as long as the nominal frequency does not exceed the sample rate.
    if (m.nco_phase > kTwoPi) m.nco_phase -= kTwoPi;
    T_ComplexFloat mixed;
    if (im == nullptr) {
      mixed = {static_cast<float>(re[k] * c), static_cast<float>(re[k] * s)};
    } else {
      // The conjugate of the usual down-mix, matching the real case above, which it equals when im
      // is 0.
      mixed = {static_cast<float>(re[k] * c + im[k] * s),
               static_cast<float>(re[k] * s - im[k] * c)};
    }
    T_ComplexFloat decimated;
    // Gives an output only for some of the inputs, so MskSample runs at the decimated rate.
    if (Decimator_ChainStep(m.decimator, kStages, mixed, &decimated)) MskSample(m, decimated);
  }
}

}  // namespace

T_PhaseAmplMeter::T_PhaseAmplMeter() {
  // Clears the plain state only; the mutex and the Goertzel bank are outside it and have their own
  // constructors. The cleared magic keeps the meter inactive until PhaseAmplMeter_Init.
  std::memset(static_cast<T_PhaseAmplMeterState*>(this), 0, sizeof(T_PhaseAmplMeterState));
}

void PhaseAmplMeter_Init(T_PhaseAmplMeter* meter, int mode, double inputRate, double frequency,
                         double bandwidth, double avgTime, bool force) {
  if (meter == nullptr) return;
  std::lock_guard<std::mutex> guard(meter->lock);
  T_PhaseAmplMeterState& m = *meter;
  if (m.magic != PAM_MAGIC) force = true;
  bool changed = false;
  if (force) {
    // m refers to the plain state alone, so the lock held here survives; the bank has to be
    // cleared separately.
    std::memset(&m, 0, sizeof m);
    meter->goertzel.Clear();
    m.magic = PAM_MAGIC;
    m.ampl_db = -999.0;
    changed = true;
  }
  // The comparison also turns a value that is not a number into 1 s; the bandwidth below is
  // treated the same way.
  avgTime = avgTime >= 1.0 ? std::min(avgTime, 300.0) : 1.0;
  if (!(bandwidth >= 0.1)) bandwidth = 0.1;
  double effective = bandwidth;
  if (mode == PAM_MODE_MSK) {
    // MSK needs more room than its shift: 100 Hz gives an effective 150 Hz. The effective value is
    // the one stored, so it is also the one compared below.
    effective = 1.5 * bandwidth;
    m.msk_shift = bandwidth;
  }
  // Has to come before the new values are stored further down, or no change would ever be seen.
  changed |= Differs(frequency, m.freq_nominal) || Differs(avgTime, m.avg_time) ||
             Differs(effective, m.bandwidth) || mode != m.mode;
  if (!(inputRate >= 1.0)) {
    m.status_code = PAM_STATUS_BAD_RATE;
    return;
  }
  // Aims at a decimated rate of about twice the effective bandwidth: 48000 Hz and 150 Hz ask for a
  // ratio of 160. The upper bound keeps the cast in range.
  const int wanted = std::max(static_cast<int>(std::min(inputRate / (2.0 * effective), 1e9)), 4);
  const double previousInputRate = m.input_rate;
  m.mode = mode;
  m.freq_nominal = frequency;
  m.input_rate = inputRate;
  if (mode == PAM_MODE_CW) {
    // PhaseAmplMeter_ProcessSamples updates input_rate too, so this compares with the latest rate
    // received and a slow drift does not add up to a restart.
    changed |= Differs(inputRate, previousInputRate);
    m.rate = inputRate;
    const int d = static_cast<int>(std::min(avgTime * m.rate + 0.5, 2147483647.0));
    // Small rate drifts keep the block length, so they do not restart the measurement.
    if (force || changed || std::abs(d - m.N) > 10) m.N = d;
  } else {
    // In MSK mode a new input rate alone does not restart the measurement, only a different
    // decimation ratio does.
    const int ratio = std::max(FindBestDecimationRatio(wanted, kStages), 1);
    changed |= ratio != m.decim;
    m.rate = inputRate / ratio;
  }
  m.avg_time = avgTime;
  if (force || changed) {
    m.bandwidth = effective;
    // Done only on a change, so that repeated calls with the same settings leave the decimator's
    // running state alone.
    m.decim = Decimator_InitChain(m.decimator, kStages, wanted, nullptr);
    m.block_tod = m.prev_block_tod = 0.0L;
    m.phase = 0.0;
  }
  m.freq_start = frequency;
  m.dft_mode = 0;
  if (mode == PAM_MODE_MSK) {
    m.dft_mode = 1;
    const int d = static_cast<int>(std::min(avgTime * m.rate + 0.5, 1e9));
    // The FFT needs a power of two, so the block may last longer than asked: 10 s at 300 Hz are
    // 3000 samples and become 4096, or 13.7 s, if PAM_MAX_DFT allows it.
    m.N = PowerOfTwoAtLeast(d, 16, PAM_MAX_DFT);
    m.nbins = m.N;
    m.freq_start = 0.0;
  }
  if (mode == PAM_MODE_CW) {
    const double df = m.rate / m.N;
    // At least 3 filters, so that the middle one has a neighbour on each side for the direction
    // test in MeasureBin.
    const int bins = std::clamp(static_cast<int>(std::min(m.bandwidth / df + 0.499, 1e9)), 3,
                                GOERTZEL_MAX_FILTERS);
    // Puts freq_nominal on a filter: with 5 filters the first lies 2 df below it and the middle
    // one hits it. An even number leaves one more filter above than below.
    const double firstFilter = m.freq_start - ((bins - 1) / 2) * df;
    // The bank may not match the wanted layout even when no setting differs, and then it has to be
    // set up again as well.
    if (m.N != meter->goertzel.GetBlockSize() || bins != meter->goertzel.GetNumFilters())
      changed = true;
    m.nbins = bins;
    if (changed) {
      meter->goertzel.Init(m.N, bins, GOERTZEL_HANN, m.rate, firstFilter, df);
      std::memset(m.bins_cur, 0, sizeof m.bins_cur);
      std::memset(m.bins_prev, 0, sizeof m.bins_prev);
    }
  }
  // Counted after every reason for a change is known: a new block length restarts the count
  // too, so the first block after it is never compared with cleared bins.
  if (changed) {
    m.block_count = 0;
    m.dft_pos = 0;
    ShowStatus(m, PAM_STATUS_COLLECTING, PAM_TEXT_COLLECTING, "Collecting data for 1st block");
  }
  if (force || changed) m.block_time = m.N / m.rate;
}

bool PhaseAmplMeter_IsValid(T_PhaseAmplMeter* meter) {
  if (meter == nullptr) return false;
  std::lock_guard<std::mutex> guard(meter->lock);
  return meter->magic == PAM_MAGIC;
}

// Holds the lock for the whole block, so a getter waits and sees the state between two calls. The
// samples of a block with a rate below 1 Hz are dropped.
void PhaseAmplMeter_ProcessSamples(T_PhaseAmplMeter* meter, const float* re, const float* im,
                                   const T_ChunkInfo* chunkInfo) {
  if (meter == nullptr || chunkInfo == nullptr || re == nullptr) return;
  std::lock_guard<std::mutex> guard(meter->lock);
  T_PhaseAmplMeter& m = *meter;
  if (m.magic != PAM_MAGIC) return;
  const double rate = chunkInfo->PrecSamplingRate;
  if (!(rate >= 1.0)) {
    m.status_code = PAM_STATUS_BAD_RATE;
    return;
  }
  // Read anew for each block and set first, because both paths choose their time reference by it.
  m.utc_lock = (chunkInfo->ProcessingFlags & CHUNK_INFO_PHASES_LOCKED_TO_UTC) != 0;
  m.input_rate = rate;
  if (m.mode == PAM_MODE_CW) {
    ProcessCw(m, re, im, *chunkInfo, rate);
  } else if (m.mode == PAM_MODE_MSK) {
    ProcessMsk(m, re, im, *chunkInfo, rate);
  }
}

// The stored phase goes on accumulating and only the returned copy is wrapped, so callers may use
// different n on the same meter.
double PhaseAmplMeter_GetPhase(T_PhaseAmplMeter* meter, int n) {
  if (meter == nullptr) return 0.0;
  std::lock_guard<std::mutex> guard(meter->lock);
  return meter->magic == PAM_MAGIC ? WrapPhase(meter->phase, n) : 0.0;
}

// Only the CW path updates this value; MSK blocks leave it as it was.
double PhaseAmplMeter_GetAbsPhase(T_PhaseAmplMeter* meter, int n) {
  if (meter == nullptr) return 0.0;
  std::lock_guard<std::mutex> guard(meter->lock);
  return meter->magic == PAM_MAGIC ? WrapPhase(meter->abs_phase, n) : 0.0;
}

// -9999 means no usable meter, while -999 comes from a valid one that has measured nothing yet or
// found no signal.
double PhaseAmplMeter_GetAmplitude_dB(T_PhaseAmplMeter* meter) {
  if (meter == nullptr) return -9999.0;
  std::lock_guard<std::mutex> guard(meter->lock);
  return meter->magic == PAM_MAGIC ? meter->ampl_db : -9999.0;
}

double PhaseAmplMeter_GetFrequency(T_PhaseAmplMeter* meter) {
  if (meter == nullptr) return 0.0;
  std::lock_guard<std::mutex> guard(meter->lock);
  return meter->magic == PAM_MAGIC ? meter->freq_measured : 0.0;
}

// Measures the bin afresh from the last two blocks, under the lock because MeasureBin also writes
// bin_phase. -10000 marks a bin that cannot be measured; an empty one reads -999.
double PhaseAmplMeter_GetSpectrumBin(T_PhaseAmplMeter* meter, int i) {
  if (meter == nullptr) return -10000.0;
  std::lock_guard<std::mutex> guard(meter->lock);
  T_BinMeasurement bin;
  if (meter->magic != PAM_MAGIC || i < 0 || i >= PAM_MAX_DFT || i >= meter->nbins ||
      !MeasureBin(*meter, i, &bin))
    return -10000.0;
  return bin.amplitude;
}
