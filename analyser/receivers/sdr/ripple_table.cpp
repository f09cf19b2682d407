/*
 * Turns compensation files into tables of linear amplitude factors and multiplies spectrum bins by
 * them. Both loaders flatten their table first, so a failed load leaves no trace of an earlier
 * file, and both convert dB by 10^(dB/20). Applying a table averages the entries under each bin,
 * so the bin count need not match the table size. The receiver-named functions bind these steps to
 * the two shared tables.
 */
#include "analyser/receivers/sdr/ripple_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <strings.h>
#include <cstring>

#include "analyser/common/qfile.h"
#include "analyser/settings/user_config.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/spectrum/spectrum_record.h"

T_RippleTables RippleTables = [] {
  T_RippleTables t;
  RippleTable_Flat(&t.sdrIq);
  RippleTable_Flat(&t.perseus);
  return t;
}();

void RippleTable_Flat(RippleTable* table) {
  std::fill(std::begin(table->factor), std::end(table->factor), 1.0);
}

int RippleTable_LoadFcf(RippleTable* table, const char* fileName) {
  RippleTable_Flat(table);
  auto file = std::make_unique<T_QFile>();
  if (!QFile_Open(file.get(), fileName, 0)) return 0;
  char line[80];
  for (int i = 0; i < RIPPLE_TABLE_SIZE / 2 && QFile_ReadLine(file.get(), line, sizeof line) >= 0;
       ++i) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    const double db = std::strtod(p, nullptr);  // no number: 0
    const double factor = std::pow(10.0, db / 20.0);
    table->factor[4096 + i] = factor;
    table->factor[4095 - i] = factor;
  }
  QFile_Close(file.get());
  return 1;
}

int RippleTable_LoadRef(RippleTable* table, const char* fileName) {
  RippleTable_Flat(table);
  T_SPECTRUM* spectrum = NewSpectrum(1, 1, 65536);
  if (spectrum == nullptr) return 0;
  int loaded = SpecFile_Load(fileName, &spectrum);
  // The loader gets the pointer's address and may change it, so it is tested again before use.
  const int bins = spectrum != nullptr ? spectrum->iNrOfBins : 0;
  if (loaded && bins > 0) {
    double highest = -1e30;
    for (int b = 0; b < bins; ++b) highest = std::max(highest, SpectrumGetLevel_dB(spectrum, b));
    for (int t = 0; t < RIPPLE_TABLE_SIZE; ++t) {
      // Rounds to the nearest bin: with 16 bins, entry 256 gives 0.5 + 0.5 = bin 1, while entry
      // 8191 would give 16 and is held at 15.
      const int b =
          std::min(bins - 1, static_cast<int>(static_cast<double>(t) * bins / 8192 + 0.5));
      const double lift = std::min(3.0, highest - SpectrumGetLevel_dB(spectrum, b));
      table->factor[t] = std::pow(10.0, lift / 20.0);
    }
  } else {
    loaded = 0;
  }
  DeleteSpectrum(&spectrum);
  return loaded;
}

void RippleTable_Apply(const RippleTable* table, float* bins, int count) {
  int a = -1;
  for (int k = 0; k < count; ++k) {
    // With 16 bins, bin 1 ends at 512.499, cut to 512, and averages entries 0 to 512. With 16384
    // bins, bin 1 ends at 0 again and takes that single entry.
    int b = static_cast<int>(static_cast<double>(k) / count * RIPPLE_TABLE_SIZE + 0.499);
    b = std::clamp(b, 0, RIPPLE_TABLE_SIZE - 1);
    if (a < 0 || b < a) a = b;
    double sum = 0;
    for (int e = a; e <= b; ++e) sum += table->factor[e];
    bins[k] = static_cast<float>(bins[k] * sum / (b - a + 1));
    a = b;
  }
}

void SdrIq_LoadFftCompensationFile(const char* fileName) {
  RippleTable_LoadFcf(&RippleTables.sdrIq, fileName);
}

void SdrIq_MakeRippleCompensationTable(float* bins, int count) {
  RippleTable_Apply(&RippleTables.sdrIq, bins, count);
}

void Perseus_LoadFftCompensationFile(const char* fileName) {
  // Needed here because a name without a known extension reaches neither loader, and the previous
  // file's factors would stay in force.
  RippleTable_Flat(&RippleTables.perseus);
  const char* dot = std::strrchr(fileName, '.');
  if (dot == nullptr) return;
  if (strcasecmp(dot, ".fcf") == 0) RippleTable_LoadFcf(&RippleTables.perseus, fileName);
  if (strcasecmp(dot, ".ref") == 0) RippleTable_LoadRef(&RippleTables.perseus, fileName);
}

void Perseus_MakeRippleCompensationTable(float* bins, int count) {
  RippleTable_Apply(&RippleTables.perseus, bins, count);
}

void RippleTables_LoadConfigured() {
  if (UConfig.SdrIq.FftCompensationFile[0] != '\0')
    SdrIq_LoadFftCompensationFile(UConfig.SdrIq.FftCompensationFile);
  if (UConfig.Perseus.FftCompensationFile[0] != '\0')
    Perseus_LoadFftCompensationFile(UConfig.Perseus.FftCompensationFile);
}
