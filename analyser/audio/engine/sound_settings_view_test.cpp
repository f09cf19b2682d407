// The hand-over of the settings to the sound thread: which changes a publication takes on the
// call that first sees them, and that the rest still reaches the thread's view.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kCallsForGuiOnlyParts = 256;

// The parts of the records that no code of the sound thread reads.
struct T_Part {
  size_t offset, size;
};
#define PART(name) \
  T_Part { offsetof(T_UserConfig, name), sizeof(T_UserConfig::name) }
const T_Part kGuiOnly[] = {
    PART(PeriodicActions),     PART(Capture),         PART(Schedule),
    PART(ConditionalActions),  PART(Watch),           PART(ExpressionExport),
    PART(Terminals),           PART(FreqMarkers),     PART(WebStreams.URLHistory),
    PART(FrequencyListFile),   PART(FilterCoeffFile), PART(FilterIIR2DesignFile),
    PART(FilterFIR2DesignFile)};
#undef PART
#define PART(name) \
  T_Part { offsetof(T_MachineConfig, name), sizeof(T_MachineConfig::name) }
const T_Part kGuiOnlyMachine[] = {PART(ExtraInputDevices),
                                  PART(ExtraInputParams),
                                  PART(ExtraOutputDevices),
                                  PART(ExtraOutputParams),
                                  PART(RecentFiles),
                                  PART(UpdateCheckURL),
                                  PART(WebPageDir),
                                  PART(ServerHostnameOrPublicIP),
                                  PART(SpectrumBufferFileName)};
#undef PART

template <size_t N>
bool InPart(const T_Part (&parts)[N], size_t offset) {
  for (const T_Part& p : parts)
    if (offset >= p.offset && offset < p.offset + p.size) return true;
  return false;
}
bool InGuiOnlyPart(size_t offset) { return InPart(kGuiOnly, offset); }

// Calls until a publication happened; the number of calls it took (0: none within `limit`).
int CallsUntilPublished(int limit) {
  for (int call = 1; call <= limit; ++call)
    if (SOUND_PublishSettings(false)) return call;
  return 0;
}

// The sound thread's value of a byte of the user record after its refresh at a block's top.
unsigned char ThreadSees(size_t offset, bool machine = false) {
  unsigned char seen = 0;
  std::thread reader([&] {
    SOUND_BecomeSettingsReader();
    SOUND_RefreshThreadSettings();
    const void* record = machine ? static_cast<const void*>(&SndM()) : &SndU();
    seen = static_cast<const unsigned char*>(record)[offset];
  });
  reader.join();
  return seen;
}

class SoundSettingsView : public ::testing::Test {
 protected:
  void SetUp() override { SOUND_PublishSettings(true); }
};

// A byte every 997 bytes over the whole user record: outside the GUI-only parts a change is
// published on the very call that follows it (as a full comparison on every call did), inside
// them within 256 calls; either way the thread's view holds it afterwards.
TEST_F(SoundSettingsView, EveryChangeTheThreadCanReadIsPublishedOnTheNextCall) {
  auto* bytes = reinterpret_cast<unsigned char*>(&UConfig);
  int sameCall = 0, later = 0;
  for (size_t offset = 0; offset < sizeof UConfig; offset += 997) {
    SCOPED_TRACE(offset);
    // Between the cases the counter of calls moves on: each case meets it at another place.
    bytes[offset] ^= 0x5A;
    const int calls = CallsUntilPublished(kCallsForGuiOnlyParts);
    if (InGuiOnlyPart(offset)) {
      EXPECT_GE(calls, 1);
      later += calls > 1;
    } else {
      EXPECT_EQ(calls, 1);
      ++sameCall;
    }
    EXPECT_EQ(ThreadSees(offset), bytes[offset]);
    bytes[offset] ^= 0x5A;
    SOUND_PublishSettings(true);
  }
  EXPECT_GT(sameCall, 15);
  EXPECT_GT(later, 100) << "the GUI-only parts are compared on every call";
}

// The same for the machine record, a byte every 97.
TEST_F(SoundSettingsView, EveryMachineChangeTheThreadCanReadIsPublishedOnTheNextCall) {
  auto* bytes = reinterpret_cast<unsigned char*>(&MConfig);
  int sameCall = 0, later = 0;
  for (size_t offset = 0; offset < sizeof MConfig; offset += 97) {
    SCOPED_TRACE(offset);
    bytes[offset] ^= 0x5A;
    const int calls = CallsUntilPublished(kCallsForGuiOnlyParts);
    if (InPart(kGuiOnlyMachine, offset)) {
      EXPECT_GE(calls, 1);
      later += calls > 1;
    } else {
      EXPECT_EQ(calls, 1);
      ++sameCall;
    }
    EXPECT_EQ(ThreadSees(offset, true), bytes[offset]);
    bytes[offset] ^= 0x5A;
    SOUND_PublishSettings(true);
  }
  EXPECT_GT(sameCall, 20);
  EXPECT_GT(later, 100) << "the GUI-only parts are compared on every call";
}

TEST_F(SoundSettingsView, TheMachineRecordAndTheReadPartsArePublishedAtOnce) {
  const struct {
    const char* what;
    void (*change)();
  } cases[] = {
      {"MConfig.InputTimeout_ms", [] { MConfig.InputTimeout_ms += 7; }},
      {"MConfig.AudioInputDeviceOrDriver", [] { MConfig.AudioInputDeviceOrDriver[3] ^= 1; }},
      {"UConfig.SoundThread", [] { UConfig.SoundThread.StartDigitalFilter ^= 1; }},
      {"UConfig.Display[0]", [] { UConfig.Display[0].SpecGraphArea += 1; }},
      {"UConfig.Fft[0]", [] { UConfig.Fft[0].Params[0].NrOfSamples ^= 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < kCallsForGuiOnlyParts; ++k) {
      c.change();
      EXPECT_TRUE(SOUND_PublishSettings(false)) << "call " << k;
      EXPECT_FALSE(SOUND_PublishSettings(false));
    }
  }
}

}  // namespace
