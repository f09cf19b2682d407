/*
 * Computes the bearing of the signal in each frequency bin from the phase difference between two
 * receiver channels. RDF_CalcAzimuthSpectrum takes both channels' complex spectra, applies
 * calibration and nulling, and writes either finished direction-finder bins or running sums. Such
 * sums are later turned into bins by RDF_AzimuthToColorSpectrum, which also restarts the
 * accumulation. RdfSettings holds what the user chose, while RdfState caches the calibration table
 * and antenna pattern derived from it; both are refreshed on demand inside
 * RDF_CalcAzimuthSpectrum. RDF_Init must run first, and RDF_SelectInputMode sets up the
 * two-channel input with phase information that the calculation insists on.
 */
#include "analyser/display/direction_finder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <string>

#include "analyser/common/debug_breakpoint.h"
#include "analyser/common/error_history.h"
#include "analyser/common/qfile.h"
#include "analyser/common/system_error_text.h"
#include "analyser/common/units.h"
#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"

// The calibration table belongs to the bin count, bin width and first frequency stored beside it,
// and the pattern to the stored null directions. A mismatch with the current values triggers the
// refresh.
T_RdfState RdfState;

namespace {

using Complex = std::complex<double>;

// Keeps a record of the right type that is large enough, so that sums in it survive from call to
// call. Otherwise the old record is deleted, and pointers to it become invalid. On failure the
// holder has no usable record.
bool Remade(T_SPECTRUM** holder, int type, int bins) {
  T_SPECTRUM* s = *holder;
  if (s != nullptr && s->iDataType == type && SpectrumGetMaxBins(s) >= bins) return true;
  DeleteSpectrum(holder);
  *holder = NewSpectrum(type, 0, bins);
  return *holder != nullptr;
}

double Power(Complex z) { return std::norm(z); }

// Both factors are 1 + 0i, which leaves a bin unchanged.
constexpr T_RdfCalibEntry kNeutral = {1.0F, 0.0F, 1.0F, 0.0F};

// Amplitudes are linear and phases are in degrees; f must be in the same unit as the table's first
// frequency and bin width.
struct CalibPoint {
  double f, a0, p0, a1, p1;
};

// A point line: frequency, amplitude and phase of channel 0, optionally of channel 1.
CalibPoint ParsePoint(const char* line) {
  T_CLI_Context* c = CLI_GetContext(0, line);
  CalibPoint p{};
  p.f = CLI_ParseNumberAsDouble(c);
  p.a0 = CLI_ParseNumberAsDouble(c);
  p.p0 = CLI_ParseNumberAsDouble(c);
  CLI_SkipSpaces(c);
  // Nothing printable follows, so the line has one pair only. Using it for both channels corrects
  // the level but leaves their phase difference, and so the bearing, as it was.
  if (static_cast<unsigned char>(*c->cursor) < '!') {
    p.a1 = p.a0;
    p.p1 = p.p0;
  } else {
    p.a1 = CLI_ParseNumberAsDouble(c);
    p.p1 = CLI_ParseNumberAsDouble(c);
  }
  CLI_ReleaseContext(c);
  return p;
}

// The correction is the inverse amplitude with the phase applied as a rotation: amplitude 2 at 90
// degrees gives about 0 + 0.5i. Amplitude 0 gives factor 0, which silences the bin instead of
// dividing by zero.
void Factor(double amplitude, double phaseDeg, float* re, float* im) {
  const double k = amplitude != 0 ? 1 / amplitude : 0;
  *re = static_cast<float>(k * std::cos(phaseDeg * M_PI / 180));
  *im = static_cast<float>(k * std::sin(phaseDeg * M_PI / 180));
}

// A line's first non-blank character (blanks: space and 0xA0).
const char* FirstNonBlank(const char* line) {
  while (*line == ' ' || static_cast<unsigned char>(*line) == 0xA0) ++line;
  return line;
}

}  // namespace

void RDF_Init() {
  // Must come first, as it would wipe the settings assigned below.
  RdfSettings = T_RdfSettings{};
  RdfState.calibReloadRequest = 0;
  // No real spectrum has 0 bins, so the next calculation with calibration enabled loads the file.
  RdfState.calibBins = 0;
  RdfState.calibBinWidth = 0;
  RdfState.calibFirstFrequency = 0;
  RdfSettings.IntensityScaling = 1;
  RdfSettings.IntensitySource = 2;
  RdfSettings.Null_H_E_Weight = 1.0F;
  RdfSettings.NullPowerCorr = 0.5F;
  std::fill(std::begin(RdfState.pattern), std::end(RdfState.pattern), 1.0F);
  std::fill(std::begin(RdfState.nulls), std::end(RdfState.nulls), 0.0F);
  RdfState.patternDirty = false;
}

int RDF_AzimuthOfPhase(double phi) {
  const T_RdfSettings& s = RdfSettings;
  // For setup 1 the phase runs through two turns per turn of bearing, so it is halved.
  const double h = s.AntennaSetup == 1 ? 0.5 : 1.0;
  // Tenths of a degree. A phase of 1 radian gives 572, or 286 for setup 1; with RotationalDir 0
  // and no offset these become -572, folded to 3028, and -286, folded to 3314 and then 1514.
  int t = static_cast<int16_t>(static_cast<int>(phi * h * 572.9577951308232));
  if (s.RotationalDir == 0) t = -t;
  int az = t + 10 * s.AngleOffset;
  // One fold each way suffices for phases within half a turn and offsets of -180 to 359 degrees.
  if (az < 0) az += 3600;
  if (az >= 3600) az -= 3600;
  // Halved phases cannot tell a bearing from its opposite, so the result is kept in 0..1799.
  if (s.AntennaSetup == 1 && az >= 1800) az -= 1800;
  return az;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. The stored bin
// layout stays, so loading again takes a change of layout, calibReloadRequest or RDF_Init.
void RDF_Free() { std::vector<T_RdfCalibEntry>().swap(RdfState.calibration); }

int RDF_LoadCalibration(const char* fileName, int n, double w, double f0) {
  // Written as !(w > 0) so that a bin width that is not a number is refused too. The old table
  // then stays.
  if (n <= 1 || !(w > 0) || fileName == nullptr) return 0;
  // Neutral entries first: bins no pair of points covers, and all bins if the file can't be
  // opened, pass uncorrected.
  RdfState.calibration.assign(static_cast<size_t>(n), kNeutral);
  std::string path = fileName;
  if (path.empty() || path[0] != '/') path = std::string(CFG_GetSubdirPath("")) + path;
  T_QFile file;
  if (!QFile_Open(&file, path.c_str(), QFILE_MODE_READ)) {
    ErrorHistory_AddMessage(20, 0, -1, "Can't open calibration file, Windoze says \"%s\".",
                            UTL_GetSystemErrorText(file.lastError));
    return 0;
  }
  // An implied neutral point at the table's start, so the bins below the first point blend from no
  // correction towards it.
  CalibPoint previous{f0, 1, 0, 1, 0};
  char line[256];
  int length;
  // Reads at most 255 characters, leaving the last byte of the buffer for the terminator.
  while ((length = QFile_ReadLine(&file, line, 255)) >= 0) {
    line[length] = '\0';
    const char* text = FirstNonBlank(line);
    if (*text == '\0' || *text == ';') continue;
    const CalibPoint next = ParsePoint(text);
    // Bin positions stay doubles: a point far outside the table (or not a number) must not
    // overflow an int; only the bins inside the table are counted.
    const double i0 = std::trunc((previous.f - f0) / w + 0.5);
    const double i1 = std::trunc((next.f - f0) / w + 0.5);
    // Points that don't rise in frequency give an empty range, as does a position that is not a
    // number, since the comparison is then false.
    const int begin = i0 < i1 ? static_cast<int>(std::clamp(i0, 0.0, static_cast<double>(n))) : 0;
    const int end = i0 < i1 ? static_cast<int>(std::clamp(i1, 0.0, static_cast<double>(n))) : 0;
    // The end bin belongs to the next pair. With f0 = 0, bins 10 wide and points at 100 and 200,
    // bins 10..19 are filled, and bin 15 gets r = 0.5, the mean of both points.
    for (int i = begin; i < end; ++i) {
      // Uses the unclamped positions, so a pair that starts before the table still interpolates
      // correctly inside it.
      const double r = (i - i0) / (i1 - i0);
      T_RdfCalibEntry& e = RdfState.calibration[i];
      Factor((1 - r) * previous.a0 + r * next.a0, (1 - r) * previous.p0 + r * next.p0, &e.re0,
             &e.im0);
      Factor((1 - r) * previous.a1 + r * next.a1, (1 - r) * previous.p1 + r * next.p1, &e.re1,
             &e.im1);
    }
    previous = next;
  }
  QFile_Close(&file);
  return 1;
}

void RDF_CalcAntennaPattern() {
  const T_RdfSettings& s = RdfSettings;
  const float nulls[3] = {s.NullDirection, s.NullDirection2, s.NullDirection3};
  // Remembered so that RDF_CalcAzimuthSpectrum can tell when a direction has changed.
  std::copy(std::begin(nulls), std::end(nulls), RdfState.nulls);
  const bool loops = s.AntennaSetup == 1;
  const int k = loops ? 2 : 1;
  double phi[3];
  for (int j = 0; j < 3; ++j)
    phi[j] = loops ? (nulls[j] + 90) * M_PI / 90 : (nulls[j] + 180) * M_PI / 180;
  // Any other value means no nulls, which leaves the product at 1 in all directions.
  const int m = s.NullingCardioid >= 1 && s.NullingCardioid <= 3 ? s.NullingCardioid : 0;
  auto product = [&](double theta) {
    double p = 1;
    // Each null contributes a cardioid with its peak opposite the null: for a null at 90 degrees,
    // phi is 270, giving 0 at 90 and 1 at 270. For setup 1 the angles are doubled, giving two
    // zeros half a turn apart.
    for (int j = 0; j < m; ++j) p *= 0.5 + 0.5 * std::cos(theta - phi[j]);
    return p;
  };
  if (loops) {
    for (int i = 0; i < 1800; ++i) {
      const auto p = static_cast<float>(product(i * k * M_PI / 1800));
      // Doubled angles repeat after half a turn, so the second half is a copy of the first.
      RdfState.pattern[i] = RdfState.pattern[i + 1800] = p;
    }
  } else {
    for (int i = 0; i < RDF_PATTERN_POINTS; ++i)
      RdfState.pattern[i] = static_cast<float>(product(i * M_PI / 1800));
  }
  // Scales the peak to 1. Nulls at 0 and 180 degrees multiply to at most 0.25, at 90 and 270, and
  // that becomes 1, so the drawn pattern still reaches the compass ring.
  const float top = *std::max_element(std::begin(RdfState.pattern), std::end(RdfState.pattern));
  if (top > 0)
    for (float& v : RdfState.pattern) v /= top;
  RdfState.compassRedrawRequest = 1;
}

float RDF_ScalePower(double p, int u) {
  // Decibel units. Powers below 1e-20, zero included, get a fixed -400 instead of a logarithm that
  // runs to minus infinity; 1e-6 gives -60 plus the unit's offset.
  if ((u & 0x18) == 8) {
    if (p < 1e-20) return -400.0F;
    return static_cast<float>(10 * std::log10(p) + UTL_GetDecibelOffsetOfUnit(u));
  }
  // The linear units start from power, so those proportional to voltage take the root: 0.25 gives
  // 0.5 for units 0 and 1, and 50 for unit 2.
  const double v = AdcFullScaleInputVoltage.load();
  switch (u) {
    case 0:
    case 1:
      return static_cast<float>(std::sqrt(p));
    case 2:
      return static_cast<float>(100 * std::sqrt(p));
    case 3:
      return static_cast<float>(std::sqrt(p) * v);
    case 4:
      return static_cast<float>(p * v * v / AdcInputImpedance.load());
    default:
      return static_cast<float>(p);
  }
}

int RDF_CalcAzimuthSpectrum(T_SPECTRUM** holder, int options, int n, const float* A, const float* B,
                            double fs, const T_ChunkInfo* chunk, double scaleOffset, double f0,
                            T_FftConfig* cfg) {
  if (holder == nullptr || cfg == nullptr) return 0;
  // Bit 0 of the options selects running sums of three floats per bin instead of finished bins.
  const bool accumulate = (options & 1) != 0;
  const int type = accumulate ? SPEC_DT_TRIPLE_ARRAY : SPEC_DT_RDF_SPECTRUM;
  // Comes before the check of A and B, so a call without input still prepares the record, though
  // it returns 0.
  if (!Remade(holder, type, n)) return 0;
  if (A == nullptr || B == nullptr) return 0;
  const T_RdfSettings& s = RdfSettings;
  double g = 0;
  const double n1 = s.NullDirection - s.AngleOffset;
  if (s.AntennaSetup == 0) g = s.RotationalDir == 1 ? n1 - 180 : 180 - n1;
  if (s.AntennaSetup == 1) g = s.RotationalDir == 1 ? 2 * n1 - 180 : 180 - 2 * n1;
  // Chosen so that a + b * w cancels for a signal from NullDirection. There a leads b by n1
  // degrees (for RotationalDir 1 and setup 0), and w turns b by n1 - 180, making it the opposite
  // of a. With unequal channels, Null_H_E_Weight balances the amplitudes.
  const Complex w = std::polar(static_cast<double>(s.Null_H_E_Weight), g * M_PI / 180);
  // patternDirty covers changes the three directions don't show, such as another number of nulls.
  if (s.NullDirection != RdfState.nulls[0] || s.NullDirection2 != RdfState.nulls[1] ||
      s.NullDirection3 != RdfState.nulls[2] || RdfState.patternDirty) {
    RDF_CalcAntennaPattern();
    RdfState.patternDirty = false;
  }
  T_FftParams& p0 = cfg->Params[0];
  if (p0.NeedPhaseInfo != 1) return 0;
  T_SPECTRUM* r = *holder;
  r->iNrOfBins = n;
  r->iFftLength = UConfig.Fft[0].Params[0].NrOfSamples;
  r->dblOffset_Hz = f0;
  r->iWindowFunc = p0.WindowFunc;
  r->iScaleUnit = p0.PhysicalUnit;
  r->dblScaleFactor = 1.0;
  r->dblScaleOffset = scaleOffset;
  if (chunk != nullptr) {
    r->dblUnixTime = static_cast<double>(static_cast<long double>(chunk->UnixDateAndTime));
    r->dblGpsLat = chunk->GpsLatDeg;
    r->dblGpsLon = chunk->GpsLonDeg;
    r->dblGpsMASL = chunk->GpsMASL;
    r->dblGpsKmh = chunk->GpsVelKmh;
  }
  // Keeps the division for the bin width below valid; the raised value is also written back to the
  // caller's configuration.
  if (p0.NrOfSamples < 4) p0.NrOfSamples = 4;
  n = std::min(n, SpectrumGetMaxBins(r));
  if (!accumulate) r->iCompsPerBin = 1;
  r->iNrOfBins = n;
  r->dblBinWidth_Hz = fs / p0.NrOfSamples;
  if (s.CalibFile[0] > ' ' && s.UseCalib &&
      (RdfState.calibReloadRequest || n != RdfState.calibBins ||
       static_cast<float>(r->dblBinWidth_Hz) != RdfState.calibBinWidth ||
       static_cast<float>(f0) != RdfState.calibFirstFrequency)) {
    // Request and layout are settled before loading, so a file that can't be opened is tried once
    // per change and not for every spectrum.
    RdfState.calibReloadRequest = 0;
    RdfState.calibBins = n;
    RdfState.calibBinWidth = static_cast<float>(r->dblBinWidth_Hz);
    RdfState.calibFirstFrequency = static_cast<float>(f0);
    RDF_LoadCalibration(s.CalibFile, n, r->dblBinWidth_Hz, f0);
  }
  const std::vector<T_RdfCalibEntry>& calib = RdfState.calibration;
  // Conjugating both channels reverses the sign of their phase difference. It comes before
  // calibration so that the file's phases are applied to the corrected values.
  const bool flipImag = UConfig.Fft[0].Params[0].ComplexFFT == 1;
  float* triples = SpectrumFloats(r);
  T_RdfBin* out = SpectrumRdfBins(r);
  for (int i = 0; i < n; ++i) {
    Complex a(A[2 * i], A[2 * i + 1]);
    Complex b(B[2 * i], B[2 * i + 1]);
    if (flipImag) {
      a = std::conj(a);
      b = std::conj(b);
    }
    // The table may be empty or shorter than the spectrum; bins beyond it stay uncorrected.
    if (s.UseCalib && i < static_cast<int>(calib.size())) {
      a *= Complex(calib[i].re0, calib[i].im0);
      b *= Complex(calib[i].re1, calib[i].im1);
    }
    const double P1 = Power(a), P2 = Power(b);
    double R, e;
    if (s.AntennaSetup == 1) {
      R = P1 + P2;
      const double root = std::sqrt(P1 * P2);
      const double re = std::fabs((a * std::conj(b)).real());
      const double d = std::min(root > 0 ? re / root : re, 1.0);
      const double q = P1 > P2 ? P2 / P1 : (P2 > 0 ? P1 / P2 : 0);
      // 0 when the channels are in phase, in opposite phase or one is silent; 1 when they are
      // equally strong and a quarter turn apart.
      e = q * (1 - d);
      const Complex j(0, 1);
      // Turns an amplitude ratio into a phase difference. For a = cos(t) and b = sin(t) the two
      // results have phases t and -t, so their difference is 2t, which RDF_AzimuthOfPhase halves.
      // Both need the old a and b, hence the temporaries.
      const Complex a2 = a + j * b, b2 = a - j * b;
      a = a2;
      b = b2;
    } else {
      // The factor 2 keeps the level comparable with the sum when both channels are equally
      // strong.
      R = s.IntensitySource == 0 ? 2 * P1 : s.IntensitySource == 1 ? 2 * P2 : P1 + P2;
      if (P1 > 0 && P2 > 0) {
        const double k = std::sqrt(P1 / P2);
        // Equal powers give 0. If channel 0 has a quarter of the other's power, k is 0.5 and e is
        // 2/3, stored later as about 600 tenths; the sign turns negative when channel 0 is the
        // stronger.
        e = k <= 1 ? std::acos(k) * 2 / M_PI : -std::acos(1 / k) * 2 / M_PI;
      } else {
        e = 1;
      }
    }
    double x, y, phi;
    int az = -1;
    const Complex c = a * std::conj(b);
    if (s.NullingCardioid == 1) {
      // Nulls by really adding the channels. With the default correction of 0.5, equal channels of
      // power 1 that add in phase give 4 * 0.5 = 2, the same as P1 + P2.
      const double p = Power(a + b * w) * s.NullPowerCorr;
      // Scaling both parts by the same positive number keeps the bearing.
      const double sc = R > 0 ? p / R : p;
      R = p;
      x = c.real() * sc;
      y = c.imag() * sc;
      phi = FastAtan2f(static_cast<float>(x), static_cast<float>(y));
    } else {
      x = c.real();
      y = c.imag();
      phi = SafeAtan2(x, y);
      if (s.NullingCardioid >= 2) {
        // Several nulls can't be made by one addition, so the power is weighted with the pattern
        // at the measured bearing. The azimuth is kept for the output below; -1 means it is still
        // to be computed.
        az = RDF_AzimuthOfPhase(phi);
        R = RdfState.pattern[az % RDF_PATTERN_POINTS] * R;
      }
    }
    if (accumulate) {
      // Reduces the vector to unit length so that only R weights it. Summing vectors lets bearings
      // of 359 and 1 degree average to 0 instead of 180.
      const double len = std::sqrt(x * x + y * y);
      if (len > 0) {
        x /= len;
        y /= len;
      }
      float* t = triples + 3 * i;
      const float v[3] = {static_cast<float>(x * R), static_cast<float>(y * R),
                          static_cast<float>(e * R)};
      // A count of 0 starts a new accumulation by overwriting what the record held.
      for (int k = 0; k < 3; ++k) t[k] = r->iAvrgCount <= 0 ? v[k] : t[k] + v[k];
    } else {
      out[i].fltAmplitude = RDF_ScalePower(R, p0.PhysicalUnit);
      out[i].i16SecondAngle = static_cast<int16_t>(static_cast<int>(e * 900));
      out[i].i16Azimuth = static_cast<int16_t>(az >= 0 ? az : RDF_AzimuthOfPhase(phi));
    }
  }
  r->iAvrgCount = accumulate ? std::max(r->iAvrgCount, 0) + 1 : p0.Average;
  return 1;
}

int RDF_AzimuthToColorSpectrum(T_SPECTRUM** source, T_SPECTRUM** destination) {
  if (source == nullptr || destination == nullptr || !SpectrumIsValid(*source)) {
    DEBUG_Breakpoint();
    return 0;
  }
  T_SPECTRUM* src = *source;
  if (src->iDataType != SPEC_DT_TRIPLE_ARRAY) return 0;
  const int n = src->iNrOfBins;
  T_SPECTRUM* d = *destination;
  // A destination of more than twice the needed size is replaced as well, so a large record isn't
  // kept for a small spectrum.
  if (d == nullptr || d->iDataType != SPEC_DT_RDF_SPECTRUM || SpectrumGetMaxBins(d) < n ||
      SpectrumGetMaxBins(d) > 2 * n) {
    DeleteSpectrum(destination);
    *destination = d = NewSpectrum(SPEC_DT_RDF_SPECTRUM, 0, n);
    if (d == nullptr) {
      DEBUG_Breakpoint();
      return 0;
    }
  }
  d->dblUnixTime = src->dblUnixTime;
  d->dblBinWidth_Hz = src->dblBinWidth_Hz;
  d->dblOffset_Hz = src->dblOffset_Hz;
  d->dblVfoFreq_Hz = src->dblVfoFreq_Hz;
  d->iFftLength = src->iFftLength;
  d->iScaleUnit = src->iScaleUnit;
  d->dblScaleFactor = src->dblScaleFactor;
  d->dblScaleOffset = src->dblScaleOffset;
  d->iAvrgCount = src->iAvrgCount;
  d->iWindowFunc = src->iWindowFunc;
  d->iChannel = src->iChannel;
  std::memcpy(d->fltInputRange, src->fltInputRange, sizeof d->fltInputRange);
  d->iNrOfBins = n;
  // Turns the sums into means.
  const double c = src->iAvrgCount > 0 ? 1.0 / src->iAvrgCount : 1.0;
  const float* t = SpectrumFloats(src);
  T_RdfBin* out = SpectrumRdfBins(d);
  for (int i = 0; i < n; ++i) {
    const double x = t[3 * i] * c, y = t[3 * i + 1] * c, z = t[3 * i + 2] * c;
    // The length of the mean vector serves as power: steady bearings keep their full strength,
    // while equal powers from opposite bearings cancel.
    const double r = std::sqrt(x * x + y * y);
    out[i].fltAmplitude = RDF_ScalePower(r, src->iScaleUnit);
    const double phi = RdfSettings.AntennaSetup == 1
                           ? FastAtan2f(static_cast<float>(x), static_cast<float>(y))
                           : SafeAtan2(x, y);
    out[i].i16Azimuth = static_cast<int16_t>(RDF_AzimuthOfPhase(phi));
    out[i].i16SecondAngle = static_cast<int16_t>(r > 0 ? static_cast<int>(z / r * 900) : 0);
  }
  // Makes the next accumulation start afresh. The sums themselves stay undivided, so convert once
  // per accumulation.
  src->iAvrgCount = 0;
  return 1;
}

void RDF_RegisterWithPeers() { SPEC_Peers.CalcAzimuthSpectrum = RDF_CalcAzimuthSpectrum; }

bool RDF_HasElevation() { return RdfSettings.AntennaSetup == 0; }

void RDF_SelectInputMode() {
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SoundThread.ChainBothChannels = 0;
  T_FftConfig& fft = UConfig.Fft[0];
  // RDF_CalcAzimuthSpectrum returns 0 without this.
  fft.Params[0].NeedPhaseInfo = 1;
  auto among = [](int tap, std::initializer_list<int> taps) {
    return std::find(taps.begin(), taps.end(), tap) != taps.end();
  };
  // The first channel may stay on an odd tap up to 9 and the second on an even one up to 10;
  // anything else falls back to 1 and 2.
  if (!among(fft.ConnectSpectrumTo, {1, 3, 5, 7, 9})) fft.ConnectSpectrumTo = 1;
  fft.ConnectSpectrumTo_Q = 0;
  if (!among(fft.ConnectSpectrumCh2To, {2, 4, 6, 8, 10})) fft.ConnectSpectrumCh2To = 2;
  fft.ConnectSpectrumCh2To_Q = 0;
  if (fft.Params[0].ComplexFFT == 2) fft.Params[0].ComplexFFT = 0;
  // The neutral settings of RDF_AmplAzimuthToColor, so the full amplitude range maps onto the full
  // brightness range.
  UConfig.Display[0].Channels[0].ColorPalContrast = 127;
  UConfig.Display[0].Channels[0].ColorPalBrightness = 127;
}
