#include "analyser/main/macro_button_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/main/hotkey_codes.h"
#include "analyser/main/splash_screen.h"

namespace {

constexpr int kTextLength = 255;  // characters of the expression and the command fields
constexpr int kHelpTopic = 162;

// The decimal number of a text; 0 when it is empty or not a whole number.
int DecimalOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

TMacroButtonEditor::TMacroButtonEditor(QWidget* owner) : QDialog(owner) {
  setObjectName("MacroButtonEditor");
  FormCreate();
}

void TMacroButtonEditor::FormCreate() {
  SplashScreen_SetTexts(nullptr, "creating Macro Button editor");
  setWindowTitle("Macro Button Editor");
  auto* grid = new QGridLayout(this);
  Lab_ExpressionInfo =
      Named(new QLabel("Variable String Expression for Button Text"), "Lab_ExpressionInfo");
  Ed_CaptionStringExprs = Named(new QLineEdit, "Ed_CaptionStringExprs");
  Ed_CaptionStringExprs->setToolTip("enter an expression, or a fixed text in double quotes here");
  auto* commandLabel = new QLabel("Interpreter Command(s) to be executed on click");
  Ed_CommandsOnClick = Named(new QLineEdit, "Ed_CommandsOnClick");
  Ed_CommandsOnClick->setToolTip("enter an interpreter command here (details in the help system)");
  Chk_UpdatePeriodically =
      Named(new QCheckBox("evaluate and update caption periodically"), "Chk_UpdatePeriodically");
  Lab_Hotkey = Named(new QLabel("Hotkey (decimal keyboard code) : "), "Lab_Hotkey");
  Ed_Hotkey = Named(new QLineEdit, "Ed_Hotkey");
  Ed_Hotkey->setToolTip(
      "erase this fields and press the desired hotkey to detect the keyboard code");
  Ed_Hotkey->installEventFilter(this);
  Lab_KeyName = Named(new QLabel, "Lab_KeyName");
  Chk_HotkeyAlwaysActive =
      Named(new QCheckBox("hotkey always active, regardless of keyboard focus"),
            "Chk_HotkeyAlwaysActive");
  auto* ok = Named(new QPushButton("OK"), "Btn_Ok");
  auto* cancel = Named(new QPushButton("Cancel"), "Btn_Cancel");
  auto* help = Named(new QPushButton("Help"), "BitBtn1");
  ok->setDefault(true);
  for (QPushButton* b : {cancel, help}) b->setAutoDefault(false);
  grid->addWidget(Lab_ExpressionInfo, 0, 0, 1, 4);
  grid->addWidget(Ed_CaptionStringExprs, 1, 0, 1, 4);
  grid->addWidget(commandLabel, 2, 0, 1, 4);
  grid->addWidget(Ed_CommandsOnClick, 3, 0, 1, 4);
  grid->addWidget(Chk_UpdatePeriodically, 4, 0, 1, 4);
  grid->addWidget(Lab_Hotkey, 5, 0);
  grid->addWidget(Ed_Hotkey, 5, 1);
  grid->addWidget(Lab_KeyName, 5, 2, 1, 2);
  grid->addWidget(Chk_HotkeyAlwaysActive, 6, 0, 1, 4);
  grid->addWidget(ok, 7, 1);
  grid->addWidget(cancel, 7, 2);
  grid->addWidget(help, 7, 3);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Ed_Hotkey, &QLineEdit::textChanged, this, [this] { Ed_HotkeyChange(); });
  resize(420, sizeHint().height());
  SplashScreen_SetTexts(nullptr, "created Macro Button editor");
}

void TMacroButtonEditor::SetMode(int mode) {
  if (mode != MACRO_EDIT_BUTTON && mode != MACRO_EDIT_MENU_ITEM) return;
  const bool button = mode == MACRO_EDIT_BUTTON;
  setWindowTitle(button ? "Macro Button Editor" : "Menu Item Editor");
  Lab_ExpressionInfo->setText(button ? "Variable String Expression for Button Text"
                                     : "Variable String Expression for Menu Item");
  Chk_UpdatePeriodically->setVisible(button);
  Lab_Hotkey->setVisible(button);
  Ed_Hotkey->setVisible(button);
  Chk_HotkeyAlwaysActive->setVisible(true);
}

void TMacroButtonEditor::Fill(const T_MacroButton& d) {
  for (QLineEdit* edit : {Ed_CaptionStringExprs, Ed_CommandsOnClick})
    edit->setMaxLength(kTextLength);
  Ed_CaptionStringExprs->setText(AnalyserTextToQString(d.Exprs));
  Ed_CommandsOnClick->setText(AnalyserTextToQString(d.Commands));
  Chk_UpdatePeriodically->setChecked((d.Options & 0x2) != 0);
  Ed_Hotkey->setText(d.Hotkey > 0 ? QString::number(d.Hotkey) : QString());
  Ed_HotkeyChange();
  Chk_HotkeyAlwaysActive->setChecked((d.Options & 0x8) != 0);
}

void TMacroButtonEditor::Store(T_MacroButton* d) const {
  SafeStrCopy(d->Exprs, QStringToAnalyserText(Ed_CaptionStringExprs->text()).c_str(),
              sizeof d->Exprs);
  SafeStrCopy(d->Commands, QStringToAnalyserText(Ed_CommandsOnClick->text()).c_str(),
              sizeof d->Commands);
  int options = d->Options & ~(0x2 | 0x8);
  if (Chk_UpdatePeriodically->isChecked()) options |= 0x2;
  if (Chk_HotkeyAlwaysActive->isChecked()) options |= 0x8;
  d->Options = options | 0x1;  // the caption is evaluated at the next refresh
  d->Hotkey = DecimalOrZero(Ed_Hotkey->text());
}

bool TMacroButtonEditor::Edit(const char* title, int mode, T_MacroButton* d) {
  SetMode(mode);
  if (title != nullptr) setWindowTitle(AnalyserTextToQString(title));
  Fill(*d);
  if (exec() != QDialog::Accepted) return false;
  Store(d);
  return true;
}

void TMacroButtonEditor::Ed_HotkeyKeyUp(int key, Qt::KeyboardModifiers shift) {
  if (!Ed_Hotkey->text().isEmpty() || !Ed_Hotkey->hasFocus()) return;
  if (key == 8 || key == 46) return;  // Backspace and Delete erase the field
  Ed_Hotkey->setText(QString::number(HotkeyCodeWithModifiers(key, shift)));
}

void TMacroButtonEditor::Ed_HotkeyChange() {
  const char* name = HotkeyName(DecimalOrZero(Ed_Hotkey->text()));
  Lab_KeyName->setText(name ? QString(" = ") + name : QString());
}

void TMacroButtonEditor::BitBtn1Click() { HELP_ShowHelpContext(kHelpTopic); }

bool TMacroButtonEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Ed_Hotkey && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyFromQtKey(key->key());
    if (code != 0 && !key->isAutoRepeat()) Ed_HotkeyKeyUp(code, key->modifiers());
  }
  return QDialog::eventFilter(watched, event);
}
