/*
 * Builds a fixed-size dialog with two centred labels and an OK button that closes it through
 * accept().
 */
#include "datatool/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varigon {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  setFixedSize(468, 309);
  auto* name = new QLabel("Varigon v 5.8");
  name->setStyleSheet("color: teal; font-weight: bold; font-size: 18px;");
  auto* warning = new QLabel("Warning 32 bit Software  run only in this mode");
  warning->setStyleSheet("color: red; font-weight: bold;");
  auto* ok = new QPushButton("OK");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The layout is built on the dialog, so the labels and button added to it become the dialog's
  // children and are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  layout->addWidget(name, 0, Qt::AlignCenter);
  layout->addWidget(warning, 0, Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace varigon
