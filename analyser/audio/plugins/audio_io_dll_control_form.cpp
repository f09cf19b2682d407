// The audio-I/O library selection window on Qt Widgets.
#include "analyser/audio/plugins/audio_io_dll_control_form.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"

namespace {

// Builds a dialog with an input row, an output row and a read-only report, and passes its events
// to control_. Showing the window fills the edits from the machine settings; OK writes them back,
// while Cancel closes without writing. The file selector and the info buttons both run a library
// test and then show its report. Text is converted between QString and the analyser's 8-bit form
// wherever it passes between the edits and control_.
constexpr int kHelpContext = 235;
// One less than the 256 bytes WriteSettings allows for each text, which leaves room for the NUL.
constexpr int kMaxChars = 255;

// The edit has no parent yet; the grid in MakeDirectionRow gives it one and with that an owner.
QLineEdit* MakeEdit(const char* objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  edit->setMaxLength(kMaxChars);
  return edit;
}

QPushButton* MakeButton(const char* caption, const char* hint) {
  auto* button = new QPushButton(caption);
  if (hint) button->setToolTip(hint);
  return button;
}

std::string Text(const QLineEdit* edit) { return QStringToAnalyserText(edit->text()); }

}  // namespace

TAudioIODLLControlForm::TAudioIODLLControlForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AudioIODLLControlForm");
  setWindowTitle("Audio-I/O-DLL Selection for Audalyx");
  // The edits must exist before the MakeDirectionRow calls below, which put these pointers into
  // their grids.
  Ed_InputDLLName = MakeEdit("Ed_InputDLLName");
  Ed_InputStreamID = MakeEdit("Ed_InputStreamID");
  Ed_OutputDLLName = MakeEdit("Ed_OutputDLLName");
  Ed_OutputStreamID = MakeEdit("Ed_OutputStreamID");
  Mem_TestResult = new QPlainTextEdit;
  Mem_TestResult->setObjectName("Mem_TestResult");
  Mem_TestResult->setReadOnly(true);

  auto* ok = MakeButton("OK", nullptr);
  auto* cancel = MakeButton("Cancel", nullptr);
  auto* help = MakeButton("&Help", nullptr);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpContext); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeDirectionRow(true));
  layout->addWidget(MakeDirectionRow(false));
  layout->addWidget(Mem_TestResult, 1);
  layout->addLayout(buttons);
  resize(520, 300);
}

namespace {
// Becomes null by itself when the form is destroyed, so Instance then makes a new window instead
// of returning a dangling pointer.
QPointer<TAudioIODLLControlForm> TheForm;
}  // namespace

// The owner counts only in the call that makes the window; later calls ignore it.
TAudioIODLLControlForm* TAudioIODLLControlForm::Instance(QWidget* owner) {
  if (TheForm == nullptr) TheForm = new TAudioIODLLControlForm(owner);
  return TheForm;
}

TAudioIODLLControlForm* TAudioIODLLControlForm::Existing() { return TheForm; }

QWidget* TAudioIODLLControlForm::MakeDirectionRow(bool input) {
  auto* row = new QWidget;
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* chooser = MakeButton("..", "file selector");
  auto* info = MakeButton("?", "show info or open Control Panel");
  chooser->setObjectName(input ? "Btn_InputDLLSelect" : "Btn_OutputDLLSelect");
  info->setObjectName(input ? "Btn_InputDLLInfo" : "Btn_OutputDLLInfo");
  for (QPushButton* b : {chooser, info}) b->setFixedWidth(28);
  grid->addWidget(new QLabel(input ? "Input DLL" : "Output DLL"), 0, 0);
  grid->addWidget(input ? Ed_InputDLLName : Ed_OutputDLLName, 0, 1);
  grid->addWidget(chooser, 0, 2);
  grid->addWidget(info, 0, 3);
  grid->addWidget(new QLabel("Stream ID"), 1, 0);
  grid->addWidget(input ? Ed_InputStreamID : Ed_OutputStreamID, 1, 1);
  // The direction is captured by value, because the click comes long after this call has returned.
  connect(chooser, &QPushButton::clicked, this, [this, input] { ChooseFile(input); });
  connect(info, &QPushButton::clicked, this, [this, input] { TestWithControlPanel(input); });
  return row;
}

// The window is reused, so filling the edits at each showing replaces texts that were left behind
// by Cancel.
void TAudioIODLLControlForm::showEvent(QShowEvent* event) {
  const T_AudioIODllNames names = CAudioIODllControl::ReadSettings();
  Ed_InputDLLName->setText(AnalyserTextToQString(names.InputDll.c_str()));
  Ed_InputStreamID->setText(AnalyserTextToQString(names.InputStreamID.c_str()));
  Ed_OutputDLLName->setText(AnalyserTextToQString(names.OutputDll.c_str()));
  Ed_OutputStreamID->setText(AnalyserTextToQString(names.OutputStreamID.c_str()));
  QDialog::showEvent(event);
}

void TAudioIODLLControlForm::OnOK() {
  // The order must follow the fields of T_AudioIODllNames. All four are strings, so a swapped pair
  // would still compile.
  CAudioIODllControl::WriteSettings({Text(Ed_InputDLLName), Text(Ed_InputStreamID),
                                     Text(Ed_OutputDLLName), Text(Ed_OutputStreamID)});
  accept();
}

// Libraries here are shared objects; ".dll" names of older settings are offered as well.
void TAudioIODLLControlForm::ChooseFile(bool input) {
  QLineEdit* edit = input ? Ed_InputDLLName : Ed_OutputDLLName;
  QFileDialog dialog(this, QString::fromStdString(CAudioIODllControl::FileSelectorTitle(input)),
                     QApplication::applicationDirPath(), "Audio-I/O-DLLs (*.so *.dll *.DLL *.SO)");
  dialog.setObjectName("AudioIODLLFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // A name typed without a suffix gets this one: "radio" becomes "radio.so".
  dialog.setDefaultSuffix("so");
  // An absolute path also moves the dialog to that library's folder; with an empty edit it stays
  // in the application's folder.
  if (!edit->text().isEmpty()) dialog.selectFile(edit->text());
  // Cancelling leaves both the edit and the last report as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  TakeChosenFile(input, dialog.selectedFiles().first());
}

bool TAudioIODLLControlForm::TakeChosenFile(bool input, const QString& path) {
  const bool loaded = control_.TestDll(QStringToAnalyserText(path), false, this);
  // Shown before the result is looked at, so that the reason for a refusal appears too.
  ShowLines();
  // Only the edit changes here; the settings follow when OK is pressed.
  if (loaded) (input ? Ed_InputDLLName : Ed_OutputDLLName)->setText(path);
  return loaded;
}

void TAudioIODLLControlForm::TestWithControlPanel(bool input) {
  // The name comes from the edit, so a library can be tested before it is saved. The result is not
  // needed, as the report tells it.
  control_.TestDll(Text(input ? Ed_InputDLLName : Ed_OutputDLLName), true, this);
  ShowLines();
}

void TAudioIODLLControlForm::ShowLines() {
  Mem_TestResult->clear();
  for (const std::string& line : control_.Lines()) {
    Mem_TestResult->appendPlainText(AnalyserTextToQString(line.c_str()));
  }
}
