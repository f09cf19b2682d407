/*
 * Turns a menu caption or a dot time into settings. Each table entry pairs a caption with a
 * function that writes text values, keyed by control name, into the map it is given; keys it does
 * not write keep the caller's values. The entries go through one helper per family of modes, which
 * builds on Common and, for some families, on Levels and Afc. The returned T_PresetResult carries
 * the status text and the follow-up wishes for the main window. Digimode_MainPresetFor does not
 * use the table: it takes the dot time that such a result offers and compares the main window's
 * state with fixed ranges.
 */
#include "analyser/digimodes/windows/digimode_presets.h"

#include <cstdio>

#include "analyser/common/cli_number_format.h"

namespace {

std::string Format(const char* pattern, double x) {
  char text[64];
  CLI_FormatNumber(pattern, x, text, sizeof text);
  return text;
}

// The numbers are item indexes written as decimal text, which the dialog turns back with std::stoi
// and selects by position. Reordering the items of one of these combo boxes therefore changes what
// the presets select.
void Common(T_DialogValues& v, int mode, int modulation, int codeset, int encoding, int shaping) {
  v["Combo_OpMode"] = std::to_string(mode);
  v["Combo_ModType"] = std::to_string(modulation);
  v["Combo_CodeSet"] = std::to_string(codeset);
  v["Cb_Encoding"] = std::to_string(encoding);
  v["Combo_PulseShapeType"] = std::to_string(shaping);
}

void Levels(T_DialogValues& v, const char* shaping, const char* output, const char* squelch) {
  v["Ed_SymShapingTime"] = shaping;
  v["Ed_ModOutputLevel"] = output;
  v["Ed_DetSquelchLevel"] = squelch;
}

// The dialog ticks a check box for exactly "1", so the flags must be written as digits and not as
// words.
void Afc(T_DialogValues& v, bool afc, bool narrow) {
  v["Chk_UseAFC"] = afc ? "1" : "0";
  v["Chk_NarrowAFC"] = narrow ? "1" : "0";
}

T_PresetResult Psk(T_DialogValues& v, double r, const char* status) {
  Common(v, 1, 8, 5, 2, 1);
  v["Ed_SymbolRate"] = Format("##0.########", r);
  Levels(v, "100", "100", "25");
  // The threshold lies between the slow and the standard rates: 31.25, 62.5, 125 and 250 switch
  // AFC on, while 8, 2 and 1 leave it off. The narrow flag is set in both cases.
  Afc(v, r > 30, true);
  v["Chk_AutoSwitch2Rx"] = "0";
  v["Chk_AutoSwitch2Tx"] = "0";
  return {status};
}

// The rtcm flag changes nothing but the code set, index 11 instead of 5. Unlike Psk, this leaves
// the automatic Rx/Tx switching as it was.
T_PresetResult Msk(T_DialogValues& v, double r, const char* status, bool rtcm) {
  Common(v, 1, 11, rtcm ? 11 : 5, 1, 0);
  v["Ed_SymbolRate"] = Format("##0.########", r);
  Levels(v, "100", "100", "25");
  Afc(v, false, true);
  // Selects the radio button with id 0. For that choice the dialog works out the seconds per
  // division from the symbol rate, for example 1 / 31.25 = 0.0320.
  v["RBtn_ScopeOneSymbolPerDiv"] = "0";
  v["Combo_TuneScopeMode"] = "2";
  v["Combo_TuneScopeTrigger"] = "0";
  v["Chk_ShowHorzGrid"] = "1";
  return {status};
}

T_PresetResult Rtty(T_DialogValues& v) {
  Common(v, 1, 5, 2, 1, 1);
  v["Ed_SymbolRate"] = "45.5";
  Levels(v, "10", "100", "25");
  Afc(v, false, false);
  // The receiver must frame Baudot: five data bits, 1.5 stop bits, and the shift of ham RTTY.
  v["CB_SerialStartbit"] = "1";
  // Has to be written here although the dialog couples data bits to the code set: that handler is
  // muted while a preset is being shown.
  v["CB_SerialDatabits"] = "5";
  v["CB_SerialParity"] = "0";
  v["CB_SerialStopbit"] = "2";
  v["Ed_ShiftFreq"] = "170";
  return {"parameters set for 'ham' RTTY"};
}

// Sets both centre frequencies, which the other presets leave alone, and writes the levels
// directly. AFC is not touched, and the empty result clears the status bar and asks nothing of the
// main window.
T_PresetResult Dtmf(T_DialogValues& v) {
  Common(v, 1, 7, 12, 1, 0);
  v["Ed_Fcenter_TX"] = "1165";
  v["Ed_Fcenter_RX"] = "1165";
  v["Ed_ShiftFreq"] = "963";
  v["Ed_SymbolRate"] = "10.0";
  v["Ed_DetSquelchLevel"] = "10";
  v["Ed_SymShapingTime"] = "0";
  v["Ed_ModOutputLevel"] = "50";
  v["Chk_UseDigiDLL"] = "0";
  v["Ed_TxFreqMult"] = "1";
  return {};
}

// n is the dot time in seconds and m the modulation index: the menu passes 2 for QRSS, 3 for DFCW
// and 13 for CASTLE. The symbol rate comes from the table for all three; the shift comes from it
// for 2 and 3 only.
T_PresetResult SlowMorse(T_DialogValues& v, int n, int m) {
  Common(v, 1, m, 1, 1, m == 13 ? 0 : 1);
  // This shift lasts only for m == 13, since the loop below overwrites it for the others: n = 10
  // gives 8.0 / 10 = 0.8. The lower bound also keeps zero out of the division.
  if (n > 1 && n <= 14400) v["Ed_ShiftFreq"] = Format("#0.0###", 8.0 / n);
  struct Row {
    int n;
    const char *rate, *shift;
  };
  // The rates are about 1 / n, kept as text so that the field shows just these digits.
  static const Row rows[] = {{1, "1.0", "5"},
                             {3, "0.3333", "2"},
                             {10, "0.10", "0.66"},
                             {30, "0.03333", "0.3"},
                             {60, "0.01667", "0.15"}};
  // The dot times in the table are unique, so at most one row applies. An n without a row leaves
  // the symbol rate as it was.
  for (const Row& r : rows) {
    if (r.n != n) continue;
    // DFCW with 3-second dots is the one case that departs from the table, with 0.3 instead of
    // 0.3333.
    v["Ed_SymbolRate"] = (m == 3 && n == 3) ? "0.3" : r.rate;
    if (m != 13) v["Ed_ShiftFreq"] = r.shift;
  }
  Levels(v, m == 3 ? "10" : "25", "99", "25");
  Afc(v, false, false);
  v["Chk_AutoSwitch2Rx"] = "1";
  char status[80];
  std::snprintf(status, sizeof status, "parameters set for slow morse (\"%s%d\") .",
                m == 3 ? "DFCW" : "QRSS", n);
  // The buffer is copied into the result's string, and n becomes offer_dot_time, which makes the
  // dialog compare the main window with this dot time.
  return {status, n};
}

// Returns an empty result on purpose of composition: callers add the status and any wish for the
// main window afterwards.
T_PresetResult Hell(T_DialogValues& v, int modulation, const char* rate, const char* shaping,
                    const char* shift) {
  Common(v, 3, modulation, 0, 1, 1);
  v["Ed_SymbolRate"] = rate;
  Levels(v, shaping, "100", "25");
  v["Ed_ShiftFreq"] = shift;
  Afc(v, false, false);
  return {};
}

T_PresetResult ChirpedHell(T_DialogValues& v, int n, const char* rate) {
  // The shift of 10 is stored although the dialog disables that field for operation mode 3 with
  // modulation 14, the pair selected here.
  T_PresetResult r = Hell(v, 14, rate, "100", "10");
  v["Chk_AutoSwitch2Tx"] = "0";
  v["Chk_AutoSwitch2Rx"] = "1";
  v["Chk_AutoSwitchMainAnalyser"] = "1";
  r.status = "params set for Chirped HELL / QRSS " + std::to_string(n);
  r.offer_dot_time = n;
  return r;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and entry
// pointers handed out stay valid. The functions capture nothing, as they must convert to plain
// function pointers.
const std::vector<T_DigimodePreset>& Digimode_Presets() {
  static const std::vector<T_DigimodePreset> presets = {
      {"PSK 31 (Varicode, standard , 31.25 bit/sec)",
       [](T_DialogValues& v) { return Psk(v, 31.25, "Standard parameters set for PSK31"); }},
      {"PSK 08 (slow PSK)",
       [](T_DialogValues& v) { return Psk(v, 8, "Standard parameters set for PSK08"); }},
      {"PSK 02 (very slow PSK)",
       [](T_DialogValues& v) { return Psk(v, 2, "Standard parameters set for PSK02"); }},
      {"PSK 01 (ultra slow PSK)",
       [](T_DialogValues& v) { return Psk(v, 1, "Standard parameters set for PSK01"); }},
      {"PSK 62.5 bit/sec (double speed)",
       [](T_DialogValues& v) { return Psk(v, 62.5, "Parameters set for PSK62.5"); }},
      {"PSK 125 bit/sec (quad speed)",
       [](T_DialogValues& v) { return Psk(v, 125, "Parameters set for PSK125"); }},
      {"PSK 250 bit/sec (exaggerated speed)",
       [](T_DialogValues& v) { return Psk(v, 250, "Parameters set for PSK250"); }},
      {"MSK 31 (Varicode, minimum shift keying)",
       [](T_DialogValues& v) { return Msk(v, 31.25, "Standard parameters set for MSK31", false); }},
      {"MSK 08 (Varicode, 8 symbols / second)",
       [](T_DialogValues& v) { return Msk(v, 8, "Standard parameters set for MSK08", false); }},
      {"MSK, 100 bps, RTCM V2",
       [](T_DialogValues& v) {
         return Msk(v, 100, "Standard parameters set for DGPS / 100bps", true);
       }},
      {"MSK, 200 bps, RTCM V2",
       [](T_DialogValues& v) {
         return Msk(v, 200, "Standard parameters set for DGPS / 200bps", true);
       }},
      {"RTTY (ham radio)", Rtty},
      {"DTMF", Dtmf},
      {"QRSS 3 (slow morse, 3 seconds per dot)",
       [](T_DialogValues& v) { return SlowMorse(v, 3, 2); }},
      {"QRSS 10 ( ' ' , 10 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 10, 2); }},
      {"QRSS 30 ( ' ' , 30 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 30, 2); }},
      {"QRSS 60 ( ' ' , 60 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 60, 2); }},
      {"DFCW 3 (dual-frequency morse...)", [](T_DialogValues& v) { return SlowMorse(v, 3, 3); }},
      {"DFCW 10 ( ' ' , 10 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 10, 3); }},
      {"DFCW 30 ( ' ' , 30 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 30, 3); }},
      {"DFCW 60 ( ' ' , 60 seconds per dot )",
       [](T_DialogValues& v) { return SlowMorse(v, 60, 3); }},
      {"CASTLE 3 (multi-frequency morse, 3 sec / dot)",
       [](T_DialogValues& v) { return SlowMorse(v, 3, 13); }},
      {"CASTLE 10 ( ' ', 10 sec / dot )", [](T_DialogValues& v) { return SlowMorse(v, 10, 13); }},
      {"CASTLE 30 ( ' ', 30 sec / dot )", [](T_DialogValues& v) { return SlowMorse(v, 30, 13); }},
      {"CASTLE 60 ( ' ', 60 sec / dot )", [](T_DialogValues& v) { return SlowMorse(v, 60, 13); }},
      {"parallel MT Hell (PMT)",
       [](T_DialogValues& v) {
         T_PresetResult r = Hell(v, 7, "0.70", "100", "10");
         r.status = "parameters set for narrow parallel multi-tone HELL / QRSS3";
         // The dialog only notes this wish when the preset is chosen and carries it out on OK or
         // Apply.
         r.apply_pmt_preset = true;
         return r;
       }},
      {"sequential MT Hell (MFSK)",
       [](T_DialogValues& v) {
         T_PresetResult r = Hell(v, 13, "0.5", "25", "20");
         r.status = "parameters set for narrow sequential multi-tone HELL";
         return r;
       }},
      {"Chirped Hell, QRSS1", [](T_DialogValues& v) { return ChirpedHell(v, 1, "2.7"); }},
      {"Chirped Hell, QRSS3", [](T_DialogValues& v) { return ChirpedHell(v, 3, "0.67"); }},
      {"Chirped Hell, QRSS10", [](T_DialogValues& v) { return ChirpedHell(v, 10, "0.35"); }},
  };
  return presets;
}

// The comparison is exact, including blanks and punctuation, and the first match wins, so captions
// must stay unique.
const T_DigimodePreset* Digimode_FindPreset(const std::string& caption) {
  for (const T_DigimodePreset& p : Digimode_Presets())
    if (caption == p.caption) return &p;
  return nullptr;
}

// The preset number is returned even when the window already suits; callers must look at suited
// before making an offer.
int Digimode_MainPresetFor(int n, double rate, double bin, int orientation, double scroll,
                           bool* suited) {
  struct Range {
    double bin_lo, bin_hi, scroll_lo, scroll_hi;
    int preset;
  };
  Range r{};
  switch (n) {
    case 1:
      r = {0.8, 1.6, 0.1, 0.2, 1};
      break;
    case 3:
      r = {0.2, 0.4, 0.3, 0.8, 2};
      break;
    case 10:
      r = {0.08, 0.16, 1, 2, 3};
      break;
    // These dot times share one preset, so the caller also has to pass the dot time itself to tell
    // them apart.
    case 30:
    case 60:
    case 90:
    case 120:
      r = {0.025, 0.05, 1, 2, 4};
      break;
    default:
      // A dot time without a range counts as suited, so no offer follows.
      if (suited) *suited = true;
      return 0;
  }
  // Both ends of each range count as suited. With n = 3, rate 11025 and orientation 1, a bin of
  // 0.25 and a scroll of 0.5 pass; a bin of 0.5 exceeds 0.4 and fails, with 2 still returned.
  const bool ok = rate <= 11025 && orientation == 1 && bin >= r.bin_lo && bin <= r.bin_hi &&
                  scroll >= r.scroll_lo && scroll <= r.scroll_hi;
  if (suited) *suited = ok;
  return r.preset;
}
