/*
 * Builds one text from the channel's sample rates and its PSK detector's figures, in a single pass
 * under the channel's lock.
 */
#include "analyser/digimodes/windows/terminal_debug_info.h"

#include <mutex>

#include "analyser/common/cli_number_format.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/psk_det.h"

namespace {

std::string Format(const char* pattern, double x) {
  char text[64];
  CLI_FormatNumber(pattern, x, text, sizeof text);
  return text;
}

}  // namespace

std::string Terminal_DebuggingInfo(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return "PSK detector not initialized";
  // Taken before the detector pointer is tested and held until the text is complete, so that the
  // figures belong together and the detector cannot be replaced meanwhile by code that respects
  // the lock.
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  // Without a detector the sample rates are left out too.
  if (v->psk_det == nullptr) return "PSK detector not initialized";
  CPSKDet& det = *v->psk_det;
  return "Internal input sample rate: " + Format("##000.0", v->mode_block.input_sample_rate) +
         " Hz" +
         "\r\nInternal output sample rate: " + Format("##000.0", v->mode_block.output_sample_rate) +
         " Hz" + "\r\nPSK symbol rate: " + Format("###0.0##", det.SymbolRate()) +
         "\r\nPSK decimation ratio: " + std::to_string(det.DecimationRatio()) +
         "\r\nBit sampling rate: " + Format("###0.0##", det.GetDecimatedRate()) + " Hz" +
         "\r\nOversampling factor: " + std::to_string(det.SamplesPerSymbol());
}
