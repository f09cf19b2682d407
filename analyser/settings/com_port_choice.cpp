/*
 * Fills the port list in one pass, where the first entry to match keeps the selection, and turns a
 * chosen entry's text back into a port number, 0 meaning no port.
 */
#include "analyser/settings/com_port_choice.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/com_port_names.h"

namespace {

constexpr int kDropDownWidth = 280;
constexpr int kPortNameSize = 80;

}  // namespace

int ComPort_FillComboBox(T_SelectionList* box, int portNumber, const char* extraText) {
  box->DropDownWidth = kDropDownWidth;
  box->Items.clear();
  box->Selected = -1;
  if (extraText && extraText[0] != '\0' && std::strncmp(extraText, "COM", 3) != 0 &&
      std::strcmp(extraText, "NONE") != 0) {
    box->Items.emplace_back(extraText);
    box->Selected = 0;
  }
  box->Items.emplace_back("NONE");
  if (portNumber == 0 && box->Selected < 0) box->Selected = static_cast<int>(box->Items.size()) - 1;
  char name[kPortNameSize];
  int index = 0;
  while (GetNextComPortName(&index, name, sizeof name)) {
    box->Items.emplace_back(name);
    // An extra text selected above keeps the selection, so the result is then 1 even when the
    // stored port is missing.
    if (ParseComPortNumber(name) == portNumber && box->Selected < 0) {
      box->Selected = static_cast<int>(box->Items.size()) - 1;
    }
  }
  // A negative number with no match leaves Selected at -1 and still returns 1.
  if (box->Selected >= 0 || portNumber <= 0) return 1;
  char invalid[32];
  std::snprintf(invalid, sizeof invalid, "COM%d *INVALID*", portNumber);
  box->Items.emplace_back(invalid);
  box->Selected = static_cast<int>(box->Items.size()) - 1;
  return 0;
}

int ComPort_NameToNumber(const char* text) {
  if (!text || text[0] == '\0' || std::strncmp(text, "NONE", 4) == 0) return 0;
  int number = ParseComPortNumber(text);
  return number < 0 ? 0 : number;
}
