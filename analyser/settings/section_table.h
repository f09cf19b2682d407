// Settings sections described as tables: one row per key with its type, the field it fills, its
// read default, its limits and its write rule, and per section the record it belongs to and hooks
// for the rules that a row cannot say. One table drives the load, the save and the tests, so
// every key is read and written the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analyser/settings/machine_config.h"
#include "analyser/settings/mem_ini_file.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

enum class T_CfgType : uint8_t {
  Int,           // int32_t, decimal
  Flag,          // uint8_t; any non-zero value in the file gives 1
  Float,         // double, "%.12lg"
  FloatPrecise,  // double, "%.16lg"
  Float32,       // float, written widened with "%.12lg", read as double and narrowed
  Text,          // char buffer; at most MaxLength characters kept
  Placement,     // T_WindowPlacement: the six keys of CFG_ReadWindowPlacement, no key name
  WholeNumber,   // double held, whole number in the file: written cut toward zero, read as integer
};

enum class T_CfgDefault : uint8_t {
  Current,        // a missing key leaves the field as it is
  Fixed,          // a missing key gives Number or Text
  Computed,       // a missing key gives what the row's DefaultNumber / DefaultText hook says
  KeepWhenEmpty,  // texts: a missing or empty value leaves the field
};

enum class T_CfgRule : uint8_t { ReadWrite, ReadOnly, WriteOnly };

// Where a row's field lies: in the record of the section instance, in one of the two parts, among
// the values the store keeps for other modules (settings_peers.h), or in the records of other
// modules that the user sections fill (module_records.h).
enum class T_CfgBase : uint8_t { Section, Machine, User, Carried, Modules };

struct T_CfgModules;

// The records a load or save works on: fresh copies while a load runs.
struct T_CfgRecords {
  T_MachineConfig* Machine;
  T_UserConfig* User;
  T_CfgCarried* Carried;
  T_CfgModules* Modules = nullptr;
};

// What a row's or section's hook sees.
struct T_CfgIo {
  T_MemIniFile& Ini;
  std::string Section;  // name of the section instance
  int Instance;         // 0-based instance number
  T_CfgRecords Records;
  void* Record;             // the instance's record
  int KeyIndex = 0;         // in a key family: the index of the keys
  std::string KeySuffix{};  // in a key family: what follows every key name
};

struct T_CfgKey {
  const char* Key = nullptr;
  T_CfgType Type = T_CfgType::Int;
  uint32_t Offset = 0;     // of the field in its base
  uint32_t Size = 0;       // bytes of the field
  uint32_t Stride = 0;     // added to the offset per instance (paired fields)
  uint32_t KeyStride = 0;  // added to the offset per index of a key family
  int32_t MaxLength = 0;   // texts: characters kept
  T_CfgDefault DefaultKind = T_CfgDefault::Current;
  double Number = 0.0;    // fixed default of a number
  const char* Text = "";  // fixed default of a text
  T_CfgRule Rule = T_CfgRule::ReadWrite;
  T_CfgBase Base = T_CfgBase::Section;
  bool Clamped = false;
  int32_t Min = 0, Max = 0;  // integers: clamped after the read when Clamped
  double FileScale = 1.0;    // numbers: the file holds field x FileScale
  double (*DefaultNumber)(const T_CfgIo&) = nullptr;
  std::string (*DefaultText)(const T_CfgIo&) = nullptr;
  void (*AfterRead)(const T_CfgIo&, void* field) = nullptr;  // validation of the value read
  bool (*Condition)(const T_CfgIo&) = nullptr;               // read and written only while it holds
  bool (*ReadCondition)(const T_CfgIo&) = nullptr;           // read only while it holds
  bool (*WriteCondition)(const T_CfgIo&) = nullptr;          // written while it holds, else removed
  // A value stored in a form of its own: these replace the type's read and write.
  void (*ReadValue)(const T_CfgKey&, const T_CfgIo&, void* field) = nullptr;
  void (*WriteValue)(const T_CfgKey&, const T_CfgIo&, const void* field) = nullptr;

  constexpr T_CfgKey Fixed(double value) const {
    auto k = *this;
    k.DefaultKind = T_CfgDefault::Fixed;
    k.Number = value;
    return k;
  }
  constexpr T_CfgKey FixedText(const char* value) const {
    auto k = *this;
    k.DefaultKind = T_CfgDefault::Fixed;
    k.Text = value;
    return k;
  }
  constexpr T_CfgKey KeepWhenEmpty() const {
    auto k = *this;
    k.DefaultKind = T_CfgDefault::KeepWhenEmpty;
    return k;
  }
  constexpr T_CfgKey Computed(double (*hook)(const T_CfgIo&)) const {
    auto k = *this;
    k.DefaultKind = T_CfgDefault::Computed;
    k.DefaultNumber = hook;
    return k;
  }
  constexpr T_CfgKey ComputedText(std::string (*hook)(const T_CfgIo&)) const {
    auto k = *this;
    k.DefaultKind = T_CfgDefault::Computed;
    k.DefaultText = hook;
    return k;
  }
  constexpr T_CfgKey MaxLen(int32_t characters) const {
    auto k = *this;
    k.MaxLength = characters;
    return k;
  }
  constexpr T_CfgKey Precise() const {
    auto k = *this;
    k.Type = T_CfgType::FloatPrecise;
    return k;
  }
  constexpr T_CfgKey ReadOnly() const {
    auto k = *this;
    k.Rule = T_CfgRule::ReadOnly;
    return k;
  }
  constexpr T_CfgKey WriteOnly() const {
    auto k = *this;
    k.Rule = T_CfgRule::WriteOnly;
    return k;
  }
  constexpr T_CfgKey Clamp(int32_t lower, int32_t upper) const {
    auto k = *this;
    k.Clamped = true;
    k.Min = lower;
    k.Max = upper;
    return k;
  }
  constexpr T_CfgKey Scale(double factor) const {
    auto k = *this;
    k.FileScale = factor;
    return k;
  }
  constexpr T_CfgKey After(void (*hook)(const T_CfgIo&, void*)) const {
    auto k = *this;
    k.AfterRead = hook;
    return k;
  }
  constexpr T_CfgKey When(bool (*hook)(const T_CfgIo&)) const {
    auto k = *this;
    k.Condition = hook;
    return k;
  }
  constexpr T_CfgKey ReadWhen(bool (*hook)(const T_CfgIo&)) const {
    auto k = *this;
    k.ReadCondition = hook;
    return k;
  }
  constexpr T_CfgKey WriteWhen(bool (*hook)(const T_CfgIo&)) const {
    auto k = *this;
    k.WriteCondition = hook;
    return k;
  }
  constexpr T_CfgKey WholeNumber() const {
    auto k = *this;
    k.Type = T_CfgType::WholeNumber;
    return k;
  }
  constexpr T_CfgKey ReadAs(void (*read)(const T_CfgKey&, const T_CfgIo&, void*)) const {
    auto k = *this;
    k.ReadValue = read;
    return k;
  }
  constexpr T_CfgKey WriteAs(void (*write)(const T_CfgKey&, const T_CfgIo&, const void*)) const {
    auto k = *this;
    k.WriteValue = write;
    return k;
  }
  constexpr T_CfgKey PerInstance(uint32_t stride) const {
    auto k = *this;
    k.Stride = stride;
    return k;
  }
  constexpr T_CfgKey PerKey(uint32_t stride) const {
    auto k = *this;
    k.KeyStride = stride;
    return k;
  }
  constexpr T_CfgKey In(T_CfgBase base) const {
    auto k = *this;
    k.Base = base;
    return k;
  }
};

template <typename Field>
constexpr T_CfgKey CfgKeyOf(const char* key, size_t offset) {
  T_CfgKey row;
  row.Key = key;
  row.Offset = static_cast<uint32_t>(offset);
  row.Size = sizeof(Field);
  if constexpr (std::is_same_v<Field, int32_t>) {
    row.Type = T_CfgType::Int;
  } else if constexpr (std::is_same_v<Field, uint8_t>) {
    row.Type = T_CfgType::Flag;
  } else if constexpr (std::is_same_v<Field, double>) {
    row.Type = T_CfgType::Float;
  } else if constexpr (std::is_same_v<Field, float>) {
    row.Type = T_CfgType::Float32;
  } else if constexpr (std::is_same_v<Field, T_WindowPlacement>) {
    row.Type = T_CfgType::Placement;
  } else {
    static_assert(std::is_array_v<Field> && std::is_same_v<std::remove_extent_t<Field>, char>,
                  "a settings field is an int32_t, uint8_t, double, float, text or placement");
    row.Type = T_CfgType::Text;
    row.MaxLength = static_cast<int32_t>(sizeof(Field)) - 1;
  }
  return row;
}

// The row of `field` (any member expression, nested ones too) of `Record` under `key`.
#define CFG_KEY(Record, field, key)                                           \
  CfgKeyOf<std::remove_reference_t<decltype(std::declval<Record&>().field)>>( \
      key, offsetof(Record, field))

// How the sections of a family are named: "FFT_INPUT", "FFT_INPUT2", ...; "FILTER0", "FILTER1";
// "COM_PORT_DUPLICATOR1", "COM_PORT_DUPLICATOR2".
enum class T_CfgNaming : uint8_t { BaseThenNumber, NumberFrom0, NumberFrom1 };

// A key family: an entry's keys stand KeyCount times in its section, and index n adds to every
// key name n ("Name0", "Name1", ...), n + 1 ("Title1", ...), or nothing for the first and n + 1
// from the second on ("PeriodicAction", "PeriodicAction2", ...).
enum class T_CfgKeyNaming : uint8_t { None, Index, IndexFrom1, Ordinal };

// One entry of a section list. Several entries in a row may name one section: the keys of each
// follow those of the one before, so a section can hold plain keys, key families and keys again.
struct T_CfgSection {
  const char* Name;
  void* (*Record)(const T_CfgRecords&, int instance);
  std::span<const T_CfgKey> Keys;
  int Instances = 1;
  int FirstInstance = 0;  // instance number of the first section (pairs of named sections)
  T_CfgNaming Naming = T_CfgNaming::BaseThenNumber;
  void (*BeforeRead)(T_CfgIo&) = nullptr;
  void (*AfterRead)(T_CfgIo&) = nullptr;  // rules that follow the keys
  void (*BeforeWrite)(T_CfgIo&) = nullptr;
  void (*AfterWrite)(T_CfgIo&) = nullptr;  // keys whose names are made at run time
  int NameOffset = 0;                      // added to the index the section name is made from
  T_CfgKeyNaming KeyNaming = T_CfgKeyNaming::None;  // None: no key family
  int KeyCount = 0;                                 // indexes of the key family
  // Counts that depend on a value (read just before, when loading), of the records being loaded
  // or saved: the instances, and the indexes of the key family.
  int (*InstanceCount)(const T_CfgRecords&) = nullptr;
  int (*KeyCountOf)(const T_CfgRecords&) = nullptr;
};

// The record of sections whose rows lie in the user part.
void* CFG_UserRecord(const T_CfgRecords& records, int instance);

// Name of instance `instance` (0-based within the family) of the section.
std::string CFG_SectionName(const T_CfgSection& section, int instance);

// The field of a row for the instance.
void* CFG_FieldOf(const T_CfgKey& key, const T_CfgIo& io);
// The row's key name in the instance (with the key family's suffix).
std::string CFG_KeyName(const T_CfgKey& key, const T_CfgIo& io);
// Calls visit(section, io) for every instance of each entry, and in a key family for every index
// of the keys, in file order: what a load, a save and a test go through.
void CFG_VisitSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                       const T_CfgRecords& records,
                       void (*visit)(const T_CfgSection&, T_CfgIo&, void* context), void* context);
// Appends the group's entries for instance 0, then for 1, ... up to `instances`: families whose
// sections stand in the file per instance ("FFT_INPUT", "FFT_OUTPUT", "FFT_INPUT2", ...).
void CFG_AppendInstances(std::vector<T_CfgSection>& list, std::span<const T_CfgSection> group,
                         int instances);

// Reads or writes one row, or every row and hook of every instance of the sections, in order.
void CFG_ReadKey(const T_CfgKey& key, const T_CfgIo& io);
void CFG_WriteKey(const T_CfgKey& key, const T_CfgIo& io);
void CFG_ReadSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                      const T_CfgRecords& records);
void CFG_WriteSections(std::span<const T_CfgSection> sections, T_MemIniFile& ini,
                       const T_CfgRecords& records);
