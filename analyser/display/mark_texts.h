// The hint texts of the marks on the frequency scale and in the graph, and the caption of the FFT
// settings menu item. The texts live in static buffers that the next call overwrites.
#pragma once

#include <string>

struct T_FreqListEntry;

// An entry's label as the marks write it: its station, else its callsign, else "#" and its id;
// at most 14 characters.
std::string FreqListEntryLabel(const T_FreqListEntry* entry);
// "Terminal <channel + 1>".
const char* GetTerminalMarkerName(int decoderChannel);
// For id = filter x 256 + mark: "f_zero", "f_audio_lo", "f_audio_hi" or "filter: fc", " = " and
// the frequency in Hz; "filter:?" when the filter has no passband.
const char* GetFilterMarkerText(int id);
// The label, ": ", the frequency, then "; " and each further text (callsign when not the label,
// locator, remarks); "???" for an unknown id.
const char* GetFreqListEntryText(int entryId);
// "FFT settings ..." and, for channels 0..3, the FFT length and the bin width now in use.
const char* GetFftSettingsMenuCaption(int channel);
