// Test support of the audio engine: the settings records at their defaults and the sound
// module's peers and shell values cleared before and after each test, so that no test leaves
// state behind.
#pragma once

#include <gtest/gtest.h>

class EngineSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
