/*
 * Answers the web receiver's questions about the main display from the newest stored spectrum or,
 * failing that, from the settings. Each call fetches the spectrum anew through NewestSpectrum, so
 * two answers in a row may describe different spectra. The client arguments are ignored: every
 * client gets the values of display 0.
 */
#include "analyser/display/web_display_params.h"

#include <algorithm>
#include <cmath>

#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_axis.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// The header of the newest stored spectrum when it has bins and a positive bin width.
bool NewestSpectrum(T_SPECTRUM* header) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  if (buffer == nullptr || buffer->GetLatestIndex() < 0) return false;
  T_SPECTRUM* holder = NewDefaultSpectrum();
  if (holder == nullptr) return false;
  const bool found = buffer->GetSpectrum(buffer->GetHeadIndex(), &holder) == 1 &&
                     holder->iNrOfBins > 0 && holder->dblBinWidth_Hz > 0;
  // The record is deleted just below, so callers use only plain numbers of the copied header.
  if (found) *header = *holder;
  DeleteSpectrum(&holder);
  return found;
}

}  // namespace

long GetDisplayCenterFreqHz(int) {
  T_SPECTRUM s;
  if (NewestSpectrum(&s)) {
    // The middle between the first and the last bin: n bins have n - 1 steps, so 1001 bins of 2 Hz
    // put it 1000 Hz above the first.
    return static_cast<long>(s.dblVfoFreq_Hz + s.dblOffset_Hz +
                             (s.iNrOfBins - 1) * s.dblBinWidth_Hz / 2);
  }
  return std::lround(UConfig.Sdr.NcoFreqHz);
}

long GetDisplaySpanHz(int) {
  T_SPECTRUM s;
  if (NewestSpectrum(&s)) return std::lround(s.dblBinWidth_Hz * (s.iNrOfBins - 1));
  double low = 0;
  double high = 0;
  GetDisplayFreqRange(0, 0, &low, &high, 0);
  return std::lround(high - low);
}

int GetDisplayBinCount(int) {
  T_SPECTRUM s;
  const int bins = NewestSpectrum(&s) ? s.iNrOfBins : FftSettings(0).Params[0].NrOfSamples;
  return std::clamp(bins, 64, 4096);
}

int GetWaterfallLinesPerSecond(int) {
  const double seconds = GetWaterfallSecondsPerLine(0);
  // Lines at 0.1 s or faster are all reported as 10 per second; 0.2 s gives 5. Slow ones round
  // down to 0, as at 3 s.
  return seconds > 0.1 ? static_cast<int>(std::lround(1.0 / seconds)) : 10;
}

void GetDemodPassband(const T_RadioDemodState& radio, int* mode, int* low, int* high, int* beat) {
  const int w = radio.passbandWidth;
  *low = 300;
  *high = 2700;
  // A known width is laid evenly around 1500 Hz: 3000 gives 0 to 3000.
  if (w > 0) {
    *low = 1500 - w / 2;
    *high = 1500 + w / 2;
  }
  *beat = 0;
  // Only the low four bits select the mode; bit 4 merely sets the sign of the CW beat.
  switch (radio.mode & 0x0F) {
    case 1: {
      // CW is centred on the pitch instead, replacing the edges set above. Pitch 700 and width 400
      // give 500 to 900; widths below 2 count as unknown and give 250 Hz to each side.
      const int pitch =
          radio.cwPitch == 0 || radio.cwPitch == WEB_PARAM_NO_VALUE ? 650 : radio.cwPitch;
      *low = w < 2 ? pitch - 250 : pitch - w / 2;
      *high = w < 2 ? pitch + 250 : pitch + w / 2;
      *mode = 6;
      *beat = (radio.mode & 0x10) ? pitch : -pitch;
      break;
    }
    case 2:
      *mode = 5;
      break;
    case 3:
      *mode = 4;
      break;
    default:
      *mode = 1;
      break;
  }
}

long GetVfoFreqHz(int) { return std::lround(UConfig.Sdr.NcoFreqHz); }

int32_t GetDisplayAmplLimit(int number) {
  const T_SpectrumChannelDisplay& channel = DisplaySettings(0).Channels[0];
  // The cast cuts toward zero, so -120.7 becomes -120.
  if (number == 21) return static_cast<int32_t>(channel.AmplMin);
  if (number == 22) return static_cast<int32_t>(channel.AmplMax);
  return WEB_PARAM_NO_VALUE;
}

int GetGeoPositionDeg(double* latitude, double* longitude) {
  // The settings hold the position in arc seconds.
  *latitude = MConfig.InitialLat_asec / 3600.0;
  *longitude = MConfig.InitialLon_asec / 3600.0;
  return 1;
}
