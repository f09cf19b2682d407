// The display's interpreter objects (fmarker, cursor, application, wave, rec, water, spectrum
// and sp, sref, spa, window), registered with the interpreter at start-up; the recorder takes
// the wave object's info text from here.
#pragma once

void SPECDISP_RegisterInterpreterObjects();
