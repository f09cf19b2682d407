// The controls of the configuration dialog's pages and what every page does with them: making a
// control under its object name, the field colours of the correction protocol, link captions,
// texts shown by UpdateControls (so that Apply can tell an edited field from an untouched one)
// and the look of a page's groups. GUI thread only.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "analyser/common/widgets/color_button.h"

class QGroupBox;
class QTableWidget;
class QWidget;

// Field colours (Windows colour values) of all pages.
inline constexpr uint32_t CFG_COLOUR_INVALID = 0xBFBFFF;    // light red: invalid or corrected
inline constexpr uint32_t CFG_COLOUR_NO_EFFECT = 0xBFBFBF;  // light grey: the field has no effect
inline constexpr uint32_t CFG_COLOUR_SILVER = 0xC0C0C0;     // disabled by another choice
inline constexpr uint32_t CFG_COLOUR_GRAY = 0x808080;
inline constexpr uint32_t CFG_COLOUR_YELLOW = 0x00FFFF;
inline constexpr uint32_t CFG_COLOUR_WINDOW = 0xFF000005;    // the desktop's field background
inline constexpr uint32_t CFG_COLOUR_BTN_FACE = 0xFF00000F;  // the desktop's button face

// The background of a field (edit, combo, grid, label, check box); CFG_COLOUR_WINDOW and
// CFG_COLOUR_BTN_FACE give the desktop's colours. FieldColour gives back what was set last
// (CFG_COLOUR_WINDOW before).
void SetFieldColour(QWidget* field, uint32_t colour);
uint32_t FieldColour(const QWidget* field);

// Captions of labels that lead to another page or window: blue and underlined; and plain ones.
void SetLinkCaption(QLabel* label, const QString& text);
void SetPlainCaption(QLabel* label, const QString& text);

// Whether a row from 1 on holds the text in the column.
bool GridColumnContains(const QTableWidget* grid, const QString& text, int column);

// A field's text as UpdateControls shows it; Apply leaves a setting alone while the field still
// holds that text (a number shown in a picture is not read back rounded).
void ShowFieldText(QLineEdit* field, const QString& text);
void ShowComboText(QComboBox* combo, const QString& text);
bool FieldWasEdited(const QLineEdit* field);
bool ComboWasEdited(const QComboBox* combo);

// Controls under their object names.
QCheckBox* NewCheck(const char* name, const QString& caption);
QRadioButton* NewRadio(const char* name, const QString& caption);
// An edit of about `characters` digits width; 0 lets the edit stretch.
QLineEdit* NewEdit(const char* name, int characters = 8);
QComboBox* NewCombo(const char* name, std::initializer_list<const char*> items,
                    bool editable = false);
QLabel* NewLabel(const QString& text, const char* name = nullptr);
// A label with a link caption: its click leads to another page or window.
QLabel* NewLinkLabel(const char* name, const QString& text);
QPushButton* NewButton(const char* name, const QString& caption);
TColorButton* NewPanel(const char* name, const QString& caption);
// Items of a Windows-1252 text.
QString Ansi(const char* text);
std::string ToAnsi(const QString& text);
