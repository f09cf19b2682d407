/*
 * Holds the single state record shared by the list and the plotter.
 */
#include "analyser/plots/watch/watch_state.h"

T_WatchState Watch;
