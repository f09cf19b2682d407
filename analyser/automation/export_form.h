// TExportForm, "Audalyx  -  File Export Format": the columns of the expression export, its files,
// command lines and write interval, and the FFT export's page. It edits the live definition and
// keeps a copy of it for Cancel; Apply closes the files whose name or activation changed. Made on
// first use. GUI thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "analyser/settings/automation_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class TExportForm : public QWidget {
 public:
  TExportForm(QWidget* owner, int instanceNumber);
  ~TExportForm() override;

  static TExportForm* Instance(QWidget* owner, int instanceNumber);
  static TExportForm* Existing();

  // Shows the window; without `keepPage` on the page "File Contents".
  void ShowExportForm(bool keepPage);
  void ShowFftPage();

  void LoadControls();
  void Btn_ApplyClick();
  void Btn_OKClick();
  void Btn_CancelClick();
  void Btn_TestClick(int file);  // file 0 or 1
  void TestCommandLine(QLineEdit* line);
  void Btn_SynchronizeClick();
  void DeleteFile(int file);  // 0, 1, or 2 for the FFT export file
  void ShowResults();
  void ShowSizes();
  void ShowNextWriteTime();
  void RefillColumns();

  // The controls, for the shell and for tests.
  QTabWidget* PageControl = nullptr;
  QSpinBox* Ed_NrColumns = nullptr;
  QLineEdit* Ed_SeparatorCode = nullptr;
  QTableWidget* SG_FileFormat = nullptr;
  QPushButton *Btn_Test1 = nullptr, *Btn_Test2 = nullptr;
  QLineEdit* Ed_TestResult = nullptr;
  QLineEdit *Ed_FileName1 = nullptr, *Ed_FileName2 = nullptr;
  QCheckBox *Chk_Active1 = nullptr, *Chk_Active2 = nullptr;
  QLabel *Lab_Size1 = nullptr, *Lab_Size2 = nullptr;
  QLineEdit *Ed_CmdAfterSpectrum = nullptr, *Ed_CmdBeforeWrite = nullptr,
            *Ed_CmdAfterWrite = nullptr;
  QLineEdit* Ed_TestResult2 = nullptr;
  QCheckBox* Chk_UseInterval = nullptr;
  QLineEdit *Ed_WriteInterval = nullptr, *Ed_NextWriteTime = nullptr;
  QPushButton* Btn_Synchronize = nullptr;
  QCheckBox* Chk_PwrFailSafe = nullptr;
  QLineEdit *Ed_FftExportFileName = nullptr, *Ed_FftTimeFormat = nullptr,
            *Ed_FftSeparator = nullptr, *Ed_FftNrBins = nullptr, *Ed_FftStartFreq = nullptr,
            *Ed_FftMaxSize = nullptr;
  QCheckBox* Chk_FftActive = nullptr;
  QLabel* Lab_FftSize = nullptr;
  QComboBox *CB_FftFileFormat = nullptr, *CB_FftHeaders = nullptr;
  QCheckBox* Chk_FftOption[5] = {};  // option bits 1 .. 5
  QPushButton *Btn_Ok = nullptr, *Btn_Cancel = nullptr, *Btn_Help = nullptr, *Btn_Apply = nullptr,
              *Btn_Menu = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildContentsPage();
  QWidget* BuildFilesPage();
  QWidget* BuildFftPage();
  void StoreControls();
  void ApplyFftPage();

  std::unique_ptr<T_ExpressionExportConfig> copy_;
  std::unique_ptr<T_FftExportConfig> fftCopy_;
  int updating_ = 0;
  bool nextTimeEdited_ = false;
};
