/*
 * Wraps Qt's colour and folder dialogs for callers that hold Windows colour values and char
 * buffers. The caller's variable is both the starting value and the result, and it is written only
 * after the dialog was accepted. A null pointer gives the cancelled answer without showing a
 * dialog.
 */
#include "analyser/common/widgets/choosers.h"

#include <QColorDialog>
#include <QFileDialog>

#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/window_text.h"

namespace {

constexpr int kCustomColours = 16;

}  // namespace

int RunColorDialog(QWidget* owner, const char* caption, uint32_t* colour) {
  if (!colour) return 0;
  QColorDialog dialog(WindowsColourToQColor(*colour), owner);
  dialog.setWindowTitle(AnalyserTextToQString(caption));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Custom colours are static in QColorDialog and shared by its instances, so each run overwrites
  // what an earlier one left there.
  QColorDialog::setCustomColor(0, WindowsColourToQColor(*colour));
  for (int i = 1; i < kCustomColours; ++i) QColorDialog::setCustomColor(i, Qt::black);
  if (dialog.exec() != QDialog::Accepted) return 0;
  *colour = QColorToWindowsColour(dialog.selectedColor());
  return 1;
}

bool RunBrowseForFolderDialog(QWidget* owner, const char* title, char* path, int size) {
  if (!path) return false;
  QFileDialog dialog(owner, AnalyserTextToQString(title), AnalyserTextToQString(path));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  SafeStrCopy(path, QStringToAnalyserText(dialog.selectedFiles().front()).c_str(), size);
  return true;
}
