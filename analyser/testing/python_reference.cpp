/*
 * Writes the script to a temporary file, runs it, and parses its output only after the interpreter
 * has exited with status 0. PythonList() turns input values into text for such scripts.
 */
#include "analyser/testing/python_reference.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

std::vector<double> RunPythonForNumbers(const std::string& script) {
  std::string path = (std::filesystem::temp_directory_path() / "dsp_reference_XXXXXX.py").string();
  // The 3 is the length of ".py"; mkstemps replaces the X characters before it inside path itself.
  const int fd = mkstemps(path.data(), 3);
  if (fd < 0) return {};
  const bool written = write(fd, script.data(), script.size()) == (ssize_t)script.size();
  close(fd);
  std::vector<double> numbers;
  FILE* pipe = written ? popen(("/usr/bin/python3 '" + path + "'").c_str(), "r") : nullptr;
  if (pipe) {
    std::string output;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    const int status = pclose(pipe);
    const char* p = output.c_str();
    while (status == 0) {
      while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') p++;
      if (!*p) break;
      char* end;
      const double v = std::strtod(p, &end);
      if (end == p) {
        // One bad word discards the numbers already read, so no partial result is returned.
        numbers.clear();
        break;
      }
      numbers.push_back(v);
      p = end;
    }
  }
  std::filesystem::remove(path);
  return numbers;
}

std::string PythonList(const double* values, int count) {
  std::string text = "[";
  char number[32];
  for (int i = 0; i < count; i++) {
    // 17 significant digits bring back the same double. The values 1 and 0.5 give "[1,0.5,]",
    // whose last comma Python accepts.
    std::snprintf(number, sizeof number, "%.17g,", values[i]);
    text += number;
  }
  return text + "]";
}
