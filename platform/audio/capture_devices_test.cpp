/*
 * Checks that looking up a capture number agrees with the enumerated list, from the default entry
 * to the first number past the end.
 */
#include "capture_devices.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CaptureDevices, NumbersMapToAlsaNames) {
  std::string error;
  EXPECT_EQ(CaptureDeviceName(0, error).value_or(""), "default");
  EXPECT_EQ(CaptureDeviceName(0xFFFFFFFFu, error).value_or(""), "default");  // the wave mapper
  const auto devices = CaptureDevices();
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices[0].PcmName, "default");
  // Runs zero times on a machine without capture hardware, where the list holds just the default
  // entry, so the test needs no sound card.
  for (size_t i = 1; i < devices.size(); ++i) {
    EXPECT_EQ(CaptureDeviceName(static_cast<uint32_t>(i), error).value_or(""), devices[i].PcmName);
    EXPECT_EQ(devices[i].PcmName.rfind("plughw:CARD=", 0), 0u) << devices[i].PcmName;
  }
  const auto beyond = static_cast<uint32_t>(devices.size());
  EXPECT_FALSE(CaptureDeviceName(beyond, error).has_value());
  EXPECT_EQ(error, "No capture device number " + std::to_string(beyond) + " (" +
                       std::to_string(devices.size()) + " found)");
}

}  // namespace
}  // namespace platform
