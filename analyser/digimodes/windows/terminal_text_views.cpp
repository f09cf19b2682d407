/*
 * Maps the terminal's text operations onto the documents of two QTextEdits. Changes to the text
 * and its colours go through temporary cursors on the document, so they don't depend on where the
 * user's caret stands. Line ends are converted at this border: incoming CR LF or CR becomes one
 * newline, and editor newlines leave as CR.
 */
#include "analyser/digimodes/windows/terminal_text_views.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "analyser/common/window_text.h"

namespace {

QTextCharFormat ColourFormat(bool red) {
  QTextCharFormat format;
  format.setForeground(red ? QColor(255, 0, 0) : QColor(0, 0, 0));
  return format;
}

// The window's text of a printed piece: a CR LF pair (or a lone CR) is one line end.
QString WindowText(const std::string& text) {
  QString q = AnalyserTextToQString(text.c_str());
  // The pair must be replaced first; otherwise its CR would become a second line end.
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QChar('\r'), QChar('\n'));
  return q;
}

}  // namespace

// Qt counts the final paragraph separator too, so an empty document reports 1 and has length 0
// here.
int CRxTextView::Length() const { return edit_->document()->characterCount() - 1; }

void CRxTextView::Append(const std::string& text, bool red) {
  QTextCursor cursor(edit_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(WindowText(text), ColourFormat(red));
}

void CRxTextView::DeleteLast() {
  QTextCursor cursor(edit_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.deletePreviousChar();
}

void CRxTextView::KeepLast(int count) {
  // With 32010 characters and a count of 30000, the oldest 2010 are selected and removed.
  const int drop = Length() - count;
  if (drop <= 0) return;
  QTextCursor cursor(edit_->document());
  cursor.setPosition(0);
  cursor.setPosition(drop, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void CRxTextView::Clear() { edit_->clear(); }

std::string CRxTextView::PlainText() const { return QStringToAnalyserText(edit_->toPlainText()); }

void CRxTextView::BeginUpdate() { edit_->setUpdatesEnabled(false); }

void CRxTextView::EndUpdate() {
  edit_->setUpdatesEnabled(true);
  // Moving the control's own caret to the end scrolls to the newest text, but also drops a
  // selection the user had made.
  edit_->moveCursor(QTextCursor::End);
  edit_->ensureCursorVisible();
}

int CTxEditorView::Length() const { return edit_->document()->characterCount() - 1; }

std::string CTxEditorView::Text(int start, int count) const {
  QString text = edit_->toPlainText().mid(start, count);
  // One character replaces one, so positions in the returned text still match the editor's.
  text.replace(QChar('\n'), QChar('\r'));  // a line end goes out as CR
  return QStringToAnalyserText(text);
}

int CTxEditorView::Cursor() const { return edit_->textCursor().position(); }

void CTxEditorView::Colour(int start, int end, bool red) {
  if (end <= start) return;
  QTextCursor cursor(edit_->document());
  cursor.setPosition(start);
  // Qt refuses a position beyond the document, which would leave nothing selected, hence the
  // clamp.
  cursor.setPosition(std::min(end, Length()), QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(ColourFormat(red));
}
