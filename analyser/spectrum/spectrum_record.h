// T_SPECTRUM: the analyser's one container for a spectrum line (an FFT, a derived spectrum, or a
// waterfall text label). A record is one heap block: the 168-byte header below, the values from
// offset 168, and an 8-byte tail whose last 4 bytes repeat the magic word. Records are copied
// byte for byte into the spectrum buffer and written unchanged into its file, so the layout is a
// file format: little-endian, every offset fixed.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int32_t SPECTRUM_HEADER_SIZE = 168;
inline constexpr int32_t SPECTRUM_TAIL_SIZE = 8;
inline constexpr int32_t SPECTRUM_FRAME_SIZE = SPECTRUM_HEADER_SIZE + SPECTRUM_TAIL_SIZE;  // 176
inline constexpr uint32_t SPECTRUM_MAGIC = 0x31415926;
inline constexpr int SPECTRUM_MAX_BINS = 0x400000;
inline constexpr int SPECTRUM_MAX_COMPONENTS = 8;
inline constexpr float SPECTRUM_NO_VALUE = -99999.0f;  // preset of the float values

// Data types (iDataType).
inline constexpr int SPEC_DT_UNUSED = 0;               // "unused": never a spectrum
inline constexpr int SPEC_DT_FLOAT_ARRAY = 1;          // "float_array"
inline constexpr int SPEC_DT_COMPLEX_ARRAY = 2;        // "complex_array": re, im per bin
inline constexpr int SPEC_DT_TRIPLE_ARRAY = 3;         // "triple_array": x, y, z per bin
inline constexpr int SPEC_DT_RDF_SPECTRUM = 4;         // "rdf_spectrum": T_RdfBin per component
inline constexpr int SPEC_DT_REASSIGNED_SPECTRUM = 5;  // "reassigned_spectrum": T_ReassignedBin
inline constexpr int SPEC_DT_TEXT_MESSAGE = 6;         // "text_message": one T_SpecTextLabel

struct T_SPECTRUM {
  int32_t iHeaderSize;     // always 168
  uint32_t dwMagic;        // SPECTRUM_MAGIC
  int32_t iTotalSize;      // bytes of the whole block: header, values and tail
  uint8_t reserved12[4];   // not copied by CopySpectrum
  double dblUnixTime;      // UTC, Unix seconds; 0 = unknown
  double dblGpsLat;        // degrees; -999.999999 = no position
  double dblGpsLon;        // degrees
  double dblGpsMASL;       // metres above mean sea level
  double dblGpsKmh;        // speed, km/h
  uint8_t reserved56[8];   // 0 from the FFT conversion
  int64_t llRunningIndex;  // given by the spectrum buffer when the record is stored
  double dblBinWidth_Hz;   // Hz between bins (a correlogram: seconds per bin)
  double dblOffset_Hz;     // Hz of bin 0
  double dblVfoFreq_Hz;    // radio frequency when the spectrum was made; 0 = none
  int32_t iNrOfBins;       // bins in use
  int32_t iCompsPerBin;    // components per bin, 1..8
  int32_t iDataType;       // SPEC_DT_...
  int32_t iFftLength;      // points of the FFT the spectrum came from
  int32_t iScaleUnit;      // unit kind of the values (units.h)
  uint8_t reserved116[4];
  double dblScaleFactor;  // 1.0 from the FFT conversion
  double dblScaleOffset;
  int32_t iAvrgCount;      // FFTs averaged into this spectrum
  int32_t iWindowFunc;     // FFT window 0..10
  int32_t iChannel;        // analyser channel 0..3
  float fltInputRange[4];  // min and max input sample of channel 1, then channel 2, / full scale
  uint8_t reserved164[4];
};

// One component of an "rdf_spectrum" (8 bytes).
struct T_RdfBin {
  float fltAmplitude;
  int16_t i16Azimuth;      // tenths of a degree, 0..3599
  int16_t i16SecondAngle;  // 0..900, 900 = 1.0
};

// One component of a "reassigned_spectrum" (12 bytes).
struct T_ReassignedBin {
  float fltPower;         // normalised power
  float fltFrequency_Hz;  // reassigned frequency
  float fltTimeOffset;    // reassigned time offset
};

// A waterfall text label: the value area of a "text_message" record (1176 bytes).
struct T_SpecTextLabel {
  int32_t iTextBufferSize;  // 1024
  uint8_t reserved4[12];
  double dblFrequency;  // Hz where the text is drawn
  uint8_t reserved24[32];
  int32_t iDisplayPart;  // part of the waterfall layout; 8 = every part
  uint8_t reserved60[4];
  char szFontName[40];  // empty = default
  uint8_t reserved104[4];
  int32_t iFontSize;
  int32_t iFontColor;  // -1 = default
  int32_t iFontStyle;  // style bits
  uint8_t reserved120[8];
  int32_t iAngle_deg;  // -1 = the layout's default
  uint8_t reserved132[4];
  double dblUnixTime;  // UTC of the waterfall line the text belongs to
  char szText[1024];   // NUL-terminated, at most 1023 characters
  uint8_t reserved1168[8];
};

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");
static_assert(std::is_standard_layout_v<T_SPECTRUM>);
static_assert(sizeof(T_SPECTRUM) == 168);
static_assert(offsetof(T_SPECTRUM, iHeaderSize) == 0);
static_assert(offsetof(T_SPECTRUM, dwMagic) == 4);
static_assert(offsetof(T_SPECTRUM, iTotalSize) == 8);
static_assert(offsetof(T_SPECTRUM, reserved12) == 12);
static_assert(offsetof(T_SPECTRUM, dblUnixTime) == 16);
static_assert(offsetof(T_SPECTRUM, dblGpsLat) == 24);
static_assert(offsetof(T_SPECTRUM, dblGpsLon) == 32);
static_assert(offsetof(T_SPECTRUM, dblGpsMASL) == 40);
static_assert(offsetof(T_SPECTRUM, dblGpsKmh) == 48);
static_assert(offsetof(T_SPECTRUM, reserved56) == 56);
static_assert(offsetof(T_SPECTRUM, llRunningIndex) == 64);
static_assert(offsetof(T_SPECTRUM, dblBinWidth_Hz) == 72);
static_assert(offsetof(T_SPECTRUM, dblOffset_Hz) == 80);
static_assert(offsetof(T_SPECTRUM, dblVfoFreq_Hz) == 88);
static_assert(offsetof(T_SPECTRUM, iNrOfBins) == 96);
static_assert(offsetof(T_SPECTRUM, iCompsPerBin) == 100);
static_assert(offsetof(T_SPECTRUM, iDataType) == 104);
static_assert(offsetof(T_SPECTRUM, iFftLength) == 108);
static_assert(offsetof(T_SPECTRUM, iScaleUnit) == 112);
static_assert(offsetof(T_SPECTRUM, reserved116) == 116);
static_assert(offsetof(T_SPECTRUM, dblScaleFactor) == 120);
static_assert(offsetof(T_SPECTRUM, dblScaleOffset) == 128);
static_assert(offsetof(T_SPECTRUM, iAvrgCount) == 136);
static_assert(offsetof(T_SPECTRUM, iWindowFunc) == 140);
static_assert(offsetof(T_SPECTRUM, iChannel) == 144);
static_assert(offsetof(T_SPECTRUM, fltInputRange) == 148);
static_assert(offsetof(T_SPECTRUM, reserved164) == 164);
static_assert(sizeof(T_RdfBin) == 8 && offsetof(T_RdfBin, i16Azimuth) == 4 &&
              offsetof(T_RdfBin, i16SecondAngle) == 6);
static_assert(sizeof(T_ReassignedBin) == 12 && offsetof(T_ReassignedBin, fltTimeOffset) == 8);
static_assert(std::is_standard_layout_v<T_SpecTextLabel>);
static_assert(sizeof(T_SpecTextLabel) == 1176);
static_assert(offsetof(T_SpecTextLabel, iTextBufferSize) == 0);
static_assert(offsetof(T_SpecTextLabel, dblFrequency) == 16);
static_assert(offsetof(T_SpecTextLabel, iDisplayPart) == 56);
static_assert(offsetof(T_SpecTextLabel, szFontName) == 64);
static_assert(offsetof(T_SpecTextLabel, iFontSize) == 108);
static_assert(offsetof(T_SpecTextLabel, iFontColor) == 112);
static_assert(offsetof(T_SpecTextLabel, iFontStyle) == 116);
static_assert(offsetof(T_SpecTextLabel, iAngle_deg) == 128);
static_assert(offsetof(T_SpecTextLabel, dblUnixTime) == 136);
static_assert(offsetof(T_SpecTextLabel, szText) == 144);
static_assert(offsetof(T_SpecTextLabel, reserved1168) == 1168);

// Module state, one writer at a time (the GUI thread); the names below stand for its fields.
struct T_SpectrumRecordState {
  std::atomic<int> liveCount{0};     // records made by NewSpectrum and not deleted
  std::atomic<int> messageCount{0};  // rate-limited messages written so far this run
};

extern constinit T_SpectrumRecordState SpectrumRecordState;

inline std::atomic<int>& SpectrumLiveCount = SpectrumRecordState.liveCount;
inline std::atomic<int>& SpectrumMessageCount = SpectrumRecordState.messageCount;

// ---- The value area -------------------------------------------------------------------------

inline uint8_t* SpectrumValueBytes(T_SPECTRUM* spectrum) {
  return reinterpret_cast<uint8_t*>(spectrum) + SPECTRUM_HEADER_SIZE;
}
inline const uint8_t* SpectrumValueBytes(const T_SPECTRUM* spectrum) {
  return reinterpret_cast<const uint8_t*>(spectrum) + SPECTRUM_HEADER_SIZE;
}
// Types 1..3: the components of bin b start at SpectrumFloats(s) + b * iCompsPerBin.
inline float* SpectrumFloats(T_SPECTRUM* spectrum) {
  return reinterpret_cast<float*>(SpectrumValueBytes(spectrum));
}
inline const float* SpectrumFloats(const T_SPECTRUM* spectrum) {
  return reinterpret_cast<const float*>(SpectrumValueBytes(spectrum));
}
inline T_RdfBin* SpectrumRdfBins(T_SPECTRUM* spectrum) {
  return reinterpret_cast<T_RdfBin*>(SpectrumValueBytes(spectrum));
}
inline T_ReassignedBin* SpectrumReassignedBins(T_SPECTRUM* spectrum) {
  return reinterpret_cast<T_ReassignedBin*>(SpectrumValueBytes(spectrum));
}
inline T_SpecTextLabel* SpectrumTextLabel(T_SPECTRUM* spectrum) {
  return reinterpret_cast<T_SpecTextLabel*>(SpectrumValueBytes(spectrum));
}

// ---- Making, copying and checking ----------------------------------------------------------

// A new record of the data type with `components` per bin (raised to the type's minimum, at most
// 8) and `bins` bins (0..0x400000; room for one bin at least), from the tracked heap with the tag
// "Spec%04d" of the live count. Header fields not set below are 0; values are preset: types 1..3
// -99999 in every float, type 4 amplitude -99999 and both angles 0, type 5 zeros, type 6 the label
// of SpecTextLabel_Init. Null when the allocation failed ("NewSpectrum() : result invalid !").
T_SPECTRUM* NewSpectrum(int dataType, int components, int bins);

// NewSpectrum(1, 0, 1).
T_SPECTRUM* NewDefaultSpectrum();

// Frees the holder's record (an inconsistent one too, with a "PANIC:" line in the debug run log)
// and sets the holder's pointer to null. A null holder or record does nothing.
void DeleteSpectrum(T_SPECTRUM** holder);

// Copies `source` into the record at *holder, which must be valid; a record of another type or
// size is replaced by a new one. 1 on success (also for a copy onto itself), 0 when the holder
// is null, either record is invalid (the destination is then left alone) or the replacement
// could not be made (the holder is then null).
int CopySpectrum(const T_SPECTRUM* source, T_SPECTRUM** holder);

// 1 when the header size, the front magic, a total size that holds the type's values and the
// tail magic are right. A record that is sound but for its tail magic gives 0 and a "PANIC:" line
// in the debug run log; any other fault is silent.
int SpectrumIsValid(const T_SPECTRUM* spectrum);

// Header size, front magic, and a total size that holds the values of the type, components and
// bins (and no more than the largest record): the fields can be trusted and every value lies
// inside the block. The tail is not looked at.
bool SpectrumHeaderIsSound(const T_SPECTRUM* spectrum);

// iTotalSize of a valid record, else 0.
int SpectrumGetSizeInBytes(const T_SPECTRUM* spectrum);

// Bins the block can hold by its size and type (only header size and magic are checked).
int SpectrumGetMaxBins(const T_SPECTRUM* spectrum);

// Bytes of a record of the type, components and bins (header and tail included).
int SpectrumCalcSize(int dataType, int components, int bins);

// ---- Reading values (0 for an unsound header or a bin outside 0..iNrOfBins-1) -----------------

double SpectrumGetMagnitude(const T_SPECTRUM* spectrum, int bin);
double SpectrumGetPower(const T_SPECTRUM* spectrum, int bin);
// dB of the magnitude: unchanged for dB units, 10 log for power units, else 20 log; -200 when
// the magnitude is not above 0.
double SpectrumGetLevel_dB(const T_SPECTRUM* spectrum, int bin);

// Limits a bin range to the record's bins, swapping a reversed one: 1; an invalid record gives 0
// and both set to 0.
int SpectrumLimitBinRange(const T_SPECTRUM* spectrum, int* firstBin, int* lastBin);

// All bytes 0, iTextBufferSize 1024, iFontColor and iAngle_deg -1, dblUnixTime now.
void SpecTextLabel_Init(T_SpecTextLabel* label);

// Writes one of the records' complaints to the message log (level 20, no time stamp) while
// fewer than five have been written this run.
void SpectrumReportRateLimited(const char* text);
