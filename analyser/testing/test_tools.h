// Test helpers: running the independent tools the tests compare against, and whole files.
#pragma once

#include <string>

struct CommandResult {
  int exitCode = -1;   // -1 when the command did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs a shell command line (the tests' own, never built from outside input).
CommandResult RunCommand(const std::string& commandLine);

// The shell's quoted form of a word.
std::string ShellQuote(const std::string& word);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
