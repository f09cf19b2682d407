#include "analyser/common/cpu_load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {

TEST(CpuLoad, StatLineAndLoadBetweenTwoReadings) {
  T_CpuTimes times{};
  ASSERT_TRUE(CpuTimes_Parse("cpu  100 5 50 800 45 0 0 0 0 0\ncpu0 1 2 3 4\n", &times));
  EXPECT_EQ(times.idle, 845u);
  EXPECT_EQ(times.total, 1000u);
  EXPECT_TRUE(CpuTimes_Parse("cpu 1 2 3 4", &times));  // an old kernel: four fields
  EXPECT_EQ(times.idle, 4u);
  EXPECT_EQ(times.total, 10u);
  EXPECT_FALSE(CpuTimes_Parse("cpu 1 2 3\n", &times));
  EXPECT_FALSE(CpuTimes_Parse("intr 1 2 3 4", &times));

  T_CpuTimes previous{845, 1000};
  EXPECT_FLOAT_EQ(CpuLoad_Between(&previous, T_CpuTimes{895, 1200}), 0.75f);
  EXPECT_EQ(previous.total, 1200u);
  EXPECT_FLOAT_EQ(CpuLoad_Between(&previous, T_CpuTimes{895, 1200}), 1.0f);  // no tick passed
  EXPECT_FLOAT_EQ(CpuLoad_Between(&previous, T_CpuTimes{890, 1300}), 1.0f);  // idle stepped back
  EXPECT_FLOAT_EQ(CpuLoad_Between(&previous, T_CpuTimes{990, 1400}), 0.0f);
}

TEST(CpuLoad, TheComputersOwnCountersGiveAShare) {
  std::ifstream stat("/proc/stat");
  std::stringstream text;
  text << stat.rdbuf();
  T_CpuTimes times{};
  ASSERT_TRUE(CpuTimes_Parse(text.str().c_str(), &times));
  UTL_GetCpuLoad();
  // Keep this processor busy over several clock ticks.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  volatile double sink = 0;
  while (std::chrono::steady_clock::now() < end) sink = sink + 1.0;
  float load = UTL_GetCpuLoad();
  EXPECT_GT(load, 0.0f);
  EXPECT_LE(load, 1.0f);
}

TEST(CpuLoad, EachReaderMeasuresFromItsOwnPreviousCall) {
  T_CpuTimes first{}, second{};
  ASSERT_GE(UTL_GetCpuLoadSince(&first), 0.0f);
  const T_CpuTimes kept = first;
  // The other reader's calls leave the first reader's counters alone.
  UTL_GetCpuLoadSince(&second);
  UTL_GetCpuLoad();
  EXPECT_EQ(first.total, kept.total);
  EXPECT_EQ(first.idle, kept.idle);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  volatile double sink = 0;
  while (std::chrono::steady_clock::now() < end) sink = sink + 1.0;
  UTL_GetCpuLoadSince(&second);
  const float load = UTL_GetCpuLoadSince(&first);
  EXPECT_GT(first.total, kept.total) << "the first reader's interval ends now";
  EXPECT_GT(load, 0.0f);
  EXPECT_LE(load, 1.0f);
}

}  // namespace
