/*
 * Supplies the dialogs that the receiver panels use to ask for a value, a yes or no, or a file.
 * The first two are returned as function objects, so the code that calls them needs no knowledge
 * of Qt widgets. They keep the owner pointer, which must therefore stay valid for as long as they
 * can be called.
 */
#include "analyser/receivers/sdr/sdr_panel_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "analyser/common/widgets/input_box.h"
#include "analyser/settings/shell_values.h"

namespace {

// The folder of a file name, or the data-files folder for a name without one (with "/").
std::string FolderOf(const char* fileName) {
  const std::string name = fileName != nullptr ? fileName : "";
  // Either slash ends the folder, and it stays in the result: "data/a.fcf" gives "data/".
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) return name.substr(0, slash + 1);
  std::string folder = DataFilesFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

T_PromptFn PanelPrompt(QWidget* owner, int helpContext) {
  return [owner, helpContext](const char* caption, const char* prompt, const std::string& initial,
                              std::string* answer) {
    char result[INPUT_BOX_TEXT_SIZE] = {};
    // Any result but 1 counts as cancelled and leaves *answer untouched.
    if (RunInputBox(owner, caption, prompt, nullptr, initial.c_str(), 0, result, 17, helpContext) !=
        1)
      return false;
    *answer = result;
    return true;
  };
}

T_ConfirmFn PanelConfirm(QWidget* owner) {
  return [owner](const char* caption, const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) text += QString::fromLatin1(line.c_str()) + "\n";
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
}

std::string PanelChooseCompensationFile(QWidget* owner, const char* current, const char* filter,
                                        const char* extension, int /*helpContext*/) {
  QFileDialog dialog(owner, "Select FFT Compensation File",
                     QString::fromStdString(FolderOf(current)), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(extension);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (current != nullptr && current[0] != '\0') dialog.selectFile(QString::fromLatin1(current));
  // An empty result means that no file was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return dialog.selectedFiles().first().toLatin1().left(255).toStdString();
}
