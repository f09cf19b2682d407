// The terminal's text interfaces on Qt's rich-text controls: the receive window and the transmit
// editor are QTextEdits whose characters carry the colour of their run. GUI thread.
#pragma once

#include <QTextEdit>

#include "analyser/digimodes/windows/terminal_text.h"

class CRxTextView : public ITerminalRxText {
 public:
  explicit CRxTextView(QTextEdit* edit) : edit_(edit) {}
  int Length() const override;
  void Append(const std::string& text, bool red) override;
  void DeleteLast() override;
  void KeepLast(int count) override;
  void Clear() override;
  std::string PlainText() const override;
  void BeginUpdate() override;
  void EndUpdate() override;

 private:
  QTextEdit* edit_;
};

class CTxEditorView : public ITerminalTxEditor {
 public:
  explicit CTxEditorView(QTextEdit* edit) : edit_(edit) {}
  int Length() const override;
  std::string Text(int start, int count) const override;
  int Cursor() const override;
  void Colour(int start, int end, bool red) override;

 private:
  QTextEdit* edit_;
};
