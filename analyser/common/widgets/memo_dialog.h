// The memo dialog: a multi-line text with a caption and an information line, read-only or
// editable, with OK, Cancel and up to two extra buttons of the caller's choosing. The form is made
// for each run (no owner) and destroyed after it. GUI thread, modal.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

inline constexpr int MEMO_READ_ONLY = 0x1;  // options: the text cannot be edited

inline constexpr int MEMO_RESULT_OK = 1;
inline constexpr int MEMO_RESULT_CANCEL = 2;
inline constexpr int MEMO_RESULT_BUTTON1 = 11;
inline constexpr int MEMO_RESULT_BUTTON2 = 12;

class TMemoForm : public QDialog {
 public:
  TMemoForm();

  void BitBtn1Click();
  void BitBtn2Click();
  void UBtn1Click();
  void UBtn2Click();
  // Places the visible buttons side by side along the bottom, equally wide, 4 pixels apart.
  void FormResize();

  QLabel* Lab_InfoText;
  QPlainTextEdit* Memo1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* UBtn1;
  QPushButton* UBtn2;
  int iResultCode = MEMO_RESULT_CANCEL;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Close(int code, int result);
};

// The memo form of the current run; null between runs.
extern QPointer<TMemoForm> MemoForm;

// Shows text (Windows-1252, in and out; size: its buffer) under caption and info; extra button 1
// and 2 with their captions when given. On OK or an extra button the text (at most size - 1
// characters; line ends as the given text had them) is copied back. MEMO_RESULT_OK,
// MEMO_RESULT_CANCEL (also for the close box), MEMO_RESULT_BUTTON1 or MEMO_RESULT_BUTTON2.
int RunMemoDialog(const char* caption, const char* info, int options, const char* button1,
                  const char* button2, char* text, int size);
