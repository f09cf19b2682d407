// The font chooser of the spectrum pages' font panels: the desktop's choice of family, style and
// size (never the native dialog) with the text colour among the 16 basic colours; a start colour
// that is none of them joins the list as "Custom". Modal, GUI thread.
#pragma once

#include <QDialog>
#include <QFont>
#include <cstdint>

class QComboBox;
class QFontDialog;

class TFontDialog : public QDialog {
 public:
  // Starts on the font and the colour (Windows colour value).
  TFontDialog(QWidget* owner, const QFont& font, uint32_t colour);

  QFont SelectedFont() const;
  uint32_t SelectedColour() const;  // Windows colour value

  QFontDialog* Chooser;  // "FontChooser", without buttons of its own
  QComboBox* Colour;     // "CB_FontColour"
};
