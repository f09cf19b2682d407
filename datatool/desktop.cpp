/*
 * Carries out the window's requests through Qt's dialogs, URL handler and process start, and asks
 * the platform's process list whether a program runs. Text crosses between std::string and QString
 * as UTF-8. The dialogs hold up the caller until the person answers.
 */
#include "datatool/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "platform/process/process_list.h"

namespace varigon {

std::optional<std::string> QtDesktop::choose_file(const std::string& filter,
                                                  const std::string& folder) {
  QString chosen = QFileDialog::getOpenFileName(parent_, "Open", QString::fromStdString(folder),
                                                QString::fromStdString(filter));
  // Cancelling gives an empty string, which must not reach the caller as a path.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

bool QtDesktop::ask_yes_no(const std::string& text) {
  // Any answer but Yes, closing the box included, gives false.
  return QMessageBox::information(parent_, "Varigon", QString::fromStdString(text),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDesktop::inform(const std::string& text) {
  QMessageBox::information(parent_, "Varigon", QString::fromStdString(text));
}

void QtDesktop::open_url(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool QtDesktop::program_running(const std::string& name) {
  return platform::process::process_running(name);
}

bool QtDesktop::start_program(const std::string& path) {
  QString program = QString::fromStdString(path);
  // The program's folder becomes its working directory, so relative file names it opens are looked
  // up there.
  return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

}  // namespace varigon
