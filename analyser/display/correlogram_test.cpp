// The correlogram against numpy.correlate of sox-made noise and its delayed copy, the lag axis,
// the band limit, and the records and rates it refuses.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info.h"
#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"
#include "analyser/display/correlogram.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/dsp/fft/cfft.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/float_array.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kN = 2048;       // FFT length
constexpr int kBins = kN / 2;  // complex values per block
constexpr double kRate = 8000;
constexpr int kDelay = 12;    // samples
constexpr int kStart = 1000;  // of the original's block in the recording

class Correlogram : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    TakeMessages();
    folder_ = MakeTempFolder();
    noisePath_ = folder_ + "/noise.f32";
    const CommandResult sox = RunCommand("sox -n -r 8000 -c 1 -t f32 " + ShellQuote(noisePath_) +
                                         " synth 1 whitenoise vol 0.5");
    ASSERT_EQ(sox.exitCode, 0) << sox.output;
    const std::string bytes = ReadWholeFile(noisePath_);
    noise_.resize(bytes.size() / sizeof(float));
    std::memcpy(noise_.data(), bytes.data(), noise_.size() * sizeof(float));
    ASSERT_GE(noise_.size(), static_cast<size_t>(kStart + kN));
    spectrum_ = NewDefaultSpectrum();
    ChunkInfo_Init(&chunk_);
    chunk_.PrecSamplingRate = kRate;
    chunk_.UnixDateAndTime = 1700000000.25L;
  }
  void TearDown() override {
    DeleteSpectrum(&spectrum_);
    FloatArray_SetSize(&first_, 0);
    FloatArray_SetSize(&second_, 0);
    std::filesystem::remove_all(folder_);
  }

  // The FFT output of the block at `start`, as the analyser's FFT gives it.
  void Spectrum(int start, T_FloatArray* out) {
    std::vector<float> block(noise_.begin() + start, noise_.begin() + start + kN);
    FloatArray_SetSize(out, 2 * kBins);
    Cfft fft(kN, false, true, 0, 0);
    fft.Transform(block.data(), 1, 0, 1.0f, out->data, kBins);
  }

  std::string folder_, noisePath_;
  std::vector<float> noise_;
  T_SPECTRUM* spectrum_ = nullptr;
  T_ChunkInfo chunk_;
  T_FloatArray first_{}, second_{};
};

// The analyser's FFT stores the sine sums, the conjugate of numpy's spectrum, so the correlogram of
// (first, second) is numpy's correlation of the second block with the first: a second channel
// that lags the first by 12 samples peaks at lag +12.
TEST_F(Correlogram, IsTheCorrelationOfNoiseWithItsDelayedCopy) {
  Spectrum(kStart, &first_);
  Spectrum(kStart - kDelay, &second_);  // the copy, 12 samples later than the original
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, &second_, &chunk_, kBins, &spectrum_), 1);
  ASSERT_TRUE(SpectrumIsValid(spectrum_));
  EXPECT_EQ(spectrum_->iDataType, SPEC_DT_FLOAT_ARRAY);
  ASSERT_EQ(spectrum_->iNrOfBins, kN);
  EXPECT_EQ(spectrum_->iFftLength, kBins);
  EXPECT_DOUBLE_EQ(spectrum_->dblBinWidth_Hz, 1 / kRate);
  EXPECT_DOUBLE_EQ(spectrum_->dblOffset_Hz, -kBins / kRate);
  EXPECT_EQ(spectrum_->iScaleUnit, 18);
  EXPECT_DOUBLE_EQ(spectrum_->dblUnixTime, 1700000000.25);

  const std::vector<double> model = ParseNumbers(RunDisplayModel(
      "correlogram_model.py", ShellQuote(noisePath_) + " " + std::to_string(kN) + " " +
                                  std::to_string(kStart - kDelay) + " " + std::to_string(kStart)));
  ASSERT_EQ(model.size(), static_cast<size_t>(kN));
  const float* values = SpectrumFloats(spectrum_);
  const auto peak = std::max_element(values, values + kN,
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  const int peakBin = static_cast<int>(peak - values);
  EXPECT_EQ(peakBin, kBins + kDelay);  // lag +12
  EXPECT_NEAR(spectrum_->dblOffset_Hz + peakBin * spectrum_->dblBinWidth_Hz, kDelay / kRate, 1e-12);
  double worst = 0;
  for (int i = 0; i < kN; ++i) worst = std::max(worst, std::fabs(values[i] / *peak - model[i]));
  EXPECT_LT(worst, 1e-3);  // the half spectrum leaves out only the Nyquist bin
}

TEST_F(Correlogram, OneChannelGivesTheAutocorrelationAndTheBandLimitKeepsThePeak) {
  Spectrum(kStart, &first_);
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_), 1);
  const float* values = SpectrumFloats(spectrum_);
  EXPECT_EQ(std::max_element(values, values + kN) - values, kBins);  // lag 0

  Spectrum(kStart, &first_);
  Spectrum(kStart - kDelay, &second_);
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, &second_, &chunk_, kBins, &spectrum_), 1);
  const std::vector<float> whole(SpectrumFloats(spectrum_), SpectrumFloats(spectrum_) + kN);
  T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  cfg.CorrelogramOptions = 1;
  cfg.CorrelFmin = 0;
  cfg.CorrelFmax = kRate / 2;  // every bin: the same correlation
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, &second_, &chunk_, kBins, &spectrum_), 1);
  EXPECT_EQ(std::vector<float>(SpectrumFloats(spectrum_), SpectrumFloats(spectrum_) + kN), whole);
  cfg.CorrelFmin = 1000;
  cfg.CorrelFmax = 3000;
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, &second_, &chunk_, kBins, &spectrum_), 1);
  values = SpectrumFloats(spectrum_);
  EXPECT_NE(std::vector<float>(values, values + kN), whole);
  EXPECT_EQ(std::max_element(values, values + kN) - values, kBins + kDelay);
}

TEST_F(Correlogram, ARecordTooSmallIsRemadeAndBadInputsAreRefused) {
  Spectrum(kStart, &first_);
  // The default record holds one bin: it is replaced by one of the lags' size.
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_), 1);
  EXPECT_GE(SpectrumGetMaxBins(spectrum_), kN);
  T_SPECTRUM* invalid = nullptr;
  EXPECT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &invalid), 0);
  EXPECT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins + 1, &spectrum_), 0);
  T_FloatArray empty{};
  EXPECT_EQ(CalcCorrelogramSpectrum(&first_, &empty, &chunk_, kBins, &spectrum_), 0);
}

TEST_F(Correlogram, AMissingRateIsReportedOnceUntilARateReturns) {
  Spectrum(kStart, &first_);
  ASSERT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_), 1);
  chunk_.PrecSamplingRate = 0;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_), 1);
  EXPECT_DOUBLE_EQ(spectrum_->dblBinWidth_Hz, 1 / kRate);  // kept from the last good block
  EXPECT_THAT(TakeMessages(), testing::ElementsAre(testing::HasSubstr(
                                  "SpecDisp: Illegal chunk info (PrecSamplingRate=0)")));
  chunk_.PrecSamplingRate = kRate;
  CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_);
  chunk_.PrecSamplingRate = 0;
  CalcCorrelogramSpectrum(&first_, nullptr, &chunk_, kBins, &spectrum_);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

}  // namespace
