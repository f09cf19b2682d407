/*
 * Defines the one record that page and log share.
 */
#include "analyser/streams/web/web_state.h"

T_WebState Web_State;
