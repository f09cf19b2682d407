/*
 * Colours each noted field; Text must be set before Corrected turns true.
 */
#include "analyser/configdialog/corrections.h"

#include "analyser/configdialog/dialog_widgets.h"

void T_Corrections::Note(QWidget* field, const std::string& reason) {
  SetFieldColour(field, CFG_COLOUR_INVALID);
  if (!Corrected) Text = reason;
  Corrected = true;
}
