// Every key of the section tables goes into the file and comes back: records filled from the
// tables' own read defaults, and records filled with random values, are saved and loaded again.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/settings_values.h"

namespace {

constexpr uint8_t MachineMask = CFG_MASK_MACHINE | CFG_MASK_RECENT_FILES;
constexpr uint8_t UserMask = CFG_MASK_USER | 4 | CFG_MASK_WINDOWS;

class Randomizer {
 public:
  explicit Randomizer(unsigned seed) : rng_(seed) {}

  int32_t Int(int32_t lower, int32_t upper)
  {
    return std::uniform_int_distribution<int32_t>(lower, upper)(rng_);
  }

  // A value with few digits, as the file holds it.
  double Number() { return CFG_StrToFloatDef(CFG_FormatFloat(Int(-2000000, 2000000) / 64.0).c_str(), 0); }

  // 8-bit text without line ends, at most `maximum` characters.
  void Text(char* field, int maximum)
  {
    const int length = Int(0, std::min(maximum, 40));
    for (int i = 0; i < length; ++i) {
      const int c = Int(0, 1) ? Int(0x20, 0x7E) : Int(0xA0, 0xFF);
      field[i] = static_cast<char>(c);
    }
    field[length] = '\0';
  }

  void Key(const T_CfgKey& key, const T_CfgIo& io)
  {
    void* field = CFG_FieldOf(key, io);
    switch (key.Type) {
      case T_CfgType::Int: {
        int32_t value = Int(-100000, 100000);
        if (key.Clamped) CFG_Clamp(value, key.Min, key.Max);
        *static_cast<int32_t*>(field) = value;
        break;
      }
      case T_CfgType::Flag:
        *static_cast<uint8_t*>(field) = static_cast<uint8_t>(Int(0, 1));
        break;
      case T_CfgType::Float:
      case T_CfgType::FloatPrecise:
        *static_cast<double*>(field) = Number();
        break;
      case T_CfgType::Float32:
        *static_cast<float*>(field) = static_cast<float>(Number());
        break;
      case T_CfgType::Text:
        Text(static_cast<char*>(field), key.MaxLength);
        break;
      case T_CfgType::Placement: {
        T_WindowPlacement& p = *static_cast<T_WindowPlacement*>(field);
        p = {Int(-3000, 3000), Int(-3000, 3000), Int(0, 3000), Int(0, 3000), Int(0, 1), Int(0, 3)};
        break;
      }
    }
    // A value that its check would replace is replaced now; a load then keeps it.
    if (key.AfterRead != nullptr) key.AfterRead(io, field);
  }

  void Sections(std::span<const T_CfgSection> sections, T_MemIniFile& scratch,
                const T_CfgRecords& records)
  {
    for (const T_CfgSection& section : sections) {
      for (int i = 0; i < section.Instances; ++i) {
        const int instance = section.FirstInstance + i;
        T_CfgIo io{scratch, CFG_SectionName(section, i), instance, records,
                   section.Record(records, instance)};
        for (const T_CfgKey& key : section.Keys) {
          if (key.Rule == T_CfgRule::ReadWrite) Key(key, io);
        }
      }
    }
  }

  // The fields that the sections' hooks read and write.
  void HookFields(T_MachineConfig& m)
  {
    for (int n = 0; n < CFG_EXTRA_AUDIO_DEVICES; ++n) {
      Text(m.ExtraInputDevices[n], 254);
      Text(m.ExtraOutputDevices[n], 254);
      // A device that is not named is not written, its parameters neither.
      if (n == 0 || m.ExtraInputDevices[n][0] != '\0') Text(m.ExtraInputParams[n], 254);
      if (n == 0 || m.ExtraOutputDevices[n][0] != '\0') Text(m.ExtraOutputParams[n], 254);
    }
    for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
      int rate = e < CFG_STANDARD_RATES ? CFG_StandardSampleRates[e] : Int(0, 1) * Int(1, 500000);
      if (CFG_IsStandardSampleRate(rate) && e >= CFG_STANDARD_RATES) rate = 0;
      m.NominalSampleRates[e] = rate;
      m.CalibratedInputRates[e] = rate + Int(-rate / 20, rate / 20) / 8.0;
      m.CalibratedOutputRates[e] = rate + Int(-rate / 20, rate / 20) / 8.0;
    }
    Text(m.RadioPasswd, 14);
  }

 private:
  std::mt19937 rng_;
};

struct T_Snapshot {
  T_MachineConfig Machine;
  T_UserConfig User;
  T_CfgCarried Carried;
};

T_Snapshot Take() { return {MConfig, UConfig, CFG_Carried}; }

// The offset of the first byte in which two records differ, -1 when none: tells the field.
long FirstDifference(const void* a, const void* b, size_t size)
{
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<const char*>(a)[i] != static_cast<const char*>(b)[i]) return static_cast<long>(i);
  }
  return -1;
}

void ExpectSame(const T_Snapshot& a, const T_Snapshot& b, unsigned seed)
{
  EXPECT_EQ(FirstDifference(&a.Machine, &b.Machine, sizeof(a.Machine)), -1) << "seed " << seed;
  EXPECT_EQ(FirstDifference(&a.User, &b.User, sizeof(a.User)), -1) << "seed " << seed;
  EXPECT_EQ(FirstDifference(&a.Carried, &b.Carried, sizeof(a.Carried)), -1) << "seed " << seed;
}

void ClearRecords()
{
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&UConfig, 0, sizeof(UConfig));
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
}

TEST(SettingsRoundTrip, DefaultsSavedAndLoadedKeepEveryChecksum)
{
  SettingsTestState state;
  // The read defaults of every table, as a start-up without files gives them.
  EXPECT_LT(CFG_LoadSettings("MCONFIG.INI", MachineMask), 0);
  EXPECT_LT(CFG_LoadSettings("SETTINGS.INI", UserMask), 0);
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", CFG_MASK_MACHINE), 0);
  ASSERT_EQ(CFG_SaveSettings("SETTINGS.INI", UserMask), 0);
  const uint16_t machine = CFG_MachineConfigChecksum;
  const uint16_t user = CFG_UserConfigChecksum;
  const uint16_t names = CFG_StoredDeviceNamesChecksum;
  const T_Snapshot saved = Take();
  ClearRecords();
  ASSERT_EQ(CFG_LoadSettings("MCONFIG.INI", MachineMask), CFG_LOAD_DONE);
  ASSERT_EQ(CFG_LoadSettings("SETTINGS.INI", UserMask), CFG_LOAD_DONE);
  EXPECT_EQ(CFG_MachineConfigChecksum, machine);
  EXPECT_EQ(CFG_UserConfigChecksum, user);
  EXPECT_EQ(CFG_StoredDeviceNamesChecksum, names);
  ExpectSame(saved, Take(), 0);
  for (const char* file : {"MCONFIG.INI", "SETTINGS.INI"}) {
    EXPECT_EQ(ParseWithConfigParser(state.File(file)).find("ERROR"), std::string::npos);
  }
}

TEST(SettingsRoundTrip, RandomValuesComeBackThroughTheTables)
{
  SettingsTestState state;
  T_MemIniFile scratch(state.File("scratch.ini"));
  const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried};
  for (unsigned seed = 1; seed <= 25; ++seed) {
    ClearRecords();
    Randomizer random(seed);
    random.Sections(CFG_RecentFilesSections(), scratch, records);
    random.Sections(CFG_MachineSections(), scratch, records);
    random.Sections(CFG_WindowSections(), scratch, records);
    random.HookFields(MConfig);
    random.Text(UConfig.MenuText, 62);
    random.Text(UConfig.InfoText, 253);
    const T_Snapshot saved = Take();
    ASSERT_EQ(CFG_SaveSettings("m.ini", CFG_MASK_MACHINE), 0);
    ASSERT_EQ(CFG_SaveSettings("u.ini", UserMask), 0);
    const uint16_t machine = CFG_MachineConfigChecksum;
    const uint16_t user = CFG_UserConfigChecksum;
    ClearRecords();
    ASSERT_EQ(CFG_LoadSettings("m.ini", MachineMask), CFG_LOAD_DONE);
    ASSERT_EQ(CFG_LoadSettings("u.ini", UserMask), CFG_LOAD_DONE);
    ExpectSame(saved, Take(), seed);
    EXPECT_EQ(CFG_MachineConfigChecksum, machine);
    EXPECT_EQ(CFG_UserConfigChecksum, user);
    if (seed == 1) {
      for (const char* file : {"m.ini", "u.ini"}) {
        const std::string parsed = ParseWithConfigParser(state.File(file));
        EXPECT_EQ(parsed.find("ERROR"), std::string::npos) << parsed.substr(0, 300);
      }
    }
  }
}

}  // namespace
