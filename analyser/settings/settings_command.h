// Commands that settings carry (helper programs to start and stop, a browser) are started without
// a shell: the stored text is split into the program and its arguments here, and nothing in it
// (";", "|", "$", "`", redirections) has any meaning but its own characters.
#pragma once

#include <string>
#include <vector>

// Words separated by blanks or tabs; a part in double quotes belongs to its word whole, blanks
// included, and loses the quotes ("" gives an empty argument). The first word is the program.
std::vector<std::string> CFG_CommandToArguments(const char* command);
