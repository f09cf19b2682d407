/*
 * Runs the shared check-list form modally over a table of bit masks. ChkList_Run fills the form
 * from its arguments, blocks in exec(), and turns the ticks back into bits only after OK. Since
 * the form is reused, each run sets the title, label, help context, callback and items anew. The
 * table is read again after the dialog closes, so it must stay valid and unchanged until then.
 */
#include "analyser/common/widgets/check_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"
#include "analyser/common/widgets/row_button.h"

QPointer<TChkListF> ChkListF;

namespace {

// The items of the table that are shown: up to the first with mask 0 or an empty text.
int ShownItems(const T_ChkListItem* items) {
  int n = 0;
  // The index is checked before the entry is read, so a full table needs no end marker.
  while (items != nullptr && n < CHKLIST_MAX_ITEMS && items[n].mask != 0 && items[n].text[0] != 0)
    ++n;
  return n;
}

}  // namespace

TChkListF::TChkListF(QWidget* owner) : QDialog(owner) {
  setObjectName("ChkListF");
  setWindowTitle("Select..");
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  layout->addWidget(Label1);
  Clb = new QListWidget(this);
  Clb->setObjectName("Clb");
  layout->addWidget(Clb);
  auto* row = new QHBoxLayout();
  Btn_OK = AddRowButton(this, row, "Btn_OK", "&OK");
  Btn_OK->setDefault(true);
  Btn_Cancel = AddRowButton(this, row, "Btn_Cancel", "&Cancel");
  Btn_Help = AddRowButton(this, row, "Btn_Help", "&Help");
  Btn_Extra = AddRowButton(this, row, "Btn_Extra", "?");
  layout->addLayout(row);
  connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Btn_Help, &QPushButton::clicked, this, &TChkListF::Btn_HelpClick);
  connect(Btn_Extra, &QPushButton::clicked, this, &TChkListF::Btn_ExtraClick);
  resize(420, 360);
}

void TChkListF::Btn_HelpClick() { HELP_ShowHelpContext(iHelpContext); }

void TChkListF::Btn_ExtraClick() {
  // The button is hidden without a callback, but this method is public and can be called directly.
  if (pExtraCallback != nullptr) pExtraCallback(this, Btn_Extra);
}

bool ChkList_Run(const char* title, const char* label, int helpContext, const T_ChkListItem* items,
                 int* bits, const char* extraCaption, T_ChkListCallback callback) {
  TChkListF* form = ChkListF;
  if (form == nullptr) return false;
  form->setWindowTitle(AnalyserTextToQString(title));
  form->Label1->setText(AnalyserTextToQString(label));
  form->iHelpContext = helpContext;
  form->Btn_Help->setEnabled(helpContext > 0);
  form->pExtraCallback = callback;
  const bool extra = extraCaption != nullptr && callback != nullptr;
  form->Btn_Extra->setVisible(extra);
  if (extra) form->Btn_Extra->setText(AnalyserTextToQString(extraCaption));
  const int start = bits != nullptr ? *bits : 0;
  const int n = ShownItems(items);
  form->Clb->clear();
  for (int i = 0; i < n; ++i) {
    // At most 84 characters, also of a text that lacks its NUL.
    const std::string text(items[i].text, strnlen(items[i].text, CHKLIST_TEXT_SIZE - 1));
    // Passing the list as parent appends the item and gives the list its ownership, so clear()
    // deletes it in the next run.
    auto* item = new QListWidgetItem(AnalyserTextToQString(text.c_str()), form->Clb);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState((start & items[i].mask) != 0 ? Qt::Checked : Qt::Unchecked);
  }
  const int answer = form->exec();
  // The owner may have deleted the form while it ran.
  if (answer != QDialog::Accepted || ChkListF == nullptr) return false;
  // Starting from the initial value keeps the bits that no item names. From 0x104, with mask 1
  // ticked and mask 4 unticked, the result goes 0x105, then 0x101.
  int result = start;
  // The callback gets the form and could shorten the list, so the current count limits the loop
  // too. Where items share a bit, the last of them decides it.
  for (int i = 0; i < n && i < form->Clb->count(); ++i) {
    if (form->Clb->item(i)->checkState() == Qt::Checked) {
      result |= items[i].mask;
    } else {
      result &= ~items[i].mask;
    }
  }
  if (bits != nullptr) *bits = result;
  return true;
}
