// The event log of the stream windows: a read-only text that keeps its newest lines (the oldest
// are deleted first), with its caret at the end; "copy" puts all of it on the clipboard.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

class TEventLogMemo : public QPlainTextEdit {
 public:
  TEventLogMemo(int maxLines, QWidget* parent = nullptr);
  // One line in the analyser's text.
  void AddLine(const char* text);
  void CopyAll();

 private:
  int maxLines_;
};

// The save dialog "Select audio logfile" for a file type's filter and extension, starting from
// `current` without its extension in the data-files folder; `chosen` gets the file picked.
void OpenAudioLogfileDialog(QWidget* parent, int fileType, const char* current,
                            std::function<void(const std::string&)> chosen);
