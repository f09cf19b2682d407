// The about box: the build date, the program's title and credits, and the paths in use. It exists
// only while the Help menu shows it.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAbtForm : public QDialog {
 public:
  explicit TAbtForm(QWidget* owner);

  // The build date into Lab_Compiled, the executable's and the data-file folder's paths into
  // MemoPaths ("Exec: ", "Data: ").
  void FormActivate();
  void Btn_OKClick();

  QLabel* Lab_Compiled;
  QLabel* Label2;
  QPlainTextEdit* Mem_Info;
  QPlainTextEdit* MemoPaths;
  QPushButton* Btn_OK;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The about box while it is shown; null otherwise.
extern QPointer<TAbtForm> AbtForm;

// Makes the about box with the owner, shows it modally and destroys it; nothing while one is
// shown already.
void AbtForm_Run(QWidget* owner);
