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
const T_Part kGuiOnly[] = {PART(PeriodicActions),
                           PART(Capture),
                           PART(Schedule),
                           PART(ConditionalActions),
                           PART(Watch),
                           PART(ExpressionExport),
                           PART(Terminals),
                           PART(FreqMarkers),
                           PART(WebStreams.URLHistory),
                           PART(FrequencyListFile),
                           PART(FilterCoeffFile),
                           PART(FilterIIR2DesignFile),
                           PART(FilterFIR2DesignFile),
                           PART(MenuText),
                           PART(InfoText),
                           PART(AudioInputStreamID),
                           PART(AudioOutputStreamID),
                           PART(Remote_UDP_Receivers),
                           PART(WebStreams.AnalysedStream),
                           PART(WebStreams.OutputStreamConfig),
                           PART(WebStreams.InputAudioLog),
                           PART(WebStreams.OutputAudioLog),
                           PART(Display),
                           PART(UserCursorExpr1),
                           PART(SpectrumRefFileName),
                           PART(Gps),
                           PART(Interpreter),
                           PART(FftExport),
                           PART(MonitorScopes),
                           PART(EditorFindText)};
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

// Calls until a publication happened; the number of calls it took (0: none within `limit`).
int CallsUntilPublished(int limit) {
  for (int call = 1; call <= limit; ++call)
    if (SOUND_PublishSettings(false)) return call;
  return 0;
}

// The sound thread's value of a byte of the user or machine record after its refresh at a
// block's top.
unsigned char ThreadSees(size_t offset, bool machine) {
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

// How the changes of a byte every `stride` bytes of a record went: published on the very call
// that followed them, or on a later one.
struct T_Publications {
  int sameCall = 0, later = 0;
};

// Outside the GUI-only parts a change is published on the very call that follows it (as a full
// comparison on every call did), inside them within 256 calls; either way the thread's view holds
// it afterwards.
template <size_t N>
T_Publications ChangeEveryStrideBytes(void* record, size_t size, size_t stride,
                                      const T_Part (&guiOnly)[N], bool machine) {
  auto* bytes = static_cast<unsigned char*>(record);
  T_Publications p;
  for (size_t offset = 0; offset < size; offset += stride) {
    SCOPED_TRACE(offset);
    // Between the cases the counter of calls moves on: each case meets it at another place.
    bytes[offset] ^= 0x5A;
    const int calls = CallsUntilPublished(kCallsForGuiOnlyParts);
    if (InPart(guiOnly, offset)) {
      EXPECT_GE(calls, 1);
      p.later += calls > 1;
    } else {
      EXPECT_EQ(calls, 1);
      ++p.sameCall;
    }
    EXPECT_EQ(ThreadSees(offset, machine), bytes[offset]);
    bytes[offset] ^= 0x5A;
    SOUND_PublishSettings(true);
  }
  return p;
}

// A byte every 499 bytes over the whole user record, every 97 over the machine record.
TEST_F(SoundSettingsView, EveryChangeTheThreadCanReadIsPublishedOnTheNextCall) {
  const T_Publications user =
      ChangeEveryStrideBytes(&UConfig, sizeof UConfig, 499, kGuiOnly, false);
  EXPECT_GT(user.sameCall, 15);
  EXPECT_GT(user.later, 100) << "the user record's GUI-only parts are compared on every call";
  const T_Publications machine =
      ChangeEveryStrideBytes(&MConfig, sizeof MConfig, 97, kGuiOnlyMachine, true);
  EXPECT_GT(machine.sameCall, 20);
  EXPECT_GT(machine.later, 100) << "the machine record's GUI-only parts are compared on every call";
}

TEST_F(SoundSettingsView, TheMachineRecordAndTheReadPartsArePublishedAtOnce) {
  const struct {
    const char* what;
    void (*change)();
  } cases[] = {
      {"MConfig.InputTimeout_ms", [] { MConfig.InputTimeout_ms += 7; }},
      {"MConfig.AudioInputDeviceOrDriver", [] { MConfig.AudioInputDeviceOrDriver[3] ^= 1; }},
      {"UConfig.SoundThread", [] { UConfig.SoundThread.StartDigitalFilter ^= 1; }},
      {"UConfig.Circuit", [] { UConfig.Circuit.ConnectGeneratorToInput ^= 1; }},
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
