#include "analyser/settings/section_table.h"

#include <algorithm>
#include <cstring>

#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_values.h"

std::string CFG_SectionName(const T_CfgSection& section, int instance)
{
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

void* CFG_FieldOf(const T_CfgKey& key, const T_CfgIo& io)
{
  char* base = static_cast<char*>(io.Record);
  if (key.Base == T_CfgBase::Machine) base = reinterpret_cast<char*>(io.Records.Machine);
  if (key.Base == T_CfgBase::User) base = reinterpret_cast<char*>(io.Records.User);
  if (key.Base == T_CfgBase::Carried) base = reinterpret_cast<char*>(io.Records.Carried);
  return base + key.Offset + static_cast<size_t>(key.Stride) * io.Instance;
}

namespace {

double NumberDefault(const T_CfgKey& key, const T_CfgIo& io, double current)
{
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

double ReadNumber(const T_CfgKey& key, const T_CfgIo& io, double current)
{
  const double fallback = NumberDefault(key, io, current) * key.FileScale;
  const std::string text = CFG_ReadString(io.Ini, io.Section, key.Key, "");
  return CFG_StrToFloatDef(text.c_str(), fallback) * (1.0 / key.FileScale);
}

void ReadText(const T_CfgKey& key, const T_CfgIo& io, char* field)
{
  std::string text;
  switch (key.DefaultKind) {
    case T_CfgDefault::KeepWhenEmpty:
      text = CFG_ReadString(io.Ini, io.Section, key.Key, "");
      if (text.empty()) return;
      break;
    case T_CfgDefault::Fixed:
      text = CFG_ReadString(io.Ini, io.Section, key.Key, key.Text);
      break;
    case T_CfgDefault::Computed:
      text = CFG_ReadString(io.Ini, io.Section, key.Key, key.DefaultText(io));
      break;
    case T_CfgDefault::Current:
      text = CFG_ReadString(io.Ini, io.Section, key.Key, std::string(field));
      break;
  }
  const size_t kept = std::min(text.size(), static_cast<size_t>(key.MaxLength));
  std::memcpy(field, text.data(), kept);
  field[kept] = '\0';
}

bool Applies(const T_CfgKey& key, const T_CfgIo& io)
{
  return key.Condition == nullptr || key.Condition(io);
}

}  // namespace

void CFG_ReadKey(const T_CfgKey& key, const T_CfgIo& io)
{
  if (key.Rule == T_CfgRule::WriteOnly || !Applies(key, io)) return;
  void* field = CFG_FieldOf(key, io);
  switch (key.Type) {
    case T_CfgType::Int: {
      int32_t& value = *static_cast<int32_t*>(field);
      value = io.Ini.ReadInteger(io.Section, key.Key,
                                 static_cast<int32_t>(NumberDefault(key, io, value)));
      if (key.Clamped) CFG_Clamp(value, key.Min, key.Max);
      break;
    }
    case T_CfgType::Flag: {
      uint8_t& value = *static_cast<uint8_t*>(field);
      value = io.Ini.ReadInteger(io.Section, key.Key,
                                 static_cast<int32_t>(NumberDefault(key, io, value))) != 0;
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

void CFG_WriteKey(const T_CfgKey& key, const T_CfgIo& io)
{
  if (key.Rule == T_CfgRule::ReadOnly || !Applies(key, io)) return;
  const void* field = CFG_FieldOf(key, io);
  switch (key.Type) {
    case T_CfgType::Int:
      CFG_WriteInteger(io.Ini, io.Section, key.Key, *static_cast<const int32_t*>(field));
      break;
    case T_CfgType::Flag:
      CFG_WriteInteger(io.Ini, io.Section, key.Key, *static_cast<const uint8_t*>(field));
      break;
    case T_CfgType::Float:
      CFG_WriteFloat(io.Ini, io.Section, key.Key,
                     *static_cast<const double*>(field) * key.FileScale);
      break;
    case T_CfgType::FloatPrecise:
      CFG_WriteFloatPrecise(io.Ini, io.Section, key.Key,
                            *static_cast<const double*>(field) * key.FileScale);
      break;
    case T_CfgType::Float32:
      CFG_WriteFloat(io.Ini, io.Section, key.Key, *static_cast<const float*>(field));
      break;
    case T_CfgType::Text:
      CFG_WriteString(io.Ini, io.Section, key.Key, static_cast<const char*>(field));
      break;
    case T_CfgType::Placement:
      CFG_WriteWindowPlacement(io.Ini, io.Section, *static_cast<const T_WindowPlacement*>(field));
      break;
  }
}

namespace {

template <typename Visit>
void ForEachInstance(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                     const T_CfgRecords& records, Visit visit)
{
  for (const T_CfgSection& section : sections) {
    for (int i = 0; i < section.Instances; ++i) {
      const int instance = section.FirstInstance + i;
      T_CfgIo io{ini, CFG_SectionName(section, i), instance, records,
                 section.Record(records, instance)};
      visit(section, io);
    }
  }
}

}  // namespace

void CFG_ReadSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                      const T_CfgRecords& records)
{
  ForEachInstance(sections, ini, records, [](const T_CfgSection& section, T_CfgIo& io) {
    if (section.BeforeRead) section.BeforeRead(io);
    for (const T_CfgKey& key : section.Keys) CFG_ReadKey(key, io);
    if (section.AfterRead) section.AfterRead(io);
  });
}

void CFG_WriteSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                       const T_CfgRecords& records)
{
  ForEachInstance(sections, ini, records, [](const T_CfgSection& section, T_CfgIo& io) {
    if (section.BeforeWrite) section.BeforeWrite(io);
    for (const T_CfgKey& key : section.Keys) CFG_WriteKey(key, io);
    if (section.AfterWrite) section.AfterWrite(io);
  });
}
