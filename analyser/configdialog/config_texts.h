// Text functions of the configuration dialog: numbers as text, the parts of device names, port
// names and command lines that the pages compare and show. Texts are Windows-1252.
#pragma once

#include <string>

// The decimal text of an integer.
std::string IntToAnsiString(int number);

// The rest of a device name behind an optional "-", the leading digits and the blanks after
// them: "-1 Default WAVE input" gives "Default WAVE input".
const char* SkipDeviceNumber(const char* name);

// The integer written before the first blank of a non-empty text, else the default.
int LeadingIntOfText(const char* text, int defaultValue);

// The program part of a command line: its first word as the command is split to run it (a path
// in double quotes may hold blanks), at most 255 characters.
std::string CommandLineProgramPart(const char* commandLine);

// A name that starts with "COM" and a digit is cut at the blank behind the port number, so that
// "COM3 (ttyUSB0)" keeps "COM3"; other names stay as they are.
std::string StripComPortDetails(const char* name);
