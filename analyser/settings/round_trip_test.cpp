// Every key of the section tables goes into the file and comes back: records filled from the
// tables' own read defaults, and records filled with random values, are saved and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/settings_values.h"
#include "platform/files/shared_file.h"

namespace {

using platform::files::read_whole_file;

constexpr uint8_t MachineMask = CFG_MASK_MACHINE | CFG_MASK_RECENT_FILES;
constexpr uint8_t UserMask = CFG_MASK_USER | 4 | CFG_MASK_WINDOWS;

class Randomizer {
 public:
  explicit Randomizer(unsigned seed) : rng_(seed) {}

  int32_t Int(int32_t lower, int32_t upper) {
    return std::uniform_int_distribution<int32_t>(lower, upper)(rng_);
  }

  // A value with few digits, as the file holds it.
  double Number() {
    return CFG_StrToFloatDef(CFG_FormatFloat(Int(-2000000, 2000000) / 64.0).c_str(), 0);
  }

  // 8-bit text without line ends, at most `maximum` characters.
  void Text(char* field, int maximum) {
    const int length = Int(0, std::min(maximum, 40));
    for (int i = 0; i < length; ++i) {
      const int c = Int(0, 1) ? Int(0x20, 0x7E) : Int(0xA0, 0xFF);
      field[i] = static_cast<char>(c);
    }
    field[length] = '\0';
  }

  void Key(const T_CfgKey& key, const T_CfgIo& io) {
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
      case T_CfgType::WholeNumber:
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

  // Every plain row of every instance and key index; the rules that follow a section's keys are
  // applied as a load applies them. Rows read in a form of their own are filled by Fields().
  void Sections(std::span<const T_CfgSection> sections, T_MemIniFile& scratch,
                const T_CfgRecords& records) {
    CFG_VisitSections(
        sections, scratch, records,
        [](const T_CfgSection& section, T_CfgIo& io, void* self) {
          for (const T_CfgKey& key : section.Keys) {
            if (key.Rule != T_CfgRule::ReadWrite || key.ReadValue) continue;
            static_cast<Randomizer*>(self)->Key(key, io);
          }
          if (section.AfterRead) section.AfterRead(io);
        },
        this);
  }

  // The fields that the machine sections' hooks read and write.
  void HookFields(T_MachineConfig& m) {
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

  // The user fields stored in forms of their own, and the values that make their keys appear.
  void UserFields(T_UserConfig& u, T_CfgModules& modules) {
    static constexpr int32_t Units[] = {2, 3, 4, 5, 8, 9, 10, 11, 12};
    for (T_FftConfig& fft : u.Fft) {
      for (T_FftParams& params : fft.Params) params.PhysicalUnit = Units[Int(0, 8)];
    }
    for (char* info : u.Capture.InfoDef) {
      Text(info, 255);
      if (info[0] == '$') info[0] = '#';
    }
    u.UseRelativePaths = 0;  // palette names are written as they are
    for (T_FreqMarker& marker : u.FreqMarkers) {
      if (marker.Name[0] == '\0') std::strcpy(marker.Name, "m");
    }
    // Custom curves, and a limiter curve, of whole-numbered points.
    u.FftFilter[0].FftFilterType = 0;
    u.FftFilter[1].FftFilterOptions |= 0x4;
    for (int f = 0; f < CFG_FFT_FILTERS; ++f) {
      u.FftFilter[f].FilterFftSize = Int(0, 4096);
      T_FilterCurve& curve = modules.FilterCurves[f];
      curve.ResponseLength = u.FftFilter[f].FilterFftSize + 1 + Int(0, 100);
      for (int k = 0; k < curve.ResponseLength; ++k) {
        curve.Response[k] = static_cast<float>(Int(0, 999));
        curve.ResponseIm[k] = static_cast<float>(Int(-999, 999));
        curve.LimiterThreshold[k] = static_cast<float>(Int(0, 999));
      }
    }
  }

 private:
  std::mt19937 rng_;
};

// The records and the records of other modules that the settings fill.
struct T_Snapshot {
  T_MachineConfig Machine;
  T_UserConfig User;
  T_CfgCarried Carried;
  T_CfgModules Modules;
};

std::unique_ptr<T_Snapshot> Take() {
  auto snapshot = std::make_unique<T_Snapshot>();
  std::memcpy(&snapshot->Machine, &MConfig, sizeof(MConfig));
  std::memcpy(&snapshot->User, &UConfig, sizeof(UConfig));
  std::memcpy(&snapshot->Carried, &CFG_Carried, sizeof(CFG_Carried));
  CFG_TakeModuleRecords(&snapshot->Modules);
  return snapshot;
}

// The offset of the first byte in which two records differ, -1 when none: tells the field.
long FirstDifference(const void* a, const void* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<const char*>(a)[i] != static_cast<const char*>(b)[i])
      return static_cast<long>(i);
  }
  return -1;
}

void ExpectSame(const T_Snapshot& a, const T_Snapshot& b, unsigned seed) {
  EXPECT_EQ(FirstDifference(&a.Machine, &b.Machine, sizeof(a.Machine)), -1) << "seed " << seed;
  EXPECT_EQ(FirstDifference(&a.User, &b.User, sizeof(a.User)), -1) << "seed " << seed;
  EXPECT_EQ(FirstDifference(&a.Carried, &b.Carried, sizeof(a.Carried)), -1) << "seed " << seed;
  EXPECT_EQ(FirstDifference(&a.Modules, &b.Modules, sizeof(a.Modules)), -1) << "seed " << seed;
}

// Every stored field cleared; the direction finder's gain, which no section holds, kept.
void ClearRecords() {
  std::memset(&MConfig, 0, sizeof(MConfig));
  std::memset(&UConfig, 0, sizeof(UConfig));
  std::memset(&CFG_Carried, 0, sizeof(CFG_Carried));
  UConfig.GuardStart = CFG_USER_GUARD_START;
  UConfig.GuardEnd = CFG_USER_GUARD_END;
  auto modules = std::make_unique<T_CfgModules>();
  std::memset(modules.get(), 0, sizeof(*modules));
  modules->DirectionFinder.GainFactor = RdfSettings.GainFactor;
  CFG_GiveModuleRecords(*modules);
}

// The names of every section the tables go through with the current records.
std::set<std::string> SectionNames(std::span<const T_CfgSection> sections) {
  std::set<std::string> names;
  T_MemIniFile scratch("");
  auto modules = std::make_unique<T_CfgModules>();
  CFG_TakeModuleRecords(modules.get());
  const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried, modules.get()};
  CFG_VisitSections(
      sections, scratch, records,
      [](const T_CfgSection&, T_CfgIo& io, void* set) {
        static_cast<std::set<std::string>*>(set)->insert(io.Section);
      },
      &names);
  return names;
}

TEST(SettingsRoundTrip, DefaultsSavedAndLoadedKeepEveryChecksum) {
  SettingsTestState state;
  // The read defaults of every table, as a start-up without files gives them.
  EXPECT_LT(CFG_LoadSettings("MCONFIG.INI", MachineMask), 0);
  EXPECT_LT(CFG_LoadSettings("SETTINGS.INI", UserMask), 0);
  ASSERT_EQ(CFG_SaveSettings("MCONFIG.INI", CFG_MASK_MACHINE), 0);
  ASSERT_EQ(CFG_SaveSettings("SETTINGS.INI", UserMask), 0);
  const uint16_t machine = CFG_MachineConfigChecksum;
  const uint16_t user = CFG_UserConfigChecksum;
  const uint16_t names = CFG_StoredDeviceNamesChecksum;
  const auto saved = Take();
  ClearRecords();
  ASSERT_EQ(CFG_LoadSettings("MCONFIG.INI", MachineMask), CFG_LOAD_DONE);
  ASSERT_EQ(CFG_LoadSettings("SETTINGS.INI", UserMask), CFG_LOAD_DONE);
  EXPECT_EQ(CFG_MachineConfigChecksum, machine);
  EXPECT_EQ(CFG_UserConfigChecksum, user);
  EXPECT_EQ(CFG_UserChecksum(), user);
  EXPECT_EQ(CFG_StoredDeviceNamesChecksum, names);
  ExpectSame(*saved, *Take(), 0);

  const std::string text = read_whole_file(state.File("SETTINGS.INI"));
  std::set<std::string> sections = SectionNames(CFG_GeneralSections());
  for (const std::string& name : SectionNames(CFG_UserSections())) sections.insert(name);
  EXPECT_EQ(sections.size(), 108u);  // GENERAL, 14, 42, 5, 2, 4, 2, 15 (12 entries), 11, 7, 5
  for (const std::string& name : sections) {
    EXPECT_NE(text.find("\r\n[" + name + "]\r\n"), std::string::npos) << name;
  }
  for (const char* file : {"MCONFIG.INI", "SETTINGS.INI"}) {
    EXPECT_EQ(ParseWithConfigParser(state.File(file)).find("ERROR"), std::string::npos);
  }
}

// Random values are saved (u1), loaded, saved again (u2) and loaded again: both files are the
// same byte for byte, so every value written came back into its field, and both loads give the
// same records. The machine part and the carried values come back exactly as drawn.
TEST(SettingsRoundTrip, RandomValuesComeBackThroughTheTables) {
  SettingsTestState state;
  T_MemIniFile scratch(state.File("scratch.ini"));
  for (unsigned seed = 1; seed <= 25; ++seed) {
    ClearRecords();
    Randomizer random(seed);
    auto modules = std::make_unique<T_CfgModules>();
    CFG_TakeModuleRecords(modules.get());
    const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried, modules.get()};
    random.Sections(CFG_RecentFilesSections(), scratch, records);
    random.Sections(CFG_MachineSections(), scratch, records);
    random.Sections(CFG_WindowSections(), scratch, records);
    random.Sections(CFG_GeneralSections(), scratch, records);
    random.Sections(CFG_UserSections(), scratch, records);
    random.HookFields(MConfig);
    random.UserFields(UConfig, *modules);
    random.Text(UConfig.MenuText, 62);
    random.Text(UConfig.InfoText, 253);
    CFG_GiveModuleRecords(*modules);
    const auto drawn = Take();

    // New files for every seed: a save keeps the keys of the file it does not write.
    const std::string m = "m" + std::to_string(seed) + ".ini";
    const std::string u1 = "u1_" + std::to_string(seed) + ".ini";
    const std::string u2 = "u2_" + std::to_string(seed) + ".ini";
    ASSERT_EQ(CFG_SaveSettings(m.c_str(), CFG_MASK_MACHINE), 0);
    ASSERT_EQ(CFG_SaveSettings(u1.c_str(), UserMask), 0);
    const uint16_t machine = CFG_MachineConfigChecksum;
    ClearRecords();
    ASSERT_EQ(CFG_LoadSettings(m.c_str(), MachineMask), CFG_LOAD_DONE);
    ASSERT_EQ(CFG_LoadSettings(u1.c_str(), UserMask), CFG_LOAD_DONE);
    const auto first = Take();
    const uint16_t user = CFG_UserConfigChecksum;
    EXPECT_EQ(CFG_MachineConfigChecksum, machine);
    EXPECT_EQ(FirstDifference(&drawn->Machine, &first->Machine, sizeof(T_MachineConfig)), -1);
    EXPECT_EQ(FirstDifference(&drawn->Carried, &first->Carried, sizeof(T_CfgCarried)), -1);

    ASSERT_EQ(CFG_SaveSettings(u2.c_str(), UserMask), 0);
    EXPECT_EQ(CFG_UserConfigChecksum, user);
    ClearRecords();
    ASSERT_EQ(CFG_LoadSettings(m.c_str(), MachineMask), CFG_LOAD_DONE);
    ASSERT_EQ(CFG_LoadSettings(u2.c_str(), UserMask), CFG_LOAD_DONE);
    ExpectSame(*first, *Take(), seed);
    EXPECT_EQ(CFG_UserConfigChecksum, user);
    const std::string text1 = read_whole_file(state.File(u1));
    const std::string text2 = read_whole_file(state.File(u2));
    const auto at = std::mismatch(text1.begin(), text1.end(), text2.begin(), text2.end()).first;
    EXPECT_TRUE(text1 == text2) << "seed " << seed << ", first difference in: "
                                << text1.substr(
                                       at - text1.begin() - std::min<long>(at - text1.begin(), 80),
                                       160);
    if (seed == 1) {
      // Both parts in one file share the sections of both ("SOUNDCARD", "GPS_RECEIVER", ...)
      // without a key twice, and load the same records, but for the settings name and
      // description, which such a file does not hold.
      ASSERT_EQ(CFG_SaveSettings("both.ini", 31), 0);
      ClearRecords();
      std::memcpy(UConfig.MenuText, first->User.MenuText, sizeof(UConfig.MenuText));
      std::memcpy(UConfig.InfoText, first->User.InfoText, sizeof(UConfig.InfoText));
      ASSERT_EQ(CFG_LoadSettings("both.ini", 31), CFG_LOAD_DONE);
      ExpectSame(*first, *Take(), seed);
      for (const std::string& file : {m, u1, std::string("both.ini")}) {
        const std::string parsed = ParseWithConfigParser(state.File(file));
        EXPECT_EQ(parsed.find("ERROR"), std::string::npos) << parsed.substr(0, 300);
      }
    }
  }
}

}  // namespace
