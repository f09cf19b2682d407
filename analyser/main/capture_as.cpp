// "Capture Screen As": the save dialog for a picture of the displays, which asks before it
// overwrites a file, opens in the start-up folder (where a relative name is written) and has its
// help topic, and the capture into the chosen file.
#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "analyser/common/widgets/help_context.h"
#include "analyser/main/capture_to_file.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kImageSaveHelp = 100;

bool EndsWith(const QString& name, const char* extension) {
  return name.endsWith(extension, Qt::CaseInsensitive);
}

}  // namespace

// The extension of the last file, in either case, selects suffix and filter, with JPEG as the
// fallback. "/tmp/shot.PNG" gives png and the name "/tmp/shot"; "/tmp/shot.tiff" gives jpg and
// keeps its whole name, as that extension is not among the known ones.
void SpecMain_PrepareImageSaveDialog(QFileDialog* dialog, const char* title, const char* fileName) {
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  HelpContext_SetWindow(dialog, kImageSaveHelp);
  // Has to come before selectFile below, because an absolute name there moves the dialog on to the
  // file's own folder.
  if (StartupState.szStartupDir[0] != '\0')
    dialog->setDirectory(QString::fromLocal8Bit(StartupState.szStartupDir));
  dialog->setWindowTitle(QString("Save %1 as File (BMP, PNG, or JPG)").arg(title));
  dialog->setNameFilters(
      {"JPEG files (*.jpg *.JPG)", "PNG files (*.png *.PNG)", "Bitmaps (*.bmp *.BMP)"});
  const QString name = QString::fromLocal8Bit(fileName);
  QString suffix = "jpg";
  if (EndsWith(name, ".png")) suffix = "png";
  if (EndsWith(name, ".bmp")) suffix = "bmp";
  dialog->setDefaultSuffix(suffix);
  dialog->selectNameFilter(suffix == "png"   ? "PNG files (*.png *.PNG)"
                           : suffix == "bmp" ? "Bitmaps (*.bmp *.BMP)"
                                             : "JPEG files (*.jpg *.JPG)");
  const bool known = EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".bmp");
  dialog->selectFile(known ? name.left(name.lastIndexOf('.')) : name);
}

void TAudalyx::Menu_CaptureScreenAsClick() {
  QFileDialog dialog(this);
  dialog.setObjectName("SaveDialog1");
  SpecMain_PrepareImageSaveDialog(&dialog, "Capture Screen as File", szCaptureAsFileName.c_str());
  // Cancelling leaves the last file name as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Stored before the capture, cut to 511 bytes, so it fills in the next dialog even when the
  // capture fails.
  szCaptureAsFileName = dialog.selectedFiles().first().toLocal8Bit().left(511).toStdString();
  // As a request of the program itself this is not held to the data folder, so the user may choose
  // any folder.
  CaptureScreenToFile(szCaptureAsFileName.c_str(), UConfig.Capture.JpegQuality,
                      CAPTURE_FROM_PROGRAM);
}

void TAudalyx::BuildCaptureAsItem() {
  QAction* now = MI_File->findChild<QAction*>("Menu_CaptureScreenNow");
  auto* as = new QAction("Capture Screen As ..", MI_File);
  as->setObjectName("Menu_CaptureScreenAs");
  connect(as, &QAction::triggered, this, [this] { Menu_CaptureScreenAsClick(); });
  const QList<QAction*> items = MI_File->actions();
  const int at = items.indexOf(now);
  // insertAction puts the item before the given action, and at the end for null. So it lands right
  // behind "Capture Screen Now", or last when that one is the final item or is not found (index
  // -1).
  MI_File->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, as);
}
