// The AD/DA Server page's handlers: every edit of a name or command checks the page again, and
// three pickers choose the consumed ADC file and the program that writes it, whose start and
// stop commands can be completed with the arguments of the Feedwell tools. The dialog never runs
// the commands; the audio handler does.
#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/config_texts.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr const char* kNameFields[] = {"Ed_ConsADCfname",       "Ed_ProdDACfname",
                                       "Ed_CmdToStartADserver", "Ed_CmdToStartDAserver",
                                       "Ed_CmdToStopADserver",  "Ed_CmdToStopDAserver"};
constexpr const char* kStartTitle = "Select external ADC driver / file server";
constexpr const char* kStopTitle = "Command to stop external ADC driver / file server";
constexpr const char* kPrograms = "Programs (*)";

// The folder of the stored ADC file, or the data-files folder.
QString StartFolder() {
  const std::filesystem::path stored(UConfig.AudioFileIo.ConsADCfile);
  const std::string folder = stored.has_parent_path() ? stored.parent_path().string() : "";
  return Ansi(folder.empty() ? DataFilesFolder : folder.c_str());
}

// A non-native picker of one file; empty when cancelled.
QString PickFile(TConfigDlg& dialog, const QString& title, const QString& file,
                 const QString& filter, const QString& suffix) {
  QFileDialog picker(&dialog, title, StartFolder(), filter);
  picker.setObjectName("OpenDialog1");
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setDefaultSuffix(suffix);
  if (!file.isEmpty()) picker.selectFile(file);
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return {};
  return picker.selectedFiles().front();
}

// A program path as a command line's first word: in double quotes when it holds a blank.
QString ProgramWord(const QString& path) { return path.contains(' ') ? '"' + path + '"' : path; }

bool AskFeedwell(TConfigDlg& dialog, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, &dialog);
  box.setObjectName("FeedwellQuestion");
  return box.exec() == QMessageBox::Yes;
}

QString ProgramOf(const QString& commandLine) {
  return Ansi(CommandLineProgramPart(ToAnsi(commandLine).c_str()).c_str());
}

void PickAdcFile(TConfigDlg& dialog) {
  auto* edit = dialog.Control<QLineEdit>("Ed_ConsADCfname");
  const QString file = PickFile(dialog, "Select ADC input stream name", edit->text(),
                                "Analog input data files (*.dat)", "dat");
  if (!file.isEmpty()) edit->setText(file);
}

void PickStartCommand(TConfigDlg& dialog) {
  auto* start = dialog.Control<QLineEdit>("Ed_CmdToStartADserver");
  const QString program = PickFile(dialog, kStartTitle, ProgramOf(start->text()), kPrograms, "");
  if (program.isEmpty()) return;
  QString command = ProgramWord(program);
  if (AskFeedwell(dialog, "Append command line arguments\r\nfor KQ0VQK's Feedwell tools ?",
                  kStartTitle)) {
    command += QString(" /sr=%1 /ch=%2 /of=\"%3\"")
                   .arg(static_cast<int>(CFG_GetInputSampleRate()))
                   .arg(UConfig.SoundThread.ADC_Channels)
                   .arg(dialog.Control<QLineEdit>("Ed_ConsADCfname")->text());
  }
  start->setText(command);
}

void PickStopCommand(TConfigDlg& dialog) {
  auto* stop = dialog.Control<QLineEdit>("Ed_CmdToStopADserver");
  const QString command = stop->text().isEmpty()
                              ? dialog.Control<QLineEdit>("Ed_CmdToStartADserver")->text()
                              : stop->text();
  const QString program = PickFile(dialog, kStopTitle, ProgramOf(command), kPrograms, "");
  if (program.isEmpty()) return;
  QString text = ProgramWord(program);
  if (AskFeedwell(dialog, "Append command line argument\r\nfor KQ0VQK's Feedwell tools ?",
                  kStopTitle)) {
    text += " /quit";
  }
  stop->setText(text);
}

}  // namespace

void ConnectAudioServerPage(TConfigDlg& dialog) {
  TConfigDlg* d = &dialog;
  for (const char* box : {"Chk_ConsADCfile", "Chk_ProdDACfile"}) {
    QObject::connect(dialog.Control<QAbstractButton>(box), &QAbstractButton::toggled, d,
                     [d] { d->UpdateAudioServerFields(); });
  }
  // The names are checked while the controls are filled, too.
  for (const char* field : kNameFields) {
    QObject::connect(dialog.Control<QLineEdit>(field), &QLineEdit::textChanged, d,
                     [d] { d->UpdateAudioServerFields(); });
  }
  QObject::connect(dialog.Control<QPushButton>("Btn_ConsADCfname"), &QPushButton::clicked, d,
                   [d] { PickAdcFile(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_StartAdServer"), &QPushButton::clicked, d,
                   [d] { PickStartCommand(*d); });
  QObject::connect(dialog.Control<QPushButton>("Btn_StopAdServer"), &QPushButton::clicked, d,
                   [d] { PickStopCommand(*d); });
}
