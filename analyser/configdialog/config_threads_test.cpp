// The sound thread reads its own copy of the settings; an Apply changes the live records in the
// GUI thread and the change reaches the copy whole at the next publication. A reader of the copy
// sees a machine and a user value changed by one Apply together or not at all.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

struct ConfigDialogThreadsTest : ::testing::Test, ConfigDialogFixture {};

TEST_F(ConfigDialogThreadsTest, TheSoundThreadSeesBothFieldsOfAnApplyOrNeither) {
  constexpr int kApplies = 8;
  constexpr int kGap = 900;  // InputTimeout_ms - SpecGraphArea in every applied pair
  MConfig.InputTimeout_ms = 100 + kGap;
  UConfig.Display[0].SpecGraphArea = 100;
  dialog->UpdateControls(0, 0);
  SOUND_PublishSettings(true);

  std::atomic<bool> reading{false}, done{false};
  std::atomic<int> mixed{0}, reads{0}, lastSeen{0};
  std::thread reader([&] {
    SOUND_BecomeSettingsReader();
    reading = true;
    while (!done) {
      SOUND_RefreshThreadSettings();
      const int area = SndU().Display[0].SpecGraphArea;
      const int timeout = SndM().InputTimeout_ms;
      if (timeout - area != kGap) ++mixed;
      lastSeen = area;
      ++reads;
    }
  });
  while (!reading) std::this_thread::yield();
  for (int k = 1; k <= kApplies; ++k) {
    Type("Ed_SpecGraphArea", QString::number(100 + k));
    Type("Ed_InputTimeout", QString::number(100 + k + kGap));
    Apply();
    SOUND_PublishSettings(false);  // what the main timer does on the audio request
  }
  while (lastSeen != 100 + kApplies) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, 100 + kApplies);
}

}  // namespace
