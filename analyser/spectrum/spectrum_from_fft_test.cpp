/*
 * Checks the FFT-to-record conversion through its public function, with settings and peers set by
 * hand. The fixture zeroes the global settings and peer table around each test and owns one
 * record, which the calls may replace through its address. The tests go through the frequency
 * axis, magnitudes and units, complex output, time stamps, direction finding and refused
 * arguments. Two of them run a real FFT on a synthetic tone, so the expected bin and level follow
 * from arithmetic.
 */
#include "analyser/spectrum/spectrum_from_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "analyser/common/units.h"
#include "analyser/dsp/fft/cfft.h"
#include "analyser/settings/user_config.h"

namespace {

// The sample buffer of these tests is only a frequency: the peer reads it back.
const T_BigBuffer* BufferMixingAt(const double* frequency) {
  // The code under test only hands this pointer on to the peer, so it need not point to a real
  // buffer. The double must outlive the call, as FakeNcoFrequency reads through it.
  return reinterpret_cast<const T_BigBuffer*>(frequency);
}
double FakeNcoFrequency(const T_BigBuffer* buffer) {
  return *reinterpret_cast<const double*>(buffer);
}

// Settings and peers start from zero in every test, and the test's record is freed.
class SpectrumFromFft : public ::testing::Test {
 protected:
  SpectrumFromFft() { Reset(); }
  ~SpectrumFromFft() override {
    // Frees whatever record the last call left here, which need not be the one the fixture started
    // with.
    DeleteSpectrum(&record);
    Reset();
  }
  static void Reset() {
    // UConfig is global, so a setting left by one test would otherwise steer the next. Zeroed
    // settings mean a real FFT, no calibrated centre and a rate divisor of 0, which counts as
    // undecimated.
    std::memset(&UConfig, 0, sizeof(UConfig));
    SPEC_Peers = T_SpectrumPeers{};
    AdcFullScaleInputVoltage = 1.0;
  }
  T_FftParams& Params(int analyser = 0, int channel = 0) {
    return UConfig.Fft[analyser].Params[channel];
  }
  T_SPECTRUM* record = NewDefaultSpectrum();
};

// The bin width is 48000 / 1024 = 46.875 Hz in all rows but the short one, where length 2 is
// raised to 4 and gives 48000 / 4 = 12000 Hz. The first bin is the centre minus 24000 Hz
// undecimated, or minus 12000 Hz with divisor 2: 10000 - 12000 = -2000. Real and whole-length
// output starts at 0 Hz even with an oscillator present.
TEST_F(SpectrumFromFft, FrequencyAxisFollowsTheFftKindAndTheDecimation) {
  SPEC_Peers.BigBufGetNcoFrequency = FakeNcoFrequency;
  const double nco = 10000.0;
  struct Case {
    const char* what;
    int mode, complexFft, rateDivisor, fftLength, values, analyser;
    bool withBuffer, applyCalibration;
    int bins;
    double binWidth, firstBin;
  } cases[] = {
      {"real 1024 points", 0, 0, 1, 1024, 4096, 0, true, false, 512, 46.875, 0.0},
      {"complex, divisor 1", 0, 1, 1, 1024, 4096, 0, true, false, 1024, 46.875, -14000.0},
      {"complex, divisor 2", 0, 2, 2, 1024, 4096, 0, true, false, 512, 46.875, -2000.0},
      {"complex without a buffer", 0, 1, 1, 1024, 4096, 1, false, false, 1024, 46.875, -24000.0},
      {"calibrated centre of analyser 1 holds for 2", 0, 1, 1, 1024, 4096, 1, true, true, 1024,
       46.875, 5000.0 - 24000.0},
      {"whole length", 4, 1, 2, 1024, 4096, 0, true, false, 1024, 46.875, 0.0},
      {"length 2 is taken as 4", 0, 0, 1, 2, 16, 0, false, false, 2, 12000.0, 0.0},
      {"fewer values than bins", 0, 0, 1, 1024, 100, 0, false, false, 100, 46.875, 0.0},
  };
  for (const Case& c : cases) {
    // The record is carried from case to case while the settings are not, so the cases also run on
    // a record last filled with another bin count.
    Reset();
    SPEC_Peers.BigBufGetNcoFrequency = FakeNcoFrequency;
    Params(c.analyser).ComplexFFT = c.complexFft;
    Params(c.analyser).RateDivisor = c.rateDivisor;
    Params(c.analyser).PhysicalUnit = UNIT_V_NRM;
    UConfig.Fft[0].ApplyFOCalib = c.applyCalibration;
    // Set in every case but used only where calibration is on. It differs from the oscillator's
    // 10000 Hz, so taking the wrong centre shows in the first bin.
    UConfig.Fft[0].Params[0].CenterFrequency = 5000.0;
    std::vector<float> values(c.values, 0.25f);
    ASSERT_EQ(SpectrumFromFftOutput(&record, c.mode, 3, 0, values.data(), nullptr, c.values,
                                    48000.0, 7.1e6, c.fftLength, -1.5, c.analyser, 0,
                                    c.withBuffer ? BufferMixingAt(&nco) : nullptr, nullptr),
              1)
        << c.what;
    EXPECT_EQ(record->iNrOfBins, c.bins) << c.what;
    EXPECT_EQ(record->iFftLength, std::max(c.fftLength, 4)) << c.what;
    EXPECT_DOUBLE_EQ(record->dblBinWidth_Hz, c.binWidth) << c.what;
    EXPECT_DOUBLE_EQ(record->dblOffset_Hz, c.firstBin) << c.what;
    EXPECT_EQ(record->iDataType, SPEC_DT_FLOAT_ARRAY) << c.what;
    EXPECT_EQ(record->dblVfoFreq_Hz, 7.1e6) << c.what;
    EXPECT_EQ(record->iWindowFunc, 3) << c.what;
    EXPECT_EQ(record->dblScaleOffset, -1.5) << c.what;
    EXPECT_EQ(record->dblScaleFactor, 1.0) << c.what;
    EXPECT_EQ(SpectrumIsValid(record), 1) << c.what;
  }
}

// A sine of amplitude 0.5 centred on bin 64 of a 1024-point real FFT.
std::vector<float> SineOnBin64() {
  std::vector<float> samples(1024);
  for (int i = 0; i < 1024; ++i) {
    // Exactly 64 cycles fit into the 1024 samples, so the tone falls on one bin and does not leak
    // into its neighbours.
    samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 64.0 * i / 1024.0));
  }
  return samples;
}

// Uses analyser 1, channel 2, whose settings differ from the zeroed ones of the other channels, so
// reading the wrong channel would show in the unit and the average count.
TEST_F(SpectrumFromFft, MagnitudesOfARealFftAreStoredInTheChannelsUnit) {
  Cfft fft(1024, false, false, 0, 1);
  std::vector<float> samples = SineOnBin64();
  std::vector<float> magnitudes(512);
  fft.Transform(samples.data(), 1, 0, 1.0f, magnitudes.data(), 512);

  Params(1, 2).PhysicalUnit = UNIT_V_NRM;
  Params(1, 2).Average = 4;
  ASSERT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, magnitudes.data(), nullptr, 512, 48000.0, 0.0,
                                  1024, 0.0, 1, 2, nullptr, nullptr),
            1);
  EXPECT_EQ(std::memcmp(SpectrumFloats(record), magnitudes.data(), 512 * sizeof(float)), 0)
      << "values in the normalised unit are stored as the FFT gave them";
  EXPECT_EQ(record->iScaleUnit, UNIT_V_NRM);
  EXPECT_EQ(record->iAvrgCount, 4);
  // The bin holds the sine's amplitude, 0.5. Bin 70, six bins away, must be empty because the tone
  // does not leak.
  EXPECT_NEAR(SpectrumGetMagnitude(record, 64), 0.5, 1e-4);
  EXPECT_NEAR(SpectrumGetMagnitude(record, 70), 0.0, 1e-4);

  Params(1, 2).PhysicalUnit = UNIT_dB;
  ASSERT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, magnitudes.data(), nullptr, 512, 48000.0, 0.0,
                                  1024, 0.0, 1, 2, nullptr, nullptr),
            1);
  EXPECT_EQ(record->iScaleUnit, UNIT_dB);
  // 20 * log10(0.5) is about -6.02. The stored float is checked here and the accessor's result on
  // the next line, so the record must hold dB already and the accessor must not convert it twice.
  EXPECT_NEAR(SpectrumFloats(record)[64], 20.0 * std::log10(0.5), 1e-3);
  EXPECT_NEAR(SpectrumGetLevel_dB(record, 64), -6.0206, 1e-3);
  // Bin 200 holds only rounding noise; below -100 dB means less than 0.00001 of an amplitude of 1.
  EXPECT_LT(SpectrumFloats(record)[200], -100.0f);

  // The whole-length mode stores the values as they are, whatever the unit.
  ASSERT_EQ(SpectrumFromFftOutput(&record, 4, 0, 0, magnitudes.data(), nullptr, 512, 48000.0, 0.0,
                                  1024, 0.0, 1, 2, nullptr, nullptr),
            1);
  // Whole length offers 1024 bins, but only 512 values were given, and the smaller number wins.
  EXPECT_EQ(record->iNrOfBins, 512);
  EXPECT_EQ(SpectrumFloats(record)[64], magnitudes[64]);
}

TEST_F(SpectrumFromFft, ComplexOutputBecomesAComplexArray) {
  // An I/Q tone at +3 bins of a 256-point complex FFT.
  Cfft fft(256, true, true, 0, 1);
  // 256 samples as interleaved (re, im) pairs make 512 floats.
  std::vector<float> samples(512);
  for (int i = 0; i < 256; ++i) {
    const double phase = 2.0 * std::numbers::pi * 3.0 * i / 256.0;
    samples[2 * i] = static_cast<float>(0.25 * std::cos(phase));
    samples[2 * i + 1] = static_cast<float>(0.25 * std::sin(phase));
  }
  std::vector<float> output(512);
  fft.Transform(samples.data(), 1, 0, 1.0f, output.data(), 256);
  Params().ComplexFFT = 2;
  // Set to dB on purpose: complex output must ignore the channel's unit and be marked as
  // normalised, with its values unchanged.
  Params().PhysicalUnit = UNIT_dB;

  // The record must start as a float array, or the change of type below would prove nothing.
  ASSERT_EQ(record->iDataType, SPEC_DT_FLOAT_ARRAY);
  ASSERT_EQ(SpectrumFromFftOutput(&record, 2, 0, 0, output.data(), nullptr, 512, 8000.0, 0.0, 256,
                                  0.0, 0, 0, nullptr, nullptr),
            1)
      << "data type 0 takes the mode's own: the record is made anew as complex";
  EXPECT_EQ(record->iDataType, SPEC_DT_COMPLEX_ARRAY);
  EXPECT_EQ(record->iCompsPerBin, 2);
  EXPECT_EQ(record->iNrOfBins, 256);
  EXPECT_EQ(record->iScaleUnit, UNIT_V_NRM);
  // No buffer gives a centre of 0 Hz and the divisor is 0, so bin 0 lies at 0 - 8000 / 2 = -4000
  // Hz.
  EXPECT_DOUBLE_EQ(record->dblOffset_Hz, -4000.0);
  EXPECT_EQ(std::memcmp(SpectrumFloats(record), output.data(), 512 * sizeof(float)), 0);
  int peak = 0;
  for (int bin = 1; bin < 256; ++bin) {
    if (SpectrumGetMagnitude(record, bin) > SpectrumGetMagnitude(record, peak)) peak = bin;
  }
  // Bin 131 lies at -4000 + 131 * 31.25 = 93.75 Hz, which is the tone's 3 bins of 31.25 Hz above
  // zero.
  EXPECT_EQ(peak, 128 + 3) << "0 Hz lies in the middle";

  T_SPECTRUM* floats = NewDefaultSpectrum();
  EXPECT_EQ(SpectrumFromFftOutput(&floats, 2, 0, SPEC_DT_FLOAT_ARRAY, output.data(), nullptr, 512,
                                  8000.0, 0.0, 256, 0.0, 0, 0, nullptr, nullptr),
            0)
      << "a float record cannot take complex values";
  DeleteSpectrum(&floats);

  // Null values give zeros, yet the count still sets the size: 100 floats are 50 pairs, fewer than
  // the 256 bins of the FFT.
  ASSERT_EQ(SpectrumFromFftOutput(&record, 2, 0, 0, nullptr, nullptr, 100, 8000.0, 0.0, 256, 0.0, 0,
                                  0, nullptr, nullptr),
            1);
  EXPECT_EQ(record->iNrOfBins, 50) << "as many bins as value pairs";
  for (int i = 0; i < 100; ++i) EXPECT_EQ(SpectrumFloats(record)[i], 0.0f);
}

TEST_F(SpectrumFromFft, RecordIsStampedWithTheBlocksTimeAndPosition) {
  T_ChunkInfo chunk;
  ChunkInfo_Init(&chunk);
  chunk.UnixDateAndTime = 1700000000.123456789L;
  chunk.GpsLatDeg = 52.4;
  chunk.GpsLonDeg = 13.1;
  chunk.GpsMASL = 40.0;
  chunk.GpsVelKmh = 88.5;
  // Dirties a reserved byte, so that the zero expected below can only come from the call.
  record->reserved56[3] = 0xAA;
  std::vector<float> values(16, 1.0f);
  Params().PhysicalUnit = UNIT_V_NRM;
  ASSERT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32,
                                  0.0, 0, 0, nullptr, &chunk),
            1);
  EXPECT_EQ(record->dblUnixTime, static_cast<double>(1700000000.123456789L));
  EXPECT_EQ(record->dblGpsLat, 52.4);
  EXPECT_EQ(record->dblGpsLon, 13.1);
  EXPECT_EQ(record->dblGpsMASL, 40.0);
  EXPECT_EQ(record->dblGpsKmh, 88.5);
  EXPECT_EQ(record->reserved56[3], 0);

  // The second call needs 8 bins where the first needed 16, and the type is the same, so the
  // record must be reused at the same address.
  T_SPECTRUM* before = record;
  values.assign(8, 2.0f);
  ASSERT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, values.data(), nullptr, 8, 1000.0, 0.0, 16, 0.0,
                                  0, 0, nullptr, nullptr),
            1);
  EXPECT_EQ(record, before) << "a record with room enough is kept";
  EXPECT_EQ(record->iNrOfBins, 8);
  EXPECT_EQ(record->dblUnixTime, static_cast<double>(1700000000.123456789L))
      << "without a block record the time stays";
}

TEST_F(SpectrumFromFft, DirectionFindingGoesToItsBuilder) {
  std::vector<float> a(2048, 0.5f), b(2048, 0.25f);
  Params().ComplexFFT = 1;
  // The peer table is empty here, so the call is refused, but only after the record has been
  // changed to the direction-finding type.
  EXPECT_EQ(SpectrumFromFftOutput(&record, 1, 0, 0, a.data(), b.data(), 2048, 8000.0, 0.0, 1024,
                                  0.0, 0, 0, nullptr, nullptr),
            0)
      << "without the direction finder there is no direction spectrum";

  struct Call {
    // The starting values of -1 cannot be mistaken for arguments passed on, so a peer that was not
    // called is noticed.
    int options = -1, bins = -1;
    const float *a = nullptr, *b = nullptr;
    double rate = 0, offset = 0, firstBin = 0;
    T_FftConfig* config = nullptr;
    int dataType = -1;
  };
  // Static, because the peer entry is a plain function pointer: the lambda may not capture, but it
  // can reach a static local.
  static Call call;
  SPEC_Peers.CalcAzimuthSpectrum = [](T_SPECTRUM** holder, int options, int bins,
                                      const float* channel0, const float* channel1, double rate,
                                      const T_ChunkInfo*, double offset, double firstBin,
                                      T_FftConfig* config) {
    call = {
        options, bins, channel0, channel1, rate, offset, firstBin, config, (*holder)->iDataType};
    return 1;
  };
  ASSERT_EQ(SpectrumFromFftOutput(&record, 1, 0, 0, a.data(), b.data(), 700, 8000.0, 0.0, 1024,
                                  -3.0, 0, 0, nullptr, nullptr),
            1);
  EXPECT_EQ(call.options, 0);
  EXPECT_EQ(call.bins, 700) << "limited to the values given";
  EXPECT_EQ(call.a, a.data());
  EXPECT_EQ(call.b, b.data());
  EXPECT_EQ(call.rate, 8000.0);
  EXPECT_EQ(call.offset, -3.0);
  // An undecimated complex FFT without a buffer: 0 - 8000 / 2. The bins are the smaller of 1024
  // points and 700 values.
  EXPECT_EQ(call.firstBin, -4000.0);
  EXPECT_EQ(call.config, &UConfig.Fft[0]);
  EXPECT_EQ(call.dataType, SPEC_DT_RDF_SPECTRUM) << "the mode's own type";
  // The builder is still set, so this refusal comes from the null values alone.
  EXPECT_EQ(SpectrumFromFftOutput(&record, 1, 0, 0, nullptr, b.data(), 700, 8000.0, 0.0, 1024, 0.0,
                                  0, 0, nullptr, nullptr),
            0);
}

TEST_F(SpectrumFromFft, InvalidHoldersAndSettingsIndicesAreRefused) {
  std::vector<float> values(16, 1.0f);
  T_SPECTRUM* none = nullptr;
  EXPECT_EQ(SpectrumFromFftOutput(&none, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32, 0.0,
                                  0, 0, nullptr, nullptr),
            0);
  EXPECT_EQ(SpectrumFromFftOutput(nullptr, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32,
                                  0.0, 0, 0, nullptr, nullptr),
            0);
  // The nearest indices outside the valid 0..1; channel 4 below is likewise the first past 0..3.
  for (int analyser : {-1, 2}) {
    EXPECT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32,
                                    0.0, analyser, 0, nullptr, nullptr),
              0);
  }
  EXPECT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32,
                                  0.0, 0, 4, nullptr, nullptr),
            0);
  record->dwMagic = 0;
  EXPECT_EQ(SpectrumFromFftOutput(&record, 0, 0, 0, values.data(), nullptr, 16, 1000.0, 0.0, 32,
                                  0.0, 0, 0, nullptr, nullptr),
            0);
  // Restored so that the next call accepts the record again and the fixture frees a valid one.
  record->dwMagic = SPECTRUM_MAGIC;

  // A text record asked for holds no more floats than its label area.
  ASSERT_EQ(SpectrumFromFftOutput(&record, 0, 0, SPEC_DT_TEXT_MESSAGE, nullptr, nullptr, 1000,
                                  1000.0, 0.0, 4096, 0.0, 0, 0, nullptr, nullptr),
            1);
  // 2048 bins from the FFT are cut to the 1000 values, then to the 294 floats that fit into the
  // 1176 bytes of the value area.
  EXPECT_EQ(record->iNrOfBins, 1176 / 4);
  EXPECT_EQ(SpectrumIsValid(record), 1);
  EXPECT_EQ(FftModeToSpectrumType(0), SPEC_DT_FLOAT_ARRAY);
  EXPECT_EQ(FftModeToSpectrumType(1), SPEC_DT_RDF_SPECTRUM);
  EXPECT_EQ(FftModeToSpectrumType(2), SPEC_DT_COMPLEX_ARRAY);
  // Mode 3 has no constant of its own and falls through to the float default.
  EXPECT_EQ(FftModeToSpectrumType(3), SPEC_DT_FLOAT_ARRAY);
}

}  // namespace
