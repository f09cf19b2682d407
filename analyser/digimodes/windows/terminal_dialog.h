// TTerminalDialog ("Digimode Configuration"): the modal dialog that edits one channel's settings,
// its pages built from the control table of terminal_dialog_values.h, with the predefined-mode
// menu and the check of a driver library. Values reach the settings only by OK or Apply. GUI
// thread.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "analyser/digimodes/windows/terminal_dialog_values.h"

class QLabel;
class QTabWidget;
class QWidget;

class TTerminalDialog : public QDialog {
 public:
  explicit TTerminalDialog(QWidget* parent = nullptr);
  ~TTerminalDialog() override;

  void SetChannel(int channel);
  // 1 predefined modes (the menu opens), 2 Basic, 3 Advanced, 4 Rx/Tx Switching, 5 Tuning
  // Scope, 6 Decoder Specific.
  void SetPage(int page);
  // A predefined mode by its menu caption (what the menu's item does); false when unknown.
  bool ApplyPreset(const std::string& caption);
  // OK, Apply and Cancel as their buttons do them.
  void Ok();
  void Apply();
  // Checks a driver library as "Load driver DLL..." does after its file dialog: true when it
  // exports DIGM_GetParamString (the name field and "use DLL:" then take it).
  bool CheckDriverLibrary(const QString& fileName);
  QString StatusText(int panel) const;
  // The controls' values as the dialog shows them.
  T_DialogValues Values() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage(const char* page, QTabWidget* tabs);
  // The name field's and "use DLL:" box's status texts.
  void BuildDriverControls();
  QString DriverName() const;
  // "Async serial data format...": the start-bit list of page "Advanced", dropped down.
  void ShowSerialFormat();
  // An auxiliary output needs two output channels: asks to switch the sound card to stereo.
  void AskForStereoOutput();
  void Load();
  void Show(const T_DialogValues& values);
  void UpdateEnabledControls();
  void ShowScopeHorzSettings();
  void OfferMainWindowPreset(int n);
  void ApplyPmtPreset();
  void SetMainPreset(int preset, int dotTime);
  void RunPendingMainPreset();
  void SetStatus(const QString& first, const QString& second);

  int channel_ = 0;
  int filling_ = 1;
  int page_ = 0;
  int pending_main_preset_ = 0;  // a main-window preset that OK or Apply carries out
  std::map<std::string, QWidget*> controls_;
  QTabWidget* tabs_ = nullptr;
  QLabel* status_[2] = {};
};
