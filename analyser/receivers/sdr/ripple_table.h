// Passband ripple compensation of the receivers' I/Q spectra: a table of 8192 amplitude factors
// from the lowest frequency of the spectrum (entry 0) to the highest (entry 8191), centre between
// 4095 and 4096; all 1.0 until a file is loaded. One table for the SDR-IQ, one for the Perseus.
#pragma once

inline constexpr int RIPPLE_TABLE_SIZE = 8192;

struct RippleTable {
  double factor[RIPPLE_TABLE_SIZE];
};

// The module's two tables.
struct T_RippleTables {
  RippleTable sdrIq, perseus;
};
extern T_RippleTables RippleTables;

void RippleTable_Flat(RippleTable* table);
// An FCF file: one dB value a line from the centre outwards, mirrored (line i fills entries
// 4096 + i and 4095 - i); at most 4096 lines; a text that is no number counts as 0 dB. A file
// that cannot be opened leaves the table flat. 1 when it was read.
int RippleTable_LoadFcf(RippleTable* table, const char* fileName);
// A reference spectrum (".ref", a spectrum text file) of up to 65536 bins over the whole band:
// each entry lifts its bin to the highest level, by at most 3 dB. 1 when it was read.
int RippleTable_LoadRef(RippleTable* table, const char* fileName);
// Multiplies `count` magnitude bins (bin 0 the lowest frequency) by the table: each bin takes
// the average of the entries it spans, sharing its boundary entry with the bin before.
void RippleTable_Apply(const RippleTable* table, float* bins, int count);

// The specified functions on the two tables. The Perseus loader chooses the format by the name's
// extension (".fcf" or ".ref", any case); another extension leaves the table flat.
void SdrIq_LoadFftCompensationFile(const char* fileName);
void SdrIq_MakeRippleCompensationTable(float* bins, int count);
void Perseus_LoadFftCompensationFile(const char* fileName);
void Perseus_MakeRippleCompensationTable(float* bins, int count);
// Both tables from the files the user settings name (a table without a file keeps what it has);
// at start-up and after a settings file was loaded.
void RippleTables_LoadConfigured();
