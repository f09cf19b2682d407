// The arbitrary waveform of the test generator: a table of up to 1024 points, filled from a
// formula, loaded from or saved to a short audio file, or drawn in the generator window. The GUI
// thread writes it while the sound thread samples it.
#pragma once

#include "analyser/audio/engine/sound_state.h"

// The point count n (0 .. 1024; 0 at start) and the entries 0 .. 1023.
int ArbWave_GetPointCount();
float ArbWave_GetPoint(int i);
void ArbWave_SetPoint(int i, float value);
// Point count := n clamped to 0 .. 1024; every entry 0.
void ArbWave_Clear(int n);
// Linear interpolation between the points around phase p (0 <= p < 1), wrapping to point 0.
float ArbWave_Sample(float p);

// The info line of the generator window's waveform page.
const char* TestGen_GetArbWaveInfo();

// Evaluates the interpreter expression for x = i / n at every point; a failed evaluation stores
// 0 and sets the info to "CalcError: ...". 1 (0 when n lies outside 0 .. 1024).
int TestGen_FillArbWaveformFromFormula(const char* formula);
// The first channel of an audio file (at most 1024 points). True when a point was read.
bool TestGen_LoadArbWaveformFile(const char* path);
// The points as a one-channel file of 16-bit samples at the processing rate. True when all were
// written.
bool TestGen_SaveArbWaveformFile(const char* path);
// The stored formula (when it has one), then the stored file (when loading from it is on).
void TestGen_ReloadArbWaveform();
