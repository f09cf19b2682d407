/*
 * Walks a list of section entries and moves each row's value between an ini file and the record
 * field it describes. A visit gathers the section name, the instance, its record and the key
 * suffix in one T_CfgIo. The load and the save share that walk, so they agree on names and fields.
 * Work runs strictly in list order, because counts, conditions and computed defaults see the
 * records as they stand at that moment. On a load, a deciding value must therefore be read before
 * the rows and entries that depend on it.
 */
#include "analyser/settings/section_table.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_values.h"

// Every instance gets the same record, so rows that differ per instance need a Stride to reach
// their own field.
void* CFG_UserRecord(const T_CfgRecords& records, int) { return records.User; }

// NameOffset moves the number in the name, not the record that is used. With i = 0 and NameOffset
// 1, NumberFrom0 ends the name in 1 and NumberFrom1 ends it in 2.
std::string CFG_SectionName(const T_CfgSection& section, int i) {
  const int instance = i + section.NameOffset;
  switch (section.Naming) {
    case T_CfgNaming::NumberFrom0:
      return section.Name + std::to_string(instance);
    case T_CfgNaming::NumberFrom1:
      return section.Name + std::to_string(instance + 1);
    case T_CfgNaming::BaseThenNumber:
      break;
  }
  return CFG_KeyWithOrdinal(section.Name, instance);
}

// The instance and key strides add up on top of the base: Offset 8, Stride 40, instance 2,
// KeyStride 4 and KeyIndex 3 give byte 8 + 80 + 12 = 100. Stride counts for section-based rows
// too, so it must stay 0 where the Record hook already returns the instance's own record.
void* CFG_FieldOf(const T_CfgKey& key, const T_CfgIo& io) {
  char* base = static_cast<char*>(io.Record);
  if (key.Base == T_CfgBase::Machine) base = reinterpret_cast<char*>(io.Records.Machine);
  if (key.Base == T_CfgBase::User) base = reinterpret_cast<char*>(io.Records.User);
  if (key.Base == T_CfgBase::Carried) base = reinterpret_cast<char*>(io.Records.Carried);
  if (key.Base == T_CfgBase::Modules) base = reinterpret_cast<char*>(io.Records.Modules);
  return base + key.Offset + static_cast<size_t>(key.Stride) * io.Instance +
         static_cast<size_t>(key.KeyStride) * io.KeyIndex;
}

std::string CFG_KeyName(const T_CfgKey& key, const T_CfgIo& io) { return key.Key + io.KeySuffix; }

namespace {

std::string KeySuffix(T_CfgKeyNaming naming, int n) {
  switch (naming) {
    case T_CfgKeyNaming::Index:
      return std::to_string(n);
    case T_CfgKeyNaming::IndexFrom1:
      return std::to_string(n + 1);
    case T_CfgKeyNaming::Ordinal:
      return CFG_KeyWithOrdinal("", n);
    case T_CfgKeyNaming::None:
      break;
  }
  return {};
}

}  // namespace

void CFG_VisitSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                       const T_CfgRecords& records,
                       void (*visit)(const T_CfgSection&, T_CfgIo&, void* context), void* context) {
  for (const T_CfgSection& section : sections) {
    // The count is taken when the walk reaches this entry, so on a load it can depend on a key
    // that an earlier entry has read.
    const int instances =
        section.InstanceCount ? section.InstanceCount(records) : section.Instances;
    for (int i = 0; i < instances; ++i) {
      const int instance = section.FirstInstance + i;
      T_CfgIo io{ini, CFG_SectionName(section, i), instance, records,
                 section.Record(records, instance)};
      if (section.KeyNaming == T_CfgKeyNaming::None) {
        visit(section, io, context);
        continue;
      }
      const int keys = section.KeyCountOf ? section.KeyCountOf(records) : section.KeyCount;
      // The visitor runs once per index, so the section's hooks repeat for each index and do not
      // run at all when the count is 0.
      for (int n = 0; n < keys; ++n) {
        io.KeyIndex = n;
        io.KeySuffix = KeySuffix(section.KeyNaming, n);
        visit(section, io, context);
      }
    }
  }
}

void CFG_AppendInstances(std::vector<T_CfgSection>& list, std::span<const T_CfgSection> group,
                         int instances) {
  // With entries A and B and two instances the list gains A0, B0, A1, B1. FirstInstance picks the
  // record and NameOffset the section name, so both are set to i, replacing what the entry held.
  for (int i = 0; i < instances; ++i) {
    for (T_CfgSection section : group) {
      section.FirstInstance = i;
      section.Instances = 1;
      section.NameOffset = i;
      list.push_back(section);
    }
  }
}

namespace {

double NumberDefault(const T_CfgKey& key, const T_CfgIo& io, double current) {
  switch (key.DefaultKind) {
    case T_CfgDefault::Fixed:
      return key.Number;
    case T_CfgDefault::Computed:
      return key.DefaultNumber(io);
    case T_CfgDefault::Current:
    case T_CfgDefault::KeepWhenEmpty:
      break;
  }
  return current;
}

// The fallback is brought to file units first, because the factor below applies whichever source
// the number came from. With FileScale 100 and a default of 0.5, the fallback is 50 and comes back
// as 0.5.
double ReadNumber(const T_CfgKey& key, const T_CfgIo& io, double current) {
  const double fallback = NumberDefault(key, io, current) * key.FileScale;
  const std::string text = CFG_ReadString(io.Ini, io.Section, CFG_KeyName(key, io), "");
  return CFG_StrToFloatDef(text.c_str(), fallback) * (1.0 / key.FileScale);
}

void ReadText(const T_CfgKey& key, const T_CfgIo& io, char* field) {
  const std::string name = CFG_KeyName(key, io);
  std::string text;
  switch (key.DefaultKind) {
    case T_CfgDefault::KeepWhenEmpty:
      text = CFG_ReadString(io.Ini, io.Section, name, "");
      if (text.empty()) return;
      break;
    case T_CfgDefault::Fixed:
      text = CFG_ReadString(io.Ini, io.Section, name, key.Text);
      break;
    case T_CfgDefault::Computed:
      text = CFG_ReadString(io.Ini, io.Section, name, key.DefaultText(io));
      break;
    case T_CfgDefault::Current:
      text = CFG_ReadString(io.Ini, io.Section, name, std::string(field));
      break;
  }
  // The terminator follows the kept bytes, so MaxLength must be at least one less than the field's
  // size. With MaxLength 38 in a 40-byte field, a 50-byte text keeps 38 bytes and the zero lands
  // at index 38.
  const size_t kept = std::min(text.size(), static_cast<size_t>(key.MaxLength));
  std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

// A hook that is not set counts as true. CFG_WriteKey passes no second condition, since a failing
// WriteCondition has an effect of its own: it deletes the key.
bool Applies(const T_CfgKey& key, const T_CfgIo& io, bool (*condition)(const T_CfgIo&)) {
  return (key.Condition == nullptr || key.Condition(io)) && (condition == nullptr || condition(io));
}

// A double cut toward zero into the integer range.
int32_t WholePart(double value) {
  if (!(value > INT32_MIN)) return value > 0 ? INT32_MAX : INT32_MIN;  // NaN gives the minimum
  // The range is tested before the cast, because converting a double outside the int32_t range is
  // undefined.
  if (value >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

void CFG_ReadKey(const T_CfgKey& key, const T_CfgIo& io) {
  if (key.Rule == T_CfgRule::WriteOnly || !Applies(key, io, key.ReadCondition)) return;
  void* field = CFG_FieldOf(key, io);
  // A ReadValue hook takes over the default, the clamping and the storing; AfterRead still follows
  // it.
  if (key.ReadValue != nullptr) {
    key.ReadValue(key, io, field);
    if (key.AfterRead != nullptr) key.AfterRead(io, field);
    return;
  }
  const std::string name = CFG_KeyName(key, io);
  switch (key.Type) {
    case T_CfgType::Int: {
      int32_t& value = *static_cast<int32_t*>(field);
      value =
          io.Ini.ReadInteger(io.Section, name, static_cast<int32_t>(NumberDefault(key, io, value)));
      // The clamp covers a default as well as a stored value, and comes before AfterRead, which
      // thus sees a number within Min..Max.
      if (key.Clamped) CFG_Clamp(value, key.Min, key.Max);
      break;
    }
    case T_CfgType::Flag: {
      uint8_t& value = *static_cast<uint8_t*>(field);
      value = io.Ini.ReadInteger(io.Section, name,
                                 static_cast<int32_t>(NumberDefault(key, io, value))) != 0;
      break;
    }
    case T_CfgType::WholeNumber: {
      double& value = *static_cast<double*>(field);
      value = io.Ini.ReadInteger(io.Section, name, WholePart(NumberDefault(key, io, value)));
      break;
    }
    case T_CfgType::Float:
    case T_CfgType::FloatPrecise: {
      double& value = *static_cast<double*>(field);
      value = ReadNumber(key, io, value);
      break;
    }
    case T_CfgType::Float32: {
      float& value = *static_cast<float*>(field);
      value = static_cast<float>(ReadNumber(key, io, value));
      break;
    }
    case T_CfgType::Text:
      ReadText(key, io, static_cast<char*>(field));
      break;
    case T_CfgType::Placement:
      CFG_ReadWindowPlacement(io.Ini, io.Section, static_cast<T_WindowPlacement*>(field));
      break;
  }
  if (key.AfterRead != nullptr) key.AfterRead(io, field);
}

void CFG_WriteKey(const T_CfgKey& key, const T_CfgIo& io) {
  // A failing Condition leaves whatever the file holds in place, unlike a failing WriteCondition
  // below.
  if (key.Rule == T_CfgRule::ReadOnly || !Applies(key, io, nullptr)) return;
  // A key that is read but not written this time leaves the file, or the next load would bring
  // its old value back.
  if (key.WriteCondition != nullptr && !key.WriteCondition(io)) {
    io.Ini.DeleteKey(io.Section, CFG_KeyName(key, io));
    return;
  }
  const void* field = CFG_FieldOf(key, io);
  if (key.WriteValue != nullptr) {
    key.WriteValue(key, io, field);
    return;
  }
  const std::string name = CFG_KeyName(key, io);
  switch (key.Type) {
    case T_CfgType::Int:
      CFG_WriteInteger(io.Ini, io.Section, name, *static_cast<const int32_t*>(field));
      break;
    case T_CfgType::Flag:
      CFG_WriteInteger(io.Ini, io.Section, name, *static_cast<const uint8_t*>(field));
      break;
    case T_CfgType::WholeNumber:
      CFG_WriteInteger(io.Ini, io.Section, name, WholePart(*static_cast<const double*>(field)));
      break;
    case T_CfgType::Float:
      CFG_WriteFloat(io.Ini, io.Section, name, *static_cast<const double*>(field) * key.FileScale);
      break;
    case T_CfgType::FloatPrecise:
      CFG_WriteFloatPrecise(io.Ini, io.Section, name,
                            *static_cast<const double*>(field) * key.FileScale);
      break;
    case T_CfgType::Float32:
      CFG_WriteFloat(io.Ini, io.Section, name, *static_cast<const float*>(field));
      break;
    case T_CfgType::Text:
      CFG_WriteString(io.Ini, io.Section, name, static_cast<const char*>(field));
      break;
    case T_CfgType::Placement:
      CFG_WriteWindowPlacement(io.Ini, io.Section, *static_cast<const T_WindowPlacement*>(field));
      break;
  }
}

void CFG_ReadSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                      const T_CfgRecords& records) {
  CFG_VisitSections(
      sections, ini, records,
      [](const T_CfgSection& section, T_CfgIo& io, void*) {
        if (section.BeforeRead) section.BeforeRead(io);
        for (const T_CfgKey& key : section.Keys) CFG_ReadKey(key, io);
        if (section.AfterRead) section.AfterRead(io);
      },
      nullptr);
}

void CFG_WriteSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                       const T_CfgRecords& records) {
  CFG_VisitSections(
      sections, ini, records,
      [](const T_CfgSection& section, T_CfgIo& io, void*) {
        if (section.BeforeWrite) section.BeforeWrite(io);
        for (const T_CfgKey& key : section.Keys) CFG_WriteKey(key, io);
        if (section.AfterWrite) section.AfterWrite(io);
      },
      nullptr);
}
