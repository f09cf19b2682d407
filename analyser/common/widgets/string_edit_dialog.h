// The one-line edit dialog shared by the analyser's windows: a string or a number, optionally
// with one check box. Modal in the GUI thread. `StringEditForm` is made at start-up; the runners
// make it again when it is missing and delete it after each run, so windows that call the form
// directly make it first when it is null.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TStringEditForm : public QDialog {
 public:
  explicit TStringEditForm(QWidget* owner);

  // Caption, label and text (Windows-1252) into the form, the field limited to maxLength, the
  // form widened for lengths above 20 (8 pixels a character and 16, at most 620), the check box
  // hidden; runs it modally. On OK the field's text into text and true.
  bool SetupForString(const char* caption, const char* label, int helpContext, int maxLength,
                      std::string& text);
  // The same without the widening, with the check box (hidden without a caption) ticked when
  // *checked is not 0; on OK also 1 or 0 into *checked (when given).
  bool SetupForStringWithOption(const char* caption, const char* label, int helpContext,
                                int maxLength, std::string& text, int* checked,
                                const char* checkCaption);
  // A text that OK must pass (null: any); OK on a text that fails keeps the form open with the
  // field light red.
  void SetAcceptTest(std::function<bool(const std::string&)> test);
  void Btn_HelpClick();

  QLabel* Label;
  QLineEdit* Edit;
  QCheckBox* CheckBox1;
  QPushButton* Btn_Ok;
  QPushButton* Btn_Cancel;
  QPushButton* Btn_Help;

 private:
  void Fill(const char* caption, const char* label, int helpContext, int maxLength,
            const std::string& text);
  bool RunModal(std::string& text);
  // The form `designed` pixels wide, wider where the label or the check box's caption needs it
  // (at most kMaxWidth), the rows following its width.
  void FitWidth(int designed);
  void OkClick();

  int helpContext_ = 0;
  std::function<bool(const std::string&)> acceptTest_;
};

// The edit form; null when deleted.
extern QPointer<TStringEditForm> StringEditForm;

// The owner of the forms made from now on (the main window; null: none).
void StringEdit_SetOwner(QWidget* owner);
// Makes StringEditForm (with that owner) when it does not exist.
TStringEditForm* StringEdit_EnsureForm();

// Edits text (maxLength characters and the NUL; null: an empty start, nothing copied back) in
// place. True on OK.
bool RunStringEditDialog(const char* caption, const char* label, char* text, int maxLength,
                         int helpContext);
// Edits an int ("%d"); OK on a text that is no whole number in the int range keeps the dialog
// open with the field light red. True on OK.
bool RunIntEditDialog(const char* caption, const char* label, int* value, int helpContext);
// Edits text and one yes/no option: the check box (hidden without a caption) shows *checked
// (null: unchecked) and stores 1 or 0 there on OK.
bool RunStringEditDialogEx(const char* caption, const char* label, const char* checkBoxCaption,
                           int* checked, char* text, int maxLength, int helpContext);
