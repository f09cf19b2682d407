// T_WfBmp: the "3D Spectrum" view (SpectrumStyleNPos 4) in place of the flat waterfall. The
// frequency axis runs slanted across the lower half, time runs back along a 45-degree axis, and
// every spectrum is a row of vertical bars coloured from the palette by their height; older
// spectra move back along the time axis as new ones come. The picture and the 1-pixel colour bar
// are bitmaps of their own; the "device context" a function draws into is the target bitmap.
// Every function checks the magic first and does nothing (or gives 0) when it is wrong. GUI
// thread.
#pragma once

#include <QRect>
#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/settings/spectrum_settings.h"

struct T_SPECTRUM;

inline constexpr uint32_t WFBMP_MAGIC = 0x31415926;
inline constexpr int WFBMP_TICK_ROWS = 2048;

// TDDisplayOptions.
inline constexpr int TD_AMPLITUDE_GRID = 0x1;
inline constexpr int TD_SCROLL_LEFT = 0x2;  // "scroll LEFT (not right)"

struct T_WfBmp {
  T_Bitmap Picture;  // the 3D picture, Width x (Height + 1)
  T_Bitmap Bar;      // the colour bar, 1 pixel wide, highest colour at the top
  int BarHeight;
  int BackgroundColour;  // SpectrumBgColor at the last layout, 0x00BBGGRR
  int Width, Height;
  int CharWidth, CharHeight;  // of "Ig" in the 3D font
  int LeftScroll;             // 1: the time axis runs to the left
  int FreqX0, FreqX1, FreqY0, FreqY1;
  int AmplX0, AmplY0, AmplX1, AmplY1;
  int TimeX0, TimeY0, TimeX1, TimeY1;
  int TimeSpan;                           // pixels of the time axis in y: the lines it holds
  int PendingLines;                       // lines scrolled in but not drawn yet
  double NewestTime;                      // of the newest spectrum drawn, UTC
  uint8_t AmplTickRows[WFBMP_TICK_ROWS];  // 1 for each bar row that carries an amplitude tick
  uint32_t Magic;                         // WFBMP_MAGIC
};

// Empties the record and sets its magic.
void WfBmp_Init(T_WfBmp* wf);
// Lays the view out for `rect` of `dc`, makes the picture (filled with the background) and the
// colour bar when their sizes changed, and scrolls by `lines`. 0 for a wrong magic, lines <= 0
// or no dc; else 1.
int WfBmp_Resize(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const T_Bitmap* dc,
                 const QRect& rect, int lines);
// The axes' end points for a rect, from the measured character height.
void WfBmp_Layout(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const QRect& rect);
// Draws one spectrum (channel 0's range and palette of the first analyser) as bars along the
// frequency axis, moved back by the lines still pending. 1 when drawn.
int WfBmp_AddLine(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, const T_SPECTRUM* spectrum);
// Copies the picture into `rect` of dc and draws the amplitude, frequency and time axes over it;
// 0 without a picture.
int WfBmp_Paint(const T_SpectrumDisplayConfig* cfg, T_WfBmp* wf, T_Bitmap* dc, const QRect& rect);
// Fills picture and colour bar with the background; no lines pending.
void WfBmp_Clear(T_WfBmp* wf);
void WfBmp_FreePicture(T_WfBmp* wf);
void WfBmp_FreeBar(T_WfBmp* wf);

// ---- Drawing helpers ----
void WfBmp_DrawLine(T_Bitmap* dc, int x0, int y0, int x1, int y1, uint32_t colour);
// Right and bottom inclusive.
void WfBmp_FillRect(T_Bitmap* dc, int left, int top, int right, int bottom, uint32_t colour);
// The text in the 3D font (TDFontName, default "Arial", TDFontSize points, default 11) turned by
// angle tenths of a degree about (x, y).
void WfBmp_DrawRotatedText(const T_SpectrumDisplayConfig* cfg, T_Bitmap* dc, const char* text,
                           int x, int y, int angleTenths, uint32_t colour);
// Width and height of "Ig" in the 3D font.
void WfBmp_CreateFont(const T_SpectrumDisplayConfig* cfg, int* charWidth, int* charHeight);
// One axis from (x0, y0) to (x1, y1) for valueFrom .. valueTo: its line, ticks of three lengths,
// labels where they do not overlap and its name along it; tick rows (when given) are marked by
// their distance from the axis' far end.
void WfBmp_DrawAxis(T_Bitmap* dc, int x0, int y0, int x1, int y1, double valueFrom, double valueTo,
                    int flipLabels, int unit, const char* name, const T_SpectrumDisplayConfig* cfg,
                    uint8_t* tickRows, uint32_t colour);
// Tick, middle and grid steps for a span over `pixels` (ticks minPixels, labels labelPixels
// apart); gives truncate(span / grid).
int WfBmp_GetAxisSteps(double span, int pixels, int minPixels, int labelPixels, double* tick,
                       double* mid, double* grid);
// Mode 1 "%.1lf" seconds, 2 "hh:mm", 3 "hh:mm:ss" of the day; else empty.
void WfBmp_FormatTimeLabel(double t, int mode, char* text);
// 1 when a is (within 0.001) a whole multiple of b; 0 for b = 0.
int WfBmp_IsMultipleOf(double a, double b);
