/*
 * Builds short texts from the filter, frequency list and FFT state at the moment of the call.
 * Frequencies pass through Hertz, which formats them to a fixed width and strips the padding. The
 * functions that return a pointer each write to a static buffer of their own, so a caller must
 * copy a text it wants to keep, and two threads must not call the same one at once.
 */
#include "analyser/display/mark_texts.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/freq_list.h"

namespace {

constexpr size_t kMaxLabel = 14;

// Only leading blanks go; a text of nothing but blanks becomes empty.
std::string Trimmed(const char* text) {
  std::string s(text);
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The value with an SI prefix and "Hz", the number in `digits` characters.
std::string Hertz(double value, int width, int digits) {
  char text[64];
  UTL_FormatValueWithUnit(text, width, digits | UNIT_FORMAT_BLANK, UNIT_Hz, value);
  return Trimmed(text);
}

}  // namespace

std::string FreqListEntryLabel(const T_FreqListEntry* entry) {
  std::string label = entry->station[0] ? entry->station : entry->callsign;
  if (label.empty()) label = "#" + std::to_string(entry->id);
  return label.substr(0, kMaxLabel);
}

const char* GetTerminalMarkerName(int decoderChannel) {
  static char text[32];
  std::snprintf(text, sizeof text, "Terminal %d", decoderChannel + 1);
  return text;
}

const char* GetFilterMarkerText(int id) {
  static char text[96];
  // Id 514 is filter 2, mark 2: the upper audio edge of the third filter.
  const int filter = id / 256;
  const int mark = id % 256;
  double lo = 0, hi = 0, zero = 0;
  if (!FilterCtrl_GetPassband(filter, &lo, &hi, &zero)) return "filter:?";
  const double radio = CLI_GetVfoFrequency(0, 0);
  const char* name = "";
  double value = 0;
  // The zero and centre marks are given as radio frequencies, so the VFO frequency is added; the
  // audio edges are relative to the zero point. With lo 1300, hi 3700 and zero 1000 the edges read
  // 300 and 2700, and the centre is 2500 plus the VFO frequency.
  switch (mark) {
    case 0:
      name = "f_zero";
      value = zero + radio;
      break;
    case 1:
      name = "f_audio_lo";
      value = lo - zero;
      break;
    case 2:
      name = "f_audio_hi";
      value = hi - zero;
      break;
    case 3:
      name = "filter: fc";
      value = (lo + hi) / 2 + radio;
      break;
    default:
      break;
  }
  // The string from Hertz lives until the end of this statement, so its c_str() is valid during
  // the call.
  std::snprintf(text, sizeof text, "%s = %s", name, Hertz(value, 20, 6).c_str());
  return text;
}

const char* GetFreqListEntryText(int entryId) {
  static char text[256];
  const T_FreqListEntry* e = FreqList_FindById(entryId);
  if (e == nullptr) return "???";
  std::string line = FreqListEntryLabel(e) + ": " + Hertz(e->frequency, 10, 5);
  // Without a station the callsign already stands in the label and is not repeated.
  const bool callsignIsLabel = e->station[0] == '\0';
  for (const char* further : {callsignIsLabel ? "" : e->callsign, e->locator, e->remarks})
    if (further[0]) line += std::string("; ") + further;
  // Remarks can be long; the copy is bounded by the buffer.
  SafeStrCopy(text, line.c_str(), sizeof text);
  return text;
}

const char* GetFftSettingsMenuCaption(int channel) {
  static char text[128];
  // Checked first because the channel selects the parameter set below.
  if (channel < 0 || channel > 3) return "FFT settings ...";
  // Length and bin width must come from the same set, which several channels may share.
  const int set = GetFftConfigChannel(0, channel);
  const T_FftConfig& fft = FftSettings(0);
  const double binWidth = CFG_GetFftBinWidth(CFG_GetFftInputSampleRate(0), &fft, set);
  std::snprintf(text, sizeof text, "FFT settings ...    (currently %d points, %s per bin)",
                fft.Params[set].NrOfSamples, Hertz(binWidth, 20, 4).c_str());
  return text;
}
