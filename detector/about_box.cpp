#include "about_box.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "detector_fonts.h"
#include "program_icon.h"

namespace qvt {

QString AboutText() {
  return "QVT is designed for automatic detection and analysis of \n"
         "meteor entry into the atmosphere using the audio signal from a \n"
         "radio receiver capable of receiving CW or SSB signals. \n"
         "\n"
         "This program is offered free of charge, as it is, without any warranty of any kind.";
}

TAboutForm::TAboutForm(QWidget* MainWindow)
    : QDialog(MainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this)) {
  setWindowTitle("About");
  setFixedSize(404, 257);
  setFont(DetectorFont("Segoe UI", 9));
  auto* icon = new QLabel(this);
  icon->setGeometry(320, 16, 65, 64);
  icon->setPixmap(QPixmap::fromImage(ProgramIcon()));
  auto* name = new QLabel("Kovantis (QVT)", this);
  name->setFont(DetectorFont("Segoe UI", 10, /*Bold=*/true));
  name->move(17, 16);
  name->adjustSize();
  auto* version = new QLabel("Version: 1.00", this);
  version->move(17, 32);
  version->adjustSize();
  Memo1->setGeometry(17, 123, 368, 126);
  Memo1->setReadOnly(true);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setPlainText(AboutText());
  QPalette silver = Memo1->palette();
  silver.setColor(QPalette::Base, QColor(192, 192, 192));
  Memo1->setPalette(silver);
}

}  // namespace qvt
