/*
 * Turns a channel's configuration into the words of the window title, and the transmit state into
 * the captions and colours of the indicator. The operating mode picks the branch: character modes
 * combine a modulation text with a code set name, Hell modes have their own wording and rate
 * units, and other modes give a fixed text or none. The functions keep no state, so the caller has
 * to ask again after the configuration changes.
 */
#include "analyser/digimodes/windows/terminal_title.h"

#include <cstdio>

#include "analyser/common/cli_number_format.h"
#include "analyser/digimodes/windows/terminal_peers.h"

namespace {

std::string Format(const char* pattern, double x) {
  char text[64];
  CLI_FormatNumber(pattern, x, text, sizeof text);
  return text;
}

// The lower bound also keeps a zero rate out of the 1 / rate divisions that follow a true result.
// A rate of 0.5 gives 2 seconds per dot.
bool SlowMorseRate(double rate) { return rate >= 1.15625e-05 && rate <= 2.0; }

// Each name brings its own separator, so the caller can append the result as it is; an unlisted
// code set adds nothing.
const char* CodeSetName(int codeset) {
  switch (codeset) {
    case 1:
      return ", Morse";
    case 2:
      return ", Baudot";
    case 3:
      return ", ASCII-7bit";
    case 4:
      return ", ASCII-8bit";
    case 5:
      return ", Varicode for PSK31";
    case 8:
      return ", RANDOM-8bit";
    case 11:
      return ", DGPS / RTCM SC-104";
    case 12:
      return " (touchtones)";
    default:
      return "";
  }
}

// Characters mode: the modulation's words; *named is cleared after a Morse description.
std::string CharacterMode(const T_DigimodeConfig& c, bool* named) {
  const double rate = c.symbol_rate;
  const std::string r = Terminal_FormatSymbolRate(rate);
  const bool morse = c.CodesetNr == 1;
  switch (c.Modulation) {
    case 0:
      // The cast drops the fraction: a rate of 45.45 reads "BaseBand45".
      return "BaseBand" + std::to_string(static_cast<int>(rate));
    case 2:
    case 5:
      if (morse) {
        *named = false;
        if (SlowMorseRate(rate))
          return "Slow Morse, " + Format("##0.#", 1.0 / rate) + " seconds/dot";
        // A rate of 16 gives 6.25 * 16 = 100 letters per minute.
        return "Morse(CW), " + Format("##0", 6.25 * rate) + " letters/minute";
      }
      return (c.Modulation == 2 ? "Amplitude Shift Keying, " : "Frequency Shift Keying, ") + r;
    case 3:
      if (morse) {
        *named = false;
        if (SlowMorseRate(rate))
          return "Dual Frequency Morse, " + Format("##0.#", 1.0 / rate) + " seconds/dot";
        return "Dual Frequency Morse, suspicious symbol rate";
      }
      return "Ampl+Freq Shift Keying, " + r;
    case 4:
      return "PSK, " + r;
    case 6:
      return "APK, " + r;
    case 7:
      return std::string(c.CodesetNr == 12 ? "DTMF" : "ParallelMultiTone") + ", " + r;
    case 8:
      return "BPSK, " + r;
    case 9:
      return "QPSK, " + r;
    case 10:
      return "OQPSK, " + r;
    case 11:
      return "MSK, " + r;
    case 12:
      return "MPSK, " + r;
    case 13:
      // Unlike the cases above, fast Morse falls through to the plain MFSK text with *named still
      // true, so the code set name is appended later.
      if (morse && SlowMorseRate(rate)) {
        *named = false;
        return "CASTLE mode (MFSK morse), " + Format("##0.#", 1.0 / rate) + " seconds/dot";
      }
      return "MFSK, " + r;
    case 14:
      return "ChirpedMultiTone, " + r;
    default:
      return "SPECIAL, " + r;
  }
}

}  // namespace

std::string Terminal_FormatSymbolRate(double rate) {
  // Zero is handled here because the two lines below divide by the rate.
  if (rate >= 1.0 || rate == 0.0) return Format("##0.#", rate) + " sym/sec";
  // The limit is two minutes per symbol: 0.005 gives 1 / (60 * 0.005) = 3.3 min/sym, while 0.05
  // stays in seconds with 20 sec/sym.
  if (rate < 1.0 / 120.0) return Format("##0.#", 1.0 / (60.0 * rate)) + " min/sym";
  return Format("##0.#", 1.0 / rate) + " sec/sym";
}

std::string Terminal_ModeDescription(const T_DigimodeConfig& c) {
  if (c.OperMode == 1 || c.OperMode == 2) {
    bool named = true;
    std::string text = CharacterMode(c, &named);
    // The Morse descriptions already name the code, so for them the suffix is left out.
    if (named || c.CodesetNr == 11) text += CodeSetName(c.CodesetNr);
    return text;
  }
  // In Hell mode the modulation number selects the kind of Hell, and the symbol rate is shown as
  // strips, chirps or symbols per second.
  if (c.OperMode == 3) {
    switch (c.Modulation) {
      case 7:
        return "Multi Tone Hell, " + Format("#0.0", c.symbol_rate) + " strips/sec";
      case 13:
        return "Sequential MT Hell, " + Format("#0.0", c.symbol_rate) + " strips/sec";
      case 14:
        return "Chirped Hell, " + Format("##0.#", c.symbol_rate) + " chirps/sec";
      default:
        return "Other HELL mode, " + Format("##0.#", c.symbol_rate) + " symbols/sec";
    }
  }
  if (c.OperMode == 4) return "SlowScan (via DLL)";
  return "";
}

std::string Terminal_Title(int channel) {
  // Channels count from 0 inside the program and from 1 in the title.
  return std::string("Digimode Terminal") + Terminal_InstanceSuffix() + " (" +
         std::to_string(channel + 1) + ") : " + Terminal_ModeDescription(DigimodeConfig[channel]);
}

// `idle` matters only in state 3, where it makes the second blink phase yellow instead of red. An
// unlisted state returns null captions but still valid colours, so the captions must be tested
// before use.
T_RxTxIndicator Terminal_RxTxIndicator(int progress, bool idle) {
  const QColor grey(128, 128, 128), green(0, 255, 0), red(255, 0, 0), amber(255, 207, 0),
      yellow(255, 255, 0);
  switch (progress) {
    case 0:
      return {"Off", "F9:RX", grey, grey};
    case 1:
      return {"RX", "F10:TX", green, green};
    case 2:
      return {"TX", "F9:RX", red, amber};
    case 3:
      return {"TX", "F9:RX", red, idle ? yellow : red};
    case 4:
      return {"BK", "F9:RX", red, green};
    case 8:
      return {"TUNE", "F9:RX", red, yellow};
    case 5:
    case 6:
    case 7:
      return {"tx", "F9:RX", red, yellow};
    default:
      return {nullptr, nullptr, grey, QColor(0, 128, 0)};
  }
}
