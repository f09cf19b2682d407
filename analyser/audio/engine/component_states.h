// The state of each component of the chain (component codes 0 .. 245) as the sound thread
// publishes it for the circuit window and the interpreter.
#pragma once

#include "analyser/audio/engine/sound_state.h"

// Component states.
inline constexpr int COMPONENT_PASSIVE = 0;
inline constexpr int COMPONENT_ACTIVE = 1;
inline constexpr int COMPONENT_SELECTED = 2;
inline constexpr int COMPONENT_ERROR = 3;
inline constexpr int COMPONENT_CHANGING = 4;
inline constexpr int COMPONENT_WARNING = 5;
inline constexpr int COMPONENT_MISSING_INPUT = 6;
inline constexpr int COMPONENT_UNKNOWN = 7;

// The inputs of the two analysers (big buffers 0 and 4).
inline constexpr int COMPONENT_ANALYSER1_INPUT = 50;
inline constexpr int COMPONENT_ANALYSER2_INPUT = 51;

// Stores the state of a component (codes outside 0 .. 245 are ignored): in the sound thread into
// the working copy of its pass, elsewhere into the published table.
void SOUND_SetComponentState(int component, int state);
// Sound thread, before each block: the pass's working copy into the published table; the copy is
// cleared, except the entry of component 20.
void SOUND_PublishComponentStates();
// The published state (0 .. 249; 249 above 0: the processing thread ended); COMPONENT_UNKNOWN
// outside the table.
int SOUND_GetComponentState(int component);
// The state as text; for the analysers' inputs also "disabled via config" and the filling of
// the FFT input ("filling.. %d %%"). The text lives in a buffer of the calling thread.
const char* GetComponentStateText(int component);
