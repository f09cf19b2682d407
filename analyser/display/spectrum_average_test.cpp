// The per-line averages against a numpy model (running means per line, weakened by
// ScaleChannelBuffers), the lines wrapping round the waterfall, direction spectra averaged as
// vectors, and the sizes it refuses.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/spectrum_average.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kLines = 50;  // the waterfall's capacity: 50 rows of one pixel
constexpr int kBins = 16;

class SpectrumAverage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    TakeMessages();
    SpecDispState.iWaterfallWidth = 400;
    SpecDispState.iWaterfallHeight = kLines;
    RdfSettings.AntennaSetup = 0;
  }
  void TearDown() override { DeleteSpectrum(&output_); }

  // A direction spectrum of one bin.
  T_SPECTRUM* Direction(int azimuthTenths, float amplitude, int unit = 1) {
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 1, 1);
    s->iNrOfBins = 1;
    s->iScaleUnit = unit;
    SpectrumRdfBins(s)[0] = T_RdfBin{amplitude, static_cast<int16_t>(azimuthTenths), 0};
    return s;
  }
  int AverageAzimuth(std::vector<int> azimuths, int line = 7) {
    for (int azimuth : azimuths) {
      T_SPECTRUM* input = Direction(azimuth, 1.0f);
      EXPECT_EQ(AccumulateSpectrumAverage(1, line, input, input), 1);
      if (azimuth == azimuths.back()) {
        const int result = SpectrumRdfBins(input)[0].i16Azimuth;
        DeleteSpectrum(&input);
        return result;
      }
      DeleteSpectrum(&input);
    }
    return -9999;
  }

  T_SPECTRUM* output_ = nullptr;
};

TEST_F(SpectrumAverage, LinesHoldTheRunningMeanOfTheirSpectraAsNumpyComputesIt) {
  output_ = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, kBins);
  std::mt19937 random(25);
  std::uniform_real_distribution<float> level(-120.0f, -10.0f);
  // Line 3 three times, line 5 twice, then the averages weakened to half, then line 3 again and
  // line 2 x 50 + 3, which is line 3's slot.
  const std::vector<std::string> plan = {"3",        "5", "3",   "5",       "3",
                                         "scale 50", "3", "103", "scale 0", "5"};
  std::ostringstream events;
  events << kLines << "\n";
  std::vector<std::vector<float>> written;
  for (const std::string& step : plan) {
    if (step.rfind("scale", 0) == 0) {
      ScaleChannelBuffers(0, std::stod(step.substr(6)));
      events << step << "\n";
      continue;
    }
    std::vector<float> values(kBins);
    for (float& v : values) v = level(random);
    T_SPECTRUM* input = MakeValueSpectrum(values, 10.0);
    input->dblUnixTime = 1234.5;
    ASSERT_EQ(AccumulateSpectrumAverage(0, std::stoi(step), input, output_), 1);
    EXPECT_EQ(output_->dblUnixTime, 1234.5);  // the header comes from the input
    EXPECT_EQ(output_->iNrOfBins, kBins);
    written.emplace_back(SpectrumFloats(output_), SpectrumFloats(output_) + kBins);
    DeleteSpectrum(&input);
    events << "add " << step;
    for (float v : values) events << " " << v;
    events << "\n";
  }
  const std::vector<double> model =
      ParseNumbers(RunDisplayModel("average_model.py", "", events.str()));
  ASSERT_EQ(model.size(), written.size() * kBins);
  for (size_t i = 0; i < written.size(); ++i)
    for (int k = 0; k < kBins; ++k)
      ASSERT_NEAR(written[i][k], model[i * kBins + k], 1e-3) << "average " << i << " bin " << k;
  // The same spectrum twice on a fresh line gives that spectrum.
  T_SPECTRUM* twice = MakeValueSpectrum(std::vector<float>(kBins, -42.5f), 10.0);
  AccumulateSpectrumAverage(0, 9, twice, twice);
  AccumulateSpectrumAverage(0, 9, twice, twice);
  EXPECT_EQ(SpectrumFloats(twice)[kBins - 1], -42.5f);
  DeleteSpectrum(&twice);
}

TEST_F(SpectrumAverage, DirectionsAverageOnTheCircle) {
  EXPECT_EQ(AverageAzimuth({100, 3500}), 0);            // 10 and 350 degrees: 0, not 180
  EXPECT_NEAR(AverageAzimuth({100, 1700}, 8), 900, 6);  // 10 and 170 degrees: 90
  RdfSettings.AntennaSetup = 1;  // angles doubled while averaging: 20 and 340 degrees
  EXPECT_EQ(AverageAzimuth({100, 1700}, 9), 0);
  // A logarithmic amplitude is averaged as a linear one and given back in dB.
  RdfSettings.AntennaSetup = 0;
  T_SPECTRUM* input = Direction(0, -20.0f, 8);
  ASSERT_EQ(AccumulateSpectrumAverage(1, 11, input, input), 1);
  EXPECT_NEAR(SpectrumRdfBins(input)[0].fltAmplitude, -20.0f, 0.01);
  DeleteSpectrum(&input);
}

TEST_F(SpectrumAverage, RecordsItCannotTakeAreRefused) {
  T_SPECTRUM* input = MakeValueSpectrum(std::vector<float>(kBins, -50.0f), 10.0);
  T_SPECTRUM* small = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 4);
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, input, small), 0);  // too small for the input
  EXPECT_EQ(AccumulateSpectrumAverage(2, 1, input, input), 0);
  EXPECT_EQ(AccumulateSpectrumAverage(0, -1, input, input), 0);
  T_SPECTRUM* complex =
      MakeValueSpectrum(std::vector<float>(8, 1.0f), 10.0, 0, SPEC_DT_COMPLEX_ARRAY);
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, complex, complex), 0);
  SpecDispState.iWaterfallHeight = 0;  // no lines
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, input, input), 0);
  DeleteSpectrum(&input);
  DeleteSpectrum(&small);
  DeleteSpectrum(&complex);
}

TEST_F(SpectrumAverage, RowsBeyondOneGibibyteAreRefusedAndReportedOnce) {
  // 20000 lines of 3 x 2000000 + 1 floats: 4.8e11 bytes, which also wraps a 32-bit count.
  SpecDispState.iWaterfallHeight = 20000;
  T_SPECTRUM* input = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 2000000);
  input->iNrOfBins = 2000000;
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, input, input), 0);
  EXPECT_EQ(AccumulateSpectrumAverage(0, 2, input, input), 0);
  EXPECT_EQ(SpecDispState.AverageRows[0].pValues, nullptr);
  EXPECT_THAT(TakeMessages(), testing::ElementsAre(testing::HasSubstr("refused")));
  // A size that fits is taken again, and a later refusal is reported again.
  SpecDispState.iWaterfallHeight = kLines;
  input->iNrOfBins = kBins;
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, input, input), 1);
  input->iNrOfBins = 2000000;
  SpecDispState.iWaterfallHeight = 20000;
  EXPECT_EQ(AccumulateSpectrumAverage(0, 1, input, input), 0);
  EXPECT_EQ(TakeMessages().size(), 1u);
  DeleteSpectrum(&input);
}

}  // namespace
