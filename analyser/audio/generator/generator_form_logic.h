// What the test generator's window computes, without the toolkit: the frequency sliders, the
// modulators' period units, the check of the slider range, levels typed in dB, the on/off
// panel, and drawing into and picturing the arbitrary waveform.
#pragma once

#include <cstdint>

// ---- Frequency sliders (steps of 0.1 Hz up to the range's top) ----
// The slider's maximum position for the top of the range: trunc(10 x fmax), at least 0.
int GenSlider_Max(double fmax);
// The position of frequency f: (f - fmin) x Max / (fmax - fmin), clamped to 0 .. Max; 0 for an
// empty range.
int GenSlider_PositionOf(double f, double fmin, double fmax);
// The frequency at a position: fmin + (fmax - fmin) x position / max(Max, 1).
double GenSlider_FrequencyAt(int position, double fmin, double fmax);

// ---- The slider range typed on the "Options" page ----
struct T_GenSliderRange {
  double Fmin;  // Hz, as it is taken over
  double Fmax;
  bool FminClipped;  // the typed value lay outside what the rate allows (edit turns red)
  bool FmaxClipped;
  bool Empty;  // Fmin >= Fmax (edit turns yellow)
};
// Fmin down to -fs/2 with I/Q output, else to 0; both at most fs/2.
T_GenSliderRange GenSlider_CheckRange(double fmin, double fmax, double sampleRate, bool iqOutput);
// Fmin after "I/Q output" was switched: -Fmax when it was 0 and I/Q is now on, 0 when it was
// negative and I/Q is now off, else unchanged.
double GenSlider_FminAfterIqChange(double fmin, double fmax, bool iqOutput);

// ---- Modulator frequencies shown as periods ----
// A period p typed in seconds: 99999 means "no modulation" (0 Hz), 0 gives 99999 Hz, else 1/p.
double GenUnits_PeriodToFrequency(double period);
// The period shown for a frequency: 99999 for 0 Hz, else 1/f.
double GenUnits_FrequencyToPeriod(double frequency);

// ---- Levels ----
// A level edit's text as whole dB (-40 when it is no number), and its amplitude 10^(dB/20).
int GenLevel_ParseDb(const char* text);
double GenLevel_AmplitudeOfDb(int dB);
// The text of a number typed in the window, or the default when it does not parse.
double GenText_ToNumber(const char* text, double defaultValue);

// ---- On/off panel ----
const char* GenPanel_Caption(bool running);  // "Turn Off" while running, else "Turn ON"

// ---- Arbitrary waveform picture (w x h pixels) ----
// The pixel of point i of n: x = w x i / n, y = h/2 - T[i] x h/2, both clamped to the picture.
void ArbWave_PointPixel(int i, int n, float value, int width, int height, int* x, int* y);
// Draws a segment from (x0, y0) to (x1, y1) into the table: nothing on a picture below 9 x 9
// pixels; an empty table first becomes 1024 zero points. The points under the segment's columns
// get values interpolated between 1 - 2y/(h - 1) at its two ends. True when the table changed.
bool ArbWave_DrawSegment(int x0, int y0, int x1, int y1, int width, int height);
