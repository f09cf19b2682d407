/*
 * Runs a small modal dialog that edits a text, an int, or a text plus a yes/no option. The three
 * runners share one path: the start text goes into a std::string, the form is made if missing, set
 * up and executed, and the result reaches the caller's buffer only on OK. The form is deleted
 * after each run, so an accept test set for one run does not carry over to the next. The form and
 * its owner are held in QPointers, which read null once the object is destroyed.
 */
#include "analyser/common/widgets/string_edit_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

QPointer<TStringEditForm> StringEditForm;

namespace {

constexpr int kWidth = 180;  // the designed width, kept for lengths up to 20
constexpr int kHeight = 118;
constexpr int kMaxWidth = 620;
const char* const kRefusedStyle = "QLineEdit { background-color: #FFC0C0; }";

QPointer<QWidget> g_owner;

// A whole number in the int range, blanks around it allowed.
bool ParseInt(const std::string& text, int* value) {
  const char* first = text.c_str();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  // std::from_chars takes a minus sign but no plus, so the plus is skipped by hand.
  if (first < last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, *value);
  // The end check refuses trailing characters: for "12a" the parse stops at the a, short of last.
  // With a 32-bit int, 2147483648 fails through error as out of range.
  return error == std::errc() && end == last && first < last;
}

// Runs the form on a start text from the buffer; the edited text back on OK. The form is deleted
// afterwards, so the next run makes it again.
bool RunOnBuffer(char* text, int maxLength,
                 const std::function<bool(TStringEditForm*, std::string&)>& run) {
  std::string edited = text != nullptr ? text : "";
  TStringEditForm* form = StringEdit_EnsureForm();
  const bool ok = run(form, edited);
  if (ok && text != nullptr) SafeStrCopy(text, edited.c_str(), maxLength + 1);
  delete StringEditForm.data();
  return ok;
}

}  // namespace

TStringEditForm::TStringEditForm(QWidget* owner) : QDialog(owner) {
  setObjectName("StringEditForm");
  setWindowTitle("StringEditForm");
  Label = new QLabel(this);
  Label->setObjectName("Label");
  Label->setGeometry(8, 4, kWidth - 16, 16);
  Edit = new QLineEdit(this);
  Edit->setObjectName("Edit");
  Edit->setGeometry(8, 22, kWidth - 16, 22);
  // textEdited fires for the user's typing but not for setText(), so the red of a refused text
  // goes at the next edit, and Fill has to clear it itself.
  connect(Edit, &QLineEdit::textEdited, this, [this] { Edit->setStyleSheet(QString()); });
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(8, 48, kWidth - 16, 18);
  // Each entry holds the address of a button member, so the loop can store the new button in it.
  // The buttons are 52 wide and 4 apart: 8 + 52 + 4 = 64, and the last ends at 120 + 52 = 172, 8
  // short of kWidth.
  const struct {
    QPushButton** button;
    const char *name, *caption;
    int x;
  } buttons[] = {{&Btn_Ok, "Btn_Ok", "&OK", 8},
                 {&Btn_Cancel, "Btn_Cancel", "&Cancel", 64},
                 {&Btn_Help, "Btn_Help", "&Help", 120}};
  for (const auto& b : buttons) {
    *b.button = new QPushButton(b.caption, this);
    (*b.button)->setObjectName(b.name);
    (*b.button)->setAutoDefault(false);
    (*b.button)->setGeometry(b.x, kHeight - 30, 52, 24);
  }
  // With autoDefault off above, OK stays the default button when the focus moves to Cancel or
  // Help.
  Btn_Ok->setDefault(true);
  connect(Btn_Ok, &QPushButton::clicked, this, &TStringEditForm::OkClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Btn_Help, &QPushButton::clicked, this, &TStringEditForm::Btn_HelpClick);
  resize(kWidth, kHeight);
}

void TStringEditForm::Fill(const char* caption, const char* label, int helpContext, int maxLength,
                           const std::string& text) {
  setWindowTitle(AnalyserTextToQString(caption));
  Label->setText(AnalyserTextToQString(label));
  // A maxLength of 0 or less falls back to 32767, QLineEdit's own default limit.
  Edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
  Edit->setText(AnalyserTextToQString(text.c_str()));
  Edit->setStyleSheet(QString());
  helpContext_ = helpContext;
  Btn_Help->setEnabled(helpContext > 0);
}

bool TStringEditForm::RunModal(std::string& text) {
  if (exec() != QDialog::Accepted) return false;
  text = QStringToAnalyserText(Edit->text());
  return true;
}

void TStringEditForm::FitWidth(int designed) {
  int width = std::max(designed, Label->sizeHint().width() + 16);
  // isHidden() rather than isVisible(): the form is not shown yet, so isVisible() would be false
  // even for a check box that will appear.
  if (!CheckBox1->isHidden()) width = std::max(width, CheckBox1->sizeHint().width() + 16);
  // A label needing 700 gives 716 with the margins, cut to 620; a designed width above kMaxWidth
  // would be kept.
  width = std::min(width, std::max(designed, kMaxWidth));
  for (QWidget* row : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Edit),
                       static_cast<QWidget*>(CheckBox1)})
    row->resize(width - 16, row->height());
  resize(width, kHeight);
}

bool TStringEditForm::SetupForString(const char* caption, const char* label, int helpContext,
                                     int maxLength, std::string& text) {
  Fill(caption, label, helpContext, maxLength, text);
  CheckBox1->hide();
  // The check box is hidden first because FitWidth reads that state. Length 20 would give 176,
  // less than the designed 180, while 21 gives 184 and 100 gives 816, cut to 620.
  FitWidth(maxLength > 20 ? std::min(8 * maxLength + 16, kMaxWidth) : kWidth);
  return RunModal(text);
}

bool TStringEditForm::SetupForStringWithOption(const char* caption, const char* label,
                                               int helpContext, int maxLength, std::string& text,
                                               int* checked, const char* checkCaption) {
  Fill(caption, label, helpContext, maxLength, text);
  CheckBox1->setVisible(checkCaption != nullptr);
  if (checkCaption != nullptr) CheckBox1->setText(AnalyserTextToQString(checkCaption));
  CheckBox1->setChecked(checked != nullptr && *checked != 0);
  FitWidth(kWidth);
  if (!RunModal(text)) return false;
  if (checked != nullptr) *checked = CheckBox1->isChecked() ? 1 : 0;
  return true;
}

void TStringEditForm::SetAcceptTest(std::function<bool(const std::string&)> test) {
  acceptTest_ = std::move(test);
}

void TStringEditForm::Btn_HelpClick() {
  if (helpContext_ > 0) HELP_ShowHelpContext(helpContext_);
}

void TStringEditForm::OkClick() {
  // The test gets the text in the same conversion that RunModal hands back. Returning without
  // accept() keeps exec() running, so the user can correct the text.
  if (acceptTest_ && !acceptTest_(QStringToAnalyserText(Edit->text()))) {
    Edit->setStyleSheet(kRefusedStyle);
    Edit->setFocus();
    return;
  }
  accept();
}

void StringEdit_SetOwner(QWidget* owner) { g_owner = owner; }

TStringEditForm* StringEdit_EnsureForm() {
  if (StringEditForm == nullptr) StringEditForm = new TStringEditForm(g_owner);
  return StringEditForm;
}

bool RunStringEditDialog(const char* caption, const char* label, char* text, int maxLength,
                         int helpContext) {
  return RunOnBuffer(text, maxLength, [&](TStringEditForm* form, std::string& edited) {
    return form->SetupForString(caption, label, helpContext, maxLength, edited);
  });
}

bool RunIntEditDialog(const char* caption, const char* label, int* value, int helpContext) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value != nullptr ? *value : 0);
  const bool ok = RunOnBuffer(text, 10, [&](TStringEditForm* form, std::string& edited) {
    // Set before SetupForString, which does not return until the dialog closes.
    form->SetAcceptTest([](const std::string& typed) {
      int number = 0;
      return ParseInt(typed, &number);
    });
    return form->SetupForString(caption, label, helpContext, 10, edited);
  });
  int parsed = 0;
  // RunOnBuffer has copied the accepted input back into text, so the number is read from there.
  if (ok && value != nullptr && ParseInt(text, &parsed)) *value = parsed;
  return ok;
}

bool RunStringEditDialogEx(const char* caption, const char* label, const char* checkBoxCaption,
                           int* checked, char* text, int maxLength, int helpContext) {
  return RunOnBuffer(text, maxLength, [&](TStringEditForm* form, std::string& edited) {
    return form->SetupForStringWithOption(caption, label, helpContext, maxLength, edited, checked,
                                          checkBoxCaption);
  });
}
