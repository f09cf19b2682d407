/*
 * Translates one channel's settings into texts keyed by control name and back, and holds the table
 * from which the dialog builds its controls. Loading runs through a list of rows, each with a
 * function that formats a setting; storing runs through the same list and parses the texts into
 * the global settings. The rows and the control table are joined only by name, so a control needs
 * the same spelling in both. The encoding has no row and is treated apart, because storing its
 * first item makes the code choose one. Stores take effect row by row, and later rows rely on
 * earlier ones.
 */
#include "analyser/digimodes/windows/terminal_dialog_values.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "analyser/common/safe_string.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Passed with each expression this file evaluates, so the dialog's numeric fields all share the
// one slot.
constexpr int CLI_SLOT_DIALOG = 6;

using D = T_DigimodeConfig;

// The pattern fixes the number of decimals: 7 with "##0.0" becomes "7.0". As storing reads the
// shown text, the pattern also sets the precision of what comes back.
std::string Format(const char* pattern, double x) {
  char text[64];
  CLI_FormatNumber(pattern, x, text, sizeof text);
  return text;
}

// Number fields accept an expression, not just digits; the value held so far goes along as the
// third argument.
double Expression(const std::string& text, double old) {
  return CLI_EvalExpressionString(CLI_SLOT_DIALOG, text.c_str(), old);
}

// A decimal integer, or the fallback for a text that is none.
int Integer(const std::string& text, int fallback) {
  // strtol skips leading blanks and accepts a sign; it leaves the end pointer at the first
  // character it did not use.
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  // Trailing blanks are allowed, other remains are not: "12 " gives 12, while "12x" and an empty
  // text give the fallback. In the empty case the end pointer still equals the start.
  return end != text.c_str() && end != nullptr && *end == '\0' ? static_cast<int>(v) : fallback;
}

// -1 is the index at which a combo box shows no item. With five items, 4 gives "4" and 5 gives
// "-1".
std::string Index(int value, int items) {
  return std::to_string(value >= 0 && value < items ? value : -1);
}
std::string Check(bool on) { return on ? "1" : "0"; }
// Everything but "1" counts as off, so an empty text clears a flag.
bool Checked(const std::string& v) { return v == "1"; }

// One row: how its control is filled from the channel and written back.
struct T_Row {
  // Both functions get the channel number as well as its record, since word wrap is kept per
  // terminal in UConfig. Rows for settings shared by all channels ignore both.
  const char* control;
  std::function<std::string(int, const D&)> load;
  std::function<void(int, D&, const std::string&)> store;
};

// Takes the length from the control table, so a list and its valid range cannot drift apart. An
// unknown name gives 0, which makes Index answer "-1" for any value.
int ItemsOf(const char* control) {
  for (const T_DialogControl& c : TerminalDialog_Controls())
    if (std::string(c.name) == control) return static_cast<int>(c.items.size());
  return 0;
}

// A combo box whose value is the item index; `none` when an index out of the list shows nothing
// and is not written back.
T_Row Combo(const char* control, int32_t D::*field) {
  // The lambdas keep the bare name pointer, so the name must live as long as the rows do; the
  // callers pass string literals.
  return {control, [=](int, const D& c) { return Index(c.*field, ItemsOf(control)); },
          [=](int, D& c, const std::string& v) {
            // "-1" and a text that is no number end alike: the field keeps its value. That is how
            // scope mode 5, which the list does not offer, survives an OK.
            const int i = Integer(v, -1);
            if (i >= 0) c.*field = i;
          }};
}

// The old value passed to the evaluation is the field's own content, read before the assignment
// replaces it.
T_Row Expr(const char* control, double D::*field, const char* pattern) {
  return {control, [=](int, const D& c) { return Format(pattern, c.*field); },
          [=](int, D& c, const std::string& v) { c.*field = Expression(v, c.*field); }};
}

// INT32_MIN as fallback is a marker for "keep the old value". With "abc", the squelch stays as it
// is, while the pixels per division become 10.
T_Row Int(const char* control, int32_t D::*field, int fallback) {
  return {control, [=](int, const D& c) { return std::to_string(c.*field); },
          [=](int, D& c, const std::string& v) {
            c.*field = Integer(v, fallback == INT32_MIN ? c.*field : fallback);
          }};
}

// A template, so that one helper serves fields of whatever type the record uses. Any value but
// zero loads as ticked and is stored back as 1.
template <typename F>
T_Row Flag(const char* control, F D::*field) {
  return {control, [=](int, const D& c) { return Check(c.*field != 0); },
          [=](int, D& c, const std::string& v) { c.*field = Checked(v) ? 1 : 0; }};
}

// For a field shared by several controls. Only the given bit changes: 3 with bit 2 unticked
// becomes 1, so the other rows on the same field keep their state.
T_Row Bit(const char* control, int32_t D::*field, int bit) {
  return {control, [=](int, const D& c) { return Check((c.*field & bit) != 0); },
          [=](int, D& c, const std::string& v) {
            c.*field = Checked(v) ? (c.*field | bit) : (c.*field & ~bit);
          }};
}

// Built at the first call and then kept. The order counts: the modulation must precede the MSK
// detector, and the horizontal-division radio must precede the seconds field.
const std::vector<T_Row>& Rows() {
  static const std::vector<T_Row> rows = {
      Combo("Combo_OpMode", &D::OperMode),
      Combo("Combo_ModType", &D::Modulation),
      Combo("Combo_CodeSet", &D::CodesetNr),
      Combo("Combo_PulseShapeType", &D::pulse_shaping),
      Expr("Ed_Fcenter_RX", &D::fc_rx, "###0.0#########"),
      Expr("Ed_Fcenter_TX", &D::fc_tx, "###0.0#########"),
      {"Ed_TxFreqMult",
       [](int, const D& c) {
         // A record outside 1 to 99 shows as 1; the 0 of a zeroed record is such a case.
         return std::to_string(
             c.tx_freq_multiplier >= 1 && c.tx_freq_multiplier <= 99 ? c.tx_freq_multiplier : 1);
       },
       [](int, D& c, const std::string& v) {
         // Storing limits instead of resetting: "250" becomes 99 and "0" becomes 1, while a text
         // that is no number falls back to 1.
         c.tx_freq_multiplier = std::clamp(Integer(v, 1), 1, 99);
       }},
      Expr("Ed_FreqUpDownStep", &D::fc_stepwidth, "##0.0##"),
      Expr("Ed_ShiftFreq", &D::f_shift, "###0.0#########"),
      Expr("Ed_SymbolRate", &D::symbol_rate, "##0.###########"),
      Expr("Ed_SymShapingTime", &D::shape_percent, "##0.0"),
      Expr("Ed_ModOutputLevel", &D::output_level, "##0.0"),
      Int("Ed_DetSquelchLevel", &D::squelch_thrsh, INT32_MIN),
      {"Ed_DLL_Name", [](int, const D& c) { return std::string(c.ModeDll.name); },
       [](int, D& c, const std::string& v) {
         // Cut to 255 characters first, then copied with the size of the array as the limit.
         SafeStrCopy(c.ModeDll.name, v.substr(0, 255).c_str(), sizeof c.ModeDll.name);
       }},
      {"Chk_UseDigiDLL", [](int, const D& c) { return Check(c.ModeDll.use_it); },
       [](int, D& c, const std::string& v) { c.ModeDll.use_it = Checked(v); }},
      Flag("Chk_IQ_Input", &D::ComplexInput),
      Flag("Chk_UseAFC", &D::use_afc),
      Flag("Chk_NarrowAFC", &D::narrow_afc),
      Expr("Ed_AfcTuneRange", &D::afc_tune_range, "##0.0"),
      Flag("Chk_RevKeying", &D::rev_keying),
      Int("Ed_DisableFilters", &D::DisableFilters, 0),
      Combo("CB_AuxModOutput", &D::special_options),
      Bit("Chk_MinimizeGaps", &D::SpecialFlags, 1),
      Combo("CB_SerialStartbit", &D::AsyncStartBit),
      Combo("CB_SerialDatabits", &D::AsyncDataBits),
      Combo("CB_SerialParity", &D::AsyncParityBit),
      Combo("CB_SerialStopbit", &D::AsyncStopBit),
      {"CB_SerialDataMsbFirst",
       [](int, const D& c) { return std::to_string(((c.AsyncMsbFirst % 2) + 2) % 2); },
       [](int, D& c, const std::string& v) {
         // A list without a selection sends -1, which max turns into 0. The load function folds
         // any stored integer into 0 or 1, negative ones too: -1 % 2 is -1, plus 2 is 1.
         c.AsyncMsbFirst = std::max(Integer(v, c.AsyncMsbFirst), 0);
       }},
      {"CB_RxCharDisplay",
       [](int, const D& c) { return std::to_string(((c.ChrDisplayMode % 7) + 7) % 7); },
       [](int, D& c, const std::string& v) {
         // Follows the bit order's scheme with 7, the number of display items: a stored 9 loads as
         // item 2 and -1 as item 6. A text that is no number keeps the stored mode if it is not
         // negative.
         c.ChrDisplayMode = std::max(Integer(v, c.ChrDisplayMode), 0);
       }},
      Int("Ed_NewLineAfterPause", &D::LinefeedAfterPause, 0),
      Flag("Chk_SlashZero", &D::UseSlashZero),
      {"Chk_WordWrap",
       [](int n, const D&) { return Check(UConfig.Terminals[n].AutoLineBreak != 0); },
       [](int n, D&, const std::string& v) { UConfig.Terminals[n].AutoLineBreak = Checked(v); }},
      {"CB_MSKDetAlgo",
       [](int, const D& c) { return Index(c.UseDecoderNr, ItemsOf("CB_MSKDetAlgo")); },
       [](int, D& c, const std::string& v) {
         // Tests the modulation just stored by the row further up, so choosing MSK and a detector
         // takes a single OK. With another modulation the detector chosen earlier is kept.
         if (c.Modulation == 11 && Integer(v, -1) >= 0) c.UseDecoderNr = Integer(v, -1);
       }},
      Combo("CB_BitSynchronizer", &D::BitSyncAlgo),
      Flag("Chk_HalfDuplex", &D::HalfDuplex),
      Flag("Chk_AutoSwitchMainAnalyser", &D::FlipMainAnalyser),
      Flag("Chk_AutoSwitch2Rx", &D::AutoSwitch2Rx),
      Flag("Chk_AutoSwitch2Tx", &D::AutoSwitch2Tx),
      Int("Ed_TxDelay_ms", &D::TxDelay_ms, 0),
      Int("Ed_TxIdleTone_Hz", &D::TxIdleTone_Hz, 0),
      {"Ed_PilotTone_Hz", [](int, const D&) { return std::to_string(MConfig.PTTPilotFreq); },
       [](int, D&, const std::string& v) { MConfig.PTTPilotFreq = Integer(v, 0); }},
      {"Chk_NoPreamble", [](int, const D&) { return Check(UConfig.DigimodePreambleFlags & 1); },
       [](int, D&, const std::string& v) {
         // The two preamble rows share one flag word for all terminals; each clears its own bit, 1
         // or 2, and sets it again if ticked.
         UConfig.DigimodePreambleFlags =
             (UConfig.DigimodePreambleFlags & ~1) | (Checked(v) ? 1 : 0);
       }},
      {"Chk_NoPostamble", [](int, const D&) { return Check(UConfig.DigimodePreambleFlags & 2); },
       [](int, D&, const std::string& v) {
         UConfig.DigimodePreambleFlags =
             (UConfig.DigimodePreambleFlags & ~2) | (Checked(v) ? 2 : 0);
       }},
      Combo("Combo_TuneScopeMode", &D::ScopeMode),
      Combo("Combo_TuneScopeTrigger", &D::ScopeTrigger),
      Int("Ed_ScopeUpdateInterval", &D::ScopeUpdateTime, 500),
      {"RBtn_ScopeOneSymbolPerDiv",
       [](int, const D& c) { return std::string((c.ScopeHorzOpt & 1) ? "0" : "1"); },
       [](int, D& c, const std::string& v) {
         // The value is the position in the radio pair: "0" is one symbol time per division and
         // sets bit 1, "1" is "Other:" and clears it. The grid and slow-fade bits in the same
         // field are untouched.
         c.ScopeHorzOpt = v == "0" ? (c.ScopeHorzOpt | 1) : (c.ScopeHorzOpt & ~1);
       }},
      Bit("Chk_ShowHorzGrid", &D::ScopeHorzOpt, 2),
      Bit("Chk_ScopeSlowFade", &D::ScopeHorzOpt, 4),
      {"Ed_ScopeHorzSecPerDiv",
       [](int, const D& c) {
         // With one symbol per division the field shows the symbol time, for instance 0.032 for
         // 31.25 symbols per second. The rate test avoids a division by zero; then the stored
         // seconds are shown.
         if ((c.ScopeHorzOpt & 1) && c.symbol_rate > 0)
           return Format("#0.0###", 1.0 / c.symbol_rate);
         return Format("#0.0###", c.ScopeHorzSecPerDiv);
       },
       [](int, D& c, const std::string& v) {
         // Leaves the user's own seconds in the record, so they return when the radio goes back to
         // "Other:". The bit read here must already be the new one.
         if (c.ScopeHorzOpt & 1) return;  // the field is disabled with one symbol per division
         // The symbol rate was stored before this, so the substitute follows the new rate: at 50
         // symbols per second a text that is no number gives 0.02.
         const double fallback = c.symbol_rate > 0 ? 1.0 / c.symbol_rate : c.ScopeHorzSecPerDiv;
         char* end = nullptr;
         const double x = std::strtod(v.c_str(), &end);
         // A plain number is required here, not an expression, and the whole text must be used up:
         // even "0.25 " with a trailing blank takes the fallback.
         c.ScopeHorzSecPerDiv = end != v.c_str() && *end == '\0' ? x : fallback;
       }},
      Int("Ed_PixelPerHDiv", &D::ScopeHorzPixelPerDiv, 10),
      {"Ed_RejectMessages", [](int, const D& c) { return std::string(c.RejectedMessages); },
       [](int, D& c, const std::string& v) {
         // At most 79 characters of the list are kept; the rest of a longer text is dropped.
         SafeStrCopy(c.RejectedMessages, v.substr(0, 79).c_str(), sizeof c.RejectedMessages);
       }},
      Combo("CB_DecoderPrintTime", &D::PrintDateOrTime),
  };
  return rows;
}

}  // namespace

// Each entry holds name, page, kind, caption and items; the kinds are 'c' list, 'e' edit field,
// 'k' check box and 'r' radio pair. The position of an item is the number stored in the settings,
// so items may be added at the end but not reordered or removed. Entries such as "#7" or
// "-reserved- (4)" hold a position: without them MSK would no longer be 11, nor RTCM code set 11.
const std::vector<T_DialogControl>& TerminalDialog_Controls() {
  static const std::vector<T_DialogControl> controls = {
      {"Combo_OpMode",
       "Basic",
       'c',
       "Mode",
       {"unknown    (0)", "characters (1)", "data blocks(2)", "HELL modes (3)", "-reserved- (4)",
        "-reserved- (5)", "-reserved- (6)"}},
      {"Combo_ModType",
       "Basic",
       'c',
       "Modulation",
       {"none/baseband(0)", "other       (1)", "ASK,OOK,CW  (2)", "A+FSK,DFCW  (3)",
        "PSK         (4)", "FSK         (5)", "APK         (6)", "Parallel MT (7)",
        "BPSK        (8)", "QPSK        (9)", "OQPSK      (10)", "MSK        (11)",
        "MPSK       (12)", "MFSK / SMT (13)", "Chirped MT (14)", "reserved   (15)"}},
      {"Combo_CodeSet",
       "Basic",
       'c',
       "Code set",
       {"Unknown (emit '0' and '1' only)", "Morse", "Baudot", "ASCII, 7 Bit", "ASCII, 8 Bit",
        "Varicode for PSK31", "Varicode V3 for WSQ2", "#7", "PseudoRandom8", "#9", "#10",
        "RTCM SC-104 (DGPS)", "DTMF (telephone dialing tones)"}},
      {"Cb_Encoding",
       "Basic",
       'c',
       "Encoding",
       {"Unknown / make a guess", "None (one-to-one)", "Differential"}},
      {"Combo_PulseShapeType",
       "Basic",
       'c',
       "Pulse shaping",
       {"off", "Amplitude Ramp", "Slow Phase Transition"}},
      {"Ed_Fcenter_RX", "Basic", 'e', "RX centre (Hz)", {}},
      {"Ed_Fcenter_TX", "Basic", 'e', "TX centre (Hz)", {}},
      {"Ed_TxFreqMult", "Basic", 'e', "TX multiplier", {}},
      {"Ed_FreqUpDownStep", "Basic", 'e', "Step (Hz)", {}},
      {"Ed_ShiftFreq", "Basic", 'e', "Shift (Hz)", {}},
      {"Ed_SymbolRate", "Basic", 'e', "sym/sec", {}},
      {"Ed_SymShapingTime", "Basic", 'e', "Shaping (%)", {}},
      {"Ed_ModOutputLevel", "Basic", 'e', "Output level (%)", {}},
      {"Ed_DetSquelchLevel", "Basic", 'e', "Squelch (%)", {}},
      {"Ed_DLL_Name", "Basic", 'e', "Driver", {}},
      {"Chk_UseDigiDLL", "Basic", 'k', "use DLL:", {}},
      {"Chk_IQ_Input", "Basic", 'k', "I/Q input", {}},
      {"Chk_UseAFC", "Advanced", 'k', "AFC", {}},
      {"Chk_NarrowAFC", "Advanced", 'k', "narrow AFC", {}},
      {"Ed_AfcTuneRange", "Advanced", 'e', "AFC range (Hz)", {}},
      {"Chk_RevKeying", "Advanced", 'k', "reverse keying", {}},
      {"Ed_DisableFilters", "Advanced", 'e', "Disable filters", {}},
      {"CB_AuxModOutput",
       "Advanced",
       'c',
       "Auxiliary output",
       {"none (only one, normal output)", "on/off keyed BPSK data signal",
        "quadrature output for I/Q modulator", "unmodulated coherent carrier, constant envelope"}},
      {"Chk_MinimizeGaps", "Advanced", 'k', "minimize gaps", {}},
      {"CB_SerialStartbit",
       "Advanced",
       'c',
       "Start bit",
       {"none", "LOW  (line high in idle mode)", "HIGH (line low in idle mode)"}},
      {"CB_SerialDatabits",
       "Advanced",
       'c',
       "Data bits",
       {"unknown (detect!)", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"CB_SerialParity", "Advanced", 'c', "Parity", {"none", "even", "odd"}},
      {"CB_SerialStopbit", "Advanced", 'c', "Stop bits", {"none", "1", "1.5", "2"}},
      {"CB_SerialDataMsbFirst", "Advanced", 'c', "Bit order", {"LSB first", "MSB first"}},
      {"CB_RxCharDisplay",
       "Advanced",
       'c',
       "RX display",
       {"Normal (plain text)", "Hexadecimal", "Binary (ones and zeroes)", "Translated (type 1)",
        "Translated (type 2)", "Debugging (type 1)", "Debugging (type 2)"}},
      {"Ed_NewLineAfterPause", "Advanced", 'e', "New line after pause (ms)", {}},
      {"Chk_SlashZero", "Advanced", 'k', "slashed zero", {}},
      {"Chk_WordWrap", "Advanced", 'k', "word wrap", {}},
      {"CB_MSKDetAlgo",
       "Advanced",
       'c',
       "MSK detector",
       {"(0) simple non-coherent demodulator", "(1) straightforward phase detector",
        "(2) Massey-Hodgart", "(3) de Buda"}},
      {"CB_BitSynchronizer",
       "Advanced",
       'c',
       "Bit synchronizer",
       {"(0) default", "(1) Costas loop"}},
      {"Chk_HalfDuplex", "Rx/Tx Switching", 'k', "half duplex", {}},
      {"Chk_AutoSwitchMainAnalyser",
       "Rx/Tx Switching",
       'k',
       "While transmitting, connect spectrum analyser to the modulator OUTPUT",
       {}},
      {"Chk_AutoSwitch2Rx", "Rx/Tx Switching", 'k', "switch to RX automatically", {}},
      {"Chk_AutoSwitch2Tx", "Rx/Tx Switching", 'k', "switch to TX automatically", {}},
      {"Ed_TxDelay_ms", "Rx/Tx Switching", 'e', "TX delay (ms)", {}},
      {"Ed_TxIdleTone_Hz", "Rx/Tx Switching", 'e', "TX idle tone (Hz)", {}},
      {"Ed_PilotTone_Hz", "Rx/Tx Switching", 'e', "Pilot tone (Hz)", {}},
      {"Chk_NoPreamble", "Rx/Tx Switching", 'k', "no preamble", {}},
      {"Chk_NoPostamble", "Rx/Tx Switching", 'k', "no postamble", {}},
      {"Combo_TuneScopeMode",
       "Tuning Scope",
       'c',
       "Scope mode",
       {"off", "X/Y (for mark/space)", "u(t) (amplitude over time)", "Bit phase vectors",
        "absolute phase vectors"}},
      {"Combo_TuneScopeTrigger",
       "Tuning Scope",
       'c',
       "Trigger",
       {"none (untriggered)", "positive edge", "negative edge", "bit sync / startbit"}},
      {"Ed_ScopeUpdateInterval", "Tuning Scope", 'e', "Update interval (ms)", {}},
      {"RBtn_ScopeOneSymbolPerDiv",
       "Tuning Scope",
       'r',
       "Horizontal division",
       {"one symbol time  per division", "Other:"}},
      {"Chk_ShowHorzGrid", "Tuning Scope", 'k', "grid", {}},
      {"Chk_ScopeSlowFade", "Tuning Scope", 'k', "\"Slow-fade\" scope display", {}},
      {"Ed_ScopeHorzSecPerDiv", "Tuning Scope", 'e', "sec/div", {}},
      {"Ed_PixelPerHDiv", "Tuning Scope", 'e', "pixel/div", {}},
      {"Ed_RejectMessages", "Decoder Specific", 'e', "Rejected messages", {}},
      {"CB_DecoderPrintTime",
       "Decoder Specific",
       'c',
       "Print time",
       {"none (no date+time)", "hh:mm (hours:minutes)", "hh:mm:ss", "(YYYY-MM-DD hh:mm",
        "(YYYY-MM-DD hh:mm:ss"}},
  };
  return controls;
}

// Reads the settings without changing them. A channel out of range gives an empty result, so a
// caller must not expect the control names to be present then.
T_DialogValues TerminalDialog_Load(int channel) {
  T_DialogValues values;
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return values;
  const D& c = DigimodeConfig[channel];
  for (const T_Row& row : Rows()) values[row.control] = row.load(channel, c);
  // The 3 is the number of encoding items; a record with another value shows no selection.
  values["Cb_Encoding"] = Index(c.BitEncoding, 3);
  return values;
}

// False does not mean failure: it reports that the encoding was guessed, with everything else
// already stored. The values come by reference because the guess is written into them. A channel
// out of range changes nothing and returns true.
bool TerminalDialog_Store(int channel, T_DialogValues& values) {
  if (channel < 0 || channel >= DIGIMODE_CHANNELS) return true;
  D& c = DigimodeConfig[channel];
  // The rows in order: the radio of the horizontal division before the seconds field it enables.
  for (const T_Row& row : Rows()) {
    // Held back for the second pass, since its store depends on the radio and on the symbol rate.
    if (std::string(row.control) == "Ed_ScopeHorzSecPerDiv") continue;
    // A control missing from the values reads as an empty text: flags go off, lists keep their
    // setting and integer fields take their fallback.
    row.store(channel, c, values[row.control]);
  }
  // By now all other rows are written, so the seconds field sees the new radio state and rate
  // wherever its row stands in the list.
  for (const T_Row& row : Rows())
    if (std::string(row.control) == "Ed_ScopeHorzSecPerDiv")
      row.store(channel, c, values[row.control]);
  // No selection gives -1, which skips both the assignment and the guess and leaves the record's
  // encoding as it was.
  const int encoding = Integer(values["Cb_Encoding"], -1);
  if (encoding > 0) c.BitEncoding = encoding;
  if (encoding != 0) return true;
  // The code set was stored by the rows above, so the guess fits the new choice: Varicode for
  // PSK31 (5) gets Differential, the others get one-to-one.
  c.BitEncoding = c.CodesetNr == 5 ? 2 : 1;
  // Lets the caller show the guess. If these values are stored again, the encoding is 1 or 2 and
  // the result is true, so the user is held up once only.
  values["Cb_Encoding"] = std::to_string(c.BitEncoding);
  return false;
}
