// The serial-port choices of the configuration dialog: a selection list of "NONE" and the ports of
// the computer, and the port number of a chosen entry. The dialog shows the list in its selection
// box and colours the box when the stored port cannot be used.
#pragma once

#include <string>
#include <vector>

// The entries of a selection box and the one selected (-1: none).
struct T_SelectionList {
  std::vector<std::string> Items;
  int Selected = -1;
  int DropDownWidth = 0;  // pixels
};

// Fills the list: the extra text first (when given, not empty, not beginning with "COM" and not
// "NONE"; selected), then "NONE" (selected for port 0 when nothing is yet), then each port of the
// computer (GetNextComPortName, names of up to 79 characters); the port whose number is
// `portNumber` is selected. When nothing was selected and the number is above 0, "COM%d *INVALID*"
// is added and selected, result 0; otherwise 1.
int ComPort_FillComboBox(T_SelectionList* box, int portNumber, const char* extraText);

// 0 for an empty text, one that begins with "NONE" and one that is no port name; else the number
// of the port name (ParseComPortNumber).
int ComPort_NameToNumber(const char* text);
