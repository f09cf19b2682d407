/*
 * Gives the global T_WebState object its one definition and storage.
 */
#include "analyser/web/web_state.h"

T_WebState Web_State;
