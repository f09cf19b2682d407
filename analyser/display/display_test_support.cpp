/*
 * Brings the display module and its settings into one known state and supplies spectra, palettes
 * and expected values for the tests. ResetDisplayTestState has to come first, since it wipes the
 * settings and peers that SetAnalysedFileRate and the tests change afterwards. The fake file
 * analysis lives in one variable that both fake peers read on every call. The two model runners
 * hand their data to a Python script through a temporary file, which they remove before they look
 * at the exit code.
 */
#include "analyser/display/display_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/user_config.h"

namespace {

double AnalysedRate = 0;

// One variable serves both fakes, so a rate of 0 or less also means that no file is analysed.
bool FakeAnalysing() { return AnalysedRate > 0; }
double FakeRate() { return AnalysedRate; }

}  // namespace

void ResetDisplayTestState() {
  // The module is shut down before its settings are wiped and started again only after settings
  // and peers are set, so the init runs on the new state.
  SpecDisp_Exit();
  UTL_Init();
  std::memset(&UConfig, 0, sizeof(UConfig));
  for (T_SpectrumDisplayConfig& display : UConfig.Display) {
    display.WaterLineWidth = 1;
    display.WaterScrollInterval = 0.5;
    for (T_SpectrumChannelDisplay& channel : display.Channels) {
      channel.FreqMin = 0;
      channel.FreqMax = 4000;
      channel.AmplMin = -100;
      channel.AmplMax = 0;
    }
  }
  for (T_FftConfig& fft : UConfig.Fft) {
    fft.ConnectSpectrumTo = 1;
    for (T_FftParams& params : fft.Params) {
      params.NrOfSamples = 1024;
      params.RateDivisor = 1;
      params.PhysicalUnit = 1;
    }
  }
  // Drops the fakes and lambdas that an earlier test installed.
  SPECDISP_Peers = T_DisplayPeers{};
  AnalysedRate = 0;
  SpecDisp_Init();
}

void SetAnalysedFileRate(double rate) {
  AnalysedRate = rate;
  // Replaces just these two peers; the others keep what the test gave them.
  SPECDISP_Peers.IsAnalysingAudioFile = FakeAnalysing;
  SPECDISP_Peers.AnalysedFileSampleRate = FakeRate;
}

T_SPECTRUM* MakeValueSpectrum(const std::vector<float>& values, double binWidth, double offsetHz,
                              int dataType) {
  // Complex values come in pairs, so six values make three bins.
  const int comps = dataType == SPEC_DT_COMPLEX_ARRAY ? 2 : 1;
  const int bins = static_cast<int>(values.size()) / comps;
  T_SPECTRUM* spectrum = NewSpectrum(dataType, comps, bins);
  spectrum->dblBinWidth_Hz = binWidth;
  spectrum->dblOffset_Hz = offsetHz;
  spectrum->iScaleUnit = 8;  // dB
  spectrum->dblScaleFactor = 1.0;
  std::copy(values.begin(), values.end(), SpectrumFloats(spectrum));  // none for an empty one
  return spectrum;
}

uint32_t TestPaletteEntry(int index) {
  // Entry 10 is red 10, green 245 and blue 370 & 255 = 114, which gives 0x72F50A.
  return static_cast<uint32_t>(index) | (static_cast<uint32_t>(255 - index) << 8) |
         (static_cast<uint32_t>((37 * index) & 255) << 16);
}

void FillTestPalettes() {
  for (auto& analyser : SpecDispState.AdjustedPalettes)
    for (T_LogPalette& palette : analyser) {
      Palette_Init(&palette);
      for (int i = 0; i < 256; ++i) palette.palPalEntry[i] = TestPaletteEntry(i);
    }
}

std::vector<uint32_t> ModelLineColours(const std::string& parameters,
                                       const std::vector<float>& values) {
  // mkstemp writes the final name over the X characters, so this must be a writable array. The
  // file is written by name later, so the descriptor is closed at once.
  char path[] = "/tmp/display_model_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  std::ostringstream text;
  // Nine significant digits bring every finite float back unchanged.
  text.precision(9);
  text << parameters << "\nvalues\n";
  for (float v : values) text << v << "\n";
  WriteWholeFile(path, text.str());
  const std::string script =
      std::string(STATION_SOURCE_DIR) + "/analyser/display/testdata/waterfall_model.py";
  const CommandResult result =
      RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(path));
  std::remove(path);
  std::vector<uint32_t> colours;
  // An empty list tells the caller of the failure; this function does not fail the test itself.
  if (result.exitCode != 0) {
    std::fprintf(stderr, "model failed: %s\n", result.output.c_str());
    return colours;
  }
  std::istringstream lines(result.output);
  std::string word;
  while (lines >> word) colours.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
  return colours;
}

std::string RunDisplayModel(const std::string& script, const std::string& arguments,
                            const std::string& input) {
  char path[] = "/tmp/display_model_in_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  WriteWholeFile(path, input);
  const std::string file = std::string(STATION_SOURCE_DIR) + "/analyser/display/testdata/" + script;
  const CommandResult result = RunCommand("/usr/bin/python3 " + ShellQuote(file) + " " + arguments +
                                          " < " + ShellQuote(path));
  std::remove(path);
  // ASSERT_EQ returns without a value and cannot be used in a function that returns a string, so
  // the failure is recorded and "" returned.
  EXPECT_EQ(result.exitCode, 0) << script << ": " << result.output;
  return result.exitCode == 0 ? result.output : std::string();
}

std::vector<double> ParseNumbers(const std::string& text) {
  std::vector<double> numbers;
  // Reading stops at the first word that is no number; what follows it is ignored.
  std::istringstream words(text);
  double value = 0;
  while (words >> value) numbers.push_back(value);
  return numbers;
}

std::vector<std::string> TakeMessages() {
  std::vector<std::string> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.push_back(entry.text);
  return lines;
}

std::string MakeTempFolder() {
  char pattern[] = "/tmp/display_test_XXXXXX";
  const char* folder = mkdtemp(pattern);
  // An empty name means that the folder could not be made.
  return folder ? folder : "";
}

std::vector<uint32_t> BitmapRun(const T_Bitmap& bitmap, int fixed, int start, int count,
                                bool column) {
  std::vector<uint32_t> run;
  for (int i = start; i < start + count; ++i) {
    // `fixed` is the x of a column but the y of a row.
    const QRgb rgb = column ? bitmap.pixel(fixed, i) : bitmap.pixel(i, fixed);
    // The mask removes alpha, so the words compare directly with 0x00RRGGBB colours.
    run.push_back(rgb & 0xFFFFFF);
  }
  return run;
}
