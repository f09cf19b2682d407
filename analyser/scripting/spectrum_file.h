// The spectrum text file: reference spectra, calibration curves and single spectra as lines of
// text (CR LF). Two comment lines, header lines "key=value", "array=", one line per bin with its
// values separated by commas, "end":
//   ; Saved by Audalyx
//   ; Original filename: "<path>"
//   time=...  type=float_array  bin_width_hz=...  offset_hz=...  nr_of_bins=...
//   comps_per_bin=...  scale_unit=...  scale_factor=...  scale_offset=...  avrg_count=...
//   array=
//   -12.500000000
//   ...
//   end
// The reader also takes lines ended by CR or LF alone and the keys "iNrOfBins" and
// "iCompsPerBin"; header lines begin with a lower-case letter, other lines are comments.
#pragma once

struct T_SPECTRUM;

// Writes the spectrum's header fields and values (at most 4194304 bins; 1..8 components per
// bin, a reassigned spectrum as one triple per bin). The file is written whole under a temporary
// name and renamed, so it is never seen half written. 1, or 0 when it could not be written.
int SpecFile_Save(const char* fileName, const T_SPECTRUM* spectrum);

// Reads a file into *spectrum: the header fields of the file replace the spectrum's (the others
// keep their values), the values of the bins the file has lines for replace theirs. A spectrum
// of another data type, component count or bin count is replaced by a new one through the
// reference. 0 for a null reference or spectrum, a file that cannot be opened or a new spectrum
// that cannot be made; else 1 (a file without "array=" leaves the spectrum as it was).
int SpecFile_Load(const char* fileName, T_SPECTRUM** spectrum);
