// TAudioIODLLControlForm: the window that chooses the audio-I/O libraries for input and output
// with their "Stream ID" texts, tests a library and opens its control panel or about box. The
// logic lives in CAudioIODllControl; this class builds the controls and forwards the events.
#pragma once

#include <QDialog>

#include "analyser/audio/plugins/audio_io_dll_control.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TAudioIODLLControlForm : public QDialog {
 public:
  explicit TAudioIODLLControlForm(QWidget* parent = nullptr);

  // The one window, made on first use as a child of `owner` (the main window), which destroys
  // it and with it the window's own host and library.
  static TAudioIODLLControlForm* Instance(QWidget* owner);
  static TAudioIODLLControlForm* Existing();  // null until made or after it was freed

  // The ".." buttons' work once a file is chosen: the library is tested without its control
  // panel and, when it loads, its path goes into the edit. True when it did.
  bool TakeChosenFile(bool input, const QString& path);
  // The info buttons.
  void TestWithControlPanel(bool input);

  CAudioIODllControl& Control() { return control_; }

  QLineEdit* Ed_InputDLLName;
  QLineEdit* Ed_InputStreamID;
  QLineEdit* Ed_OutputDLLName;
  QLineEdit* Ed_OutputStreamID;
  QPlainTextEdit* Mem_TestResult;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* MakeDirectionRow(bool input);
  void ChooseFile(bool input);
  void OnOK();
  void ShowLines();

  CAudioIODllControl control_;
};
