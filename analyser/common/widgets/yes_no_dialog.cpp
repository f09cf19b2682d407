#include "analyser/common/widgets/yes_no_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyser/common/window_text.h"
#include "analyser/common/widgets/row_button.h"

QPointer<TYesNoForm> YesNoForm;

namespace {

QPushButton* AddButton(TYesNoForm* form, QHBoxLayout* row, const char* name, const char* caption,
                       int result) {
  return AddRowButton(form, row, name, caption, [form, result] { form->done(result); });
}

}  // namespace

TYesNoForm::TYesNoForm(QWidget* owner) : QDialog(owner) {
  setObjectName("YesNoForm");
  setWindowTitle("<important question>");
  auto* layout = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  layout->addWidget(Memo);
  CheckBox = new QCheckBox("stop bugging me", this);
  CheckBox->setObjectName("CheckBox");
  layout->addWidget(CheckBox);
  auto* row = new QHBoxLayout();
  BtnYes = AddButton(this, row, "BtnYes", "&Yes", YESNO_YES);
  BtnYes->setDefault(true);
  BtnNo = AddButton(this, row, "BtnNo", "&No", YESNO_NO);
  BitBtn1 = AddButton(this, row, "BitBtn1", "&Cancel", YESNO_CANCEL);
  layout->addLayout(row);
  resize(360, 200);
}

int YesNo_Run(const char* caption, const char* message, const char* checkBoxCaption,
              int* remembered, int mask) {
  TYesNoForm* form = YesNoForm;
  if (form == nullptr) return YESNO_CANCEL;
  form->setWindowTitle(AnalyserTextToQString(caption));
  form->CheckBox->setVisible(remembered != nullptr);
  if (remembered != nullptr) {
    form->CheckBox->setChecked(mask != 0 ? (*remembered & mask) != 0 : *remembered != 0);
    form->CheckBox->setText(checkBoxCaption != nullptr ? AnalyserTextToQString(checkBoxCaption)
                                                       : QString("remember this answer"));
  }
  form->Memo->setPlainText(AnalyserTextToQString(message).replace("\r\n", "\n"));
  const int answer = form->exec();
  if (YesNoForm == nullptr) return YESNO_CANCEL;  // its owner deleted it meanwhile
  if (remembered != nullptr) {
    const bool ticked = form->CheckBox->isChecked();
    if (mask != 0) {
      *remembered = ticked ? (*remembered | mask) : (*remembered & ~mask);
    } else {
      *remembered = ticked ? 1 : 0;
    }
  }
  return answer == YESNO_YES || answer == YESNO_NO ? answer : YESNO_CANCEL;
}
