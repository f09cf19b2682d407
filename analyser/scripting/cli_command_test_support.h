// Test support of the statements, the file commands and the spectrum functions: an interpreter
// with those parts registered, a data-files folder of its own, a clock the test sets, the lines
// the command window would show, and spectra made from values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyser/common/widgets/edit_gutter.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

struct T_SPECTRUM;
struct T_CLI_Context;

// A spectrum record that deletes itself.
struct SpectrumDeleter {
  void operator()(T_SPECTRUM* spectrum) const;
};
using SpectrumPtr = std::unique_ptr<T_SPECTRUM, SpectrumDeleter>;

// A float_array spectrum of the values: bin width, unit, frequency of bin 0.
SpectrumPtr MakeFloatSpectrum(const std::vector<float>& values, double binWidth, int unit,
                              double offset = 0.0);

class CommandTest : public InterpreterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Executes the line in a context of the slot (as line `line` of the command window for slot
  // 13) and gives CLI_ExecuteLine's result.
  int Run(const std::string& text, int slot = 13, int line = -1);

  // The value of a user variable: its type and number (int32 for ints, dbl for floats) or text.
  EvalResult Variable(const std::string& name);

  // UTC the clock shows, Unix seconds.
  static void SetClock(double unixSeconds);

  // Lines the command window got, in order.
  static std::vector<std::string> messages;

  platform::files::TempFolder data;  // the data-files folder
  T_EdGutter gutter{};               // the command window's gutter

 private:
  std::unique_ptr<T_UserConfig> savedConfig_;
  std::string savedDataFolder_;
};
