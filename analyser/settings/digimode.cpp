/*
 * Gives the four global channel records one common set of start values and supplies the default
 * bit encoding of a code set. The encoding function does not touch the records, so it can be
 * called before they are set up.
 */
#include "analyser/settings/digimode.h"

#include <cstring>

#include "analyser/common/safe_string.h"

T_DigimodeConfig DigimodeConfig[DIGIMODE_CHANNELS];

namespace {

void SetStartValues(T_DigimodeConfig& c)
{
  // Must come first: fields not assigned below, such as BitEncoding, start at 0.
  std::memset(&c, 0, sizeof(c));
  c.OperMode = 1;                // characters
  c.Modulation = 8;              // BPSK
  c.CodesetNr = 5;               // Varicode of PSK31
  c.fc_rx = c.fc_tx = 2200.0;
  c.f_shift = 170.0;
  c.symbol_rate = 31.25;
  c.tx_freq_multiplier = 1;
  c.pulse_shaping = 1;
  c.shape_percent = 100.0;
  c.output_level = 75.0;
  c.squelch_thrsh = 25;
  c.use_afc = 1;
  c.afc_tune_range = 100.0;
  c.AsyncStartBit = 1;
  c.AsyncDataBits = 8;
  c.AsyncParityBit = 0;
  c.AsyncStopBit = 1;
  c.ScopeMode = 3;               // bit phase vectors
  c.ScopeUpdateTime = 500;
  c.ScopeHorzSecPerDiv = 0.1;
  c.ScopeHorzPixelPerDiv = 10;
  SafeStrCopy(c.ModeDll.name, "DemoDll.dll", sizeof(c.ModeDll.name));
  c.ModeDll.use_it = 0;
}

}  // namespace

void Digimode_Init()
{
  static bool done = false;
  // A repeated call would otherwise overwrite settings loaded since.
  if (done) return;
  done = true;
  for (T_DigimodeConfig& channel : DigimodeConfig) SetStartValues(channel);
}

int Digimode_DefaultBitEncoding(int codesetNr, int /*modulation*/)
{
  return codesetNr == 5 ? 2 : 1;
}
