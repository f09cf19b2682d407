/*
 * Checks which codes have a text of their own, which fall through to "unknown error #n", and how
 * errno values and ALSA results are mapped into the program's range. The last test calls from
 * eight threads at once, because composed texts live in a buffer of the calling thread.
 */
#include "analyser/common/error_codes.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ErrorCodeToText, NamesTableCodesWhateverTheirSign) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "no error"}, Case{-2181, "Couldn't connect"}, Case{35, "device is synchronous"},
        Case{2100, "Memory error"}, Case{-2101, "can't open wave file or COM port for input"},
        Case{2131, "failed to open port; maybe OCCUPIED ?"}, Case{2192, "Invalid argument"}}) {
    EXPECT_STREQ(ErrorCodeToText(c.code), c.text) << c.code;
  }
}

TEST(ErrorCodeToText, UnnamedCodesFromTwoThousandUpAreUnknown) {
  EXPECT_STREQ(ErrorCodeToText(2120), "unknown error #2120");
  EXPECT_STREQ(ErrorCodeToText(10054), "unknown error #10054");
  // The smallest int, written as an expression because 2147483648 is no int literal. Its magnitude
  // does not fit an int, so dropping the sign needs a wider or unsigned type.
  EXPECT_STREQ(ErrorCodeToText(-2147483647 - 1), "unknown error #2147483648");
}

TEST(ErrorCodeToText, CodesBelowTwoThousandAskTheSystem) {
  EXPECT_STREQ(ErrorCodeToText(13), "Permission denied");
  EXPECT_STREQ(ErrorCodeToText(1999), "unknown error #1999");  // the system has no text for it
}

TEST(ErrorCodeToText, LinuxAndAlsaErrorsMapIntoTheProgramsRange) {
  EXPECT_EQ(ErrorCodeFromErrno(ENOENT), 3002);
  EXPECT_EQ(ErrorCodeFromErrno(0), 0);
  EXPECT_STREQ(ErrorCodeToText(ErrorCodeFromErrno(ENOENT)), "No such file or directory");
  EXPECT_STREQ(ErrorCodeToText(-ErrorCodeFromErrno(EACCES)), "Permission denied");
  // ALSA hands errno failures on as -errno, so one cause gets one code by either route.
  EXPECT_EQ(ErrorCodeFromAlsa(-EBUSY), ErrorCodeFromErrno(EBUSY));
  EXPECT_STREQ(ErrorCodeToText(ErrorCodeFromAlsa(-EBUSY)), "Device or resource busy");
  EXPECT_EQ(ErrorCodeFromAlsa(-SND_ERROR_INCOMPATIBLE_VERSION), 4000);
  // The library supplies the expected text, so its wording may change without breaking the test.
  EXPECT_STREQ(ErrorCodeToText(4000), snd_strerror(-SND_ERROR_INCOMPATIBLE_VERSION));
  EXPECT_STREQ(ErrorCodeToText(4500), "unknown error #4500");
  EXPECT_EQ(ErrorCodeFromAlsa(0), 0);
  // 3000 + 2000000 would lie outside 3001 .. 3999; such a value becomes 3000, which has no name.
  EXPECT_STREQ(ErrorCodeToText(ErrorCodeFromErrno(2000000)), "unknown error #3000");
}

TEST(ErrorCodeToTextThreads, EachThreadKeepsItsOwnText) {
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and the sums are read after the joins, so no lock is
  // needed.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      std::string expected = "unknown error #" + std::to_string(2000 + t);
      for (int i = 0; i < 2000; ++i) {
        const char* text = ErrorCodeToText(2000 + t);
        ErrorCodeToText(3000 + 1 + t);  // the thread's next call may reuse its buffer
        // Compared directly after the call that composed it; with a shared buffer another thread's
        // number could show up here.
        if (expected != ErrorCodeToText(2000 + t) || !text) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

}  // namespace
