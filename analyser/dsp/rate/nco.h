// The shared NCO cosine table and the phase-increment rule of every oscillator.
#pragma once

constexpr int NCO_TABLE_SIZE = 32768;  // table units per turn

// Entry i = cos(2*pi*i/32768). Valid once InitNcoCosineTable has run.
extern float NcoCosineTable[NCO_TABLE_SIZE];

// Fills the table the first time it is called; later calls (from any thread) return
// at once.
void InitNcoCosineTable();

// For r = frequency / sample rate: *increment = |r| * 32768 table units per sample, and
// the quadrature offset 0x6000 for r > 0, else 0x2000 (sine = table[(k + offset) % 32768]
// up to the sign of the mixer).
void NcoPhaseIncrement(double r, int* quadratureOffset, double* increment);
