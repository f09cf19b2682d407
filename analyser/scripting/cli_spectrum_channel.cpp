/*
 * Replaces an unusable channel index by 0 instead of reporting an error.
 */
#include "analyser/scripting/cli_spectrum_channel.h"

#include "analyser/settings/user_config.h"

int CLI_LimitChannelIndex(int channel) {
  const bool multiChannel = UConfig.Fft[0].ConnectSpectrumCh2To >= 0;
  return channel >= 0 && channel <= 3 && multiChannel ? channel : 0;
}
