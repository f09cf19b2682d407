/*
 * Tests the capture component through the interpreter, with TestCapture standing in for the main
 * window's engine. Each test runs script lines with Run or evaluates expressions with Text, then
 * compares the recorded captures, the logged messages and the sequence settings. TestCapture draws
 * a known picture and writes a real file, which the last test decodes again with command-line
 * tools. The fixture changes the global settings and peers, so SetUp saves the settings and
 * TearDown puts them back.
 */
#include "analyser/automation/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/common/bitmap.h"
#include "analyser/common/image_file.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kWidth = 96, kHeight = 64;

struct T_Capture {
  std::string file;
  int quality;
  int origin;
};
// At namespace scope because TestCapture is installed as a plain function pointer and can carry no
// state of its own.
std::vector<T_Capture> captures;
std::vector<std::string> messages;

// The frame's picture: colour bands that a decoder must give back.
QRgb FramePixel(int x, int y) {
  // Red wraps to 0 every 32 pixels (31 * 8 = 248, 32 * 8 = 256), green climbs to 252 at the last
  // row, and blue jumps at x = 48, so a shifted or mirrored picture shows up.
  return qRgb((x * 8) & 0xFF, (y * 4) & 0xFF, x < kWidth / 2 ? 40 : 200);
}

int TestCapture(const char* fileName, int quality, int origin) {
  // Recorded before the file is written, so a request whose writing fails is in the list as well.
  captures.push_back({fileName, quality, origin});
  T_Bitmap frame(kWidth, kHeight, BITMAP_FORMAT);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) frame.setPixel(x, y, FramePixel(x, y));
  return IMG_SaveBitmapToFile(fileName, quality, &frame);
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    captures.clear();
    messages.clear();
    CLI_Peers = T_CLI_Peers{};
    CLI_Peers.AddMessageLine = [](const char* text) { messages.push_back(text); };
    // Bit 1 lets RunMacros log failing macro lines, while bit 8 stays off, so the "Capturing ..."
    // lines do not get into messages.
    UConfig.Interpreter.MsgDisplay = 1;
    CLI_RegisterCommandParts();
    Capture_RegisterComponent();
    CLI_Init();
    Capture_Peers.CaptureToFile = TestCapture;
    T_ScreenCaptureConfig& c = UConfig.Capture;
    std::memset(&c, 0, sizeof c);
    std::snprintf(c.SequenceName, sizeof c.SequenceName, "%s/capt", folder_.path().c_str());
    // With these three values the first sequence capture is "capt07.jpg" at quality 85, which the
    // tests below expect.
    c.SequenceNr = 7;
    c.UseJpegFormat = 1;
    c.JpegQuality = 85;
  }
  void TearDown() override {
    CLI_Exit();
    Capture_Peers = T_Capture_Peers{};
    CLI_Peers = T_CLI_Peers{};
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  // The slot decides how the line is treated: in CLI_SLOT_REMOTE a named capture is refused.
  static int Run(int slot, const char* line) {
    T_CLI_Context* context = CLI_GetContext(slot, line);
    const int result = CLI_ExecuteLine(context);
    CLI_ReleaseContext(context);
    return result;
  }
  // An error comes back as text such as "error -3", so a failed evaluation shows its code in the
  // comparison.
  static std::string Text(const char* expression) {
    T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, expression);
    char text[300] = "";
    const int error = CLI_EvalToText(context, text, sizeof text);
    return error ? "error " + std::to_string(error) : text;
  }
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }

  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
};

TEST_F(CaptureTest, SequenceCaptureNamesTheFileAndCountsOn) {
  // Nothing has been captured yet, so both queries give their placeholders.
  EXPECT_EQ(Text("cap.fname"), "<filename unknown>");
  EXPECT_EQ(Text("cap.tfn"), "noname");
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), 0);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].file, Path("capt07.jpg"));
  EXPECT_EQ(captures[0].quality, 85);
  EXPECT_EQ(UConfig.Capture.SequenceNr, 8);
  EXPECT_EQ(Text("cap.tfn"), Path("capt07"));
  EXPECT_EQ(Text("cap.fname"), Path("capt07.jpg"));
  UConfig.Capture.UseJpegFormat = 2;
  UConfig.Capture.SequenceNr = 123;
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "cap"), 0);
  EXPECT_EQ(captures.back().file, Path("capt123.png")) << "two digits at least";
}

TEST_F(CaptureTest, AQualityOutsideItsRangeKeepsTheSettingAnInsideOneIsUsedOnce) {
  // 150 lies outside 0..100 and falls back to the setting's 85; the 30 on the next line is taken.
  // The third capture then shows that 30 was not kept.
  const std::string high = "capture(\"" + Path("a.jpg") + "\",150)";
  const std::string low = "capture(\"" + Path("b.jpg") + "\",30)";
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, high.c_str()), 0);
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, low.c_str()), 0);
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), 0);
  ASSERT_EQ(captures.size(), 3u);
  EXPECT_EQ(captures[0].quality, 85);
  EXPECT_EQ(captures[1].quality, 30);
  EXPECT_EQ(captures[2].quality, 85);
  EXPECT_EQ(UConfig.Capture.JpegQuality, 85);
  EXPECT_EQ(UConfig.Capture.SequenceNr, 8) << "named captures keep the sequence";
}

TEST_F(CaptureTest, MacrosRunOnceAfterEveryCaptureAndMayNotCaptureAgain) {
  T_ScreenCaptureConfig& c = UConfig.Capture;
  std::snprintf(c.Macros[0], 256, "inc(macro_runs)");
  // Runs while the recursion counter is 1, so the capture is refused and the line fails.
  std::snprintf(c.Macros[2], 256, "inner=capture");
  std::snprintf(c.Macros[3], 256, "failing(");  // not reported; the next line still runs
  std::snprintf(c.Macros[4], 256, "inc(after_failure)");
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), 0);
  EXPECT_EQ(captures.size(), 1u) << "the macro's capture failed";
  EXPECT_EQ(Text("macro_runs"), "1");
  EXPECT_EQ(Text("after_failure"), "1");
  // The numbers count from 1 and include empty lines: Macros[2] is reported as #3 and Macros[3] as
  // #4, although Macros[1] is empty.
  ASSERT_EQ(messages.size(), 2u) << "both failing macro lines are logged";
  EXPECT_NE(messages[0].find("Error in capture macro #3 : "), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("Error in capture macro #4 : "), std::string::npos) << messages[1];
  EXPECT_EQ(CAPTURE_State.recursion, 0);
  // Set by hand to show that the counter alone causes the refusal, without any macro running.
  CAPTURE_State.recursion = 1;
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), CLI_ERR_STACK_DEPTH);
  CAPTURE_State.recursion = 0;

  // "x" and "7" continue the word, and the third line lacks its ")"; each fails before the engine
  // is called, so the count of captures stays at 1.
  const struct {
    const char* line;
    int result;
  } cases[] = {{"capturex", CLI_ERR_FUNC_FAILED},
               {"capture7", CLI_ERR_FUNC_FAILED},
               {"capture(\"x.png\"", CLI_ERR_SYNTAX}};
  for (const auto& e : cases) EXPECT_EQ(Run(CLI_SLOT_SCRIPT, e.line), e.result) << e.line;
  EXPECT_EQ(captures.size(), 1u);
  Capture_Peers.CaptureToFile = nullptr;
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), CLI_ERR_FUNC_FAILED) << "no main window";
}

TEST_F(CaptureTest, ARemoteRequestCapturesOnlyTheSequenceAndAnEvaluationCapturesNothing) {
  const std::string named = "capture(\"" + Path("remote.png") + "\")";
  EXPECT_EQ(Run(CLI_SLOT_REMOTE, named.c_str()), CLI_ERR_REMOTE_DENIED);
  EXPECT_EQ(Run(CLI_SLOT_REMOTE, "capture"), 0);
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].origin, CAPTURE_ORIGIN_OUTSIDE);
  T_CLI_Context* context = CLI_GetContext(4, "capture");
  // The value 1 asks for evaluation only. The result starts at -1, so reading 0.0 proves that the
  // command set it.
  context->option_word = 1;
  double value = -1;
  EXPECT_EQ(CLI_EvalDouble(context, &value), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(captures.size(), 1u);
}

// A capture the engine could not write fails the command with the file's name in the error text;
// the last captured name stays and the capture macros do not run.
TEST_F(CaptureTest, ACaptureThatWroteNothingFailsTheCommandAndRunsNoMacros) {
  std::snprintf(UConfig.Capture.Macros[0], 256, "inc(macro_runs)");
  ASSERT_EQ(Run(CLI_SLOT_SCRIPT, "capture"), 0);
  const std::string written = Path("capt07.jpg");
  // "plain" is an ordinary file, so "plain/x.jpg" cannot be created and the engine's write fails.
  WriteWholeFile(Path("plain"), "a file where the folder would be");
  const std::string line = "capture(\"" + Path("plain/x.jpg") + "\")";
  EXPECT_EQ(Run(CLI_SLOT_SCRIPT, line.c_str()), CLI_ERR_FUNC_FAILED);
  EXPECT_NE(std::string(CLI_LastErrorText).find(Path("plain/x.jpg")), std::string::npos)
      << CLI_LastErrorText;
  EXPECT_EQ(Text("cap.fname"), written);
  EXPECT_EQ(Text("macro_runs"), "1") << "the macros ran after the first capture only";
}

// The files decode with the system's tools at the frame's size: BMP and PNG pixel for pixel,
// JPEG within the losses of its quality.
TEST_F(CaptureTest, CapturedFilesDecodeAtTheFramesSize) {
  for (const char* type : {"bmp", "png", "jpg"}) {
    const std::string file = Path(std::string("frame.") + type);
    const std::string line = "capture(\"" + file + "\",95)";
    ASSERT_EQ(Run(CLI_SLOT_SCRIPT, line.c_str()), 0) << type;
    // This test needs identify, convert and djpeg on the search path.
    const CommandResult size = RunCommand("identify -format '%w %h' " + ShellQuote(file));
    EXPECT_EQ(size.output, std::to_string(kWidth) + " " + std::to_string(kHeight)) << type;
    // The outside tool does the decoding; Qt then only reads the uncompressed PPM, so the
    // program's own image code is not checked against itself.
    const std::string ppm = file + ".ppm";
    const std::string convert =
        std::string(type) == "jpg"
            ? "djpeg -pnm -outfile " + ShellQuote(ppm) + " " + ShellQuote(file)
            : "convert " + ShellQuote(file) + " " + ShellQuote(ppm);
    ASSERT_EQ(RunCommand(convert).exitCode, 0) << type;
    QImage decoded(QString::fromStdString(ppm));
    ASSERT_EQ(decoded.size(), QSize(kWidth, kHeight)) << type;
    int worst = 0;
    double sum = 0;
    for (int y = 0; y < kHeight; y++) {
      for (int x = 0; x < kWidth; x++) {
        const QRgb a = decoded.pixel(x, y), b = FramePixel(x, y);
        for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
          worst = std::max(worst, std::abs(d));
          sum += std::abs(d);
        }
      }
    }
    if (std::string(type) == "jpg") {
      // The sum covers 3 * 96 * 64 = 18432 channel values, so a mean of 4 allows a total of 73728.
      EXPECT_LE(sum / (3.0 * kWidth * kHeight), 4.0) << "mean error of the JPEG";
    } else {
      EXPECT_EQ(worst, 0) << type;
    }
  }
}

}  // namespace
