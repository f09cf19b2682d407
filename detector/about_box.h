// The about box (TAboutForm): the program's icon, name and version and a few lines on what it is
// for. Made once, hidden; "About" shows it without making it modal, closing it hides it.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace qvt {

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* MainWindow);

  QPlainTextEdit* Memo1;
};

// The text of the memo: what QVT is for, a blank line and the disclaimer.
QString AboutText();

}  // namespace qvt
