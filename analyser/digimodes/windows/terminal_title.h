// The terminal window's title and the texts of its receive/transmit indicator.
#pragma once

#include <QColor>
#include <string>

#include "analyser/settings/digimode_config.h"

// "##0.#" + " sym/sec" for 1 or more (or 0), else minutes or seconds per symbol.
std::string Terminal_FormatSymbolRate(double rate);
// The mode description of the title ("PSK, 31.3 sym/sec, Varicode" ...).
std::string Terminal_ModeDescription(const T_DigimodeConfig& cfg);
// "Digimode Terminal", the instance suffix, " (n) : " and the mode description.
std::string Terminal_Title(int channel);

// The indicator by tx_progress: its two captions and the colours of its two blink phases.
struct T_RxTxIndicator {
  const char* caption1;  // nullptr: unchanged
  const char* caption2;
  QColor on, off;
};
T_RxTxIndicator Terminal_RxTxIndicator(int progress, bool idle);
