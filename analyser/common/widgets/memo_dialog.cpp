/*
 * RunMemoDialog makes a TMemoForm, fills it, blocks in exec and deletes it again, so nothing
 * carries over from one run to the next. Each button handler goes through Close, which records a
 * result code and ends the loop with Accepted or Rejected. Accepted decides whether the text is
 * copied back, while iResultCode tells which button it was.
 */
#include "analyser/common/widgets/memo_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

QPointer<TMemoForm> MemoForm;

namespace {

constexpr int kButtonHeight = 25;
constexpr int kInfoHeight = 18;

QPushButton* MakeButton(TMemoForm* form, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, form);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// The text with CR LF line ends made LF (the memo's own), and back.
QString ToMemoText(const char* text) { return AnalyserTextToQString(text).replace("\r\n", "\n"); }
// Works on a copy, as replace changes the string in place. With crlf set, "a\nb" becomes "a\r\nb".
std::string FromMemoText(const QString& text, bool crlf) {
  return QStringToAnalyserText(crlf ? QString(text).replace("\n", "\r\n") : text);
}

}  // namespace

TMemoForm::TMemoForm() {
  setObjectName("MemoForm");
  setWindowTitle("MemoForm");
  Lab_InfoText = new QLabel("info", this);
  Lab_InfoText->setObjectName("Lab_InfoText");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setFont(QFont("Liberation Mono", 9));
  BitBtn1 = MakeButton(this, "BitBtn1", "&OK");
  BitBtn2 = MakeButton(this, "BitBtn2", "&Cancel");
  UBtn1 = MakeButton(this, "UBtn1", "#1");
  UBtn2 = MakeButton(this, "UBtn2", "#2");
  connect(BitBtn1, &QPushButton::clicked, this, &TMemoForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TMemoForm::BitBtn2Click);
  connect(UBtn1, &QPushButton::clicked, this, &TMemoForm::UBtn1Click);
  connect(UBtn2, &QPushButton::clicked, this, &TMemoForm::UBtn2Click);
  resize(480, 320);
}

void TMemoForm::Close(int code, int result) {
  // exec can only tell accepted from rejected, so the exact button is kept here.
  iResultCode = code;
  done(result);
}

void TMemoForm::BitBtn1Click() { Close(MEMO_RESULT_OK, QDialog::Accepted); }
void TMemoForm::BitBtn2Click() { Close(MEMO_RESULT_CANCEL, QDialog::Rejected); }
void TMemoForm::UBtn1Click() { Close(MEMO_RESULT_BUTTON1, QDialog::Accepted); }
void TMemoForm::UBtn2Click() { Close(MEMO_RESULT_BUTTON2, QDialog::Accepted); }

void TMemoForm::FormResize() {
  QPushButton* const buttons[] = {BitBtn1, BitBtn2, UBtn1, UBtn2};
  int k = 0;
  // isVisibleTo ignores whether the form itself is on screen yet; isVisible would be false for all
  // buttons before the form is shown.
  for (QPushButton* b : buttons) k += b->isVisibleTo(this) ? 1 : 0;
  if (k < 1) k = 1;
  // At a width of 480 with four buttons each gets (480 - 16 - 4) / 4 = 115 pixels.
  const int w = (width() - 4 * k - 4) / k;
  const int top = height() - kButtonHeight - 2;
  int left = 2;
  for (QPushButton* b : buttons) {
    if (!b->isVisibleTo(this)) continue;
    b->setGeometry(left, top, w, kButtonHeight);
    left += w + 4;
  }
  Lab_InfoText->setGeometry(4, 2, width() - 8, kInfoHeight);
  // At a height of 320 top is 293, so the memo runs from 22 to 289 and leaves 4 pixels above the
  // buttons.
  Memo1->setGeometry(2, kInfoHeight + 4, width() - 4, top - kInfoHeight - 8);
}

void TMemoForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TMemoForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing or hiding an extra button does not resize the form, so the row is laid out again here.
  FormResize();
}

int RunMemoDialog(const char* caption, const char* info, int options, const char* button1,
                  const char* button2, char* text, int size) {
  if (MemoForm == nullptr) MemoForm = new TMemoForm();
  TMemoForm* form = MemoForm;
  if (form == nullptr) return 0;
  form->setWindowTitle(AnalyserTextToQString(caption));
  form->Lab_InfoText->setText(AnalyserTextToQString(info));
  // A single CR LF is enough to give every line end CR LF on the way back.
  const bool crlf = text != nullptr && std::string(text).find("\r\n") != std::string::npos;
  form->Memo1->setPlainText(ToMemoText(text));
  form->UBtn1->setVisible(button1 != nullptr);
  if (button1 != nullptr) form->UBtn1->setText(AnalyserTextToQString(button1));
  form->UBtn2->setVisible(button2 != nullptr);
  if (button2 != nullptr) form->UBtn2->setText(AnalyserTextToQString(button2));
  form->Memo1->setReadOnly((options & MEMO_READ_ONLY) != 0);
  // The window's close button does not pass through Close, so this value is what such a run
  // returns.
  form->iResultCode = MEMO_RESULT_CANCEL;
  const bool ok = form->exec() == QDialog::Accepted;
  const int code = form->iResultCode;
  if (ok && text != nullptr && size > 0)
    SafeStrCopy(text, FromMemoText(form->Memo1->toPlainText(), crlf).c_str(), size);
  // Also sets MemoForm to null, which makes the next run build a new form.
  delete form;
  return code;
}
