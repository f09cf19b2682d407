/*
 * Creates, checks, copies and reads spectrum records, each one heap block with a header, values
 * and a magic word in its last four bytes. NewSpectrum clamps the counts and derives the size from
 * them; SpectrumIsValid recomputes that size and compares both magic words, which shows a damaged
 * header or an overwritten end. CopySpectrum wants two valid records, while the magnitude and
 * power getters check the header alone and return 0 for a bin they cannot read. The counts of live
 * records and reported messages are atomic and shared by all callers.
 */
#include "analyser/spectrum/spectrum_record.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"

// Constant initialisation comes before the constructors of static objects run, so those find this
// state ready.
constinit T_SpectrumRecordState SpectrumRecordState;

namespace {

constexpr int kMessageLimit = 5;

int MinimumComponents(int dataType) {
  if (dataType == SPEC_DT_TRIPLE_ARRAY) return 3;
  if (dataType == SPEC_DT_COMPLEX_ARRAY) return 2;
  return 1;
}

// Bytes of one component of the type.
int ComponentBytes(int dataType) {
  if (dataType == SPEC_DT_RDF_SPECTRUM) return 8;
  if (dataType == SPEC_DT_REASSIGNED_SPECTRUM) return 12;
  return 4;
}

int64_t CalcSize64(int dataType, int components, int bins) {
  if (dataType == SPEC_DT_TEXT_MESSAGE) {
    return SPECTRUM_FRAME_SIZE + static_cast<int64_t>(sizeof(T_SpecTextLabel));
  }
  // Counts that are too small are raised, so a record without bins still has room for one. A
  // complex type with 1 component and 100 bins is sized as 2 * 100 * 4 = 800 value bytes.
  const int64_t c = std::max(components, MinimumComponents(dataType));
  const int64_t n = std::max(bins, 1);
  const int64_t values = c * n;  // both below 2^31
  const int64_t bytes = ComponentBytes(dataType);
  // The counts of a damaged header may ask for more than 64 bits can hold: such a size is held
  // at the top of the range, beyond any record.
  if (values > (INT64_MAX - SPECTRUM_FRAME_SIZE) / bytes) return INT64_MAX;
  return SPECTRUM_FRAME_SIZE + values * bytes;
}

// The largest record NewSpectrum can make; a stored size beyond it is garbage.
constexpr int64_t kLargestRecord =
    SPECTRUM_FRAME_SIZE + int64_t{SPECTRUM_MAX_COMPONENTS} * SPECTRUM_MAX_BINS * 12;

// The caller must have bounded iTotalSize first, as the word is looked up at that distance. memcpy
// is used because the position need not be aligned.
uint32_t ReadTailMagic(const T_SPECTRUM* spectrum) {
  uint32_t magic = 0;
  std::memcpy(&magic, reinterpret_cast<const uint8_t*>(spectrum) + spectrum->iTotalSize - 4, 4);
  return magic;
}

// The size check raises a component count below the type's minimum, so a complex record that
// claims 1 component can pass it. It is refused here, since the readers step by iCompsPerBin.
bool BinIsReadable(const T_SPECTRUM* spectrum, int bin) {
  return SpectrumHeaderIsSound(spectrum) &&
         spectrum->iCompsPerBin >= MinimumComponents(spectrum->iDataType) && bin >= 0 &&
         bin < spectrum->iNrOfBins;
}

// Bit 8 must be set and bit 16 clear: 9 counts as decibels, 24 does not.
bool IsDecibelUnit(int unit) { return (unit & 0x18) == 8; }

// Needs the type and the clamped counts in the header. At least one bin is preset, in step with
// CalcSize64.
void PresetValues(T_SPECTRUM* spectrum) {
  int64_t components = int64_t{spectrum->iCompsPerBin} * std::max(spectrum->iNrOfBins, 1);
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
    case SPEC_DT_COMPLEX_ARRAY:
    case SPEC_DT_TRIPLE_ARRAY:
      std::fill_n(SpectrumFloats(spectrum), components, SPECTRUM_NO_VALUE);
      break;
    case SPEC_DT_RDF_SPECTRUM:
      std::fill_n(SpectrumRdfBins(spectrum), components, T_RdfBin{SPECTRUM_NO_VALUE, 0, 0});
      break;
    case SPEC_DT_TEXT_MESSAGE:
      SpecTextLabel_Init(SpectrumTextLabel(spectrum));
      break;
    default:
      break;  // type 5 stays zero, as do unknown types
  }
}

// Bytes of values CopySpectrum moves for the type.
int64_t CopiedValueBytes(const T_SPECTRUM* source) {
  int64_t items = int64_t{source->iCompsPerBin} * source->iNrOfBins;
  switch (source->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
    case SPEC_DT_COMPLEX_ARRAY:
    case SPEC_DT_TRIPLE_ARRAY:
      return items * 4;
    case SPEC_DT_RDF_SPECTRUM:
      return items * 8;
    case SPEC_DT_REASSIGNED_SPECTRUM:
      return items * 12;
    case SPEC_DT_TEXT_MESSAGE:
      return sizeof(T_SpecTextLabel);
    default:
      return 0;
  }
}

}  // namespace

// The stored size may exceed the computed one but not fall below it, and the upper limit bounds
// the distance at which the tail word is later read. The tail itself is not looked at here.
bool SpectrumHeaderIsSound(const T_SPECTRUM* spectrum) {
  return spectrum && spectrum->iHeaderSize == SPECTRUM_HEADER_SIZE &&
         spectrum->dwMagic == SPECTRUM_MAGIC && spectrum->iTotalSize <= kLargestRecord &&
         spectrum->iTotalSize >=
             CalcSize64(spectrum->iDataType, spectrum->iCompsPerBin, spectrum->iNrOfBins);
}

void SpectrumReportRateLimited(const char* text) {
  int count = SpectrumMessageCount.load(std::memory_order_relaxed);
  while (count < kMessageLimit) {
    // A thread has to win this exchange before it may log, so threads reporting together cannot
    // pass the limit. After a failure count holds the current value and the loop tests it again.
    if (SpectrumMessageCount.compare_exchange_weak(count, count + 1)) {
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, 0, "%s", text);
      return;
    }
  }
}

int SpectrumCalcSize(int dataType, int components, int bins) {
  int64_t size = CalcSize64(dataType, components, bins);
  return size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
}

// Counts outside the limits are clamped, not refused, so the record may hold fewer bins than asked
// for. When memory runs out the result is null, which the check at the end reports.
T_SPECTRUM* NewSpectrum(int dataType, int components, int bins) {
  bins = std::clamp(bins, 0, SPECTRUM_MAX_BINS);
  components = std::clamp(components, MinimumComponents(dataType), SPECTRUM_MAX_COMPONENTS);
  int size = SpectrumCalcSize(dataType, components, bins);
  char tag[16];
  std::snprintf(tag, sizeof(tag), "Spec%04d", (SpectrumLiveCount.load() + 1) % 10000);
  auto* spectrum = static_cast<T_SPECTRUM*>(UTL_NamedMalloc(tag, size));
  if (spectrum) {
    SpectrumLiveCount.fetch_add(1);
    std::memset(spectrum, 0, sizeof(T_SPECTRUM));
    spectrum->iHeaderSize = SPECTRUM_HEADER_SIZE;
    spectrum->dwMagic = SPECTRUM_MAGIC;
    spectrum->iTotalSize = size;
    spectrum->iDataType = dataType;
    spectrum->dblBinWidth_Hz = 1.0;
    spectrum->iNrOfBins = bins;
    spectrum->iCompsPerBin = components;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(spectrum);
    std::memset(bytes + SPECTRUM_HEADER_SIZE, 0, size - SPECTRUM_HEADER_SIZE);
    // Written after the clearing above, which reaches the end of the block and would erase it.
    std::memcpy(bytes + size - 4, &SPECTRUM_MAGIC, 4);
    PresetValues(spectrum);
  }
  if (!SpectrumIsValid(spectrum)) SpectrumReportRateLimited("NewSpectrum() : result invalid !");
  return spectrum;
}

T_SPECTRUM* NewDefaultSpectrum() { return NewSpectrum(SPEC_DT_FLOAT_ARRAY, 0, 1); }

void DeleteSpectrum(T_SPECTRUM** holder) {
  if (!holder || !*holder) return;
  T_SPECTRUM* spectrum = *holder;
  // The tail is read last, once the size is known to be in bounds. The result decides only about
  // the log line: the block is freed and the holder cleared either way, so a second call does
  // nothing.
  const bool consistent =
      spectrum->dwMagic == SPECTRUM_MAGIC && spectrum->iTotalSize >= SPECTRUM_FRAME_SIZE &&
      spectrum->iTotalSize <= kLargestRecord && ReadTailMagic(spectrum) == SPECTRUM_MAGIC;
  if (!consistent) {
    DEBUG_Printf("PANIC: Tried to delete an inconsistent T_SPECTRUM structure in memory !");
  }
  UTL_free(spectrum);
  *holder = nullptr;
  int count = SpectrumLiveCount.load();
  // Keeps the count from going below 0 when several threads delete at once.
  while (count > 0 && !SpectrumLiveCount.compare_exchange_weak(count, count - 1)) {
  }
}

int SpectrumIsValid(const T_SPECTRUM* spectrum) {
  if (!SpectrumHeaderIsSound(spectrum)) return 0;
  if (ReadTailMagic(spectrum) != SPECTRUM_MAGIC) {
    DEBUG_Printf("PANIC: Someone destroyed a T_SPECTRUM structure in memory !");
    return 0;
  }
  return 1;
}

int SpectrumGetSizeInBytes(const T_SPECTRUM* spectrum) {
  return SpectrumIsValid(spectrum) ? spectrum->iTotalSize : 0;
}

// Tells how many bins the block has room for, not how many it holds, at the type's least component
// count: 800 value bytes make 200 float, 100 complex or 66 triple bins.
int SpectrumGetMaxBins(const T_SPECTRUM* spectrum) {
  if (!spectrum || spectrum->iHeaderSize != SPECTRUM_HEADER_SIZE ||
      spectrum->dwMagic != SPECTRUM_MAGIC) {
    return 0;
  }
  int64_t room = int64_t{spectrum->iTotalSize} - SPECTRUM_FRAME_SIZE;
  if (room <= 0) return 0;
  int64_t bins = 0;
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      bins = room / 4;
      break;
    case SPEC_DT_COMPLEX_ARRAY:
    case SPEC_DT_RDF_SPECTRUM:
      bins = room / 8;
      break;
    case SPEC_DT_TRIPLE_ARRAY:
    case SPEC_DT_REASSIGNED_SPECTRUM:
      bins = room / 12;
      break;
    case SPEC_DT_TEXT_MESSAGE:
      return static_cast<int>(room / sizeof(T_SpecTextLabel));
    default:
      return 0;
  }
  return static_cast<int>(std::min<int64_t>(bins, SPECTRUM_MAX_BINS));
}

// If type, bins or components differ, the old record is deleted and a new one put into *holder, so
// other pointers to the old one must not be used afterwards. If that allocation fails, *holder is
// null and the result 0.
int CopySpectrum(const T_SPECTRUM* source, T_SPECTRUM** holder) {
  if (!holder) return 0;
  // Comes before the validity checks, so null onto null also counts as success.
  if (source == *holder) return 1;
  if (!SpectrumIsValid(source)) {
    SpectrumReportRateLimited("CopySpectrum() : source invalid !");
    return 0;
  }
  if (!SpectrumIsValid(*holder)) {
    SpectrumReportRateLimited("CopySpectrum() : destination invalid !");
    return 0;
  }
  T_SPECTRUM* destination = *holder;
  if (destination->iDataType != source->iDataType || destination->iNrOfBins != source->iNrOfBins ||
      destination->iCompsPerBin != source->iCompsPerBin) {
    DeleteSpectrum(holder);
    *holder = NewSpectrum(source->iDataType, source->iCompsPerBin, source->iNrOfBins);
    destination = *holder;
    if (!destination) return 0;
  }
  // The destination keeps its own size, magic and the reserved word at 12; a text label moves
  // whole with its header.
  int headerStart = source->iDataType == SPEC_DT_TEXT_MESSAGE ? 0 : 16;
  std::memcpy(reinterpret_cast<uint8_t*>(destination) + headerStart,
              reinterpret_cast<const uint8_t*>(source) + headerStart,
              SPECTRUM_HEADER_SIZE - headerStart);
  std::memcpy(SpectrumValueBytes(destination), SpectrumValueBytes(source),
              CopiedValueBytes(source));
  if (!SpectrumIsValid(destination)) {
    SpectrumReportRateLimited("CopySpectrum() : result invalid !");
  }
  return 1;
}

double SpectrumGetMagnitude(const T_SPECTRUM* spectrum, int bin) {
  if (!BinIsReadable(spectrum, bin)) return 0.0;
  const int64_t first = int64_t{bin} * spectrum->iCompsPerBin;
  const float* f = SpectrumFloats(spectrum) + first;
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      return f[0];
    case SPEC_DT_COMPLEX_ARRAY:
      // The squares are formed in double, where those of large floats cannot overflow; 3 and 4
      // give 5.
      return std::sqrt(double{f[0]} * f[0] + double{f[1]} * f[1]);
    case SPEC_DT_TRIPLE_ARRAY:
      return std::sqrt(double{f[0]} * f[0] + double{f[1]} * f[1] + double{f[2]} * f[2]);
    case SPEC_DT_RDF_SPECTRUM:
      return reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(spectrum))[first].fltAmplitude;
    case SPEC_DT_REASSIGNED_SPECTRUM:
      return reinterpret_cast<const T_ReassignedBin*>(SpectrumValueBytes(spectrum))[first].fltPower;
    default:
      return 0.0;
  }
}

double SpectrumGetPower(const T_SPECTRUM* spectrum, int bin) {
  if (!BinIsReadable(spectrum, bin)) return 0.0;
  const int64_t first = int64_t{bin} * spectrum->iCompsPerBin;
  const float* f = SpectrumFloats(spectrum) + first;
  double value = 0.0;
  switch (spectrum->iDataType) {
    case SPEC_DT_FLOAT_ARRAY:
      // NewSpectrum leaves dblScaleFactor at 0, so this product is 0 until the factor is set. The
      // complex and triple types below use neither factor nor unit.
      value = f[0] * spectrum->dblScaleFactor;
      break;
    case SPEC_DT_COMPLEX_ARRAY:
      return double{f[0]} * f[0] + double{f[1]} * f[1];
    case SPEC_DT_TRIPLE_ARRAY:
      return double{f[0]} * f[0] + double{f[1]} * f[1] + double{f[2]} * f[2];
    case SPEC_DT_RDF_SPECTRUM:
    case SPEC_DT_REASSIGNED_SPECTRUM:
      value = SpectrumGetMagnitude(spectrum, bin);
      break;
    default:
      return 0.0;
  }
  int unit = spectrum->iScaleUnit;
  // The constant is ln(10) / 10, which makes this 10^(value / 10): 20 dB become 100.
  if (IsDecibelUnit(unit)) return std::exp(value * 0.2302585093);
  if (unit >= 1 && unit <= 3) return value * value;
  return value;
}

double SpectrumGetLevel_dB(const T_SPECTRUM* spectrum, int bin) {
  double magnitude = SpectrumGetMagnitude(spectrum, bin);
  if (spectrum && IsDecibelUnit(spectrum->iScaleUnit)) return magnitude;
  // Also catches a null record, whose magnitude is 0, before iScaleUnit is read below. There 0.1
  // gives -10 dB in units 4 and 5 and -20 dB in the others.
  if (magnitude <= 0.0) return -200.0;
  if (spectrum->iScaleUnit == 4 || spectrum->iScaleUnit == 5) return 10.0 * std::log10(magnitude);
  return 20.0 * std::log10(magnitude);
}

// Changes the caller's range in place: with 512 bins, 900 to -5 becomes 0 to 511. A valid record
// without bins gives 0 to 0 and still returns 1, so the result does not prove that bin 0 can be
// read.
int SpectrumLimitBinRange(const T_SPECTRUM* spectrum, int* firstBin, int* lastBin) {
  if (!firstBin || !lastBin) return 0;
  if (!SpectrumIsValid(spectrum)) {
    *firstBin = 0;
    *lastBin = 0;
    return 0;
  }
  // Ordered first, so that a reversed range cannot carry a bin outside the record past the
  // limits.
  if (*lastBin < *firstBin) std::swap(*firstBin, *lastBin);
  *firstBin = std::clamp(*firstBin, 0, std::max(spectrum->iNrOfBins - 1, 0));
  *lastBin = std::clamp(*lastBin, 0, std::max(spectrum->iNrOfBins - 1, 0));
  return 1;
}

void SpecTextLabel_Init(T_SpecTextLabel* label) {
  if (!label) return;
  // Leaves szText an empty string and the fields not set below at 0.
  std::memset(label, 0, sizeof(*label));
  label->iTextBufferSize = sizeof(label->szText);
  label->iFontColor = -1;
  label->iAngle_deg = -1;
  label->dblUnixTime = TIM_GetCurrentUnixDateAndTime();
}
