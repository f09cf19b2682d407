// The one table of the configuration dialog's plain controls: each row names a control, the INI
// section and key of the setting it edits, how it shows and reads the value and whether the
// setting exists once, per analyser, per FFT parameter set or per display-channel record. The
// field a row edits is found through the settings store's own section tables, so the dialog and
// the settings file cannot disagree about a key. UpdateControls and ApplySettings walk the table
// group by group; the rules a row cannot say are functions of the pages, run in their order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "analyser/settings/section_table.h"

// How a control shows its setting.
enum class T_BindKind : uint8_t {
  Check,       // QCheckBox: checked while the field is not 0; Apply stores 1 or 0
  CheckNot,    // QCheckBox: checked while the field is 0
  Bit,         // QCheckBox: bit `Bit` of the field; the other bits stay
  BitNot,      // QCheckBox: checked while bit `Bit` is clear
  ComboBit,    // QComboBox: item 1 while bit `Bit` is set, else item 0
  Index,       // QComboBox: the item of the field's value
  Values,      // QComboBox: the item whose entry of `Items` is the field's value
  NumberText,  // QComboBox: the item whose text is the field's number
  Number,      // QLineEdit: a number in `Format`, read by `Read`
  Text,        // QLineEdit: a text, kept as long as the store keeps it
  Colour,      // TColorButton: its background colour
  BitList,     // QLineEdit: a bit set as the list of its bit numbers ("1,2,5")
};

// Where the setting lives.
enum class T_BindScope : uint8_t {
  Program,   // once
  Analyser,  // per analyser: "DISPLAY", "DISPLAY2"
  Set,       // per FFT parameter set of the analyser; the key of set 0 is given
  Channel,   // per display-channel record of the analyser; the key of record 0 is given
};

// How a number text is read back.
enum class T_NumberRead : uint8_t {
  Integer,     // decimal integer
  Float,       // a plain number (CFG_StrToFloatDef)
  Expression,  // an interpreter expression in context slot `Slot`
  Hex,         // decimal, or "0x" and at most 4 hexadecimal digits (UTL_ParseInteger)
};

// How a number is written into its field.
enum class T_NumberShow : uint8_t {
  Integer,  // decimal
  Pattern,  // FormatPattern(value, MinInt, MinDec, MaxDec): "#0.##" is 1, 0, 2
  General,  // "%lg"
  Hex2,     // "0x%02X"
};

// Flags of a row.
inline constexpr uint32_t BIND_SHOW_ONLY = 0x1;     // UpdateControls shows it; Apply leaves it
inline constexpr uint32_t BIND_KEEP_DEFAULT = 0x2;  // an empty text keeps the stored value
inline constexpr uint32_t BIND_MODULO = 0x4;        // Index: shown as value modulo the item count
inline constexpr uint32_t BIND_ADD_MISSING = 0x8;   // NumberText: a value without item is added
inline constexpr uint32_t BIND_EDIT_TEXT = 0x10;    // NumberText: the value is the combo's text
inline constexpr uint32_t BIND_IF_ENABLED = 0x20;   // Apply reads it only while it is enabled
inline constexpr uint32_t BIND_POSITIVE = 0x40;     // Number: stored only when above 0

struct T_Binding {
  const char* Control;  // object name of the control
  const char* Section;  // for analyser scopes the name of analyser 1's section
  const char* Key;      // for Set and Channel scopes the key of set 0 / record 0
  T_BindKind Kind;
  T_BindScope Scope = T_BindScope::Program;
  uint32_t Flags = 0;
  int32_t Bit = 0;  // Bit, BitNot, ComboBit
  // Number:
  T_NumberRead Read = T_NumberRead::Integer;
  int Slot = 8;  // Expression
  T_NumberShow Show = T_NumberShow::Integer;
  int MinInt = 1, MinDec = 0, MaxDec = 0;  // Pattern
  double Scale = 1.0;                      // the control shows field x Scale
  // Number, NumberText, Index and Values: the value of an empty text or of no selection (unless
  // BIND_KEEP_DEFAULT: the stored value stays).
  double Default = 0.0;
  // Values: the value of each item; Index, Values: the item shown for a value without one (-1
  // none).
  std::span<const int> Items = {};
  int FallbackItem = -1;
};

// The groups of the table in the order of the pages' steps of UpdateControls and ApplySettings.
enum class T_BindGroup : uint8_t {
  Trx,          // TRX Control
  System,       // System and its Misc (1) sub-page
  AudioIO,      // Audio I/O: parameters, time-outs, latencies, channel counts, bits, quality
  AudioRates,   // Audio I/O: the resampling fields that FillSampleRateControls shows
  AudioServer,  // AD/DA Server
  Fft,          // FFT
  AudioFiles,   // Audio Files
  Spectrum,     // Spectrum (1) to (4) up to the cursor expression
  SpectrumEnd,  // Spectrum pages after the Memory page: the scroll interval's companions
  Memory,       // Memory
  RadioDf,      // Radio DF
  Markers,      // Markers page boxes
  AdcCalib,     // ADC calibration, reference spectrum
  Filenames,    // Filenames
};

std::span<const T_Binding> ConfigDlg_Bindings(T_BindGroup group);
// Every row of every group.
std::span<const T_Binding> ConfigDlg_AllBindings();

// The analyser, parameter set and display-channel record that the scopes resolve against, and
// the records (live ones, or the copies an Apply fills).
struct T_BindTarget {
  T_CfgRecords Records;
  int Analyser = 0;
  int Set = 0;
  int Channel = 0;
};

// The field of a section's key in the records: the section named as in the file ("DISPLAY2"),
// the key with the index of its family ("SpectrumPenColor3"). Null when the store has no such
// key. `row` receives the store's row when given.
void* CFG_FieldOfKey(const char* section, const char* key, const T_CfgRecords& records,
                     const T_CfgKey** row = nullptr);

// The section instance name of a row for an analyser ("FFT_INPUT2" for analyser 2).
std::string Binding_SectionName(const T_Binding& binding, int analyser);
// The field of a row, and the store's row behind it; null when the row does not resolve.
void* Binding_Field(const T_Binding& binding, const T_BindTarget& target,
                    const T_CfgKey** row = nullptr);
