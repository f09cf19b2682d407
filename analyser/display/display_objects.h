// The display's interpreter objects (fmarker, cursor, application, wave, rec, water, spectrum
// and sp, sref, spa, window), registered with the interpreter at start-up.
#pragma once

void SPECDISP_RegisterInterpreterObjects();
