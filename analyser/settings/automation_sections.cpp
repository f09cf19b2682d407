// The automation: periodic actions and screen captures ("CAPTURE"), scheduled actions
// ("SCHEDULE", "SCHEDULE0" ...) and conditional actions ("CONDITIONAL_ACTIONS").
#include <algorithm>
#include <climits>
#include <cstring>

#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"

namespace {

using P = T_PeriodicActionConfig;
using C = T_ScreenCaptureConfig;
using S = T_ScheduleConfig;
using E = T_ScheduleEntry;
using A = T_ConditionalActionsConfig;
using U = T_UserConfig;

void* Periodic(const T_CfgRecords& records, int) { return &records.User->PeriodicActions; }
void* Capture(const T_CfgRecords& records, int) { return &records.User->Capture; }
void* Schedule(const T_CfgRecords& records, int) { return &records.User->Schedule; }
void* Entry(const T_CfgRecords& records, int i) { return &records.User->Schedule.Entries[i]; }
void* Conditional(const T_CfgRecords& records, int) { return &records.User->ConditionalActions; }

// ---- CAPTURE -------------------------------------------------------------------------------

constexpr T_CfgKey PeriodicKeys[] = {
    CFG_KEY(P, Time_From, "Time_From").WholeNumber(),
    CFG_KEY(P, Time_To, "Time_To").WholeNumber(),
    CFG_KEY(P, TimeInterval, "TimeInterval").WholeNumber(),
    CFG_KEY(P, TimerActive, "TimerActive"),
};

// "PeriodicAction", "PeriodicAction2" ... "PeriodicAction20".
constexpr T_CfgKey PeriodicActionKeys[] = {
    CFG_KEY(P, Actions[0], "PeriodicAction").MaxLen(2046).PerKey(2048),
};

constexpr T_CfgKey CaptureKeys[] = {
    CFG_KEY(U, Schedule.Enabled, "ScheduleActive").In(T_CfgBase::User),
    CFG_KEY(C, Options, "Options"),
    CFG_KEY(C, InfoOvl, "InfoOvl"),
    CFG_KEY(C, InfoPos, "InfoPos"),
    CFG_KEY(C, InfoStk, "InfoStk").Fixed(1),
};

// An info definition may stand in the file behind a "$", which is not part of it.
void ReadInfoDefinition(const T_CfgKey& key, const T_CfgIo& io, void* field) {
  char* text = static_cast<char*>(field);
  std::string value =
      CFG_ReadString(io.Ini, io.Section, CFG_KeyName(key, io), std::string("$") + text);
  if (!value.empty() && value.front() == '$') value.erase(0, 1);
  const size_t kept = std::min<size_t>(value.size(), key.MaxLength);
  std::memcpy(text, value.data(), kept);
  text[kept] = '\0';
}

constexpr T_CfgKey InfoDefinitionKeys[] = {
    CFG_KEY(C, InfoDef[0], "InfoDef").PerKey(256).ReadAs(ReadInfoDefinition),
};

constexpr T_CfgKey SequenceKeys[] = {
    CFG_KEY(C, SequenceNr, "SequenceNr"),
    CFG_KEY(C, SequenceName, "SequenceName"),
    CFG_KEY(C, UseJpegFormat, "UseJpegFormat").Fixed(1),
    CFG_KEY(C, JpegQuality, "JpegQuality"),
};

constexpr T_CfgKey MacroKeys[] = {
    CFG_KEY(C, Macros[0], "Macro").MaxLen(254).PerKey(256),
};

// ---- SCHEDULE ------------------------------------------------------------------------------

constexpr T_CfgKey ScheduleKeys[] = {
    CFG_KEY(S, NumEvents, "NumEvents").Fixed(12).Clamp(INT32_MIN, CFG_SCHEDULE_ENTRIES),
};

void LimitEntries(T_CfgIo& io) {
  int32_t& count = static_cast<S*>(io.Record)->NumEvents;
  count = std::min(count, CFG_SCHEDULE_ENTRIES);
}

int EntriesInUse(const T_CfgRecords& records) {
  return std::clamp(records.User->Schedule.NumEvents, 0, CFG_SCHEDULE_ENTRIES);
}

constexpr T_CfgKey EntryKeys[] = {
    CFG_KEY(E, Time, "Time"),
    CFG_KEY(E, ActionCmd, "ActionCmd").MaxLen(2046).FixedText("capture"),
};

// ---- CONDITIONAL_ACTIONS -------------------------------------------------------------------

constexpr T_CfgKey ConditionalKeys[] = {
    CFG_KEY(A, Active, "Active").Fixed(0),
    CFG_KEY(A, EvalIntv, "EvalIntv").Fixed(200).Clamp(50, INT32_MAX),
};

// "IF0", "THEN0", "IF1", "THEN1" ... "THEN199", all written, empty ones too.
constexpr T_CfgKey ConditionKeys[] = {
    CFG_KEY(A, If[0], "IF").MaxLen(254).FixedText("").PerKey(256),
    CFG_KEY(A, Then[0], "THEN").MaxLen(2046).FixedText("").PerKey(2048),
};

constexpr T_CfgKey WatchExpressionKeys[] = {
    CFG_KEY(A, WatchExpression, "WatchExpression").MaxLen(254).FixedText(""),
};

const T_CfgSection AutomationSections[] = {
    {"CAPTURE", Periodic, PeriodicKeys},
    {.Name = "CAPTURE",
     .Record = Periodic,
     .Keys = PeriodicActionKeys,
     .KeyNaming = T_CfgKeyNaming::Ordinal,
     .KeyCount = CFG_PERIODIC_ACTIONS},
    {"CAPTURE", Capture, CaptureKeys},
    {.Name = "CAPTURE",
     .Record = Capture,
     .Keys = InfoDefinitionKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_CAPTURE_INFO_DEFS},
    {"CAPTURE", Capture, SequenceKeys},
    {.Name = "CAPTURE",
     .Record = Capture,
     .Keys = MacroKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_CAPTURE_MACROS},
    {.Name = "SCHEDULE", .Record = Schedule, .Keys = ScheduleKeys, .BeforeWrite = LimitEntries},
    {.Name = "SCHEDULE",
     .Record = Entry,
     .Keys = EntryKeys,
     .Naming = T_CfgNaming::NumberFrom0,
     .InstanceCount = EntriesInUse},
    {"CONDITIONAL_ACTIONS", Conditional, ConditionalKeys},
    {.Name = "CONDITIONAL_ACTIONS",
     .Record = Conditional,
     .Keys = ConditionKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_CONDITIONAL_ACTIONS},
    {"CONDITIONAL_ACTIONS", Conditional, WatchExpressionKeys},
};

}  // namespace

std::span<const T_CfgSection> CFG_AutomationSections() { return AutomationSections; }
