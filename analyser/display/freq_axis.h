// The frequency axis of one display part: which frequency and which FFT bin a pixel shows,
// linear or logarithmic, and the band a display channel can show at all.
#pragma once

struct T_SPECTRUM;

inline constexpr int FREQAXIS_MAGIC = 1234;
inline constexpr int FREQAXIS_MAX_BIN = 0x3FFFFF;

struct T_FreqAxis {
  int LogScale;         // 1 logarithmic, 0 linear (always linear for the correlogram)
  int Width;            // pixels of the part
  double FMin;          // Hz (lag seconds for the correlogram) at the first pixel
  double FMax;          // Hz behind the last pixel
  double BinWidth;      // Hz per FFT bin of the spectrum drawn, at least 1e-6
  double PixPerLn;      // log axis: Width / ln(FMax / FMin)
  double BinAtFMin;     // log axis: FMin / BinWidth
  double BinOffset;     // linear axis: (FMin - first-bin frequency) / BinWidth + 0.5
  double BinsPerPixel;  // linear axis: (FMax - FMin) / (Width x BinWidth)
  int Magic;            // FREQAXIS_MAGIC once initialised
};

// The band display channel `channel` of analyser a can show: the radio's sweep for a remote
// spectrum, the lag range for the correlogram (4), 0 .. rate/2 for a real FFT, and for a complex
// FFT the decimated band around its centre (bandOfDecimatedFft = 1) or the whole input band.
void GetDisplayFreqRange(int a, int channel, double* fmin, double* fmax, int bandOfDecimatedFft);

// Sets up the axis of display part `part` of analyser a, `widthPixels` wide, for a spectrum
// whose bin 0 lies at firstBinFreq with bins binWidth apart; strip -1 is the whole image.
void InitFreqAxis(int a, int part, int strip, int widthPixels, double firstBinFreq, double binWidth,
                  T_FreqAxis* axis);

// The bin a pixel shows; -1 outside 0 .. 0x3FFFFF or for an axis not set up.
int PixelToBin(const T_FreqAxis* axis, double pixel);
// The frequency at a pixel; inside = 1 when it lies within FMin .. FMax.
double PixelToFreq(const T_FreqAxis* axis, double pixel, int* inside);
// The pixel of a frequency (rounded); 0 when it cannot be mapped. Mode 2 takes a radio
// frequency off the first analyser's VFO when the difference lies on the axis.
int FreqToPixelWrapped(const T_FreqAxis* axis, double freq, int mode);

// Part index + 1 of the first analyser's part under (x, y) of a width x height image (x along a
// horizontal, y along a vertical frequency axis), with its axis set up for the spectrum; 0 when
// no part lies there.
int GetFreqAxisAtPixel(const T_SPECTRUM* spectrum, int width, int height, int x, int y,
                       T_FreqAxis* axis);
