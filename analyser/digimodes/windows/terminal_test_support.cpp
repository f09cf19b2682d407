#include "analyser/digimodes/windows/terminal_test_support.h"

#include "analyser/digimodes/digimode.h"

std::string TakeTxCodes(int channel) {
  std::string codes;
  for (int c; (c = Digimode_GetNextTxChar(channel)) >= 0;) codes += static_cast<char>(c);
  return codes;
}
