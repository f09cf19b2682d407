// The FSK demodulator's band-pass against scipy's Butterworth band-pass of the same order and
// band edges: the responses agree across the band and its skirts; bands it cannot have leave
// the filter as it was.
#include "analyser/digimodes/fsk_bandpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/dsp/filters/dsp_filter.h"
#include "analyser/testing/python_reference.h"

namespace {

// |H| of the record's second-order sections at f.
double Response(const T_DspFilter& f, double frequency, double rate) {
  // This is z^-1 on the unit circle: a delay of one sample turns the phase back by 2 pi frequency
  // / rate.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
  std::complex<double> h = 1.0;
  // Each section takes three coefficients, so a count of 5 runs j = 0 and 3 and stops at 6. The
  // denominator's leading 1 is implied, since the design stores 0 in b[j].
  for (int j = 0; j + 2 <= f.count; j += 3)
    h *= (double(f.a[j]) + double(f.a[j + 1]) * z1 + double(f.a[j + 2]) * z1 * z1) /
         (1.0 + double(f.b[j + 1]) * z1 + double(f.b[j + 2]) * z1 * z1);
  return std::abs(h);
}

TEST(FskBandpass, MatchesScipysButterworth) {
  struct Case {
    double centre, bandwidth, rate;
  };
  const Case cases[] = {{1270.0, 300.0, 48000.0},
                        {1200.0, 1200.0, 48000.0},
                        {2200.0, 1200.0, 11025.0},
                        {1585.0, 45.45, 48000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    T_DspFilter f{};
    ASSERT_TRUE(DesignFskBandpass(c.centre, c.bandwidth, c.rate, &f));
    EXPECT_EQ(f.count, 5);
    EXPECT_NEAR(Response(f, c.centre, c.rate), 1.0, 1e-4);
    std::vector<double> at;
    // Offsets are in bandwidths, so +-0.5 are the band edges. For 1200 Hz with bandwidth 1200, k =
    // -1 lands on the zero at 0 Hz and k = -3 on -2400 Hz, where real coefficients give the same
    // magnitude as at 2400 Hz.
    for (double k : {-3.0, -1.0, -0.5, -0.25, 0.25, 0.5, 1.0, 3.0})
      at.push_back(c.centre + k * c.bandwidth);
    // The reference is divided by its own gain at fc, because the design is scaled to 1 there.
    const std::vector<double> ref = RunPythonForNumbers(
        "import numpy as np, scipy.signal as ss\n"
        "fc, bw, fs = " +
        std::to_string(c.centre) + ", " + std::to_string(c.bandwidth) + ", " +
        std::to_string(c.rate) +
        "\n"
        "sos = ss.butter(2, [fc - bw / 2, fc + bw / 2], btype='bandpass', fs=fs, output='sos')\n"
        "w, h = ss.sosfreqz(sos, worN=np.array(" +
        PythonList(at.data(), static_cast<int>(at.size())) +
        "), fs=fs)\n"
        "w0, h0 = ss.sosfreqz(sos, worN=np.array([fc]), fs=fs)\n"
        "print(' '.join(repr(v) for v in np.abs(h) / np.abs(h0[0])))\n");
    ASSERT_EQ(ref.size(), at.size());
    // The absolute part of the tolerance is needed where the reference is near 0, as at 0 Hz.
    for (size_t i = 0; i < at.size(); ++i)
      EXPECT_NEAR(Response(f, at[i], c.rate), ref[i], 1e-3 + 1e-3 * ref[i]) << at[i];
  }
}

TEST(FskBandpass, BandsItCannotHave) {
  T_DspFilter f{};
  // A successful design would write 5 here, so 7 shows whether the record was touched.
  f.count = 7;
  // In turn: a low edge of -50 Hz, a high edge of 4050 Hz above half the rate (4000), no width, no
  // rate.
  for (auto [centre, bandwidth, rate] : {std::tuple{100.0, 300.0, 8000.0},
                                         {3900.0, 300.0, 8000.0},
                                         {1000.0, 0.0, 8000.0},
                                         {1000.0, 100.0, 0.0}}) {
    EXPECT_FALSE(DesignFskBandpass(centre, bandwidth, rate, &f)) << centre;
    EXPECT_EQ(f.count, 7);
  }
}

}  // namespace
