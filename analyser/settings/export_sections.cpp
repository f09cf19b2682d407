// GPS, interpreter, exports, buttons and menus: "GPS_RECEIVER" (user keys), "INTERPRETER",
// "EXPORT", "EXPORT_FORMAT", "EXPORT_ACTIONS", "MACRO_BUTTONS", "USER_MENU_ITEMS".
#include <algorithm>
#include <string>

#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"

namespace {

using Gp = T_GpsUserConfig;
using I = T_InterpreterConfig;
using Fe = T_FftExportConfig;
using X = T_ExpressionExportConfig;
using Col = T_ExportColumn;
using Mb = T_MacroButton;
using U = T_UserConfig;

void* Gps(const T_CfgRecords& records, int) { return &records.User->Gps; }
void* Interpreter(const T_CfgRecords& records, int) { return &records.User->Interpreter; }
void* FftExport(const T_CfgRecords& records, int) { return &records.User->FftExport; }
void* ExpressionExport(const T_CfgRecords& records, int) { return &records.User->ExpressionExport; }
void* Buttons(const T_CfgRecords& records, int) { return records.Modules->MacroButtons; }
void* MenuItems(const T_CfgRecords& records, int) { return records.Modules->UserMenuItems; }

constexpr T_CfgKey GpsKeys[] = {
    CFG_KEY(Gp, PosEmitInterval, "PosEmitInterval"),
    CFG_KEY(Gp, Options, "Options"),
    CFG_KEY(Gp, SecondsAddedToGPStoSyncSystemTime, "SecondsAddedToGPStoSyncSystemTime").Fixed(0),
    CFG_KEY(Gp, ExportColumnSeparator, "ExportColumnSeparator"),
    CFG_KEY(Gp, RawLogfile, "RawLogfile").MaxLen(254),
};

constexpr T_CfgKey InterpreterKeys[] = {
    CFG_KEY(I, MsgDisplay, "MsgDisplay").Fixed(15),
    CFG_KEY(I, CommandFileName, "CommandFileName").MaxLen(254),
};

constexpr T_CfgKey FftExportKeys[] = {
    CFG_KEY(U, ExpressionExport.NextWriteTime, "NextWriteTime").In(T_CfgBase::User),
    CFG_KEY(Fe, FftExportOptions, "FftExportOptions"),
    CFG_KEY(Fe, FftExportFormat, "FftExportFormat"),
    CFG_KEY(Fe, FftExportHeaders, "FftExportHeaders"),
    CFG_KEY(Fe, FftExportSeparator, "FftExportSeparator").Fixed(9),
    CFG_KEY(Fe, FftExportMaxNrBins, "FftExportMaxNrBins").Fixed(1024),
    CFG_KEY(Fe, FftExportMaxFileSize, "FftExportMaxFileSize").Fixed(0),
    CFG_KEY(Fe, FftExportStartFreqHz, "FftExportStartFreqHz").Fixed(0),
    CFG_KEY(Fe, FftExportFileName, "FftExportFileName").MaxLen(254),
    CFG_KEY(Fe, FftExportTimeFormat, "FftExportTimeFormat").MaxLen(254),
};

constexpr T_CfgKey ExportFormatKeys[] = {
    CFG_KEY(X, NrOfColumns, "NrOfColumns").Fixed(5).Clamp(1, CFG_EXPORT_COLUMNS),
    CFG_KEY(X, Active, "Active").Fixed(0),
    CFG_KEY(X, SeparatorChr, "SeparatorChr").Fixed(9),
    CFG_KEY(X, FileName, "FileName").MaxLen(254).FixedText("test.txt"),
    CFG_KEY(X, FileName2, "FileName2").MaxLen(254).FixedText("expt2.txt"),
};

int ColumnsInUse(const T_CfgRecords& records) {
  return std::clamp(records.User->ExpressionExport.NrOfColumns, 0, CFG_EXPORT_COLUMNS);
}

std::string ColumnTitle(const T_CfgIo& io) { return "Col" + std::to_string(io.KeyIndex); }

constexpr T_CfgKey ColumnKeys[] = {
    CFG_KEY(X, Columns[0].Title, "Title").MaxLen(19).ComputedText(ColumnTitle).PerKey(sizeof(Col)),
    CFG_KEY(X, Columns[0].Exprs, "Exprs").MaxLen(79).FixedText("").PerKey(sizeof(Col)),
    CFG_KEY(X, Columns[0].Format, "Format").MaxLen(31).FixedText("###0.#").PerKey(sizeof(Col)),
    CFG_KEY(X, Columns[0].Flags, "Flags").Fixed(0).PerKey(sizeof(Col)),
};

constexpr T_CfgKey ExportActionKeys[] = {
    CFG_KEY(X, CmdAfterSpectrum, "CmdAfterSpectrum").MaxLen(254).FixedText(""),
    CFG_KEY(X, CmdBeforeWrite, "CmdBeforeWrite").MaxLen(254).FixedText(""),
    CFG_KEY(X, CmdAfterWrite, "CmdAfterWrite").MaxLen(254).FixedText(""),
    CFG_KEY(X, UsePreciseInterval, "UsePreciseInterval").Fixed(0),
    CFG_KEY(X, WriteIntervalSec, "WriteIntervalSec"),
    CFG_KEY(X, PwrFailSafe, "PwrFailSafe").Fixed(1),
};

// A button without caption and commands leaves no keys; a loaded caption is evaluated once more.
bool ButtonDefined(const T_CfgIo& io) {
  const Mb& button = io.Records.Modules->MacroButtons[io.KeyIndex];
  return button.Exprs[0] != '\0' || button.Commands[0] != '\0';
}

void EvaluateOnceMore(const T_CfgIo&, void* field) { *static_cast<int32_t*>(field) |= 0x1; }

constexpr T_CfgKey ButtonKeys[] = {
    CFG_KEY(Mb, Exprs, "Exprs").MaxLen(254).PerKey(sizeof(Mb)).WriteWhen(ButtonDefined),
    CFG_KEY(Mb, Commands, "Commands").MaxLen(254).PerKey(sizeof(Mb)).WriteWhen(ButtonDefined),
    CFG_KEY(Mb, Options, "Options")
        .Fixed(2)
        .After(EvaluateOnceMore)
        .PerKey(sizeof(Mb))
        .WriteWhen(ButtonDefined),
    CFG_KEY(Mb, Hotkey, "Hotkey").Fixed(0).PerKey(sizeof(Mb)).WriteWhen(ButtonDefined),
};

constexpr T_CfgKey MenuItemKeys[] = {
    CFG_KEY(Mb, Exprs, "Exprs").MaxLen(254).FixedText(CFG_USER_MENU_PLACEHOLDER).PerKey(sizeof(Mb)),
    CFG_KEY(Mb, Commands, "Commands").MaxLen(254).FixedText("").PerKey(sizeof(Mb)),
    CFG_KEY(Mb, Options, "Options").WriteOnly().PerKey(sizeof(Mb)),
    CFG_KEY(Mb, Hotkey, "Hotkey").Fixed(0).PerKey(sizeof(Mb)),
};

const T_CfgSection ExportSections[] = {
    {"GPS_RECEIVER", Gps, GpsKeys},
    {"INTERPRETER", Interpreter, InterpreterKeys},
    {"EXPORT", FftExport, FftExportKeys},
    {"EXPORT_FORMAT", ExpressionExport, ExportFormatKeys},
    {.Name = "EXPORT_FORMAT",
     .Record = ExpressionExport,
     .Keys = ColumnKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCountOf = ColumnsInUse},
    {"EXPORT_ACTIONS", ExpressionExport, ExportActionKeys},
    {.Name = "MACRO_BUTTONS",
     .Record = Buttons,
     .Keys = ButtonKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_MACRO_BUTTONS},
    {.Name = "USER_MENU_ITEMS",
     .Record = MenuItems,
     .Keys = MenuItemKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_USER_MENU_ITEMS},
};

}  // namespace

std::span<const T_CfgSection> CFG_ExportSections() { return ExportSections; }
