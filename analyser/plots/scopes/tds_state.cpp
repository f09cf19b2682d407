/*
 * Defines the one state record that the scope's functions share.
 */
#include "analyser/plots/scopes/tds_state.h"

T_TdsState TDS;
