/*
 * Builds a modal Qt file dialog from a specification, runs it and returns the chosen path as text,
 * or an empty string when nothing was chosen. The filter text is first cut into Qt name filters;
 * title, modes, folder and proposed name are all set before exec() starts the event loop, and the
 * result is read only after acceptance.
 */
#include "analyser/main/main_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "analyser/common/widgets/help_context.h"
#include "analyser/common/window_text.h"

namespace {

// "Desc (*.a)|*.A|Other|*.b" as Qt's name filters: each description, with its pattern in
// parentheses when it carries none (Qt's file model matches patterns in any case).
QStringList NameFilters(const char* filter) {
  const QStringList parts = QString::fromLatin1(filter).split('|');
  QStringList filters;
  // Parts are taken in pairs, so a last description without a pattern is dropped: "A|*.A|B" gives
  // the single filter "A (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    filters << (description.contains('(') ? description
                                          : description + " (" + parts[i + 1].toLower() + ")");
  }
  return filters;
}

}  // namespace

std::string RunFileDialog(QWidget* owner, const T_FileDialogSpec& spec) {
  QFileDialog dialog(owner, AnalyserTextToQString(spec.title));
  dialog.setObjectName(spec.name);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(spec.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(spec.filter));
  if (spec.defaultExt) dialog.setDefaultSuffix(spec.defaultExt);
  dialog.setDirectory(AnalyserTextToQString(spec.folder.c_str()));
  // Follows setDirectory, so a proposed name with its own folder overrides the folder set there.
  if (!spec.fileName.empty()) dialog.selectFile(AnalyserTextToQString(spec.fileName.c_str()));
  if (spec.helpContext > 0) HelpContext_SetWindow(&dialog, spec.helpContext);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return QStringToAnalyserText(dialog.selectedFiles().first());
}
