// What lies under the pointer in the spectrum graph and the waterfall: the three lines of the
// cursor group, the label that follows the pointer, the title bar while the control panel is
// hidden, and the spectrogram note nearest to a clicked waterfall line. GUI thread.
#pragma once

#include <cstdint>

class TAudalyx;

// Display images of the panel Grp_Spectra.
inline constexpr int HIT_NONE = 0;
inline constexpr int HIT_GRAPH = 1;
inline constexpr int HIT_FREQ_SCALE = 2;
inline constexpr int HIT_WATERFALL = 3;

// The image under (x, y) of Grp_Spectra (graph, scale, waterfall tested in turn, a later hit
// wins) and the position inside it as fractions 0..1 of its width and height.
int SpecMain_HitTestDisplays(TAudalyx* form, int x, int y, float* relX, float* relY);

// The read-out at a screen position; true when the pointer was over the graph or the waterfall,
// or the peak-detecting cursor gave the position.
bool SpecMain_UpdateReadoutCursor(TAudalyx* form, int screenX, int screenY);

// Loads the spectra of the waterfall line under (x, y) (waterfall pixels) into the cursor copies
// and gives the display channel, bin, frequency (with the VFO) and value in the FFT output unit
// there; false when no spectrum could be read. *time gets the line's time when not null.
bool SpecMain_GetWaterfallPointInfo(TAudalyx* form, int x, int y, int* channel, int* bin,
                                    double* freq, double* value, double* time = nullptr);

// Points the cursor-spectrum table at the two cursor copies (the second only for a second input
// channel that is no direction-finder spectrum); false, table unchanged, when copy 1 is invalid.
bool SpecMain_SelectCursorSpectra(TAudalyx* form);

// Running index of the newest spectrum the waterfall shows (scrolled back lines taken off).
int64_t SpecMain_GetNewestDisplayedIndex(TAudalyx* form);

// The spectrogram note nearest to `time` in the memo dialog with "< prev" and "next >"; flags
// 0x1 shows it however far away it lies, 0x4 makes its time the waterfall's jump time.
void SpecMain_ShowEventLogInfo(TAudalyx* form, double time, int flags);
