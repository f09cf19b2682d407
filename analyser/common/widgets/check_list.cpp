#include "analyser/common/widgets/check_list.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <vector>

#include "analyser/common/window_text.h"

namespace {

QPushButton* AddButton(QDialog* dialog, QHBoxLayout* row, const char* name, const QString& text) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

bool ChkList_Run(QWidget* owner, const char* title, const char* label, int helpContext,
                 const T_ChkListItem* items, uint32_t* bits, const char* extraCaption,
                 void (*extraCallback)()) {
  QDialog dialog(owner);
  dialog.setObjectName("ChkList");
  dialog.setWindowTitle(AnalyserTextToQString(title));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(AnalyserTextToQString(label), &dialog));
  std::vector<std::pair<uint32_t, QCheckBox*>> boxes;
  for (int i = 0; items != nullptr && i < CHKLIST_MAX_ITEMS; ++i) {
    if (items[i].bit == 0 || items[i].text == nullptr || items[i].text[0] == '\0') break;
    char text[CHKLIST_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", items[i].text);
    auto* box = new QCheckBox(AnalyserTextToQString(text), &dialog);
    box->setChecked((*bits & items[i].bit) != 0);
    layout->addWidget(box);
    boxes.emplace_back(items[i].bit, box);
  }
  auto* row = new QHBoxLayout();
  QObject::connect(AddButton(&dialog, row, "Ok", "OK"), &QPushButton::clicked, &dialog,
                   &QDialog::accept);
  QObject::connect(AddButton(&dialog, row, "Cancel", "Cancel"), &QPushButton::clicked, &dialog,
                   &QDialog::reject);
  AddButton(&dialog, row, "Help", "Help")->setEnabled(helpContext > 0);
  if (extraCaption != nullptr && extraCaption[0] != '\0' && extraCallback != nullptr) {
    QObject::connect(AddButton(&dialog, row, "Extra", AnalyserTextToQString(extraCaption)),
                     &QPushButton::clicked, &dialog, [extraCallback] { extraCallback(); });
  }
  layout->addLayout(row);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (const auto& [bit, box] : boxes) {
    if (box->isChecked()) {
      *bits |= bit;
    } else {
      *bits &= ~bit;
    }
  }
  return true;
}
