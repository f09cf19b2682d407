// The analyser's web pages on the real server on loopback, asked by curl: the version page, the
// interpreter pages with the option on and off, spectra as JSON read by python's json module,
// the image pages, and the probes that blacklist a client.
#include "analyser/web/http_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analyser/display/display_peers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/settings/machine_config.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_test_support.h"
#include "analyser/streams/net/net_test_support.h"
#include "analyser/testing/test_tools.h"
#include "analyser/web/http_app_state.h"
#include "analyser/web/web_peers.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// Three spectra of 8 bins, 10 Hz apart: values index * 100 + bin, one NaN in the newest.
void StoreSpectra(CSpectrumBuffer* buffer) {
  for (int s = 0; s < 3; ++s) {
    T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 8);
    spectrum->dblUnixTime = 1.7e9 + s;
    spectrum->dblBinWidth_Hz = 10.0;
    spectrum->iScaleUnit = 9;
    for (int b = 0; b < 8; ++b) SpectrumFloats(spectrum)[b] = static_cast<float>(s * 100 + b);
    if (s == 2) SpectrumFloats(spectrum)[3] = std::numeric_limits<float>::quiet_NaN();
    buffer->AddSpectrum(spectrum);
    DeleteSpectrum(&spectrum);
  }
}

class HttpAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_.Allocate(SPEC_BUFFER_MIN_RAM, nullptr, SPEC_DT_FLOAT_ARRAY, 64, 0, 0);
    SPECDISP_Peers.SpectrumBuffer = &buffer_;
    server_ = std::make_unique<ServerForTest>(root_.path());
    HttpSrv_SetApplication(HttpApp_AnalyserApplication());
    HttpApp_State = T_HttpAppState{};
  }
  void TearDown() override {
    server_.reset();
    SPECDISP_Peers.SpectrumBuffer = nullptr;
    HttpApp_Peers = T_HttpAppPeers{};
  }

  CommandResult Curl(const std::string& path, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"curl", "-s", "-S", "--max-time", "10"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(server_->url(path));
    return ServeWhile(arguments);
  }

  TempFolder root_;
  TempFolder outside_;
  CSpectrumBuffer buffer_;
  std::unique_ptr<ServerForTest> server_;
};

TEST_F(HttpAppTest, TheVersionPageAndTheMissingAudioStream) {
  EXPECT_EQ(Curl("/VER").output, "v1.271");
  const CommandResult stream = Curl("/_audiostream.ogg", {"-o", "/dev/null", "-w", "%{http_code}"});
  EXPECT_EQ(stream.output, "503");
}

TEST_F(HttpAppTest, IFuncEvaluatesPrintListsOnlyWithTheInterpreterPagesAllowed) {
  HttpSrv_SetOptions(HTTPSRV_OPT_INTERPRETER_PAGES, 0);
  const std::string page = Curl("/_ifunc.html?x=1%2B2&q=%22a'%3Cb%22").output;
  EXPECT_NE(page.find("window.parent.HandleIFunc('x','3');"), std::string::npos) << page;
  EXPECT_NE(page.find("window.parent.HandleIFunc('q','a\\'\\x3Cb');"), std::string::npos) << page;
  EXPECT_EQ(page.rfind("<html>\r\n<head>\r\n<script type=\"text/javascript\">", 0), 0u);

  HttpSrv_SetOptions(0, 0);
  const CommandResult off = Curl("/_ifunc.html?x=1%2B2", {"-w", " %{http_code}"});
  EXPECT_EQ(off.output, "401 Unauthorized 200");
}

TEST_F(HttpAppTest, IProcWithTheOptionOffAnswersTheDenialAndRunsNothing) {
  const std::string page = Curl("/_iproc.html?x%3D5").output;
  const std::string expected =
      std::string("HandleIProc('") + CLI_ErrorCodeToString(CLI_ERR_REMOTE_DENIED) + "');";
  EXPECT_NE(page.find(expected), std::string::npos) << page;
}

TEST_F(HttpAppTest, SpectraAsJsonParseAndEqualTheBuffer) {
  StoreSpectra(&buffer_);
  // python's json module reads the answer; it prints index, nbins and the values of each object.
  const char program[] = R"(
import json, sys, urllib.request
data = json.load(urllib.request.urlopen(sys.argv[1], timeout=10))
for s in data:
    print(s['index'], s['type'], s['unit'], s['nbins'], s['cpb'], s['f1'], s['bins'])
)";
  const auto Ask = [&](const std::string& query) {
    return ServeWhile(PythonCommand(program, {server_->url("/_fft_expt.json" + query)}));
  };
  const CommandResult newest = Ask("");
  EXPECT_EQ(newest.exitCode, 0) << newest.output;
  EXPECT_EQ(newest.output,
            "2 real dBfs 8 1 5.0 [200.0, 201.0, 202.0, None, 204.0, 205.0, 206.0, 207.0]\n");
  const CommandResult all = Ask("?i1=oldest&i2=latest&f1=20&f2=40");
  EXPECT_EQ(all.exitCode, 0) << all.output;
  EXPECT_EQ(all.output,
            "0 real dBfs 3 1 25.0 [2.0, 3.0, 4.0]\n"
            "1 real dBfs 3 1 25.0 [102.0, 103.0, 104.0]\n"
            "2 real dBfs 3 1 25.0 [202.0, None, 204.0]\n");
  // f2 at or below f1, and a reversed index range, are refused.
  EXPECT_EQ(Curl("/_fft_expt.json?f1=40&f2=20", {"-o", "/dev/null", "-w", "%{http_code}"}).output,
            "503");
  EXPECT_EQ(Curl("/_fft_expt.json?i1=2&i2=1", {"-o", "/dev/null", "-w", "%{http_code}"}).output,
            "503");
}

TEST_F(HttpAppTest, OneAnswerHoldsAtMost1000SpectraAndStaysValid) {
  for (int i = 0; i < 4; ++i) StoreSpectra(&buffer_);    // 12 spectra
  for (int i = 0; i < 330; ++i) StoreSpectra(&buffer_);  // 1002 in all
  const char program[] = R"(
import json, sys, urllib.request
data = json.load(urllib.request.urlopen(sys.argv[1], timeout=10))
print(len(data), data[0]['index'], data[-1]['index'])
)";
  const std::string url = server_->url("/_fft_expt.json?i1=oldest&i2=latest");
  const CommandResult all = ServeWhile(PythonCommand(program, {url}));
  EXPECT_EQ(all.output, "1000 0 999\n");
  const CommandResult rest =
      ServeWhile(PythonCommand(program, {server_->url("/_fft_expt.json?i1=1000&i2=latest")}));
  EXPECT_EQ(rest.output, "2 1000 1001\n");
}

// A long answer (300 spectra of 4096 bins, about 12 MB) is built in pieces while it is sent: it
// goes without a length, ends with the connection, and python's json module reads every spectrum
// of it; a short one is whole at once and goes with its length. The setting bounds the spectra of
// one answer; 0 stands for the default of 1000.
TEST_F(HttpAppTest, LargeAnswersAreBuiltInPiecesAndBoundedByTheSetting) {
  CSpectrumBuffer large;
  large.Allocate(64 << 20, nullptr, SPEC_DT_FLOAT_ARRAY, 4096, 0, 0);
  for (int s = 0; s < 300; ++s) {
    T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 4096);
    spectrum->dblBinWidth_Hz = 5.0;
    for (int b = 0; b < 4096; ++b) SpectrumFloats(spectrum)[b] = static_cast<float>(s + b % 7);
    large.AddSpectrum(spectrum);
    DeleteSpectrum(&spectrum);
  }
  SPECDISP_Peers.SpectrumBuffer = &large;
  const char program[] = R"(
import json, sys, urllib.request
reply = urllib.request.urlopen(sys.argv[1], timeout=30)
data = json.load(reply)
whole = all(s['nbins'] == 4096 and s['bins'][6] == s['index'] + 6 for s in data)
print(len(data), data[0]['index'], data[-1]['index'], whole,
      'length' if reply.headers['Content-Length'] else 'until close')
)";
  const std::string url = server_->url("/_fft_expt.json?i1=oldest&i2=latest");
  struct Case {
    int setting;
    const char* answer;
  } cases[] = {
      {0, "300 0 299 True until close\n"},
      {120, "120 0 119 True until close\n"},
      {2, "2 0 1 True length\n"},  // one piece: the answer is whole at once
  };
  for (const Case& test : cases) {
    MConfig.HttpMaxJsonSpectra = test.setting;
    EXPECT_EQ(ServeWhile(PythonCommand(program, {url}), 60000).output, test.answer) << test.setting;
  }
  MConfig.HttpMaxJsonSpectra = 0;
  SPECDISP_Peers.SpectrumBuffer = &buffer_;
}

TEST_F(HttpAppTest, AnEncodedParentStepWritesNoImageOutsideTheRoot) {
  static int captures = 0;
  captures = 0;
  HttpApp_Peers.CaptureScreen = [](const char* path, int, const T_ScreenCaptureConfig*) {
    ++captures;
    WriteWholeFile(path, "capture");
    return 1;
  };
  MConfig.HttpMaxFileAge_ms = 0;
  // A link below the root that leads out of it is not followed for writing either.
  std::filesystem::create_directory_symlink(outside_.path(), root_.file("out"));
  EXPECT_EQ(Curl("/out/_spectrum.jpg", {"-o", "/dev/null", "-w", "%{http_code}"}).output, "404");
  EXPECT_FALSE(std::filesystem::exists(outside_.file("_spectrum.jpg")));
  const CommandResult got =
      Curl("/%2e%2e/_spectrum.jpg", {"--path-as-is", "-o", "/dev/null", "-w", "%{http_code}"});
  EXPECT_EQ(got.output, "404");  // no such folder below the root, and nothing written above it
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(root_.path()).parent_path() / "_spectrum.jpg"));
  EXPECT_EQ(captures, 0);
}

TEST_F(HttpAppTest, WithoutInterpreterPagesFrequencyParametersArePlainNumbers) {
  StoreSpectra(&buffer_);
  // "10+10" is an expression: with the option off it is no number, so f1 stays 0 and the range
  // is 0 .. 40 Hz; with the option on it is 20 Hz.
  const auto Bins = [&] {
    const std::string body = Curl("/_fft_expt.json?f1=10%2B10&f2=40").output;
    return body.substr(body.find("\"nbins\":"), 10);
  };
  EXPECT_EQ(Bins(), "\"nbins\":5,");
  HttpSrv_SetOptions(HTTPSRV_OPT_INTERPRETER_PAGES, 0);
  EXPECT_EQ(Bins(), "\"nbins\":3,");
}

// Probes get no reply; from loopback (the station's own browser) they are not blacklisted, so
// the next page is served (the rules' blacklisting of other clients: http_access_test).
TEST_F(HttpAppTest, ProbesAreUnansweredAndLoopbackIsNotLockedOut) {
  struct Probe {
    std::vector<std::string> curl;
    std::string path;
  };
  const std::vector<Probe> probes = {
      {{}, "/index.php"},
      {{}, "/x.cgi"},
      {{}, "/config/x.html"},
      {{"-X", "POST", "-d", "a=b"}, "/index.html"},
      {{"-X", "GET", "-H", "Content-Length: 0"}, "/index.html"},
  };
  WriteWholeFile(root_.file("index.html"), "hello");
  for (const Probe& probe : probes) {
    AutoBlacklist_Clear();
    EXPECT_EQ(Curl("/index.html").output, "hello");
    const CommandResult refused = Curl(probe.path, probe.curl);
    EXPECT_NE(refused.exitCode, 0) << probe.path << ": " << refused.output;
    EXPECT_EQ(refused.output.find("HTTP"), std::string::npos) << probe.path;
    EXPECT_EQ(Curl("/index.html").output, "hello") << probe.path;
  }
  EXPECT_EQ(AutoBlacklist_Entries()[0].address, 0u);
}

TEST_F(HttpAppTest, ScreenImagesShareACaptureWithinTheAgeAndMoveToTheNextSlot) {
  static int captures = 0;
  captures = 0;
  HttpApp_Peers.CaptureScreen = [](const char* path, int, const T_ScreenCaptureConfig* options) {
    ++captures;
    EXPECT_EQ(options->InfoOvl, 0);
    WriteWholeFile(path, "capture " + std::to_string(captures));
    return 1;
  };
  MConfig.HttpMaxFileAge_ms = 1000;
  TTestClock clock(1.7e9);
  EXPECT_EQ(Curl("/_spectrum.jpg").output, "capture 1");
  EXPECT_EQ(Curl("/_spectrum.jpg").output, "capture 1");  // within the age: the same file
  EXPECT_EQ(captures, 1);
  // A reader that still holds slot 0 sends the next capture to the next slot's file.
  ++HttpApp_State.imageReaders;
  clock.advance(2.0);
  EXPECT_EQ(Curl("/_spectrum.jpg").output, "capture 2");
  EXPECT_EQ(ReadWholeFile(root_.file("_spectru1.jpg")), "capture 2");
  EXPECT_EQ(ReadWholeFile(root_.file("_spectrum.jpg")), "capture 1");
}

// A capture that wrote nothing leaves no file to serve and says so in the server's log.
TEST_F(HttpAppTest, AScreenImageThatCouldNotBeWrittenIsLogged) {
  HttpApp_Peers.CaptureScreen = [](const char*, int, const T_ScreenCaptureConfig*) { return 0; };
  MConfig.HttpMaxFileAge_ms = 0;
  HttpSrv_LogClear();
  EXPECT_EQ(Curl("/_spectrum.jpg", {"-o", "/dev/null", "-w", "%{http_code}"}).output, "404");
  bool logged = false;
  for (int i = 0; i < HttpSrv_LogCount(); ++i) {
    const T_HttpLogLine* line = HttpSrv_LogLine(i);
    logged = logged || std::string(line->text).find("Could not update image") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(HttpAppTest, TheColourLegendIsDrawnAtTheAskedSize) {
  const std::string path = root_.file("_watercolours.jpg");
  const CommandResult got = Curl("/_watercolours.jpg?h=60&w=200&c=100", {"-o", path});
  ASSERT_EQ(got.exitCode, 0) << got.output;
  const CommandResult size = RunCommand("identify -format '%w %h %m' " + path);
  EXPECT_EQ(size.output, "200 60 JPEG");
  // Without an accepted parameter, and without the main window's legend, there is no file.
  EXPECT_EQ(Curl("/_watercolours.bmp?h=2000", {"-o", "/dev/null", "-w", "%{http_code}"}).output,
            "404");
}

}  // namespace
