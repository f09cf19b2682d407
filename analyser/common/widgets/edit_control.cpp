/*
 * Works on a QTextEdit through the blocks of its document, one block for each line. Line numbers
 * are resolved through BlockOf, caret moves end in Edit_SetSel, and saving turns the whole
 * document into bytes, by DocumentRuns for RTF or by PlainText otherwise, before a file is
 * touched. Each exported function that takes a control accepts null and then does nothing or gives
 * 0 or -1; the helpers DocumentRuns and PlainText need a real one.
 */
#include "analyser/common/widgets/edit_control.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

#include <cstring>
#include <string>
#include <system_error>

#include "analyser/common/rtf_text.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/window_text.h"
#include "platform/files/shared_file.h"

namespace {

// A number outside the document gives an invalid block, just as a null control does, so callers
// need only isValid().
QTextBlock BlockOf(QTextEdit* control, int line) {
  return control ? control->document()->findBlockByNumber(line) : QTextBlock();
}

// Only the part from the last dot counts: "a.rtf.txt" and "log" are not RTF.
bool HasRtfExtension(const char* fileName) {
  const char* dot = std::strrchr(fileName, '.');
  return dot && StrICompare(dot, ".rtf") == 0;
}

// The document as runs of one text and background colour each; a line end closes its run.
std::vector<T_TextRun> DocumentRuns(QTextEdit* control) {
  std::vector<T_TextRun> runs;
  for (QTextBlock block = control->document()->begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      QTextCharFormat format = fragment.fragment().charFormat();
      // An unset brush still reports black as its colour, so without the style test text with no
      // background would be saved on black.
      QColor back = format.background().style() == Qt::NoBrush ? QColor(Qt::white)
                                                               : format.background().color();
      QColor text = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                               : format.foreground().color();
      runs.push_back({fragment.fragment().text().toStdU16String(), QColorToWindowsColour(text),
                      QColorToWindowsColour(back)});
    }
    if (block.next().isValid()) {
      // Only an empty first line finds no run to close, so it gets a black on white one of its
      // own. A later empty line adds its line end to the run before: the lines "a", "" and "b"
      // give "a\n\n" and "b".
      if (runs.empty()) runs.push_back({u"", 0, 0xFFFFFF});
      runs.back().text += u'\n';
    }
  }
  return runs;
}

std::string PlainText(QTextEdit* control) {
  std::string text;
  for (QTextBlock block = control->document()->begin(); block.isValid(); block = block.next()) {
    text += QStringToAnalyserText(block.text());
    if (block.next().isValid()) text += "\r\n";
  }
  return text;
}

}  // namespace

void Edit_SetSel(QTextEdit* control, int start, int end) {
  if (!control) return;
  QTextCursor cursor = control->textCursor();
  // characterCount() includes the final paragraph end, and no cursor can stand behind that, so the
  // last position is one less.
  int last = control->document()->characterCount() - 1;
  cursor.setPosition(std::clamp(start, 0, last));
  cursor.setPosition(std::clamp(end < 0 ? last : end, 0, last), QTextCursor::KeepAnchor);
  // textCursor() gave a copy; the editor's own caret moves only when it is set back.
  control->setTextCursor(cursor);
}

int Edit_GetLineCount(QTextEdit* control) {
  return control ? control->document()->blockCount() : 0;
}

// An index beyond the text gives -1, the number of an invalid block.
int Edit_LineFromChar(QTextEdit* control, int characterIndex) {
  return control ? control->document()->findBlock(characterIndex).blockNumber() : 0;
}

int Edit_LineIndex(QTextEdit* control, int line) {
  QTextBlock block = BlockOf(control, line);
  return block.isValid() ? block.position() : -1;
}

void Edit_ScrollCaret(QTextEdit* control) {
  if (control) control->ensureCursorVisible();
}

int Edit_GetFirstVisibleLine(QTextEdit* control) {
  if (!control) return 0;
  QTextBlock block = control->cursorForPosition(QPoint(0, 0)).block();
  // A hit exactly on the boundary of two lines names the upper one, which is out of view.
  QRectF box = control->document()->documentLayout()->blockBoundingRect(block);
  if (box.bottom() <= control->verticalScrollBar()->value() && block.next().isValid()) {
    block = block.next();
  }
  return block.blockNumber();
}

void Edit_SetCaretLineCol(QTextEdit* control, int line, int column) {
  int start = Edit_LineIndex(control, line);
  if (start < 0) return;
  Edit_SetSel(control, start + column, start + column);
}

int Edit_LineColFromPoint(QTextEdit* control, int screenX, int screenY, int* line, int* column) {
  if (line) *line = 0;
  if (column) *column = 0;
  if (!control) return 0;
  // cursorForPosition expects viewport coordinates, not those of the screen or of the widget's
  // frame.
  QPoint point = control->viewport()->mapFromGlobal(QPoint(screenX, screenY));
  QTextCursor cursor = control->cursorForPosition(point);
  if (line) *line = cursor.blockNumber();
  if (column) *column = cursor.positionInBlock();
  return 1;
}

int Edit_GetLineText(QTextEdit* control, int line, char* buffer, int size) {
  if (!buffer || size < 2) return -1;
  QTextBlock block = BlockOf(control, line);
  std::string text = block.isValid() ? QStringToAnalyserText(block.text()) : std::string();
  if (text.empty()) {
    buffer[0] = '\0';
    return -1;
  }
  SafeStrCopy(buffer, text.c_str(), size);
  // Lengths are bytes of the converted text. With size 4, "abcdef" has 6 >= 3 and gives 3, for
  // "abc".
  return static_cast<int>(text.size()) >= size - 1 ? size - 1 : static_cast<int>(text.size());
}

void RichEdit_SetSelBackColour(QTextEdit* control, uint32_t colour) {
  if (!control) return;
  QTextCharFormat format;
  // The format holds nothing but a background, so merging it leaves font and text colour as they
  // are.
  format.setBackground(WindowsColourToQColor(colour));
  control->mergeCurrentCharFormat(format);
}

int RichEdit_SaveToFile(QTextEdit* control, const char* fileName) {
  if (!control || !fileName) return 0;
  // The temporary byte array behind constData() lives until this whole statement ends, so the
  // pointer holds during RtfFromRuns.
  std::string bytes =
      HasRtfExtension(fileName)
          ? RtfFromRuns(DocumentRuns(control), control->font().family().toUtf8().constData(),
                        control->font().pointSize())
          : PlainText(control);
  try {
    platform::files::write_file_atomically(AnalyserTextToQString(fileName).toStdString(), bytes);
  } catch (const std::system_error&) {
    return 0;
  }
  return 1;
}

int RichEdit_GetLineHeight(QTextEdit* control, int line) {
  if (!control) return 0;
  QTextBlock block = BlockOf(control, line);
  if (!block.isValid()) block = control->document()->begin();
  // Laying out the document first gives the block its lines.
  QRectF rect = control->document()->documentLayout()->blockBoundingRect(block);
  QTextLayout* layout = block.layout();
  // One line of the paragraph, not the whole paragraph when it wraps.
  if (layout && layout->lineCount() > 0) return qRound(layout->lineAt(0).height());
  return qRound(rect.height());
}

int RichEdit_GetScrollPosY(QTextEdit* control) {
  return control ? control->verticalScrollBar()->value() : 0;
}

// 0x00FFFF gives red 255, green 255 and blue 0, which is yellow; bits 24 and up are ignored.
QColor WindowsColourToQColor(uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t QColorToWindowsColour(const QColor& colour) {
  return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.blue()) << 16;
}
