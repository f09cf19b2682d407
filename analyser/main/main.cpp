/*
 * Passes the process arguments to WinMain and returns its result as exit code.
 */
#include "analyser/main/program_entry.h"

int main(int argc, char** argv) { return WinMain(argc, argv); }
