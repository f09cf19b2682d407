// The switches that the start-up reads from the program's own command line before any form
// exists: "/inst=", "/debug", "/noasio" and "/si" (each also with "\"); every word is compared at
// its start, so a switch may carry characters behind it.
#pragma once

#include <string>

// The program's arguments (word 0, the program, left out) as one command line: words joined by
// blanks, a word that holds a blank in double quotes.
std::string StartupSwitches_CommandLine();
// The instance number that "/inst=" with 1 .. 40 asks for (that number minus 1); -1 without it.
int StartupSwitches_InstanceNumber();
// True when a word begins with "/" or "\" followed by the name.
bool StartupSwitches_Has(const char* name);
// The text a "/si" start forwards: the command line behind "/si" (a double quote right behind it
// and one blank behind that skipped). False when no word begins with "/si".
bool StartupSwitches_ForwardedText(std::string* text);
