// The correction protocol of an Apply: every field found bad turns light red, and the reason of
// the first one is kept for the report that follows the Apply.
#pragma once

#include <string>

class QWidget;

struct T_Corrections {
  bool Corrected = false;  // a correction was made
  std::string Text;        // the reason of the first one

  // Colours the field (when given) light red; keeps the reason unless one is kept already.
  void Note(QWidget* field, const std::string& reason);
};
