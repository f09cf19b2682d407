// The sections of the four digital-mode channels (ten per channel: "DIGIMODE", "MODES", ...,
// "HELL_FONT", with "2" to "4" for channels 2 to 4), then "PTT_VOX" and "DCF77". The channel
// records belong to the digital-mode engine.
#include <string>
#include <vector>

#include "analyser/settings/digimode_config.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_tables.h"

namespace {

using D = T_DigimodeConfig;
using U = T_UserConfig;

// The index is not checked here; it must lie in 0 .. DIGIMODE_CHANNELS - 1, which holds for the
// instances made in CFG_DigimodeSections.
void* Channel(const T_CfgRecords& records, int channel) {
  return &records.Modules->Digimode[channel];
}

// The default log file when the section names none. Instances count from 0, so channel 3 has
// instance 2 and gets "Term3.txt".
std::string LogFileOfChannel(const T_CfgIo& io) {
  return "Term" + std::to_string(io.Instance + 1) + ".txt";
}

constexpr T_CfgKey DigimodeKeys[] = {
    CFG_KEY(D, Active, "Active"),
    CFG_KEY(D, DemodSource1, "DemodSource1"),
    CFG_KEY(D, ComplexInput, "ComplexInput"),
    CFG_KEY(D, ModulatorDest1, "ModulatorDest1"),
    CFG_KEY(D, ModulatorDest2, "ModulatorDest2"),
    CFG_KEY(D, DecoderLogfile, "DecoderLogfile").MaxLen(254).ComputedText(LogFileOfChannel),
};

// A file that gives no bit encoding takes the code set's own.
void DefaultBitEncoding(const T_CfgIo& io, void* field) {
  // Depends on the key order in ModesKeys: CodesetNr stands before BitEncoding and so is already
  // loaded when this runs. With CodesetNr=5 and no BitEncoding, the fixed default gives 0 and this
  // turns it into 2; a stored 1 stays 1.
  int32_t& encoding = *static_cast<int32_t*>(field);
  const D& channel = *static_cast<const D*>(io.Record);
  if (encoding == 0) encoding = Digimode_TypeMultiplier(channel.CodesetNr);
}

// A key with Fixed takes that value when the file lacks it, while a key without one keeps what the
// record held before. A file without ScopeHorzPixelPerDiv thus sets 20 whatever was there, but one
// without OperMode leaves the mode alone.
constexpr T_CfgKey ModesKeys[] = {
    CFG_KEY(D, OperMode, "OperMode"),
    CFG_KEY(D, Modulation, "Modulation"),
    CFG_KEY(D, CodesetNr, "CodesetNr"),
    CFG_KEY(D, BitEncoding, "BitEncoding").Fixed(0).After(DefaultBitEncoding),
    CFG_KEY(D, UseDecoderNr, "UseDecoderNr"),
    CFG_KEY(D, BitSyncAlgo, "BitSyncAlgo"),
    CFG_KEY(D, DisableFilters, "DisableFilters").Fixed(0),
    CFG_KEY(D, SpecialFlags, "SpecialFlags").Fixed(0),
    CFG_KEY(D, ScopeMode, "ScopeMode"),
    CFG_KEY(D, ScopeTrigger, "ScopeTrigger"),
    CFG_KEY(D, ScopeUpdateTime, "ScopeUpdateTime"),
    CFG_KEY(D, ScopeHorzSecPerDiv, "ScopeHorzSecPerDiv"),
    CFG_KEY(D, ScopeHorzPixelPerDiv, "ScopeHorzPixelPerDiv").Fixed(20),
    CFG_KEY(D, ScopeHorzOpt, "ScopeHorzOpt"),
    CFG_KEY(D, ScopeVertOpt, "ScopeVertOpt"),
    CFG_KEY(D, AutoSwitch2Rx, "AutoSwitch2Rx").Fixed(0),
    CFG_KEY(D, AutoSwitch2Tx, "AutoSwitch2Tx").Fixed(0),
    CFG_KEY(D, HalfDuplex, "HalfDuplex"),
    CFG_KEY(D, FlipMainAnalyser, "FlipMainAnalyser"),
    CFG_KEY(D, BeaconMode, "BeaconMode"),
};

// The terminal's frequency buttons need a step of at least 1 mHz.
void UsableStep(const T_CfgIo&, void* field) {
  double& step = *static_cast<double*>(field);
  // Written as a negated comparison so that NaN, which fails every comparison, is replaced as
  // well. 0.0005 becomes 1.0, 0.001 is kept.
  if (!(step >= 0.001)) step = 1.0;
}

// The step's rule also runs when the stored text cannot be parsed, so it then checks the step
// already in the record.
constexpr T_CfgKey AudioFrequencyKeys[] = {
    CFG_KEY(D, fc_rx, "fc_rx"),
    CFG_KEY(D, fc_tx, "fc_tx"),
    CFG_KEY(D, f_shift, "f_shift"),
    CFG_KEY(D, fc_stepwidth, "fc_stepwidth").After(UsableStep),
};

// No fixed defaults here: a file without these keys leaves the channel's modulation settings as
// they were.
constexpr T_CfgKey ModulationKeys[] = {
    CFG_KEY(D, symbol_rate, "symbol_rate"),
    CFG_KEY(D, rev_keying, "rev_keying"),
    CFG_KEY(D, tx_freq_multiplier, "tx_freq_multiplier"),
    CFG_KEY(D, pulse_shaping, "pulse_shaping"),
    CFG_KEY(D, shape_percent, "shape_percent"),
    CFG_KEY(D, output_level, "output_level"),
    CFG_KEY(D, special_options, "special_options"),
};

constexpr T_CfgKey DetectorKeys[] = {
    CFG_KEY(D, use_afc, "use_afc"),
    CFG_KEY(D, narrow_afc, "narrow_afc"),
    CFG_KEY(D, afc_tune_range, "afc_tune_range"),
    CFG_KEY(D, squelch_thrsh, "squelch_thrsh"),
};

constexpr T_CfgKey SerialDecoderKeys[] = {
    CFG_KEY(D, AsyncStartBit, "AsyncStartBit"),   CFG_KEY(D, AsyncDataBits, "AsyncDataBits"),
    CFG_KEY(D, AsyncParityBit, "AsyncParityBit"), CFG_KEY(D, AsyncStopBit, "AsyncStopBit"),
    CFG_KEY(D, AsyncMsbFirst, "AsyncMsbFirst"),
};

// The last three are reset by a file that lacks them, the first two are not.
constexpr T_CfgKey RxCharDisplayKeys[] = {
    CFG_KEY(D, ChrDisplayMode, "ChrDisplayMode"),
    CFG_KEY(D, LinefeedAfterPause, "LinefeedAfterPause"),
    CFG_KEY(D, UseSlashZero, "UseSlashZero").Fixed(1),
    CFG_KEY(D, PrintDateOrTime, "PrintDateOrTime").Fixed(0),
    CFG_KEY(D, RejectedMessages, "RejectedMessages").FixedText(""),
};

constexpr T_CfgKey RxTxSwitchingKeys[] = {
    CFG_KEY(D, TxDelay_ms, "TxDelay_ms"),
    CFG_KEY(D, TxIdleTone_Hz, "TxIdleTone_Hz"),
};

// These keys and those of the Hell font both use "name"; only the section keeps them apart in the
// file.
constexpr T_CfgKey ModeDllKeys[] = {
    CFG_KEY(D, ModeDll.name, "name").FixedText(""),
    CFG_KEY(D, ModeDll.use_it, "use_it").Fixed(0),
};

// The default height is negative, which means a character height of 11 pixels.
constexpr T_CfgKey HellFontKeys[] = {
    CFG_KEY(D, HellFont.name, "name").FixedText("Arial"),
    CFG_KEY(D, HellFont.height, "height").Fixed(-11),
    CFG_KEY(D, HellFont.style, "style").Fixed(0),
    CFG_KEY(D, HellFont.cut_top, "cut_top").Fixed(0),
};

// The ten sections of one channel, written for every channel, active or not.
const T_CfgSection ChannelSections[] = {
    {"DIGIMODE", Channel, DigimodeKeys},
    {"MODES", Channel, ModesKeys},
    {"AUDIO_FREQUENCIES", Channel, AudioFrequencyKeys},
    {"MODULATION", Channel, ModulationKeys},
    {"DETECTOR", Channel, DetectorKeys},
    {"SERIAL_DECODER", Channel, SerialDecoderKeys},
    {"RX_CHAR_DISPLAY", Channel, RxCharDisplayKeys},
    {"RX_TX_SWITCHING", Channel, RxTxSwitchingKeys},
    {"MODE_DLL", Channel, ModeDllKeys},
    {"HELL_FONT", Channel, HellFontKeys},
};

// From here on the fields lie in the user record, not in a channel record, so the sections need
// CFG_UserRecord as their base.
constexpr T_CfgKey PttVoxKeys[] = {
    CFG_KEY(U, VoxSource, "VoxSource"),
    CFG_KEY(U, RelayLeadTime, "RelayLeadTime"),
    CFG_KEY(U, FollowUpTime, "FollowUpTime"),
    CFG_KEY(U, VoxTrigLevel, "VoxTrigLevel"),
    CFG_KEY(U, DigimodePreambleFlags, "DigimodePreambleFlags").Fixed(0),
};

constexpr T_CfgKey Dcf77Keys[] = {
    CFG_KEY(U, Dcf77.Active, "Active"),
    CFG_KEY(U, Dcf77.F_center, "F_center"),
};

// These exist once and are therefore added without going through the per-channel numbering.
const T_CfgSection SingleSections[] = {
    {"PTT_VOX", CFG_UserRecord, PttVoxKeys},
    {"DCF77", CFG_UserRecord, Dcf77Keys},
};

}  // namespace

std::span<const T_CfgSection> CFG_DigimodeSections() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const std::vector<T_CfgSection> sections = [] {
    std::vector<T_CfgSection> list;
    // Lists all ten sections of channel 1, then those of channel 2, and so on: 4 x 10 sections,
    // followed by the two single ones. The sections are written in this order.
    CFG_AppendInstances(list, ChannelSections, DIGIMODE_CHANNELS);
    list.insert(list.end(), std::begin(SingleSections), std::end(SingleSections));
    return list;
  }();
  return sections;
}
