// The spectrum buffer read from another thread while the storing thread fills it: every copy is
// whole and the counters only move on. Also built with ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(SpectrumBufferThreads, CopiesTakenWhileTheBufferIsFilledAreWhole) {
  platform::files::TempFolder folder;
  CSpectrumBuffer buffer;
  // Ten records in RAM, two hundred in the file: most reads go to the file.
  ASSERT_EQ(buffer.Allocate(0, folder.file("buffer.bin").c_str(), SPEC_DT_FLOAT_ARRAY, 0x400000,
                            SPEC_BUFFER_HEADER_SIZE + 200 * (SPECTRUM_FRAME_SIZE + 64 * 4), 1),
            1);
  constexpr int kRecords = 3000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < kRecords; ++i) {
      T_SPECTRUM* s = MakeNumberedSpectrum(i, 64);
      buffer.AddSpectrum(s);
      DeleteSpectrum(&s);
    }
    done.store(true, std::memory_order_release);
  });

  int64_t lastSeen = -1;
  int whole = 0, broken = 0, backwards = 0;
  T_SPECTRUM* copy = NewDefaultSpectrum();
  for (int round = 0; !done.load(std::memory_order_acquire) || round < 50; ++round) {
    const int64_t latest = buffer.GetLatestIndex();
    if (latest < lastSeen || buffer.GetHeadIndex() < lastSeen) ++backwards;
    lastSeen = latest;
    for (int64_t index = latest; index >= 0 && index > latest - 150; index -= 7) {
      if (buffer.GetSpectrum(index, &copy) != 1) continue;
      if (HoldsNumberedValues(copy, index) && copy->llRunningIndex == index) {
        ++whole;
      } else {
        ++broken;
      }
    }
  }
  writer.join();
  DeleteSpectrum(&copy);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_GT(whole, 0);
  EXPECT_EQ(buffer.GetLatestIndex(), kRecords - 1);
}

}  // namespace
