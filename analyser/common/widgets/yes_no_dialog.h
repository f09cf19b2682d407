// The question dialog: Yes, No or Cancel, with an optional "remember this answer" check box whose
// state the caller keeps (a bit of a setting) to skip the question next time. One form, made at
// start-up with the main window as owner, serves every run. GUI thread.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

inline constexpr int YESNO_YES = 1;
inline constexpr int YESNO_CANCEL = 2;
inline constexpr int YESNO_NO = 4;

class TYesNoForm : public QDialog {
 public:
  explicit TYesNoForm(QWidget* owner);

  QPlainTextEdit* Memo;
  QPushButton* BtnYes;
  QPushButton* BtnNo;
  QPushButton* BitBtn1;  // Cancel
  QCheckBox* CheckBox;
};

// The one question form; null before start-up made it and after its owner deleted it.
extern QPointer<TYesNoForm> YesNoForm;

// Asks the question (message: Windows-1252 lines, null empty). With `remembered`, the check box
// shows (caption null: "remember this answer"), ticked when *remembered has any of the mask bits
// (mask 0: when *remembered is not 0); after the answer the mask bits follow the box (mask 0:
// *remembered := 1 or 0). YESNO_YES, YESNO_NO, or YESNO_CANCEL for anything else and when there is
// no form.
int YesNo_Run(const char* caption, const char* message, const char* checkBoxCaption,
              int* remembered, int mask);
