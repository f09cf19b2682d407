// Direction finding: the per-bin formulas against numpy on random inputs for both antenna set-ups
// and nulling 0..3, identical inputs, a missing second input, the antenna pattern, and the
// accumulated vectors of a line.
#include "analyser/display/direction_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analyser/dsp/fft/cfft.h"
#include "analyser/dsp/fft/fft_functions.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "platform/files/temp_folder.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"

namespace {

constexpr int kBins = 64;

class DirectionFinder : public ::testing::Test {
 protected:
  void SetUp() override {
    RDF_Init();
    std::memset(&UConfig.Fft[0], 0, sizeof UConfig.Fft[0]);
    cfg_ = &UConfig.Fft[0];
    cfg_->Params[0].NeedPhaseInfo = 1;
    cfg_->Params[0].NrOfSamples = 2 * kBins;
    cfg_->Params[0].PhysicalUnit = 0;  // amplitudes as square roots of the intensity
  }
  void TearDown() override { DeleteSpectrum(&record_); }
  const T_RdfBin* Bins() { return SpectrumRdfBins(record_); }
  T_FftConfig* cfg_ = nullptr;
  T_SPECTRUM* record_ = nullptr;
};

// numpy's reading of the formulas: amplitude, azimuth (tenths), second angle per bin.
std::vector<double> Reference(const std::vector<double>& a, const std::vector<double>& b,
                              const T_RdfSettings& s) {
  char settings[512];
  std::snprintf(settings, sizeof settings,
                "setup, source, rot, off, nulling = %d, %d, %d, %d, %d\n"
                "N1, N2, N3, W, corr = %.9g, %.9g, %.9g, %.9g, %.9g\n",
                s.AntennaSetup, s.IntensitySource, s.RotationalDir, s.AngleOffset,
                s.NullingCardioid, s.NullDirection, s.NullDirection2, s.NullDirection3,
                s.Null_H_E_Weight, s.NullPowerCorr);
  return RunPythonForNumbers(
      std::string("import numpy as np\n") + settings + "A = np.array(" +
      PythonList(a.data(), static_cast<int>(a.size())) +
      ")\n"
      "B = np.array(" +
      PythonList(b.data(), static_cast<int>(b.size())) +
      ")\n"
      "a = A[0::2] + 1j * A[1::2]; b = B[0::2] + 1j * B[1::2]\n"
      "def azimuth(phi):\n"
      "    h = 0.5 if setup == 1 else 1.0\n"
      "    t = int(phi * h * 572.9577951308232)\n"
      "    if rot == 0: t = -t\n"
      "    az = t + 10 * off\n"
      "    if az < 0: az += 3600\n"
      "    if az >= 3600: az -= 3600\n"
      "    if setup == 1 and az >= 1800: az -= 1800\n"
      "    return az\n"
      "k = 2 if setup == 1 else 1\n"
      "phis = [((n + 90) * np.pi / 90) if setup == 1 else ((n + 180) * np.pi / 180) for n in (N1, "
      "N2, N3)]\n"
      "m = nulling if nulling in (1, 2, 3) else 0\n"
      "def prod(th):\n"
      "    p = 1.0\n"
      "    for j in range(m): p *= 0.5 + 0.5 * np.cos(th - phis[j])\n"
      "    return p\n"
      "if setup == 1:\n"
      "    half = np.array([prod(i * k * np.pi / 1800) for i in range(1800)]); pat = "
      "np.concatenate((half, half))\n"
      "else:\n"
      "    pat = np.array([prod(i * np.pi / 1800) for i in range(3600)])\n"
      "pat = pat / pat.max()\n"
      "n1 = N1 - off\n"
      "g = {0: (n1 - 180) if rot == 1 else (180 - n1), 1: (2 * n1 - 180) if rot == 1 else (180 - 2 "
      "* n1)}.get(setup, 0)\n"
      "w = W * np.exp(1j * g * np.pi / 180)\n"
      "for ai, bi in zip(a, b):\n"
      "    P1, P2 = abs(ai) ** 2, abs(bi) ** 2\n"
      "    if setup == 1:\n"
      "        R = P1 + P2\n"
      "        d = min(abs((ai * np.conj(bi)).real) / np.sqrt(P1 * P2), 1.0)\n"
      "        q = P2 / P1 if P1 > P2 else P1 / P2\n"
      "        e = q * (1 - d)\n"
      "        ai, bi = ai + 1j * bi, ai - 1j * bi\n"
      "    else:\n"
      "        R = [2 * P1, 2 * P2][source] if source in (0, 1) else P1 + P2\n"
      "        kk = np.sqrt(P1 / P2)\n"
      "        e = np.arccos(kk) * 2 / np.pi if kk <= 1 else -np.arccos(1 / kk) * 2 / np.pi\n"
      "    c = ai * np.conj(bi)\n"
      "    if nulling == 1:\n"
      "        p = abs(ai + bi * w) ** 2 * corr\n"
      "        R = p\n"
      "        az = azimuth(np.angle(c))\n"
      "    else:\n"
      "        az = azimuth(np.angle(c))\n"
      "        if nulling >= 2: R = pat[az % 3600] * R\n"
      "    print(np.sqrt(R), az, int(e * 900))\n");
}

TEST_F(DirectionFinder, PerBinResultsAreNumpysForBothSetupsAndEveryNulling) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> a(2 * kBins), b(2 * kBins);
  for (double& v : a) v = value(random);
  for (double& v : b) v = value(random);
  const std::vector<float> af(a.begin(), a.end()), bf(b.begin(), b.end());
  std::vector<double> ad(af.begin(), af.end()), bd(bf.begin(), bf.end());
  for (int setup : {0, 1}) {
    for (int nulling = 0; nulling <= 3; ++nulling) {
      RDF_Init();
      RdfSettings.AntennaSetup = setup;
      RdfSettings.NullingCardioid = nulling;
      RdfSettings.AngleOffset = 15;
      RdfSettings.NullDirection = 40;
      RdfSettings.NullDirection2 = 130;
      RdfSettings.NullDirection3 = 250;
      ASSERT_EQ(RDF_CalcAzimuthSpectrum(&record_, 0, kBins, af.data(), bf.data(), 8000, nullptr, 0,
                                        0, cfg_),
                1);
      const std::vector<double> ref = Reference(ad, bd, RdfSettings);
      ASSERT_EQ(ref.size(), 3u * kBins);
      // The cardioid takes its angle from the fast arctangent (within about 0.01 rad).
      const int tolerance = nulling == 1 ? 7 : 1;
      const int turn = setup == 1 ? 1800 : 3600;
      for (int i = 0; i < kBins; ++i) {
        const std::string where =
            std::to_string(setup) + "/" + std::to_string(nulling) + " bin " + std::to_string(i);
        EXPECT_NEAR(Bins()[i].fltAmplitude, ref[3 * i], 1e-4 * (1 + ref[3 * i])) << where;
        int d = std::abs(Bins()[i].i16Azimuth - static_cast<int>(ref[3 * i + 1]));
        d = std::min(d, turn - d);
        EXPECT_LE(d, tolerance) << where;
        EXPECT_NEAR(Bins()[i].i16SecondAngle, ref[3 * i + 2], 1) << where;
        if (setup == 1) EXPECT_LT(Bins()[i].i16Azimuth, 1800) << where;
      }
    }
  }
}

TEST_F(DirectionFinder, IdenticalInputsAndAMissingSecondInput) {
  RdfSettings.AngleOffset = 12;
  const std::vector<float> a = {0.3F, 0.4F, -0.2F, 0.1F};
  ASSERT_EQ(RDF_CalcAzimuthSpectrum(&record_, 0, 2, a.data(), a.data(), 8000, nullptr, 0, 0, cfg_),
            1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Bins()[i].i16Azimuth, 120);
    EXPECT_EQ(Bins()[i].i16SecondAngle, 0);
    const double p = a[2 * i] * a[2 * i] + a[2 * i + 1] * a[2 * i + 1];
    EXPECT_NEAR(Bins()[i].fltAmplitude, std::sqrt(2 * p), 1e-6);
  }
  RdfSettings.AngleOffset = 0;
  const std::vector<float> zero(4, 0.0F);
  ASSERT_EQ(
      RDF_CalcAzimuthSpectrum(&record_, 0, 2, a.data(), zero.data(), 8000, nullptr, 0, 0, cfg_), 1);
  EXPECT_EQ(Bins()[0].i16SecondAngle, 900);
  EXPECT_EQ(Bins()[0].i16Azimuth, 0);
  cfg_->Params[0].NeedPhaseInfo = 0;
  EXPECT_EQ(RDF_CalcAzimuthSpectrum(&record_, 0, 2, a.data(), a.data(), 8000, nullptr, 0, 0, cfg_),
            0);
}

TEST_F(DirectionFinder, ThreeNullsAtZeroGiveTheCubedCardioid) {
  RdfSettings.NullingCardioid = 3;
  RDF_CalcAntennaPattern();
  for (int i : {0, 450, 900, 1800, 2700}) {
    const double theta = i * M_PI / 1800;
    EXPECT_NEAR(RdfState.pattern[i], std::pow((1 - std::cos(theta)) / 2, 3), 1e-6) << i;
  }
  EXPECT_FLOAT_EQ(RdfState.pattern[1800], 1.0F);
  EXPECT_EQ(RdfState.compassRedrawRequest, 1);
}

TEST_F(DirectionFinder, AccumulatedVectorsConvertIntoTheirMeanDirection) {
  const std::vector<float> a = {1.0F, 0.0F};
  const std::vector<float> b1 = {0.0F, 1.0F};  // 90 degrees one way
  const std::vector<float> b2 = {1.0F, 0.0F};  // and 0 degrees
  T_SPECTRUM* line = nullptr;
  ASSERT_EQ(RDF_CalcAzimuthSpectrum(&line, 1, 1, a.data(), b1.data(), 8000, nullptr, 0, 0, cfg_),
            1);
  ASSERT_EQ(RDF_CalcAzimuthSpectrum(&line, 1, 1, a.data(), b2.data(), 8000, nullptr, 0, 0, cfg_),
            1);
  EXPECT_EQ(line->iDataType, SPEC_DT_TRIPLE_ARRAY);
  EXPECT_EQ(line->iAvrgCount, 2);
  ASSERT_EQ(RDF_AzimuthToColorSpectrum(&line, &record_), 1);
  EXPECT_EQ(line->iAvrgCount, 0);
  // Azimuth of the mean of -90 and 0 degrees (RotationalDir 0 counts against the phase): 45.
  EXPECT_NEAR(Bins()[0].i16Azimuth, 450, 1);
  DeleteSpectrum(&line);
}

}  // namespace

namespace {

// Calibration files: interpolation between points, one or two channels, comments, the neutral
// factor above the last point, and a missing file.
TEST_F(DirectionFinder, CalibrationPointsAreInterpolatedPerBin) {
  platform::files::TempFolder folder;
  char saved[sizeof DataFilesFolder];
  std::memcpy(saved, DataFilesFolder, sizeof saved);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder.path().c_str());
  std::ofstream(folder.file("cal.txt")) << "; antenna response\r\n\r\n  1000 2 90\r\n";
  ASSERT_EQ(RDF_LoadCalibration("cal.txt", 20, 100, 0), 1);
  const T_RdfCalibEntry& b0 = RdfState.calibration[0];
  EXPECT_FLOAT_EQ(b0.re0, 1.0F);
  EXPECT_NEAR(b0.im0, 0.0F, 1e-7);
  const T_RdfCalibEntry& b5 = RdfState.calibration[5];
  EXPECT_NEAR(b5.re0, std::cos(M_PI / 4) / 1.5, 1e-6);
  EXPECT_NEAR(b5.im0, std::sin(M_PI / 4) / 1.5, 1e-6);
  EXPECT_NEAR(b5.re1, b5.re0, 1e-7);
  for (int i = 10; i < 20; ++i) {
    const T_RdfCalibEntry& e = RdfState.calibration[i];
    EXPECT_EQ(e.re0, 1.0F);
    EXPECT_EQ(e.im0, 0.0F);
    EXPECT_EQ(e.re1, 1.0F);
    EXPECT_EQ(e.im1, 0.0F);
  }
  std::ofstream(folder.file("two.txt")) << "2000 1.2 10 0.9 -5\n";
  ASSERT_EQ(RDF_LoadCalibration("two.txt", 30, 100, 0), 1);
  const T_RdfCalibEntry& e = RdfState.calibration[19];  // just below the point: nearly its values
  EXPECT_NEAR(std::atan2(e.im1, e.re1) * 180 / M_PI, -5 * 19.0 / 20, 1e-3);
  EXPECT_EQ(RDF_LoadCalibration("missing.txt", 30, 100, 0), 0);
  EXPECT_EQ(RdfState.calibration[3].re0, 1.0F);  // neutral
  std::memcpy(DataFilesFolder, saved, sizeof saved);
  RDF_Free();
}

// Points whose bin lies beyond the range of an int (a typing error in the file): the bins of the
// table between two points are still interpolated from both.
TEST_F(DirectionFinder, CalibrationPointsFarOutsideTheTableAreInterpolated) {
  platform::files::TempFolder folder;
  const struct {
    const char* file;
    float re0, im0;  // the factor of channel 0 at bin 5
  } cases[] = {
      {"-1e12 2 90\n1000 2 90\n", 0.0F, 0.5F},  // 1e10 bins below: nearly its values
      {"1e12 2 90\n", 1.0F, 0.0F},              // 1e10 bins above: nearly neutral
      {"-1e12 1 0\n1e12 3 180\n", 0.0F, 0.5F},  // the table halfway between two far points
  };
  for (const auto& c : cases) {
    const std::string path = folder.file("far.txt");
    std::ofstream(path) << c.file;
    ASSERT_EQ(RDF_LoadCalibration(path.c_str(), 20, 100, 0), 1) << c.file;
    EXPECT_NEAR(RdfState.calibration[5].re0, c.re0, 1e-6) << c.file;
    EXPECT_NEAR(RdfState.calibration[5].im0, c.im0, 1e-6) << c.file;
  }
  RDF_Free();
}

}  // namespace

namespace {

// A sox stereo tone of 1 kHz whose second channel is 0.25 ms late: a phase step of 90 degrees.
// Spectra of the usual forward transform (RealFFT_Float) turn a times b* by +90 degrees, so the
// tone's bins point at 270 degrees (azimuths count against the phase); the analyser's own FFT
// object gives real input the cosine and sine sums, the conjugate, and the bins point at 90.
TEST_F(DirectionFinder, ADelayedSecondChannelGivesTheAzimuthOfItsPhaseStep) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("stereo.raw");
  const CommandResult r =
      RunCommand("sox -n -r 48000 -c 2 -b 32 -e floating-point -t raw " + ShellQuote(path) +
                 " synth 0.5 sine 1000 channels 2 delay 0 0.00025 vol 0.5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string bytes = ReadWholeFile(path);
  std::vector<float> frames(bytes.size() / sizeof(float));
  std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
  constexpr int N = 4096;
  ASSERT_GT(frames.size(), 2u * (N + 1000));
  std::vector<float> re[2], im[2];
  std::vector<float> a(N), b(N), analysers[2];
  for (int c = 0; c < 2; ++c) {
    re[c].resize(N);
    im[c].assign(N, 0.0F);
    analysers[c].resize(N);
    for (int i = 0; i < N; ++i) analysers[c][i] = frames[2 * (1000 + i) + c];
    for (int i = 0; i < N; ++i)
      re[c][i] = analysers[c][i] * static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / N));
    RealFFT_Float(N, re[c].data(), im[c].data());
  }
  for (int i = 0; i < N / 2; ++i) {
    a[2 * i] = re[0][i];
    a[2 * i + 1] = im[0][i];
    b[2 * i] = re[1][i];
    b[2 * i + 1] = im[1][i];
  }
  cfg_->Params[0].NrOfSamples = N;
  const int peak = static_cast<int>(std::lround(1000.0 / (48000.0 / N)));
  ASSERT_EQ(
      RDF_CalcAzimuthSpectrum(&record_, 0, N / 2, a.data(), b.data(), 48000, nullptr, 0, 0, cfg_),
      1);
  for (int i = peak - 1; i <= peak + 1; ++i) EXPECT_NEAR(Bins()[i].i16Azimuth, 2700, 5) << i;

  std::vector<float> spectra[2];
  for (int c = 0; c < 2; ++c) {
    Cfft fft(N, false, true, 2, 1);  // Hann, complex output, as the analyser makes it
    spectra[c].resize(N);
    fft.Transform(analysers[c].data(), 1, 0, 1.0f, spectra[c].data(), N / 2);
  }
  ASSERT_EQ(RDF_CalcAzimuthSpectrum(&record_, 0, N / 2, spectra[0].data(), spectra[1].data(), 48000,
                                    nullptr, 0, 0, cfg_),
            1);
  for (int i = peak - 1; i <= peak + 1; ++i) EXPECT_NEAR(Bins()[i].i16Azimuth, 900, 5) << i;
}

}  // namespace

namespace {

TEST_F(DirectionFinder, SelectingTheInputKeepsLeftAndRightTapsOnly) {
  const struct {
    int ch1, ch2;      // taps before
    int want1, want2;  // after
  } cases[] = {{5, 8, 5, 8}, {2, 1, 1, 2}, {9, 10, 9, 10}, {0, 11, 1, 2}};
  for (const auto& c : cases) {
    cfg_->ConnectSpectrumTo = c.ch1;
    cfg_->ConnectSpectrumCh2To = c.ch2;
    cfg_->ConnectSpectrumTo_Q = 3;
    cfg_->ConnectSpectrumCh2To_Q = 4;
    cfg_->Params[0].ComplexFFT = 2;
    cfg_->Params[0].NeedPhaseInfo = 0;
    UConfig.SoundThread.ADC_Channels = 1;
    UConfig.SoundThread.ChainBothChannels = 1;
    RDF_SelectInputMode();
    EXPECT_EQ(cfg_->ConnectSpectrumTo, c.want1) << c.ch1;
    EXPECT_EQ(cfg_->ConnectSpectrumCh2To, c.want2) << c.ch2;
    EXPECT_EQ(cfg_->ConnectSpectrumTo_Q, 0);
    EXPECT_EQ(cfg_->ConnectSpectrumCh2To_Q, 0);
    EXPECT_EQ(cfg_->Params[0].ComplexFFT, 0);
    EXPECT_EQ(cfg_->Params[0].NeedPhaseInfo, 1);
    EXPECT_EQ(UConfig.SoundThread.ADC_Channels, 2);
    EXPECT_EQ(UConfig.SoundThread.ChainBothChannels, 0);
    EXPECT_EQ(UConfig.Display[0].Channels[0].ColorPalContrast, 127);
  }
}

}  // namespace
