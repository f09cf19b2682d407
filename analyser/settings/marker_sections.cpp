// The 40 frequency markers ("FREQ_MARKERS") and the reference spectrum ("SPECTRUM_REF").
#include <string>

#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"

const int32_t CFG_MarkerColours[CFG_FREQ_MARKERS] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x007FFF, 0x7FFF00,
    0xFF007F, 0x7FFFFF, 0xFF7FFF, 0xFFFF7F, 0xFF7FFF, 0x7FFFFF, 0xFFFF7F, 0x7F7F7F,
    0x3F7FFF, 0x7F3FFF, 0x5FFFFF, 0xFF5FFF, 0xFFFF5F, 0x5FF5FF, 0x5FFF5F, 0xFF5F5F,
    0x0000FF, 0x00FF00, 0xFF7F7F, 0xFF00FF, 0x00FFFF, 0x3F3FFF, 0x3FFF3F, 0x3F7F7F,
    0xFF3FFF, 0x3FFFFF, 0x7F7FFF, 0x7FFF7F, 0xBF7F7F, 0xFF7FFF, 0x7FFFFF, 0xCFCFFF,
};

namespace {

using M = T_FreqMarker;
using U = T_UserConfig;
using Modules = T_CfgModules;

constexpr T_CfgKey MarkerHeadKeys[] = {
    CFG_KEY(U, FreqMarkersHidden, "Hidden").Fixed(0),
    CFG_KEY(U, FreqMarkersShowInScreenshot, "ShowInScreenshot").Fixed(0),
};

void* Markers(const T_CfgRecords& records, int) { return records.User->FreqMarkers; }
const M& Marker(const T_CfgIo& io) { return io.Records.User->FreqMarkers[io.KeyIndex]; }

std::string NumberedName(const T_CfgIo& io) { return "#" + std::to_string(io.KeyIndex + 1); }
double TableColour(const T_CfgIo& io) { return CFG_MarkerColours[io.KeyIndex]; }

// A marker without a name is unused: only its empty name is saved, so that it stays unused (a
// missing name reads as "#" and its number). Of a named marker's keys only those that hold
// something are written, and a position only when no function gives it.
bool Named(const T_CfgIo& io) { return Marker(io).Name[0] != '\0'; }
bool HasSetProc(const T_CfgIo& io) { return Named(io) && Marker(io).SetProc[0] != '\0'; }
bool HasGetFunc(const T_CfgIo& io) { return Named(io) && Marker(io).GetFunc[0] != '\0'; }
bool HasInfo(const T_CfgIo& io) { return Named(io) && Marker(io).InfoStr[0] != '\0'; }
bool HasOwnPosition(const T_CfgIo& io) {
  return Named(io) && Marker(io).GetFunc[0] == '\0' &&
         io.Records.Modules->Markers[io.KeyIndex].CurrentPosition != 0.0;
}

// The display takes a loaded position over as its requested one.
void TakePosition(const T_CfgIo& io, void*) {
  T_MarkerState& state = io.Records.Modules->Markers[io.KeyIndex];
  state.RequestedPosition = state.CurrentPosition;
  state.Changed = 1;
}

constexpr T_CfgKey MarkerKeys[] = {
    CFG_KEY(M, Name, "Name").MaxLen(254).ComputedText(NumberedName).PerKey(sizeof(M)),
    CFG_KEY(M, Type, "Type").MaxLen(254).FixedText("").PerKey(sizeof(M)).WriteWhen(Named),
    CFG_KEY(M, Color, "Color").Computed(TableColour).PerKey(sizeof(M)).WriteWhen(Named),
    CFG_KEY(M, FreqIncludesVFO, "FreqIncludesVFO").Fixed(0).PerKey(sizeof(M)).WriteWhen(Named),
    CFG_KEY(M, SetProc, "SetProc").MaxLen(254).PerKey(sizeof(M)).WriteWhen(HasSetProc),
    CFG_KEY(M, GetFunc, "GetFunc").MaxLen(254).PerKey(sizeof(M)).WriteWhen(HasGetFunc),
    CFG_KEY(Modules, Markers[0].CurrentPosition, "CurrValue")
        .In(T_CfgBase::Modules)
        .Fixed(0)
        .PerKey(sizeof(T_MarkerState))
        .WriteWhen(HasOwnPosition)
        .After(TakePosition),
    CFG_KEY(M, InfoStr, "InfoStr").MaxLen(254).PerKey(sizeof(M)).WriteWhen(HasInfo),
};

constexpr T_CfgKey SpectrumRefKeys[] = {
    CFG_KEY(U, SpectrumRefFileName, "FileName").MaxLen(254),
    CFG_KEY(U, SpectrumRefColor, "Color"),
    CFG_KEY(U, SpectrumRefVisible, "Visible"),
    CFG_KEY(U, SpectrumRefSubtract, "Subtract"),
};

const T_CfgSection MarkerSections[] = {
    {"FREQ_MARKERS", CFG_UserRecord, MarkerHeadKeys},
    {.Name = "FREQ_MARKERS",
     .Record = Markers,
     .Keys = MarkerKeys,
     .KeyNaming = T_CfgKeyNaming::Index,
     .KeyCount = CFG_FREQ_MARKERS},
    {"SPECTRUM_REF", CFG_UserRecord, SpectrumRefKeys},
};

}  // namespace

std::span<const T_CfgSection> CFG_MarkerSections() { return MarkerSections; }
