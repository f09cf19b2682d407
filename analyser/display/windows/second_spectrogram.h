// The second spectrogram's module: the scrolling waterfall of the second analyser, painted one
// line at a time from its big sample buffer through an FFT object of its own, framed by a time
// and a frequency scale, and the moves of its frequency range. The window (second_spectrogram_form)
// drives it from its timer. GUI thread only; the sound thread only writes the big buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "analyser/common/bitmap.h"
#include "analyser/dsp/fft/cfft.h"
#include "analyser/plots/plot_axis.h"
#include "analyser/settings/spectrum_settings.h"

struct T_BigBuffer;
struct T_SPECTRUM;

inline constexpr int SCNDGRAM_ANALYSER = 1;    // the analyser the window shows
inline constexpr int SCNDGRAM_MIN_IMAGE = 21;  // pixels an image needs in both directions
inline constexpr int SCNDGRAM_MAX_VALUES = 0x200000;

// What the window needs of modules above it. Empty entries: no big buffer (nothing is painted),
// no re-creation of the buffers, no source selection, "" as the source's name, no dialog, a dB
// offset of 0.
struct T_ScndGramPeers {
  T_BigBuffer* (*BigBuffer)() = nullptr;  // the second analyser's big sample buffer
  void (*InitBigBuffers)(int groups) = nullptr;
  void (*SelectSource)() = nullptr;       // the circuit's choice of the analyser's input
  const char* (*SourceName)() = nullptr;  // the display name of that input
  void (*ShowConfigDialog)(const char* page, const char* focus) = nullptr;
  double (*DisplayDbOffset)() = nullptr;  // dB
};

// The module's one state record.
struct T_ScndGramState {
  // Axis A: vertical along the right edge; axis B: horizontal along the bottom.
  T_PlotAxis axisA{};
  T_PlotAxis axisB{};
  T_PlotRect fillerTop{};             // the strip above the waterfall
  T_PlotRect fillerLeft{};            // the strip left of it
  T_PlotRect area = PLOT_EMPTY_RECT;  // the waterfall
  int lineCounter = 0;                // the next line while the waterfall does not scroll
  int64_t readIndex = 0;              // into the big buffer
  std::unique_ptr<Cfft> fft;
  float* input = nullptr;   // tracked heap "ScndGram"
  float* output = nullptr;  // tracked heap "ScndGra2"
  int length = 0;           // floats of each block
  // The settings the last tick saw, compared whole with the current ones.
  T_FftConfig seenFft{};
  T_SpectrumDisplayConfig seenDisplay{};
  bool settingsSeen = false;
  T_SPECTRUM* spectrum = nullptr;
  T_ScndGramPeers peers;
};
extern T_ScndGramState ScndGram;
// The display settings of the analyser the window shows, and those of its first channel.
T_SpectrumDisplayConfig& ScndGram_Display();
T_SpectrumChannelDisplay& ScndGram_Channel0();

// The scales and the waterfall area for a bitmap of W x H (see the .cpp); fills the strips
// around the waterfall and draws both scales. The scale font "Arial" when the setting is empty.
void ScndGram_LayoutAxes(T_Bitmap* bitmap);
// Makes the FFT object when there is none or its size or kind no longer fits the settings
// (re-creating the big buffers when the complex setting changed, a complex size held to 32768);
// true when it made one.
bool ScndGram_EnsureFft();
// True (and the settings remembered) when the second analyser's FFT or display settings differ
// from those the last call saw.
bool ScndGram_SettingsChanged();
// True when the analyser's big buffer exists and has taken samples since it was set up.
bool ScndGram_BufferHasSamples();
// Reads one FFT block from the big buffer and paints it as one waterfall line into the area of
// the bitmap. 0 when nothing could be done (no buffer status, no line width, an empty area, no
// memory); 1 otherwise, also when too few samples were there yet (nothing painted).
int ScndGram_PaintLine(T_Bitmap* bitmap, const T_PlotRect& area);
// Frees the sample blocks (the window closes) and, with `all`, the FFT object and the spectrum.
void ScndGram_FreeBlocks(bool all);

// Moves of channel 0's frequency range (FreqMin .. FreqMax of the second analyser): half a span
// down (not below 0 Hz) or up (not above the range the analyser can show), zoom in by a quarter
// span on each side (at least 10 bin widths wide) and out by half a span, both held to that range.
void ScndGram_ScrollLeft();
void ScndGram_ScrollRight();
void ScndGram_ZoomIn();
void ScndGram_ZoomOut();
