/*
 * Builds the about box and runs it modally from the main window's menu handler. AbtForm_Run
 * creates the dialog, waits in exec until it is closed and then deletes it. The build date and
 * paths are filled in by showEvent, so they are read when the box appears and not when it is
 * built. The AbtForm pointer doubles as the sign that a box is open.
 */
#include "analyser/main/about_form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "analyser/common/window_text.h"
#include "analyser/main/main_window.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"

QPointer<TAbtForm> AbtForm;

namespace {

const char* const kInfo =
    "Audalyx - audio analyser, spectrum display and signal processor\n"
    "of the radio-meteor observation station.\n"
    "\n"
    "This program is given away free of charge, without any warranty:\n"
    "use it at your own risk. It must not be sold.\n"
    "\n"
    "Built on Qt, ALSA, JACK, libjpeg, stb_image_write, libresample,\n"
    "libogg, libvorbis, libcurl and zlib; thanks to their authors.\n"
    "Thanks to all observers who reported faults and ideas.\n";

}  // namespace

// The dialog is the parent of all its widgets, so Qt deletes them with it.
TAbtForm::TAbtForm(QWidget* owner) : QDialog(owner) {
  setObjectName("AbtForm");
  setWindowTitle("About...");
  auto* layout = new QVBoxLayout(this);
  Lab_Compiled = new QLabel(this);
  Lab_Compiled->setObjectName("Lab_Compiled");
  layout->addWidget(Lab_Compiled);
  Label2 = new QLabel("", this);
  Label2->setObjectName("Label2");
  layout->addWidget(Label2);
  Mem_Info = new QPlainTextEdit(kInfo, this);
  Mem_Info->setObjectName("Mem_Info");
  Mem_Info->setReadOnly(true);
  // The stretch factors 3 and 1 share out spare height between the two text fields.
  layout->addWidget(Mem_Info, 3);
  MemoPaths = new QPlainTextEdit(this);
  MemoPaths->setObjectName("MemoPaths");
  MemoPaths->setReadOnly(true);
  layout->addWidget(MemoPaths, 1);
  Btn_OK = new QPushButton("Ok", this);
  Btn_OK->setObjectName("Btn_OK");
  Btn_OK->setDefault(true);
  layout->addWidget(Btn_OK, 0, Qt::AlignHCenter);
  connect(Btn_OK, &QPushButton::clicked, this, &TAbtForm::Btn_OKClick);
  resize(460, 360);
}

void TAbtForm::FormActivate() {
  Lab_Compiled->setText(CFG_CompilationDate());
  // Cleared first, because another show event would otherwise append the two lines again.
  MemoPaths->clear();
  MemoPaths->appendPlainText(
      AnalyserTextToQString(("Exec: " + StartupState.szProgramPath).c_str()));
  MemoPaths->appendPlainText(
      AnalyserTextToQString((std::string("Data: ") + DataFilesFolder).c_str()));
}

void TAbtForm::Btn_OKClick() { accept(); }

void TAbtForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void AbtForm_Run(QWidget* owner) {
  // exec runs its own event loop, so a second call can arrive while the first is still waiting
  // there.
  if (AbtForm != nullptr) return;
  AbtForm = new TAbtForm(owner);
  AbtForm->exec();
  // The QPointer becomes null once the dialog is gone, which allows the next run. Had the dialog
  // already been destroyed, this would delete null, which does nothing.
  delete AbtForm.data();
}

void TAudalyx::About1Click() { AbtForm_Run(this); }
