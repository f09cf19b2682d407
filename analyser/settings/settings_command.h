// Commands that settings carry (helper programs to start and stop, a browser) are started without
// a shell: the stored text is split into the program and its arguments here, and nothing in it
// (";", "|", "$", "`", redirections) has any meaning but its own characters.
#pragma once

#include <string>
#include <vector>

// Words separated by blanks or tabs; a part in double quotes belongs to its word whole, blanks
// included, and loses the quotes ("" gives an empty argument). The first word is the program.
std::vector<std::string> CFG_CommandToArguments(const char* command);

// The program a command names, as a path that exists and may be executed: a name with a "/" in
// the data-files folder unless it is absolute, a bare name in the data-files folder or else in
// the folders of PATH. Empty when there is no such program (a default that names a program of
// another system, "Feedwell.exe", stays a setting but runs nowhere).
std::string CFG_FindCommandProgram(const std::string& program);

// Starts the command's program with its arguments, detached. 0, or a negative program error code
// when the command is empty, its program does not exist or cannot be started; the failure is logged
// with the command.
int CFG_RunSettingsCommand(const char* command);
