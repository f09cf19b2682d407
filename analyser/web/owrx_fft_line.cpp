// One spectrum line for a web receiver client: the next stored spectrum resampled onto the
// client's frequency grid, each value the largest level in dB over the bins since the previous
// grid point, times 100.
#include <algorithm>

#include "analyser/display/display_peers.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/web/owrx.h"

int OWRX_LineSize(int bins) { return std::min(bins, OWRX_MAX_FFT_VALUES); }

int OWRX_BuildFftLine(T_OwrxClient* client, int* values, int n) {
  CSpectrumBuffer* buffer = SPECDISP_Peers.SpectrumBuffer;
  if (buffer == nullptr || n <= 1 || client->fftSize <= 1) return 0;
  const T_SPECTRUM* spectrum = buffer->GetNextSpectrum(&client->nextSpectrumIndex);
  if (spectrum == nullptr) return 0;
  const int count = std::min(n, client->fftSize);
  const double centre = static_cast<double>(client->centreHz);
  const double span = static_cast<double>(client->bandwidthHz);
  const double width = spectrum->dblBinWidth_Hz;
  int previous = -1;
  for (int j = 0; j < count; ++j) {
    const double frequency = centre - span / 2 + j * span / (client->fftSize - 1);
    const int bin = width > 0 ? static_cast<int>((frequency - spectrum->dblOffset_Hz) / width) : -1;
    if (bin < 0 || bin >= spectrum->iNrOfBins) {
      values[j] = -20000;
      continue;
    }
    const int from = previous >= 0 && previous + 1 <= bin ? previous + 1 : bin;
    double level = -999.0;
    for (int b = from; b <= bin; ++b) level = std::max(level, SpectrumGetLevel_dB(spectrum, b));
    values[j] = static_cast<int>(level * 100.0);
    previous = bin;
  }
  return count;
}
