// The host against the test libraries: the calls it makes, in their order and with their
// arguments, the libraries it refuses and the texts of its codes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "platform/files/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// Gives each test an initialised host and an empty call log. The log is filled by the test
// libraries, so comparing it shows exactly which library functions the host reached.
class AioHost : public testing::Test {
 protected:
  void SetUp() override {
    AioTestLog_Clear();
    AIO_Host_Init(&host);
  }
  // Runs after a failed ASSERT too, so a library still loaded does not remain the current ExtIO
  // host and make the next test's load fail.
  void TearDown() override { AIO_Host_Exit(&host); }

  T_AIOHost host;
};

// The table runs with no library loaded, so these are the host's own texts. Codes in a gap, such
// as -7, and the host's own -22 share the "unknown" text.
TEST_F(AioHost, CodesHaveTheHostsTextsUnlessTheLibraryHasItsOwn) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case c :
       {Case{0, "no error"}, Case{-1, "general error"}, Case{-2, "DLL not loaded"},
        Case{-3, "DLL not compatible"}, Case{-4, "function not implemented"},
        Case{-5, "invalid parameter"}, Case{-6, "out of resources"},
        Case{-10, "format not supported"}, Case{-11, "samplerate not supported"},
        Case{-12, "file not found"}, Case{-14, "input not open"}, Case{-15, "output not open"},
        Case{-17, "invalid handle"}, Case{-18, "cancelled by user"}, Case{-20, "cannot write yet"},
        Case{-21, "cannot read yet"}, Case{-7, "unknown error code - DLL unloaded ?"},
        Case{-22, "unknown error code - DLL unloaded ?"},
        Case{5, "positive results are no errors"}}) {
    EXPECT_STREQ(AIO_Host_ErrorCodeToString(&host, c.code), c.text) << c.code;
  }
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("full").c_str()), 0);
  EXPECT_STREQ(AIO_Host_ErrorCodeToString(&host, -20), "test library: not yet");
  // A single line in the log: the library was asked for this code, and the table above reached no
  // library.
  EXPECT_EQ(AioTestLog_Lines(), Lines{"AIO_ErrorCodeToString -20"});
  // Loading replaces the previous library. This one supplies no text for the code, so the host
  // falls back to its own.
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("no_panel").c_str()), 0);
  EXPECT_STREQ(AIO_Host_ErrorCodeToString(&host, -20), "cannot write yet");
}

// A plain TEST, since the fixture would call AIO_Host_Init. The calls that return a code give -22,
// and the two without a result merely have to return.
TEST(AioHostRecord, UsedBeforeInitItRefusesEverything) {
  T_AIOHost host;
  float frames[4];
  double rate = 0;
  EXPECT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("full").c_str()), -22);
  EXPECT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 48000, &rate, 1, 200, 0, 0), -22);
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames, 4, 1, 0, nullptr, nullptr), -22);
  EXPECT_EQ(AIO_Host_OpenAudioOutput(&host, "", "Audalyx", 48000, 1, 200, 0), -22);
  EXPECT_EQ(AIO_Host_WriteOutputSamplePoints(&host, frames, 4, 1, 0, nullptr, nullptr), -22);
  EXPECT_FALSE(AIO_Host_IsDLLLoaded(&host));
  AIO_Host_FreeDLL(&host);
  AIO_Host_Exit(&host);
}

// The codes separate two failures: -12 when no file is found at the path, -2 when the file exists
// but cannot be loaded or lacks the required functions. One host goes through all cases, so a
// refusal must not spoil the next load.
TEST_F(AioHost, LibrariesThatDoNotLoadOrDoNotQualifyAreRefused) {
  platform::files::TempFolder folder;
  const std::string notALibrary = folder.file("notes.so");
  std::ofstream(notALibrary) << "not a shared object\n";
  struct Case {
    std::string path;
    int code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {folder.file("missing.so"), -12, "file not found"},
      {folder.file("no_folder/missing.so"), -12, "file not found"},
      {"libc.so.6", -12, "file not found"},  // a bare name is never looked for in system folders
      {notALibrary, -2, "DLL not loaded"},
      {AioTestLibrary("input_only"), -2, "DLL not loaded"},     // input functions do not qualify
      {AioTestLibrary("extio_partial"), -2, "DLL not loaded"},  // the ExtIO set lacks SetHWLO
  };
  for (const Case& c : cases) {
    const int code = AIO_Host_LoadDLL(&host, c.path.c_str());
    EXPECT_EQ(code, c.code) << c.path;
    EXPECT_STREQ(AIO_Host_ErrorCodeToString(&host, code), c.text) << c.path;
    EXPECT_FALSE(AIO_Host_IsDLLLoaded(&host)) << c.path;
    // A refused library is not kept, but its path stays in DllPath.
    EXPECT_EQ(host.Module, nullptr) << c.path;
    EXPECT_STREQ(host.DllPath, c.path.c_str());
  }
  EXPECT_EQ(AioTestLog_Lines(), Lines{});  // not even InitHW for the partial ExtIO set
  EXPECT_EQ(AIO_Host_GetCurrentExtIOHost(), nullptr);
}

TEST_F(AioHost, AnAudioIOLibraryGetsItsCallsInOrderWithTheirArguments) {
  float frames[8] = {};
  double actual = 0;
  T_ChunkInfo* noInfo = nullptr;
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("full").c_str()), 0);
  EXPECT_TRUE(AIO_Host_IsDLLLoaded(&host));
  EXPECT_FALSE(host.IsExtIO);
  EXPECT_FALSE(AIO_Host_HasExtIOLO(&host));
  // Loaded but not opened: the host answers from its invalid handles, and neither call appears in
  // the log compared at the end.
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames, 4, 2, 0, noInfo, nullptr), -14);
  EXPECT_EQ(AIO_Host_WriteOutputSamplePoints(&host, frames, 4, 2, 0, nullptr, nullptr), -15);
  // 7 is the library's handle, passed through unchanged; the log shows it coming back in the read
  // and close calls.
  EXPECT_EQ(AIO_Host_OpenAudioInput(&host, "stream 1", "extra", 48000, &actual, 2, 200, 0, 0), 7);
  EXPECT_EQ(actual, 48000);
  int waited = -1;
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames, 4, 2, 250, noInfo, &waited), 4);
  EXPECT_EQ(waited, 1);
  // Index 7 is channel 1 of frame 3, the last value of the 4 x 2 buffer, so this checks both the
  // interleaving and that the whole block was filled.
  EXPECT_EQ(frames[2 * 3 + 1], AioTestInputValue(3, 1));
  AIO_Host_CloseAudioInput(&host);
  EXPECT_EQ(host.InputHandle, -17);
  EXPECT_EQ(AIO_Host_OpenAudioOutput(&host, "id 3", "Audalyx", 44100, 2, 200, 0), 5);
  EXPECT_EQ(AIO_Host_WriteOutputSamplePoints(&host, frames, 4, 2, 100, nullptr, &waited), 4);
  EXPECT_EQ(waited, 3);
  AIO_Host_CloseAudioOutput(&host);
  EXPECT_EQ(AIO_Host_WriteOutputSamplePoints(&host, frames, 4, 2, 100, nullptr, &waited), -15);
  // The host's address merely serves as some non-null window; the library logs it as "set".
  EXPECT_EQ(AIO_Host_ShowControlPanel(&host, &host, nullptr, AIO_SHOW, 0, 0), 0);
  EXPECT_EQ(AIO_Host_ShowAboutBox(&host, nullptr), 0);
  EXPECT_EQ(AIO_Host_StartExtIO(&host), 1);  // nothing to start for an audio-I/O library
  AIO_Host_FreeDLL(&host);
  // The function pointers are gone after the unload, so the call counts as not implemented.
  EXPECT_EQ(AIO_Host_ShowAboutBox(&host, nullptr), -4);
  // The comparison is exact, so it also proves that the refused read and writes,
  // AIO_Host_StartExtIO and the about box after the unload never reached the library.
  EXPECT_EQ(AioTestLog_Lines(),
            (Lines{"AIO_OpenAudioInput arg1=stream 1 arg2=extra rate=48000.000 channels=2 200 0 0",
                   "AIO_ReadInputSamplePoints 7 count=4 channels=2 timeout=250 info=null",
                   "AIO_CloseAudioInput 7",
                   "AIO_OpenAudioOutput arg=id 3 client=Audalyx rate=44100.000 channels=2 200 0",
                   "AIO_WriteOutputSamplePoints 5 count=4 channels=2 timeout=100 info=null",
                   "AIO_CloseAudioOutput 5", "AIO_ShowControlPanel window=set (nil) 1 0 0",
                   "AIO_ShowAboutBox window=null"}));
}

// The library's own codes, -11 and -10, come through to the caller, while the handles become -17.
// Reads and writes then fail with the host's codes -14 and -15.
TEST_F(AioHost, FailedOpensLeaveNoHandle) {
  float frames[4] = {};
  double actual = 0;
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("open_fails").c_str()), 0);
  EXPECT_EQ(AIO_Host_OpenAudioInput(&host, nullptr, nullptr, 96000, &actual, 1, 200, 0, 0), -11);
  EXPECT_EQ(host.InputHandle, -17);
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames, 4, 1, 0, nullptr, nullptr), -14);
  EXPECT_EQ(AIO_Host_OpenAudioOutput(&host, nullptr, "Audalyx", 96000, 1, 200, 0), -10);
  EXPECT_EQ(AIO_Host_WriteOutputSamplePoints(&host, frames, 4, 1, 0, nullptr, nullptr), -15);
  AIO_Host_CloseAudioInput(&host);  // nothing open: the library is not called
  AIO_Host_CloseAudioOutput(&host);
  // Filtered by prefix, because the two failed opens are in the log as well.
  EXPECT_EQ(AioTestLog_LinesStartingWith("AIO_Close"), Lines{});
}

// The whole life of an ExtIO library: what the host calls and what comes through the FIFO.
TEST_F(AioHost, AnExtIOLibraryIsInitialisedOpenedStartedTunedStoppedAndClosed) {
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio").c_str()), 0);
  EXPECT_EQ(AIO_Host_GetCurrentExtIOHost(), &host);
  EXPECT_TRUE(host.IsExtIO && host.ExtIOReady);
  EXPECT_STREQ(host.ExtIOHardwareName, "Test receiver");
  EXPECT_STREQ(host.ExtIOHardwareModel, "Model 1");
  EXPECT_EQ(host.ExtIOHardwareType.load(), 3);
  EXPECT_TRUE(AIO_Host_HasExtIOLO(&host));
  // The kept frequency shows up later as the argument of StartHW in the log.
  EXPECT_EQ(AIO_Host_SetLO(&host, 7000000), 0);  // not started: only kept
  double actual = 0;
  // Asks for 44100 on purpose, to show that the hardware's 48000 wins and also sizes the FIFO.
  ASSERT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 44100, &actual, 2, 200, 0, 0), 0);
  EXPECT_EQ(actual, 48000);  // the hardware's rate
  EXPECT_EQ(host.Fifo.capacity, 48000);
  EXPECT_EQ(host.ExtIOBlockSize.load(), 480);

  // 4800 frames are ten of the library's blocks of 480, or 0.1 s at 48000 Hz, so the read has to
  // gather several callbacks.
  std::vector<float> frames(2 * 4800);
  int waited = 0;
  ASSERT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames.data(), 4800, 2, 2000, nullptr, &waited),
            4800);
  EXPECT_GT(waited, 0);
  EXPECT_EQ(waited % 20, 0);
  for (int k = 0; k < 4800; ++k) {
    ASSERT_EQ(frames[2 * k], AioTestExtIOValue(k)) << k;
    ASSERT_EQ(frames[2 * k + 1], -AioTestExtIOValue(k)) << k;
  }
  EXPECT_TRUE(host.LOChanged.load());  // the library's first event
  // Reading the frequency asks the library, the first GetHWLO in the log, and clears the change
  // flag.
  EXPECT_EQ(AIO_Host_GetLO(&host), 7000000);
  EXPECT_FALSE(host.LOChanged.load());
  EXPECT_EQ(AIO_Host_SetLO(&host, 7100000), 0);
  // The return value is the frequency the library is really at or limits to; the second GetHWLO in
  // the log follows this refused tuning.
  EXPECT_EQ(AIO_Host_SetLO(&host, 40000000), 30000000);  // out of range, and not tuned there
  EXPECT_EQ(AIO_Host_GetExtIOSampleRate(&host), 48000);
  EXPECT_EQ(AIO_Host_CheckExtIOSampleRate(&host, 44100), 48000);
  EXPECT_TRUE(AIO_Host_HasControlPanel(&host));
  EXPECT_EQ(AIO_Host_ShowControlPanel(&host, nullptr, nullptr, AIO_SHOW, 0, 0), 0);
  EXPECT_EQ(AIO_Host_ShowControlPanel(&host, nullptr, nullptr, AIO_HIDE, 0, 0), 0);
  // Action 3 is neither show nor hide, so the host refuses it and the log holds one ShowGUI and
  // one HideGUI.
  EXPECT_EQ(AIO_Host_ShowControlPanel(&host, nullptr, nullptr, 3, 0, 0), -4);
  EXPECT_EQ(AIO_Host_ShowAboutBox(&host, nullptr), -4);
  AIO_Host_CloseAudioInput(&host);
  EXPECT_FALSE(host.ExtIOStarted.load());

  // The library has stopped: what is left is read, then the reader waits its time in steps.
  while (AIO_Host_ReadInputSamplePoints(&host, frames.data(), 4800, 2, 0, nullptr, &waited) > 0) {
  }
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames.data(), 10, 2, 50, nullptr, &waited), 0);
  // The remaining time goes 50, 30, 10, -10, which makes three steps of 20 ms.
  EXPECT_EQ(waited, 60);
  AIO_Host_FreeDLL(&host);
  EXPECT_EQ(AIO_Host_GetCurrentExtIOHost(), nullptr);
  // StopHW comes from closing the input and CloseHW from the unload, which does not stop the
  // hardware a second time.
  EXPECT_EQ(AioTestLog_Lines(),
            (Lines{"InitHW", "SetCallback set", "OpenHW", "GetHWSR", "StartHW 7000000", "GetHWLO",
                   "SetHWLO 7100000", "SetHWLO 40000000", "GetHWLO", "GetHWSR", "GetHWSR",
                   "ShowGUI", "HideGUI", "StopHW", "CloseHW"}));
}

// The ExtIO callback carries no host argument, so one host at a time can own it. The second load
// of a working library therefore fails with -2.
TEST_F(AioHost, ASecondExtIOLibraryIsNeitherInitialisedNorGivenTheCallback) {
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio").c_str()), 0);
  T_AIOHost second;
  AIO_Host_Init(&second);
  EXPECT_EQ(AIO_Host_LoadDLL(&second, AioTestLibrary("extio").c_str()), -2);
  EXPECT_FALSE(second.IsExtIO);
  EXPECT_EQ(AIO_Host_GetCurrentExtIOHost(), &host);
  AIO_Host_Exit(&second);
  // No CloseHW here: ending the refused host leaves the first host's library alone.
  EXPECT_EQ(AioTestLog_Lines(), (Lines{"InitHW", "SetCallback set"}));
  // Loading again frees first; the library is the current one's still.
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio").c_str()), 0);
  // CloseHW without StopHW, because this library was initialised but not started.
  EXPECT_EQ(AioTestLog_Lines(),
            (Lines{"InitHW", "SetCallback set", "CloseHW", "InitHW", "SetCallback set"}));
}

TEST_F(AioHost, AnExtIOLibraryThatDoesNotOpenGivesInputNotOpen) {
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio_no_open").c_str()), 0);
  double actual = 0;
  EXPECT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 48000, &actual, 2, 200, 0, 0), -14);
  float frames[4];
  // With ExtIOOpened false the read falls through to the handle check, which gives -14 as well.
  EXPECT_EQ(AIO_Host_ReadInputSamplePoints(&host, frames, 2, 2, 0, nullptr, nullptr), -14);
  // The open gives up right after OpenHW: no rate query and no StartHW follow.
  EXPECT_EQ(AioTestLog_Lines(), (Lines{"InitHW", "SetCallback set", "OpenHW"}));
}

TEST_F(AioHost, AnExtIOLibraryThatDoesNotStartIsReportedInTheMessageLog) {
  T_ErrorHistoryEntry entry;
  // Drains older messages, so the next entry read belongs to this test.
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio_no_start").c_str()), 0);
  double actual = 0;
  EXPECT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 48000, &actual, 2, 200, 0, 0), -14);
  EXPECT_FALSE(host.ExtIOStarted.load());
  EXPECT_EQ(AIO_Host_StartExtIO(&host), 0);
  ASSERT_EQ(ErrorHistory_GetNextEntry(&entry), 1);
  EXPECT_EQ(entry.level, 20);
  // Searches for the message instead of comparing the whole text, so anything the history puts
  // around it does not matter.
  EXPECT_NE(std::string(entry.text).find("ExtIO-Host: StartHW() failed !"), std::string::npos)
      << entry.text;
  EXPECT_EQ(ErrorHistory_GetNextEntry(&entry), 0);  // StartExtIO only answers 0
  // No LO was known: the open starts with -1, the wrapper asks the library first.
  EXPECT_EQ(AioTestLog_LinesStartingWith("StartHW"), (Lines{"StartHW -1", "StartHW 0"}));
}

// After a close the hardware is started and stopped through the device layer's wrappers; a
// started library is not started twice, and an unknown LO is asked of the library first.
TEST_F(AioHost, TheStartAndStopWrappersOfAnExtIOLibrary) {
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio").c_str()), 0);
  AIO_Host_SetLO(&host, 7000000);
  double actual = 0;
  ASSERT_EQ(AIO_Host_OpenAudioInput(&host, "", "", 48000, &actual, 2, 200, 0, 0), 0);
  AIO_Host_CloseAudioInput(&host);
  // Drops the calls of load, open and close, leaving just those of the wrappers to compare.
  AioTestLog_Clear();
  host.LOChanged.store(false);
  // Makes the frequency unknown again. The library still knows 7000000 from its first start, so
  // the wrapper's GetHWLO fetches it for StartHW.
  host.LOFrequency.store(AIO_NO_LO);
  EXPECT_EQ(AIO_Host_StartExtIO(&host), 1);
  EXPECT_TRUE(host.ExtIOStarted.load());
  // Already running counts as success; the log shows a single StartHW.
  EXPECT_EQ(AIO_Host_StartExtIO(&host), 1);
  EXPECT_EQ(AIO_Host_StopExtIO(&host), 1);
  EXPECT_FALSE(host.ExtIOStarted.load());
  EXPECT_EQ(AioTestLog_Lines(), (Lines{"GetHWLO", "StartHW 7000000", "StopHW"}));
}

// The run log follows the host through a load, a refusal and an unload.
TEST_F(AioHost, TheRunLogNamesEveryStep) {
  platform::files::TempFolder folder;
  UTL_Init();
  DEBUG_StartLogfile(folder.file("debug_run_log.txt").c_str());
  const std::string extio = AioTestLibrary("extio"), inputOnly = AioTestLibrary("input_only");
  ASSERT_EQ(AIO_Host_LoadDLL(&host, extio.c_str()), 0);
  AIO_Host_FreeDLL(&host);
  ASSERT_EQ(AIO_Host_LoadDLL(&host, inputOnly.c_str()), -2);
  T_AIOHost uninitialised;
  EXPECT_EQ(AIO_Host_LoadDLL(&uninitialised, extio.c_str()), -22);
  std::ifstream file(folder.file("debug_run_log.txt"));
  Lines texts;
  for (std::string line; std::getline(file, line);) {
    // std::getline splits at the line feed and would leave the carriage return of a CR LF ending
    // in the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The time stamp is 8 characters of clock, a point, a digit and a space, 11 in all; lines no
    // longer than that are skipped.
    if (line.size() > 11) texts.push_back(line.substr(11));  // behind "hh:mm:ss.t "
  }
  const Lines expected = {
      "AIO/ExtIO-Host: LoadLibrary(" + extio + ") ok, looking for functions..",
      "AIO/ExtIO-Host: " + extio + " contains all mandatory ExtIO-functions; ok..",
      "ExtIO-Host: Calling InitHW() in the DLL...",
      "InitHW returned: HW=\"Test receiver\", Model=\"Model 1\", Type=3, Rdy=0x1",
      "ExtIO-Host: Calling 'SetCallback' in the DLL",
      "ExtIO-Host: Returned from SetCallback.",
      "ExtIO-Host/FreeDLL: Calling CloseHW in the DLL...",
      "ExtIO-Host/FreeDLL: Back from CloseHW .",
      "AIO/ExtIO-Host: Calling FreeLibrary...",
      "AIO/ExtIO-Host: Survived 'FreeLibrary', hooray.",
      "AIO/ExtIO-Host: LoadLibrary(" + inputOnly + ") ok, looking for functions..",
      "AIO/ExtIO-Host: " + inputOnly + " doesn't seem to be an ExtIO-DLL..",
      "AIO/ExtIO-Host: Calling FreeLibrary...",
      "AIO/ExtIO-Host: Survived 'FreeLibrary', hooray.",
      "AIO/ExtIO-Host: Critical error (-22) !",
  };
  // The log must hold at least one line besides the expected ones. The assertion also guards the
  // next line, whose iterator arithmetic would otherwise start before the first element.
  ASSERT_GE(texts.size(), expected.size() + 1);
  EXPECT_EQ(Lines(texts.end() - expected.size(), texts.end()), expected);
}

// The callback's events and blocks, called as a library's thread would.
TEST_F(AioHost, TheCallbackSetsFlagsStoresBlocksAndAnswersOnlyForACurrentHost) {
  // Four I/Q pairs of 16-bit integers, the format of hardware type 3 that this library reports.
  const int16_t block[8] = {100, -100, 200, -200, 300, -300, 400, -400};
  EXPECT_EQ(AIO_Host_ExtIOCallback(4, 0, 0.0f, const_cast<int16_t*>(block)), 0);  // no host yet
  ASSERT_EQ(AIO_Host_LoadDLL(&host, AioTestLibrary("extio").c_str()), 0);
  struct Event {
    int status;
    std::atomic<bool> T_AIOHost::*flag;
  };
  // Statuses 101 and 104 share one flag, which is why it is cleared before each event.
  for (const Event e :
       {Event{100, &T_AIOHost::SampleRateChanged}, Event{101, &T_AIOHost::LOChanged},
        Event{104, &T_AIOHost::LOChanged}, Event{107, &T_AIOHost::StartRequested},
        Event{108, &T_AIOHost::StopRequested}}) {
    (host.*e.flag).store(false);
    EXPECT_EQ(AIO_Host_ExtIOCallback(-1, e.status, 0.0f, nullptr), 1);
    EXPECT_TRUE((host.*e.flag).load()) << e.status;
  }
  // Set up directly, without opening the input, to have a FIFO small enough to fill. A capacity of
  // 16 holds 15 frames, as the free counts below show.
  ASSERT_EQ(AIO_Fifo_Init(&host.Fifo, 16, 2), 1);
  host.ExtIOBlockSize.store(0);  // StartHW has not returned yet: the count tells the amount
  EXPECT_EQ(AIO_Host_ExtIOCallback(2, 0, 0.0f, const_cast<int16_t*>(block)), 1);
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 2);
  host.ExtIOBlockSize.store(4);
  // Four pairs are stored, 2 + 4 = 6. Taking 99 at its word would read far past the 8 values of
  // the block.
  EXPECT_EQ(AIO_Host_ExtIOCallback(99, 0, 0.0f, const_cast<int16_t*>(block)),
            1);  // the count is not the amount
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 6);
  host.ExtIOHardwareType.store(1);  // type 1 takes blocks of status 2 only
  // Status 0 is ignored for type 1, yet the callback still answers 1, since the host is current.
  EXPECT_EQ(AIO_Host_ExtIOCallback(4, 0, 0.0f, const_cast<int16_t*>(block)), 1);
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 6);
  EXPECT_EQ(AIO_Host_ExtIOCallback(4, 2, 0.0f, const_cast<int16_t*>(block)), 1);
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 10);
  EXPECT_EQ(AIO_Host_ExtIOCallback(4, 2, 0.0f, const_cast<int16_t*>(block)), 1);  // 5 free
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 14);
  EXPECT_EQ(AIO_Host_ExtIOCallback(4, 2, 0.0f, const_cast<int16_t*>(block)), 1);  // 1 free: dropped
  // A block that does not fit is dropped whole: the one free place is not filled with part of it.
  EXPECT_EQ(AIO_Fifo_GetNumFramesAvailable(&host.Fifo), 14);
  AIO_Host_FreeDLL(&host);
  // After the unload there is no current host, so even an event is answered with 0.
  EXPECT_EQ(AIO_Host_ExtIOCallback(-1, 100, 0.0f, nullptr), 0);
}

}  // namespace
