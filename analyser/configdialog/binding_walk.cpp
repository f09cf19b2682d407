// The binding table walked in both directions, and the reading of number fields that the pages'
// own rules share.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "analyser/common/colour_names.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/config_texts.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/number_fields.h"
#include "analyser/settings/settings_helpers.h"

namespace {

// ---- Fields of the store's types
// ------------------------------------------------------------------

int32_t IntOf(const T_CfgKey& row, const void* field) {
  return static_cast<int32_t>(FieldNumber(row, field));
}

// Limits before the cast to int32_t, because converting a double outside that range is undefined
// in C++. The negated comparison also catches NaN, which becomes INT32_MIN. The fraction is
// dropped toward zero: 2.9 gives 2, -2.9 gives -2, and 3e9 gives 2147483647.
double ClampToInt(double value) {
  if (!(value > INT32_MIN)) return INT32_MIN;
  return std::min<double>(std::trunc(value), INT32_MAX);
}

// ---- Combos
// ---------------------------------------------------------------------------------------

int ItemOfValue(const T_Binding& b, const QComboBox* combo, int value) {
  const int count = combo->count();
  // A Values row stores the number listed in Items, not the item's position: with Items {1, 2, 4}
  // a stored 4 selects item 2. The first match wins when a number is listed twice.
  if (b.Kind == T_BindKind::Values) {
    for (size_t i = 0; i < b.Items.size(); ++i) {
      if (b.Items[i] == value) return static_cast<int>(i);
    }
    return b.FallbackItem;
  }
  // An empty combo has no item to select, and the remainder below would divide by zero.
  if (count == 0) return -1;
  // C++ remainders take the sign of the dividend, so the count is added and the remainder taken
  // again. With 4 items, -1 gives -1, then 3; 5 gives 1.
  if (b.Flags & BIND_MODULO) return ((value % count) + count) % count;
  return value >= 0 && value < count ? value : b.FallbackItem;
}

// Compares numbers rather than whole texts, so an item may carry more text after its number.
// Returns the first match, or -1.
int ItemWithNumber(const QComboBox* combo, int value) {
  for (int i = 0; i < combo->count(); ++i) {
    if (LeadingIntOfText(ToAnsi(combo->itemText(i)).c_str(), INT_MIN) == value) return i;
  }
  return -1;
}

// Selects the item with the number. A number that no item has is added to the list, or shown as
// edit text, or leaves the combo without a selection, depending on the flags.
void ShowNumberText(const T_Binding& b, QComboBox* combo, int value) {
  const QString text = QString::number(value);
  int item = ItemWithNumber(combo, value);
  if (item < 0 && (b.Flags & BIND_ADD_MISSING)) {
    combo->addItem(text);
    item = combo->count() - 1;
  }
  combo->setCurrentIndex(item);
  // Comes after setCurrentIndex, which replaces the edit text of an editable combo and would wipe
  // the number again.
  if (item < 0 && (b.Flags & BIND_EDIT_TEXT) && combo->isEditable()) combo->setEditText(text);
  ShowComboText(combo, combo->currentText());
}

// ---- One row, shown
// ---------------------------------------------------------------------------------

void ShowRow(const T_Binding& b, QWidget* control, const T_CfgKey& row, const void* field) {
  switch (b.Kind) {
    case T_BindKind::Check: {
      const int32_t v = IntOf(row, field);
      // With a Bit the box shows that bit alone; without one, any nonzero value checks it. For a
      // stored 4, Bit 2 leaves the box clear, and no Bit checks it.
      static_cast<QAbstractButton*>(control)->setChecked(b.Bit ? (v & b.Bit) != 0 : v != 0);
      break;
    }
    case T_BindKind::CheckNot:
      static_cast<QAbstractButton*>(control)->setChecked(IntOf(row, field) == 0);
      break;
    case T_BindKind::Bit:
      static_cast<QAbstractButton*>(control)->setChecked((IntOf(row, field) & b.Bit) != 0);
      break;
    case T_BindKind::BitNot:
      static_cast<QAbstractButton*>(control)->setChecked((IntOf(row, field) & b.Bit) == 0);
      break;
    case T_BindKind::ComboBit:
      static_cast<QComboBox*>(control)->setCurrentIndex((IntOf(row, field) & b.Bit) ? 1 : 0);
      break;
    case T_BindKind::Index:
    case T_BindKind::Values: {
      auto* combo = static_cast<QComboBox*>(control);
      combo->setCurrentIndex(ItemOfValue(b, combo, IntOf(row, field)));
      break;
    }
    case T_BindKind::NumberText:
      ShowNumberText(b, static_cast<QComboBox*>(control), IntOf(row, field));
      break;
    case T_BindKind::Number:
      // Shown in units of Scale, which ApplyNumberRow divides out again: with Scale 100, a stored
      // 0.25 shows as 25, and a typed 30 is stored as 0.3.
      ShowFieldText(static_cast<QLineEdit*>(control),
                    QString::fromStdString(FormatFieldNumber(
                        FieldNumber(row, field) * b.Scale, b.Show, b.MinInt, b.MinDec, b.MaxDec)));
      break;
    case T_BindKind::Text:
      ShowFieldText(static_cast<QLineEdit*>(control), Ansi(static_cast<const char*>(field)));
      break;
    case T_BindKind::Colour: {
      auto* panel = static_cast<TColorButton*>(control);
      const auto colour = static_cast<uint32_t>(IntOf(row, field));
      panel->SetBackColor(colour);
      panel->SetForeColor(GetContrastColor(colour));
      break;
    }
    case T_BindKind::BitList:
      ShowFieldText(static_cast<QLineEdit*>(control),
                    QString::fromStdString(CFG_BitsToList(IntOf(row, field))));
      break;
  }
}

// ---- One row, applied
// -------------------------------------------------------------------------------

void SetBit(const T_CfgKey& row, void* field, int32_t bit, bool on) {
  // The field is read afresh for every bit, so rows that share one field each change their own bit
  // and keep what earlier rows wrote.
  int32_t value = IntOf(row, field);
  SetFieldNumber(row, field, CFG_SetOrClearBits(on, value, bit));
}

// A number that the store limits when it reads the key is limited here as well, so that the
// setting in force is the one the next start reads.
double HeldInStoreRange(const T_Binding& b, const T_CfgKey& row, QWidget* control, double value,
                        T_Corrections& corrections) {
  // Both limits are allowed values, and they count in stored units. With a range of 1 to 10, 10
  // passes unnoted, while 12 is noted and becomes 10.
  if (!row.Clamped || (value >= row.Min && value <= row.Max)) return value;
  corrections.Note(control, std::string(b.Key) + " must lie in " + std::to_string(row.Min) +
                                " .. " + std::to_string(row.Max));
  return std::clamp<double>(value, row.Min, row.Max);
}

// Takes an edited field from shown units back to stored units. An unedited field is not written,
// so digits lost in the display stay in the setting: 0.123456 shown as 0.12 remains 0.123456.
void ApplyNumberRow(const T_Binding& b, QLineEdit* edit, const T_CfgKey& row, void* field,
                    T_Corrections& corrections) {
  const double stored = FieldNumber(row, field);
  if (!FieldWasEdited(edit)) return;
  // The fallback is the stored value in shown units, so unreadable text ends up as the old setting
  // after the division. Default is in shown units too: with Scale 100, a Default of 50 is stored
  // as 0.5.
  const double shown = ApplyNumberField(edit, b.Read, b.Slot, stored * b.Scale, b.Default,
                                        b.Flags & BIND_KEEP_DEFAULT, corrections);
  double value = shown / b.Scale;
  // Tested before the range, so a zero or negative entry keeps the old setting without a note
  // instead of being raised to the row's minimum. NaN is turned away here as well.
  if ((b.Flags & BIND_POSITIVE) && !(value > 0.0)) return;
  value = HeldInStoreRange(b, row, edit, value, corrections);
  SetFieldNumber(row, field, value);
}

// Unlike the text fields, this writes without asking whether the user changed anything. A stored
// value that ItemOfValue showed as its fallback item is therefore replaced by that item's value on
// applying: with Items {1, 2, 4} and fallback item 0, a stored 7 becomes 1.
void ApplyComboValue(const T_Binding& b, const QComboBox* combo, const T_CfgKey& row, void* field) {
  const int item = combo->currentIndex();
  if (item >= 0) {
    const bool values = b.Kind == T_BindKind::Values;
    if (!values || item < static_cast<int>(b.Items.size())) {
      SetFieldNumber(row, field, values ? b.Items[static_cast<size_t>(item)] : item);
      return;
    }
  }
  // Reached with no selection, or with a Values item beyond the end of Items.
  if (!(b.Flags & BIND_KEEP_DEFAULT)) SetFieldNumber(row, field, b.Default);
}

void ApplyRow(const T_Binding& b, QWidget* control, const T_CfgKey& row, void* field,
              T_Corrections& corrections) {
  switch (b.Kind) {
    case T_BindKind::Check:
      SetFieldNumber(row, field, static_cast<QAbstractButton*>(control)->isChecked() ? 1 : 0);
      break;
    case T_BindKind::CheckNot:
      SetFieldNumber(row, field, static_cast<QAbstractButton*>(control)->isChecked() ? 0 : 1);
      break;
    case T_BindKind::Bit:
    case T_BindKind::BitNot: {
      const bool checked = static_cast<QAbstractButton*>(control)->isChecked();
      SetBit(row, field, b.Bit, b.Kind == T_BindKind::Bit ? checked : !checked);
      break;
    }
    case T_BindKind::ComboBit:
      // Item 1 sets the bit; item 0 and an empty selection both clear it.
      SetBit(row, field, b.Bit, static_cast<QComboBox*>(control)->currentIndex() == 1);
      break;
    case T_BindKind::Index:
    case T_BindKind::Values:
      ApplyComboValue(b, static_cast<QComboBox*>(control), row, field);
      break;
    case T_BindKind::NumberText: {
      auto* combo = static_cast<QComboBox*>(control);
      if (!ComboWasEdited(combo)) break;
      // No Scale here: the combo shows the stored number itself, so the stored value serves
      // directly as the fallback.
      const double value = ApplyNumberCombo(combo, FieldNumber(row, field), b.Default,
                                            b.Flags & BIND_KEEP_DEFAULT, corrections);
      SetFieldNumber(row, field, HeldInStoreRange(b, row, combo, value, corrections));
      break;
    }
    case T_BindKind::Number:
      ApplyNumberRow(b, static_cast<QLineEdit*>(control), row, field, corrections);
      break;
    case T_BindKind::Text: {
      auto* edit = static_cast<QLineEdit*>(control);
      if (!FieldWasEdited(edit)) break;
      // Text is copied straight into the character array, since SetFieldNumber ignores Text rows.
      // The array's size and the row's MaxLength are both passed as limits.
      SafeStrNCopy(static_cast<char*>(field), static_cast<int>(row.Size),
                   ToAnsi(edit->text()).c_str(), row.MaxLength);
      break;
    }
    case T_BindKind::Colour:
      // The cast to a signed number matters in an Int field: 0x80000010 as unsigned is 2147483664,
      // which ClampToInt would cut to 2147483647. As a negative number it keeps its bits, and
      // ShowRow casts it back.
      SetFieldNumber(row, field,
                     static_cast<int32_t>(static_cast<TColorButton*>(control)->BackColor()));
      break;
    case T_BindKind::BitList: {
      auto* edit = static_cast<QLineEdit*>(control);
      if (!FieldWasEdited(edit)) break;
      SetFieldNumber(row, field,
                     static_cast<int32_t>(CFG_ListToBits(ToAnsi(edit->text()).c_str())));
      break;
    }
  }
}

}  // namespace

// Reads the field through the row's type, so the pointer must lead to an object of just that type.
// A double holds every int32_t exactly; Text and Placement rows give 0.
double FieldNumber(const T_CfgKey& row, const void* field) {
  switch (row.Type) {
    case T_CfgType::Int:
      return *static_cast<const int32_t*>(field);
    case T_CfgType::Flag:
      return *static_cast<const uint8_t*>(field);
    case T_CfgType::Float32:
      return *static_cast<const float*>(field);
    case T_CfgType::Float:
    case T_CfgType::FloatPrecise:
    case T_CfgType::WholeNumber:
      return *static_cast<const double*>(field);
    case T_CfgType::Text:
    case T_CfgType::Placement:
      break;
  }
  return 0.0;
}

// The counterpart of FieldNumber: Int fields are truncated and limited, a Flag becomes 1 for any
// nonzero value (0.5 too), and Text and Placement fields stay untouched.
void SetFieldNumber(const T_CfgKey& row, void* field, double value) {
  switch (row.Type) {
    case T_CfgType::Int:
      *static_cast<int32_t*>(field) = static_cast<int32_t>(ClampToInt(value));
      break;
    case T_CfgType::Flag:
      *static_cast<uint8_t*>(field) = value != 0.0;
      break;
    case T_CfgType::Float32:
      *static_cast<float*>(field) = static_cast<float>(value);
      break;
    case T_CfgType::Float:
    case T_CfgType::FloatPrecise:
    case T_CfgType::WholeNumber:
      *static_cast<double*>(field) = value;
      break;
    case T_CfgType::Text:
    case T_CfgType::Placement:
      break;
  }
}

// Works in shown units and only returns the result; the caller stores it. Unedited or unreadable
// text gives back the value passed in, and just the unreadable one is noted.
double ApplyNumberField(QLineEdit* field, T_NumberRead read, int slot, double shown,
                        double emptyDefault, bool keepWhenEmpty, T_Corrections& corrections) {
  if (!FieldWasEdited(field)) return shown;
  const std::string text = ToAnsi(field->text());
  // Tested before reading, so a blank field counts as a choice of the default, or of the old
  // value, and not as an error.
  if (TrimBlanks(text).empty()) return keepWhenEmpty ? shown : emptyDefault;
  const auto value = ReadFieldNumber(text, read, slot, shown);
  if (value) return *value;
  corrections.Note(field, CannotReadReason(text));
  return shown;
}

// The same rules as ApplyNumberField, but the text is read as an integer.
double ApplyNumberCombo(QComboBox* combo, double shown, double emptyDefault, bool keepWhenEmpty,
                        T_Corrections& corrections) {
  if (!ComboWasEdited(combo)) return shown;
  const std::string text = ToAnsi(combo->currentText());
  if (TrimBlanks(text).empty()) return keepWhenEmpty ? shown : emptyDefault;
  const auto value = ReadFieldNumber(text, T_NumberRead::Integer, 0, shown);
  if (value) return *value;
  corrections.Note(combo, CannotReadReason(text));
  return shown;
}

void Bindings_Show(TConfigDlg& dialog, T_BindGroup group, const T_BindTarget& target) {
  for (const T_Binding& b : ConfigDlg_Bindings(group)) {
    const T_CfgKey* row = nullptr;
    const void* field = Binding_Field(b, target, &row);
    QWidget* control = dialog.Control<QWidget>(b.Control);
    // The row pointer is used only once a field was found. A binding without a field or a control
    // is passed over, and the rest are still shown.
    if (field && control) ShowRow(b, control, *row, field);
  }
}

// Rows are applied in table order, so where two rows write the same field, the later one works on
// the earlier one's result.
void Bindings_Apply(TConfigDlg& dialog, T_BindGroup group, T_ApplyRun& run) {
  for (const T_Binding& b : ConfigDlg_Bindings(group)) {
    if (b.Flags & BIND_SHOW_ONLY) continue;
    QWidget* control = dialog.Control<QWidget>(b.Control);
    // The null test must come first, as the control is asked for its state next. A disabled
    // control whose row has BIND_IF_ENABLED leaves its setting as it was.
    if (control == nullptr || ((b.Flags & BIND_IF_ENABLED) && !control->isEnabled())) continue;
    const T_CfgKey* row = nullptr;
    void* field = Binding_Field(b, run.Target, &row);
    if (field) ApplyRow(b, control, *row, field, run.Corrections);
  }
}
