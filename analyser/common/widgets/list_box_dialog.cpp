/*
 * Keeps one reusable form for picking a line. The caller creates it and fills it with SetItems;
 * RunListBoxDialog then sets the caption, label and help context through Prepare, blocks in exec
 * and reads the selection. As the form stays alive after closing, the list can still be read once
 * exec has returned.
 */
#include "analyser/common/widgets/list_box_dialog.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

// A QPointer turns null by itself when the form is deleted, for instance together with its owner.
QPointer<TListBoxForm> ListBoxForm;

TListBoxForm::TListBoxForm(QWidget* owner) : QDialog(owner) {
  setObjectName("ListBoxForm");
  setWindowTitle("Select XXX");
  resize(320, 300);
  label_ = new QLabel("?", this);
  label_->setObjectName("Label1");
  label_->setGeometry(8, 4, 304, 16);
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox1");
  list_->setGeometry(8, 22, 304, 238);
  list_->setFont(QFont("Liberation Mono", 9));
  const struct {
    const char *name, *caption;
    int x;
  } buttons[] = {{"Btn_OK", "&OK", 8}, {"Btn_Cancel", "&Cancel", 112}, {"Btn_Help", "&Help", 216}};
  // The x position also decides which slot a button gets, so a position changed in the table must
  // be changed in the conditions below too. Three buttons of 96 pixels with gaps of 8 start at 8,
  // 112 and 216 and end at 312.
  for (const auto& b : buttons) {
    QPushButton* button = new QPushButton(b.caption, this);
    button->setObjectName(b.name);
    button->setAutoDefault(false);
    button->setGeometry(b.x, 268, 96, 26);
    if (b.x == 8) connect(button, &QPushButton::clicked, this, &QDialog::accept);
    if (b.x == 112) connect(button, &QPushButton::clicked, this, &QDialog::reject);
    if (b.x == 216) connect(button, &QPushButton::clicked, this, &TListBoxForm::Btn_HelpClick);
  }
}

void TListBoxForm::SetItems(const std::vector<std::string>& lines, int selected) {
  list_->clear();
  for (const std::string& line : lines) list_->addItem(AnalyserTextToQString(line.c_str()));
  list_->setCurrentRow(selected);
}

int TListBoxForm::SelectedIndex() const {
  // In Qt a row can be current, which is the keyboard position, without being selected; such a row
  // counts as no choice.
  return list_->currentItem() != nullptr && list_->currentItem()->isSelected() ? list_->currentRow()
                                                                               : -1;
}

std::string TListBoxForm::SelectedText() const {
  const int row = SelectedIndex();
  return row < 0 ? std::string() : QStringToAnalyserText(list_->item(row)->text());
}

void TListBoxForm::Prepare(const char* caption, const char* label, int helpContext) {
  setWindowTitle(AnalyserTextToQString(caption));
  label_->setText(AnalyserTextToQString(label));
  helpContext_ = helpContext;
}

void TListBoxForm::Btn_HelpClick() { HELP_ShowHelpContext(helpContext_); }

int RunListBoxDialog(const char* caption, const char* label, int helpContext, char* dest) {
  TListBoxForm* form = ListBoxForm;
  if (form == nullptr) return 0;
  form->Prepare(caption, label, helpContext);
  const int answer = form->exec();
  // The event loop in exec can delete the form along with its owner, so the pointer is tested
  // again before form is used.
  if (answer != QDialog::Accepted || ListBoxForm == nullptr || dest == nullptr) return 0;
  if (form->SelectedIndex() < 0) return 0;
  SafeStrCopy(dest, form->SelectedText().c_str(), 255);
  return 1;
}
