// TMenuDefForm: the editor of the ten user-defined entries at the end of the "Quick Settings"
// menu: menu text, info text (the hint) and the settings file each loads. It can save the current
// settings as an entry's file and import the texts (and settings) of an existing file. The entries
// change in memory at once; "Done" also writes the user-menu file.
#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

// The entry being edited (0..9); it outlives the editor, so the next opening starts on it
// unless the main window sets it to the current settings' entry.
struct T_UserMenuEditorState {
  int iMenuNumber = 0;
};
extern T_UserMenuEditorState UserMenuEditorState;

class TMenuDefForm : public QDialog {
 public:
  explicit TMenuDefForm(QWidget* owner);

  // The shared entry number, set before the form is shown.
  int& iMenuNumber = UserMenuEditorState.iMenuNumber;

  void SetMenuNumber(int i);
  void StoreEntry(int i);
  void Ed_MenuNrChange();
  void Btn_SaveClick();
  void Btn_ImportClick();
  void Btn_DoneClick();
  void Btn_HelpClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void ShowEntry(int i);

  QLineEdit* Ed_MenuText = nullptr;
  QLineEdit* Ed_Filename = nullptr;
  QLineEdit* Ed_InfoText = nullptr;
  QLineEdit* Ed_MenuNr = nullptr;
  QSpinBox* Ud_MenuNr = nullptr;
  bool updating_ = false;  // Ed_MenuNrChange does nothing while set
};
