// The one place where a debugger can stop for every condition that should not happen.
#pragma once

// Does nothing. Modules call it beside (or instead of) a log line when they meet a state that
// should be impossible; set one breakpoint here to catch them all.
void DEBUG_Breakpoint();
