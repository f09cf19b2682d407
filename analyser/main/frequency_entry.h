// The waterfall's scroll offset (spectra back from the newest, 0 live) and the time slider that
// shows it; the VFO field, wheel, show and resize handlers are methods of TAudalyx.
#pragma once

class TAudalyx;

// Negative offsets become 0; the slider follows and the waterfall is rebuilt.
void SpecMain_SetWaterfallScrollOffset(TAudalyx* form, int offset);
// The slider's range from the buffer's capacity less the lines on screen (at least 10).
void SpecMain_UpdateTimeSlider(TAudalyx* form);
// The time slider's entries of SPECMAIN_Peers (the overview's controls move the waterfall).
void FrequencyEntry_RegisterWithPeers();
