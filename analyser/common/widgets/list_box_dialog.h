// The list-box dialog shared by the analyser's windows: the user picks one line of a list that
// the caller filled. The caller makes the form (its own window as owner) when `ListBoxForm` is
// null and fills it before each run; the form outlives its runs.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

class TListBoxForm : public QDialog {
 public:
  explicit TListBoxForm(QWidget* owner);

  // The lines of the list and the one selected (-1 none).
  void SetItems(const std::vector<std::string>& lines, int selected);
  int SelectedIndex() const;
  std::string SelectedText() const;
  // Caption, label and help context of the next run.
  void Prepare(const char* caption, const char* label, int helpContext);
  void Btn_HelpClick();

 private:
  QLabel* label_;
  QListWidget* list_;
  int helpContext_ = 0;
};

// The one list-box form; null until a caller made it and after its owner deleted it.
extern QPointer<TListBoxForm> ListBoxForm;

// Runs ListBoxForm: 1 when it closed with OK and an entry was selected, whose text (at most 254
// characters) is copied into dest (256 bytes); 0 otherwise (dest unchanged) and without a form.
int RunListBoxDialog(const char* caption, const char* label, int helpContext, char* dest);
