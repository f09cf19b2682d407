/*
 * RunInputBox makes a TInputBox on the stack, runs its nested event loop with exec and passes on
 * how it ended as the answer. The Ok handler puts the field's text in text_ before it ends the
 * loop, and RunInputBox copies that text to the caller's buffer afterwards. g_running is set
 * across the loop, because events served inside it can call RunInputBox again.
 */
#include "analyser/common/widgets/input_box.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 200;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 24;
constexpr int kMaximumText = INPUT_BOX_TEXT_SIZE - 1;

bool g_running = false;

// The box: its own background and labels painted, the buttons and the field placed by pixels.
class TInputBox : public QDialog {
 public:
  TInputBox(QWidget* owner, const char* caption, const char* first, const char* second,
            const char* initial, int flags, int helpContext)
      : QDialog(owner),
        first_(AnalyserTextToQString(first)),
        second_(AnalyserTextToQString(second)) {
    setWindowTitle(AnalyserTextToQString(caption));
    setFixedSize(kWidth, kHeight);
    // Without help the two buttons lie 64 pixels apart: Ok at (500 + 64 - 256) / 2 = 154, Cancel
    // at 500 - 64 - 154 = 282. With help the three lie 32 pixels apart, at 122, 218 and 314.
    int okX = helpContext ? (kWidth - 256) / 2 : (kWidth + kButtonWidth - 256) / 2;
    int cancelX = helpContext ? (kWidth - kButtonWidth) / 2 : kWidth - kButtonWidth - okX;
    QPushButton* ok = Button("Ok", okX);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
      text_ = field_->text().left(kMaximumText);
      done(1);
    });
    connect(Button("Cancel", cancelX), &QPushButton::clicked, this, [this] { done(2); });
    if (helpContext) {
      connect(Button("Help", kWidth - kButtonWidth - okX), &QPushButton::clicked, this,
              [helpContext] { HELP_ShowHelpContext(helpContext); });
    }
    field_ = new QLineEdit(this);
    field_->setObjectName("field");
    field_->setGeometry(16, kHeight - 112, kWidth - 40, 24);
    field_->setMaxLength(kMaximumText);
    if (flags & INPUT_BOX_DIGITS_ONLY) {
      // The field owns the validator. The pattern also matches an empty text, so the last digit
      // can be deleted.
      field_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field_));
    }
    field_->setText(AnalyserTextToQString(initial).left(kMaximumText));
    field_->setFocus();
  }

  const QString& Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (width() <= 50 || height() <= 50) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(224, 224, 240));
    painter.setPen(Qt::black);
    QFontMetrics metrics(font());
    // drawText takes the baseline; adding the ascent makes 8 and 32 the tops of the two lines.
    painter.drawText(16, 8 + metrics.ascent(), first_);
    painter.drawText(16, 32 + metrics.ascent(), second_);
  }

 private:
  QPushButton* Button(const char* caption, int x) {
    QPushButton* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    // Without this a focused Cancel or Help would become the default button and take Return away
    // from Ok.
    button->setAutoDefault(false);
    button->setGeometry(x, kHeight - 80, kButtonWidth, kButtonHeight);
    return button;
  }

  QString first_, second_, text_;
  QLineEdit* field_ = nullptr;
};

}  // namespace

int RunInputBox(QWidget* owner, const char* caption, const char* firstLabel,
                const char* secondLabel, const char* initialText, int flags, char* result, int size,
                int helpContext) {
  if (!owner || g_running) return 2;
  g_running = true;
  TInputBox box(owner, caption, firstLabel, secondLabel, initialText, flags, helpContext);
  box.setObjectName("InputBox");
  int answer = box.exec();  // the close button rejects: 0
  g_running = false;
  // Answers 0 and 2 leave result as the caller filled it.
  if (answer == 1 && result) SafeStrCopy(result, QStringToAnalyserText(box.Text()).c_str(), size);
  return answer;
}
