// TMacroButtonEditor: the modal editor of one macro record (a macro button of the main window or
// a user entry of its popups): caption expression, command, options and hot key. The hot key is
// taken by pressing it in the empty hot-key field.
#pragma once

#include <QDialog>

#include "analyser/settings/automation_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

inline constexpr int MACRO_EDIT_BUTTON = 0;     // a macro button: every field
inline constexpr int MACRO_EDIT_MENU_ITEM = 1;  // a menu item: no refresh option, no hot key

class TMacroButtonEditor : public QDialog {
 public:
  explicit TMacroButtonEditor(QWidget* owner);

  // Shows the record modally; on OK the record takes the fields and true is given. A title
  // (null: none) replaces the caption of the mode; other modes keep the labels as they are.
  bool Edit(const char* title, int mode, T_MacroButton* d);

  // The key handlers of the hot-key field (a virtual-key code and the modifiers held).
  void Ed_HotkeyKeyUp(int key, Qt::KeyboardModifiers shift);
  void Ed_HotkeyChange();
  void BitBtn1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void SetMode(int mode);
  void Fill(const T_MacroButton& d);
  void Store(T_MacroButton* d) const;

  QLabel* Lab_ExpressionInfo = nullptr;
  QLineEdit* Ed_CaptionStringExprs = nullptr;
  QLineEdit* Ed_CommandsOnClick = nullptr;
  QCheckBox* Chk_UpdatePeriodically = nullptr;
  QLabel* Lab_Hotkey = nullptr;
  QLineEdit* Ed_Hotkey = nullptr;
  QLabel* Lab_KeyName = nullptr;
  QCheckBox* Chk_HotkeyAlwaysActive = nullptr;
};
