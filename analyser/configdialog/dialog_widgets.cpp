/*
 * Makes the pages' controls and keeps what was last shown in them on the widgets themselves, in
 * two dynamic properties. One property holds the colour code given to a field, so it reads back
 * exactly even where a desktop colour was painted for it. The other holds the text last shown, and
 * the edit tests compare the present text with it. A page therefore has to record the text each
 * time it fills a field, or its Apply compares with an old one. Controls are made without a
 * parent; the layout that takes them in becomes responsible for them.
 */
#include "analyser/configdialog/dialog_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVariant>

#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/window_text.h"

namespace {

constexpr const char* kColourProperty = "fieldColour";
constexpr const char* kShownProperty = "shownText";

// The two desktop codes have 0xFF in their top byte, which the plain colour constants leave at
// zero, so they must be sorted out before the conversion.
QColor ColourOf(uint32_t colour) {
  if (colour == CFG_COLOUR_WINDOW) return QApplication::palette().color(QPalette::Base);
  if (colour == CFG_COLOUR_BTN_FACE) return QApplication::palette().color(QPalette::Button);
  return WindowsColourToQColor(colour);
}

}  // namespace

// Starts from the field's own palette, so roles not set here stay as they are. Base and Button are
// both set because edits and grids paint the one and a combo may paint the other. A null field is
// ignored.
void SetFieldColour(QWidget* field, uint32_t colour) {
  if (field == nullptr) return;
  QPalette palette = field->palette();
  const QColor background = ColourOf(colour);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Button, background);
  // A label or a check box shows the colour behind its text.
  if (qobject_cast<QLabel*>(field) || qobject_cast<QCheckBox*>(field)) {
    palette.setColor(QPalette::Window, background);
    field->setAutoFillBackground(true);
  }
  field->setPalette(palette);
  // The code is stored, not the resolved colour: CFG_COLOUR_WINDOW has to come back as itself and
  // not as the desktop's white or dark grey.
  field->setProperty(kColourProperty, static_cast<qulonglong>(colour));
}

uint32_t FieldColour(const QWidget* field) {
  const QVariant value = field->property(kColourProperty);
  return value.isValid() ? static_cast<uint32_t>(value.toULongLong()) : CFG_COLOUR_WINDOW;
}

void SetLinkCaption(QLabel* label, const QString& text) {
  label->setText(text);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
}

void SetPlainCaption(QLabel* label, const QString& text) {
  label->setText(text);
  QFont font = label->font();
  font.setUnderline(false);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  label->setPalette(palette);
  label->unsetCursor();
}

// Row 0 is left out of the search. Cells that were never given an item come back as null and count
// as no match; the comparison is exact, including case.
bool GridColumnContains(const QTableWidget* grid, const QString& text, int column) {
  for (int row = 1; row < grid->rowCount(); ++row) {
    const QTableWidgetItem* item = grid->item(row, column);
    if (item && item->text() == text) return true;
  }
  return false;
}

void ShowFieldText(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setProperty(kShownProperty, text);
}

// Only records the text; selecting the item is left to the caller.
void ShowComboText(QComboBox* combo, const QString& text) {
  combo->setProperty(kShownProperty, text);
}

// A field that was never shown has no recorded text and counts as edited, so its content is not
// skipped.
bool FieldWasEdited(const QLineEdit* field) {
  const QVariant shown = field->property(kShownProperty);
  return !shown.isValid() || shown.toString() != field->text();
}

bool ComboWasEdited(const QComboBox* combo) {
  const QVariant shown = combo->property(kShownProperty);
  return !shown.isValid() || shown.toString() != combo->currentText();
}

QCheckBox* NewCheck(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QRadioButton* NewRadio(const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption);
  button->setObjectName(name);
  return button;
}

// The width is that of `characters` zeros in the edit's font plus 12 pixels: with zeros 7 pixels
// wide, 8 characters give 68.
QLineEdit* NewEdit(const char* name, int characters) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  if (characters > 0) {
    const int width = edit->fontMetrics().horizontalAdvance(QString(characters, QChar('0')));
    edit->setFixedWidth(width + 12);
  }
  return edit;
}

QComboBox* NewCombo(const char* name, std::initializer_list<const char*> items, bool editable) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->setEditable(editable);
  for (const char* item : items) combo->addItem(QString::fromUtf8(item));
  // A combo is never squeezed below the width of its longest item.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  return combo;
}

QLabel* NewLabel(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  if (name) label->setObjectName(name);
  return label;
}

QLabel* NewLinkLabel(const char* name, const QString& text) {
  auto* label = new QLabel;
  label->setObjectName(name);
  SetLinkCaption(label, text);
  return label;
}

QPushButton* NewButton(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  return button;
}

TColorButton* NewPanel(const char* name, const QString& caption) {
  auto* panel = new TColorButton;
  panel->setObjectName(name);
  panel->setText(caption);
  return panel;
}

QString Ansi(const char* text) { return AnalyserTextToQString(text); }
std::string ToAnsi(const QString& text) { return QStringToAnalyserText(text); }
