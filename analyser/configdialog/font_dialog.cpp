/*
 * Joins Qt's font chooser and a colour list in one dialog with a single OK and Cancel. Colours
 * stay plain numbers in the combo's item data, and a QColor is made just for the swatches. The
 * getters read the widgets directly, so a caller has to check the dialog's result to tell OK from
 * Cancel.
 */
#include "analyser/configdialog/font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

struct T_BasicColour {
  const char* name;
  uint32_t colour;  // Windows colour value: red in the low byte
};
constexpr T_BasicColour kBasicColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

QColor ToQColor(uint32_t colour) {
  // Red comes from the low byte: 0x000080 gives (128, 0, 0), a dark red.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void AddColour(QComboBox* combo, const char* name, uint32_t colour) {
  QPixmap swatch(16, 12);
  swatch.fill(ToQColor(colour));
  combo->addItem(QIcon(swatch), name, static_cast<qulonglong>(colour));
}

}  // namespace

TFontDialog::TFontDialog(QWidget* owner, const QFont& font, uint32_t colour) : QDialog(owner) {
  setObjectName("FontDialog1");
  setWindowTitle("Font");
  Chooser = new QFontDialog(font, this);
  Chooser->setObjectName("FontChooser");
  Chooser->setWindowFlags(Qt::Widget);  // a part of this dialog, not a window of its own
  Chooser->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
  Chooser->setCurrentFont(font);
  Chooser->setSizeGripEnabled(false);
  // Changing the window flags hides a widget, and an embedded dialog does not appear with its
  // parent by itself.
  Chooser->setVisible(true);
  Colour = new QComboBox(this);
  Colour->setObjectName("CB_FontColour");
  // Clears the top byte, which would spoil the comparison below: 0x010000FF becomes 0x0000FF and
  // is found as "Red".
  colour &= 0xFFFFFF;
  int start = -1;
  for (const T_BasicColour& basic : kBasicColours) {
    // The count before adding is the index the new item will get.
    if (basic.colour == colour) start = Colour->count();
    AddColour(Colour, basic.name, basic.colour);
  }
  // A colour outside the table gets an entry of its own at the end, so that pressing OK without
  // touching the list returns it unchanged.
  if (start < 0) {
    start = Colour->count();
    AddColour(Colour, "Custom", colour);
  }
  Colour->setCurrentIndex(start);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("Buttons");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel("Colour:", this));
  colourRow->addWidget(Colour);
  colourRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Chooser);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

QFont TFontDialog::SelectedFont() const { return Chooser->currentFont(); }

uint32_t TFontDialog::SelectedColour() const {
  return static_cast<uint32_t>(Colour->currentData().toULongLong());
}
