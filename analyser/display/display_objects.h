// The display's interpreter objects, registered with the interpreter at start-up.
#pragma once

void SPECDISP_RegisterInterpreterObjects();
