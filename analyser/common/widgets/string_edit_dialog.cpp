#include "analyser/common/widgets/string_edit_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

namespace {

constexpr int kWidth = 180;  // the designed width, kept for lengths up to 20
constexpr int kHeight = 118;

QPointer<QWidget> g_owner;

class TStringEditForm : public QDialog {
 public:
  explicit TStringEditForm(QWidget* owner) : QDialog(owner) {
    setObjectName("StringEditForm");
    setWindowTitle("StringEditForm");
    label_ = new QLabel(this);
    label_->setObjectName("Label");
    label_->setGeometry(8, 4, kWidth - 16, 16);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("Edit");
    edit_->setGeometry(8, 22, kWidth - 16, 22);
    check_ = new QCheckBox(this);
    check_->setObjectName("CheckBox1");
    check_->setGeometry(8, 48, kWidth - 16, 18);
    Button("Btn_Ok", "&OK", 8, [this] { accept(); })->setDefault(true);
    Button("Btn_Cancel", "&Cancel", 64, [this] { reject(); });
    help_ = Button("Btn_Help", "&Help", 120, [this] { HELP_ShowHelpContext(helpContext_); });
    resize(kWidth, kHeight);
  }

  // Fills the form; the check box with a caption only.
  void Setup(const char* caption, const char* label, int helpContext, int maxLength,
             const char* text, const char* checkCaption, const int* checked) {
    setWindowTitle(AnalyserTextToQString(caption));
    label_->setText(AnalyserTextToQString(label));
    edit_->setMaxLength(maxLength > 0 ? maxLength : 32767);
    edit_->setText(AnalyserTextToQString(text));
    check_->setVisible(checkCaption != nullptr);
    if (checkCaption != nullptr) check_->setText(AnalyserTextToQString(checkCaption));
    check_->setChecked(checked != nullptr && *checked != 0);
    helpContext_ = helpContext;
    help_->setEnabled(helpContext > 0);
  }
  void Widen(int maxLength) {
    if (maxLength > 20) resize(std::min(8 * maxLength + 16, 620), height());
  }
  std::string Text() const { return QStringToAnalyserText(edit_->text()); }
  bool Checked() const { return check_->isChecked(); }

 private:
  template <typename F>
  QPushButton* Button(const char* name, const char* caption, int x, F action) {
    QPushButton* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setGeometry(x, kHeight - 30, 52, 24);
    connect(b, &QPushButton::clicked, this, action);
    return b;
  }

  QLabel* label_;
  QLineEdit* edit_;
  QCheckBox* check_;
  QPushButton* help_;
  int helpContext_ = 0;
};

// Runs a form made for this call; the edited text into text on OK.
bool Run(const char* caption, const char* label, const char* checkCaption, int* checked, char* text,
         int maxLength, int helpContext, bool widen) {
  TStringEditForm form(g_owner);
  form.Setup(caption, label, helpContext, maxLength, text != nullptr ? text : "", checkCaption,
             checked);
  if (widen) form.Widen(maxLength);
  if (form.exec() != QDialog::Accepted) return false;
  if (text != nullptr) SafeStrCopy(text, form.Text().c_str(), maxLength + 1);
  if (checked != nullptr) *checked = form.Checked() ? 1 : 0;
  return true;
}

}  // namespace

void StringEdit_SetOwner(QWidget* owner) { g_owner = owner; }

bool RunStringEditDialog(const char* caption, const char* label, char* text, int maxLength,
                         int helpContext) {
  return Run(caption, label, nullptr, nullptr, text, maxLength, helpContext, true);
}

bool RunIntEditDialog(const char* caption, const char* label, int* value, int helpContext) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value != nullptr ? *value : 0);
  if (!RunStringEditDialog(caption, label, text, 10, helpContext)) return false;
  int parsed = 0;
  char rest = 0;
  if (value != nullptr && std::sscanf(text, "%d %c", &parsed, &rest) == 1) *value = parsed;
  return true;
}

bool RunStringEditDialogEx(const char* caption, const char* label, const char* checkBoxCaption,
                           int* checked, char* text, int maxLength, int helpContext) {
  return Run(caption, label, checkBoxCaption, checked, text, maxLength, helpContext, false);
}
