/*
 * Keeps a bounded log that grows at its end, and builds the dialog in which an audio log file is
 * chosen. The dialog function does not wait for the user: it returns once the dialog is open, and
 * the name arrives later through the callback.
 */
#include "analyser/streams/windows/event_log_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <string>

#include "analyser/common/window_text.h"
#include "analyser/settings/shell_values.h"
#include "analyser/streams/files/audio_file_types.h"

TEventLogMemo::TEventLogMemo(int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), maxLines_(maxLines) {
  setReadOnly(true);
  setMaximumBlockCount(maxLines);
}

void TEventLogMemo::AddLine(const char* text) {
  appendPlainText(AnalyserTextToQString(text));
  moveCursor(QTextCursor::End);
}

void TEventLogMemo::CopyAll() {
  QApplication::clipboard()->setText(toPlainText());
  moveCursor(QTextCursor::End);
}

void OpenAudioLogfileDialog(QWidget* parent, int fileType, const char* current,
                            std::function<void(const std::string&)> chosen) {
  const char* filter = nullptr;
  const char* extension = nullptr;
  C_AnyAudioFile_GetTypeNameAndFilter(fileType, &filter, &extension);
  // "Name (*.ext)|*.ext": the part before the bar is what Qt shows and matches.
  std::string qtFilter = filter != nullptr ? filter : "";
  qtFilter = qtFilter.substr(0, qtFilter.find('|'));
  std::string start = current != nullptr ? current : "";
  // Only a dot in the last path part starts an extension: "/data/log.ogg" becomes "/data/log",
  // while "/data.d/log" stays whole because a slash follows its dot.
  if (const size_t dot = start.rfind('.');
      dot != std::string::npos && start.find('/', dot) == std::string::npos) {
    start.erase(dot);
  }
  auto* dialog = new QFileDialog(parent, "Select audio logfile");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName("LogfileDialog");
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDirectory(AnalyserTextToQString(DataFilesFolder));
  dialog->setNameFilter(AnalyserTextToQString(qtFilter.c_str()));
  if (extension != nullptr) dialog->setDefaultSuffix(AnalyserTextToQString(extension).remove('.'));
  dialog->selectFile(AnalyserTextToQString(start.c_str()));
  // The callback is copied into the connection because this function returns before a file is
  // picked. The parent is the connection's context, so it must not be null, and its destruction
  // ends the connection.
  QObject::connect(dialog, &QFileDialog::fileSelected, parent,
                   [chosen](const QString& file) { chosen(QStringToAnalyserText(file)); });
  dialog->open();
}
