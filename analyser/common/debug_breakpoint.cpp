#include "analyser/common/debug_breakpoint.h"

// Kept out of line and opaque to the optimiser so that calls to it survive in optimised builds.
__attribute__((noinline)) void DEBUG_Breakpoint() { asm volatile("" ::: "memory"); }
