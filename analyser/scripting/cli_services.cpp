/*
 * Defines the one shared service table; its entries start as null.
 */
#include "analyser/scripting/cli_services.h"

T_CLI_Services CLI_Services;
